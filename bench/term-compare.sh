#!/bin/sh
# The terminal host against nano, each in the same detached tmux window
# (100 x 30):
# - per key: the same text is typed one key at a time into the middle of
#   the same ASCII document, and the CPU time of the editor's process (from
#   /proc/PID/schedstat) and the bytes it wrote to the terminal (what tmux's
#   pipe-pane hands on of the pane's output) are divided by the keys typed;
#   what else it wrote meanwhile (wchar of /proc/PID/io less the terminal's
#   bytes: tav's recovery copy of the unsaved text, once a second) is shown
#   beside them;
# - start-up: from the exec to the last byte of the first picture, on a
#   16000-byte document, RUNS times each (tav_first_frame, run inside the
#   tmux window so that tmux shows what the editor writes), median, lowest
#   and highest;
# - memory: resident memory (VmRSS) after typing into that document.
# The floor under the CPU per key is measured the same way on
# tav_key_floor, which only waits for a key, reads it and writes five bytes.
# Each ratio is TAV's over nano's, against its budget: CPU per key 0.50,
# bytes per key 1.00, start-up 0.70, resident memory 0.90 (the copies on,
# as a user has them); a ratio above its budget is MISSED and the script
# exits non-zero.
#   bench/term-compare.sh [BUILD_DIR [RUNS]]     (default build, 20)
set -eu

build=${1:-build}
runs=${2:-20}
tav=$(cd "$build" && pwd)/tav
first_frame=$(cd "$build" && pwd)/bench/tav_first_frame
key_floor=$(cd "$build" && pwd)/bench/tav_key_floor
for program in "$first_frame" "$key_floor"; do
    [ -x "$program" ] || { echo "term-compare: $program is not built" >&2; exit 1; }
done
for tool in tmux nano; do
    command -v $tool >/dev/null || { echo "term-compare: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tav-term-XXXXXX")
session=tav-term-compare-$$
trap 'tmux kill-session -t "$session" 2>/dev/null || true; rm -rf "$work"' EXIT
cp -r "$(cd "$build" && pwd)/drive_c" "$work/drive_c"

# The words document (words-document.sh).
"$(dirname "$0")/words-document.sh" "$work/DOC.TXT"
text='typing the same words into both editors, one key at a time '
text="$text$text$text$text$text"   # 295 keys

cpu_ns() { awk '{ print $1 }' "/proc/$1/schedstat"; }
written() { awk '/^wchar:/ { print $2 }' "/proc/$1/io"; }
size_of() { wc -c <"$1" | tr -d ' '; }

# name, command, keys before typing, keys that quit without saving
measure() {
    cp "$work/DOC.TXT" "$work/$1.TXT"
    tmux new-session -d -s "$session" -x 100 -y 30 \
        "cd '$work' && exec env TAV_DRIVE_C='$work/drive_c' XDG_STATE_HOME='$work/state' $2 $1.TXT"
    pid=$(tmux display -p -t "$session" '#{pane_pid}')
    sleep 1
    # shellcheck disable=SC2086
    tmux send-keys -t "$session" $3 Down Down Down Down Down Right Right Right Right
    sleep 0.5
    : >"$work/$1.out"
    tmux pipe-pane -O -t "$session" "cat >>'$work/$1.out'"
    sleep 0.2
    cpu0=$(cpu_ns "$pid")
    out0=$(written "$pid")
    term0=$(size_of "$work/$1.out")
    keys=0
    printf '%s\n' "$text" | awk '{ for (i = 1; i <= length($0); i++) print substr($0, i, 1) }' >"$work/keys.txt"
    while IFS= read -r c; do
        tmux send-keys -t "$session" -l "$c"
        keys=$((keys + 1))
        sleep 0.01
    done <"$work/keys.txt"
    sleep 0.5
    cpu1=$(cpu_ns "$pid")
    out1=$(written "$pid")
    term1=$(size_of "$work/$1.out")
    tmux pipe-pane -t "$session"
    # shellcheck disable=SC2086
    tmux send-keys -t "$session" $4
    sleep 0.5
    tmux kill-session -t "$session" 2>/dev/null || true
    term=$((term1 - term0))
    echo "$1 $keys $(((cpu1 - cpu0) / keys)) $((term / keys)) $(((out1 - out0 - term) / keys))"
}

tav_line=$(measure tav "TAV_HOST=term '$tav'" F10 "F3 n")
nano_line=$(measure nano "nano --ignorercfiles" "" "C-x n")
floor_line=$(measure floor "'$key_floor'" "" "C-c")

# A 16000-byte document of the same words, CR LF.
awk 'BEGIN {
    split("the quick brown fox jumps over the lazy dog and keeps running far away", w, " ")
    n = 0
    for (i = 0; n < 16000 - 80; i++) {
        line = ""
        for (j = 0; j < 9; j++) line = line (j ? " " : "") w[(i + j) % 14 + 1]
        printf "%s\r\n", line
        n += length(line) + 2
    }
    while (n++ < 16000) printf "x"
}' >"$work/BIG.TXT"

# name, command: start-up and memory lines ("runs median low high rss_kb").
# The program is exec'd by the harness itself (no env in between), with
# TAV_HOST in the harness's environment (nano ignores it).
startup() {
    cp "$work/BIG.TXT" "$work/$1.TXT"
    rm -f "$work/$1.startup"
    tmux new-session -d -s "$session" -x 100 -y 30 \
        "cd '$work' && env TAV_HOST=term TAV_DRIVE_C='$work/drive_c' XDG_STATE_HOME='$work/state' '$first_frame' $runs 'the quick' \
         'kakikukeko' -- $2 $1.TXT 2>'$work/$1.startup'; echo done >'$work/$1.done'"
    while [ ! -f "$work/$1.done" ]; do sleep 0.2; done
    tmux kill-session -t "$session" 2>/dev/null || true
    tail -1 "$work/$1.startup"
}

tav_start=$(startup tav "'$tav'")
nano_start=$(startup nano "nano --ignorercfiles")

status=0
verdict() {  # ratio budget
    awk -v r="$1" -v b="$2" 'BEGIN { print (r <= b ? "met" : "MISSED") }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
row() {  # what, tav, nano, unit, budget
    r=$(ratio "$2" "$3")
    v=$(verdict "$r" "$5")
    [ "$v" = met ] || status=1
    printf '%-26s %12s %12s %8s %7s  %s\n' "$1" "$2 $4" "$3 $4" "$r" "<= $5" "$v"
}

# Each line is split into its fields.
# shellcheck disable=SC2086
set -- $tav_line
tav_keys=$2 tav_cpu=$3 tav_bytes=$4 tav_other=$5
# shellcheck disable=SC2086
set -- $nano_line
nano_cpu=$3 nano_bytes=$4 nano_other=$5
# shellcheck disable=SC2086
set -- $floor_line
floor_cpu=$3
# shellcheck disable=SC2086
set -- $tav_start
tav_runs=$1 tav_median=$2 tav_low=$3 tav_high=$4 tav_rss=$5
# shellcheck disable=SC2086
set -- $nano_start
nano_median=$2 nano_low=$3 nano_high=$4 nano_rss=$5

printf '%-26s %12s %12s %8s %7s  %s\n' "" tav nano ratio budget verdict
row "CPU per key ($tav_keys keys)" "$tav_cpu" "$nano_cpu" ns 0.50
printf '%-26s %12s %12s %8s\n' "  floor: wait, read, write" "$floor_cpu ns" "" \
    "$(ratio "$floor_cpu" "$nano_cpu")"
row "bytes written per key" "$tav_bytes" "$nano_bytes" B 1.00
printf '%-26s %12s %12s\n' "  to files meanwhile" "$tav_other B" "$nano_other B"
row "start-up, median of $tav_runs" "$tav_median" "$nano_median" us 0.70
printf '%-26s %12s %12s\n' "  lowest .. highest" "$tav_low..$tav_high" "$nano_low..$nano_high"
row "resident memory, 16000 B" "$tav_rss" "$nano_rss" kB 0.90
exit $status
