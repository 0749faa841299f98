#!/bin/sh
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in their own build directory, replays the
# kept inputs, then runs every target for FUZZ_SECONDS (default 60) at the
# same time. Exits non-zero when a target finds a crash or a broken check;
# the input that did it is left in $FUZZ_BUILD_DIR/artifacts/.
#
#   fuzz/run-all.sh                    # from the top of the source tree
#   FUZZ_SECONDS=600 fuzz/run-all.sh   # longer
set -eu

cd "$(dirname "$0")/.."
build=${FUZZ_BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
jobs=${JOBS:-$(nproc)}
targets="editor dictionary font font_disk text_file"

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAV_FUZZ=ON -DTAV_TESTS=OFF -DTAV_BENCH=OFF ${WERROR_OPTION:+"$WERROR_OPTION"} >/dev/null
cmake --build "$build" -j "$jobs" --target editor_fuzzer dictionary_fuzzer font_fuzzer font_disk_fuzzer \
    text_file_fuzzer

artifacts="$build/artifacts"
work="$build/fuzz-corpus"
mkdir -p "$artifacts"
rm -rf "$work"

corpus_of() { case $1 in font_disk) echo font ;; *) echo "$1" ;; esac; }

# Every kept input must still pass before new ones are looked for.
for t in $targets; do
    c=$(corpus_of "$t")
    kept=fuzz/corpus/$c
    [ -d fuzz/regressions/"$c" ] && kept="$kept fuzz/regressions/$c"
    # shellcheck disable=SC2086
    "$build/fuzz/${t}_fuzzer" -runs=0 $kept \
        >"$artifacts/$t-replay.log" 2>&1 || {
        echo "fuzz: $t fails on a kept input:" >&2
        grep -E 'broken|ERROR|runtime error' "$artifacts/$t-replay.log" | head -5 >&2
        exit 1
    }
done

pids=""
for t in $targets; do
    c=$(corpus_of "$t")
    mkdir -p "$work/$t"
    cp fuzz/corpus/"$c"/* "$work/$t/"
    (cd "$build" && exec "fuzz/${t}_fuzzer" -max_total_time="$seconds" -max_len=40000 \
        -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="artifacts/$t-" "fuzz-corpus/$t" >"artifacts/$t.log" 2>&1) &
    pids="$pids $!"
done

status=0
# shellcheck disable=SC2086  # one target a word
set -- $targets
for pid in $pids; do
    t=$1
    shift
    if wait "$pid"; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$artifacts/$t.log")
        work_done=$(sed -n 's/^tav-fuzz: //p' "$artifacts/$t.log")
        echo "fuzz: $t: ${runs:-?} inputs, ${work_done:-?}, no fault"
    else
        status=1
        echo "fuzz: $t FOUND A FAULT (see $artifacts/$t.log):" >&2
        grep -E 'broken|ERROR|runtime error|Test unit written' "$artifacts/$t.log" | head -5 >&2
    fi
done
exit $status
