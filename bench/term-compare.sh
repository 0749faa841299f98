#!/bin/sh
# The terminal host against nano: each runs in the same detached tmux
# window (100 x 30) on the same ASCII document, the same text is typed one
# key at a time into the middle of it, and the CPU time of the editor's
# process (from /proc/PID/schedstat) and the bytes it wrote (wchar of
# /proc/PID/io: all of it goes to the terminal while typing) are divided by
# the keys typed.
#   bench/term-compare.sh [BUILD_DIR]     (default build)
set -eu

build=${1:-build}
tav=$(cd "$build" && pwd)/tav
for tool in tmux nano; do
    command -v $tool >/dev/null || { echo "term-compare: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tav-term-XXXXXX")
session=tav-term-compare-$$
trap 'tmux kill-session -t "$session" 2>/dev/null || true; rm -rf "$work"' EXIT
cp -r "$(cd "$build" && pwd)/drive_c" "$work/drive_c"

# Sixty lines of words, CR LF as the editor writes them; nano keeps the CRs.
awk 'BEGIN {
    split("the quick brown fox jumps over the lazy dog and keeps running far away", w, " ")
    for (i = 0; i < 60; i++) {
        line = ""
        for (j = 0; j < 9; j++) line = line (j ? " " : "") w[(i + j) % 14 + 1]
        printf "%s\r\n", line
    }
}' >"$work/DOC.TXT"
text='typing the same words into both editors, one key at a time '
text="$text$text$text$text$text"   # 295 keys

cpu_ns() { awk '{ print $1 }' "/proc/$1/schedstat"; }
written() { awk '/^wchar:/ { print $2 }' "/proc/$1/io"; }

# name, command, keys before typing, keys that quit without saving
measure() {
    cp "$work/DOC.TXT" "$work/$1.TXT"
    tmux new-session -d -s "$session" -x 100 -y 30 \
        "cd '$work' && exec env TAV_DRIVE_C='$work/drive_c' $2 $1.TXT"
    pid=$(tmux display -p -t "$session" '#{pane_pid}')
    sleep 1
    # shellcheck disable=SC2086
    tmux send-keys -t "$session" $3 Down Down Down Down Down Right Right Right Right
    sleep 0.5
    cpu0=$(cpu_ns "$pid")
    out0=$(written "$pid")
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
    # shellcheck disable=SC2086
    tmux send-keys -t "$session" $4
    sleep 0.5
    tmux kill-session -t "$session" 2>/dev/null || true
    echo "$1 $keys $(((cpu1 - cpu0) / keys)) $(((out1 - out0) / keys))"
}

tav_line=$(measure tav "TAV_HOST=term '$tav'" F10 "F3 n")
nano_line=$(measure nano "nano --ignorercfiles" "" "C-x n")

printf '%-6s %6s %16s %16s\n' editor keys "CPU ns/key" "bytes/key"
printf '%s\n%s\n' "$tav_line" "$nano_line" | while read -r name keys cpu bytes; do
    printf '%-6s %6s %16s %16s\n' "$name" "$keys" "$cpu" "$bytes"
done
set -- $tav_line
tav_cpu=$3
tav_bytes=$4
set -- $nano_line
awk -v tc="$tav_cpu" -v tb="$tav_bytes" -v nc="$3" -v nb="$4" 'BEGIN {
    printf "ratio tav / nano: CPU %.2f, bytes %.2f\n", tc / nc, tb / nb }'
