#!/bin/sh
# Counts the instructions of the system's code between two key reads with
# callgrind, for every benchmark case in both builds, and checks the
# budgets. Exits non-zero when a budget is missed.
#   bench/callgrind-budgets.sh [BUILD_DIR]     (default build)
set -eu

build=${1:-build}
out=$(mktemp -d "${TMPDIR:-/tmp}/tav-callgrind-XXXXXX")
trap 'rm -rf "$out"' EXIT

command -v valgrind >/dev/null || { echo "callgrind-budgets: valgrind is not installed" >&2; exit 1; }

# case name, build, budget in instructions (the most any of its steps may
# cost), what the budget is. Typing counts in the RAM-font build, and in the
# disk-font build where no glyph is drawn: there each double-byte character
# redrawn adds its seek and read (checked below by count, not by budget).
budgets='type/middle_of_38_kanji ram 20000 typing inside a line
type/middle_of_39_kanji ram 20000 typing inside a line
type/middle_of_76_ascii ram 20000 typing inside a line
type/middle_of_76_ascii disk 20000 typing inside a line
undo/typed_letter_76_ascii ram 20000 undo of a typed letter, within the budget of typing it
undo/typed_letter_76_ascii disk 20000 undo of a typed letter, within the budget of typing it
undo/backspace_38_kanji ram 20000 undo of a Backspace, within the budget of typing
redo/typed_letter_76_ascii ram 20000 redo of a typed letter, within the budget of typing it
redo/typed_letter_76_ascii disk 20000 redo of a typed letter, within the budget of typing it
undo/line_cut_15000_bytes ram 99700 undo of a line cut, at most the cut (99,728)
undo/line_cut_15000_bytes disk 143900 undo of a line cut, at most the cut (143,949)
redo/line_cut_15000_bytes ram 99700 redo of a line cut, at most the cut (99,728)
redo/line_cut_15000_bytes disk 143900 redo of a line cut, at most the cut (143,949)
undo/paste_15000_bytes ram 180800 undo of a paste, at most the paste (180,884)
undo/paste_15000_bytes disk 224900 undo of a paste, at most the paste (224,952)
redo/paste_15000_bytes ram 180800 redo of a paste, at most the paste (180,884)
redo/paste_15000_bytes disk 224900 redo of a paste, at most the paste (224,952)
undo/enter_15000_bytes ram 170200 undo of Enter, at most Enter (170,236)
undo/enter_15000_bytes disk 208000 undo of Enter, at most Enter (208,064)
redo/enter_15000_bytes ram 170200 redo of Enter, at most Enter (170,236)
redo/enter_15000_bytes disk 208000 redo of Enter, at most Enter (208,064)
redo/letter_15000_bytes ram 77900 redo of a typed letter, at most typing it (77,953)
redo/letter_15000_bytes disk 122100 redo of a typed letter, at most typing it (122,190)
undo/letter_15000_bytes ram 91000 undo of a typed letter: over typing it (77,953) by the byte move of the removal, see PERFORMANCE.md
undo/letter_15000_bytes disk 135000 undo of a typed letter: over typing it (122,190) by the byte move of the removal, see PERFORMANCE.md
redraw/11_rows_kanji1 ram 150000 full redraw of eleven rows of first-level kanji
convert/space_group_cached ram 100000 Space conversion, group cached
convert/space_group_cached disk 100000 Space conversion, group cached
find/f5_through_16000_bytes ram 300000 F5 walking a 16000-byte text that does not hold it'

status=0
for variant in ram disk; do
    if [ "$variant" = ram ]; then binary=$build/bench/tav_bench; else binary=$build/bench/tav_bench_disk; fi
    dir=$out/$variant
    mkdir -p "$dir"
    valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$dir/cg.out" \
        "$binary" --callgrind >"$dir/reads.txt" 2>"$dir/valgrind.log" || {
        echo "callgrind-budgets: $binary failed under callgrind:" >&2
        tail -20 "$dir/valgrind.log" >&2
        exit 1
    }
    # One file per step: its trigger names the case, its summary the count.
    for f in "$dir"/cg.out.*; do
        awk '/^desc: Trigger: Client Request: / { name = $5 }
             /^summary: / { print name, $2 }' "$f"
    done >"$dir/steps.txt"
done

printf '%-36s %-5s %12s %12s %12s  %s\n' case build "max instr" "mean instr" budget verdict
for variant in ram disk; do
    sort "$out/$variant/steps.txt" | awk -v variant="$variant" '
        { if (!($1 in max) || $2 > max[$1]) max[$1] = $2; sum[$1] += $2; n[$1]++ }
        END { for (c in max) printf "%s %s %d %d\n", c, variant, max[c], sum[c] / n[c] }'
done | sort >"$out/measured.txt"

while read -r name variant max mean; do
    budget=$(printf '%s\n' "$budgets" | awk -v c="$name" -v v="$variant" '$1 == c && $2 == v { print $3 }')
    if [ -z "$budget" ]; then
        verdict=""
        budget=-
    elif [ "$max" -le "$budget" ]; then
        verdict=met
    else
        verdict=MISSED
        status=1
    fi
    printf '%-36s %-5s %12s %12s %12s  %s\n' "$name" "$variant" "$max" "$mean" "$budget" "$verdict"
done <"$out/measured.txt"

# The whole process on the 16000-byte document: start-up, Ctrl+E, F3,
# through the script host (information only: it includes loading the
# shared libraries of every host).
mkdir -p "$out/process"
"$build/bench/tav_bench" --write-document "$out/process/DOC.TXT"
echo 'C-e F3' >"$out/process/end.keys"
for program in tav tav-disk; do
    (cd "$out/process" && TAV_KEYS=end.keys TAV_HOST=script XDG_STATE_HOME="$out/state" \
        valgrind --tool=callgrind \
        --callgrind-out-file="$out/process/$program.cg" "$(cd "$OLDPWD" && cd "$build" && pwd)/$program" \
        DOC.TXT >/dev/null 2>"$out/process/$program.log") || {
        echo "callgrind-budgets: $program failed under callgrind" >&2
        exit 1
    }
    total=$(awk '/^summary: / { print $2 }' "$out/process/$program.cg")
    printf '%-36s %-5s %12s %12s %12s\n' "process/start_to_end" \
        "$([ "$program" = tav ] && echo ram || echo disk)" "$total" "$total" -
done

# The terminal host, as a person uses it: build/tav in a detached tmux
# window (100 x 30) on a 60-line document; after the set-up keys the counts
# are zeroed, 60 letters are typed one at a time, and the counts dumped.
# Everything the process does for a key is counted: the editor, reading the
# screen back, curses, the C library, and the recovery copy written when no
# key waits (at most once a second), into a state directory of the run's.
# The budget is the aim, 33,000 a key.
term_budget=33000
# Starts build/tav on DIR/DOC.TXT under callgrind in the detached tmux
# window SESSION (100 x 30), the recovery copies kept in the run's state
# directory, and waits for its first picture (the status row names the
# document); sets pid.
start_term_under_callgrind() {  # dir session
    tmux new-session -d -s "$2" -x 100 -y 30 \
        "cd '$1' && exec env TAV_HOST=term XDG_STATE_HOME='$out/state' \
         TAV_DRIVE_C='$(cd "$build" && pwd)/drive_c' \
         valgrind --tool=callgrind --callgrind-out-file='$1/cg.out' \
         '$(cd "$build" && pwd)/tav' DOC.TXT"
    pid=$(tmux display -p -t "$2" '#{pane_pid}')
    for _ in $(seq 100); do
        tmux capture-pane -p -t "$2" | grep -q 'DOC.TXT' && break
        sleep 0.2
    done
}
if command -v tmux >/dev/null && command -v callgrind_control >/dev/null; then
    mkdir -p "$out/term"
    "$(dirname "$0")/words-document.sh" "$out/term/DOC.TXT"
    session=tav-budget-$$
    start_term_under_callgrind "$out/term" "$session"
    tmux send-keys -t "$session" F10 Down Down Down Down Down Right
    sleep 2
    callgrind_control -z "$pid" >/dev/null 2>&1
    keys=60
    for _ in $(seq $keys); do
        tmux send-keys -t "$session" -l x
        sleep 0.05
    done
    sleep 2
    callgrind_control -d "$pid" >/dev/null 2>&1
    sleep 1
    tmux send-keys -t "$session" F3 n
    sleep 1
    tmux kill-session -t "$session" 2>/dev/null || true
    for dump in "$out"/term/cg.out.*; do break; done
    total=$(awk '/^summary: / { print $2 }' "$dump" 2>/dev/null)
    if [ -n "$total" ]; then
        per_key=$((total / keys))
        verdict=met
        [ "$per_key" -le "$term_budget" ] || { verdict=MISSED; status=1; }
        printf '%-36s %-5s %12s %12s %12s  %s\n' "term/type_letter (per key)" ram "$per_key" \
            "$per_key" "$term_budget" "$verdict"
    else
        echo "callgrind-budgets: no count from the terminal host" >&2
        status=1
    fi
else
    echo "callgrind-budgets: tmux or callgrind_control missing, terminal host not counted" >&2
fi

# The terminal host's start-up: build/tav in a detached tmux window on the
# 16000-byte document, everything the process does from its exec to the
# first picture (the loader, the editor's start-up, reading the font for
# the screen reader, curses, the picture written), dumped once the picture
# is up. Recovery copies on, as a user has them.
startup_budget=3000000
if command -v tmux >/dev/null && command -v callgrind_control >/dev/null; then
    mkdir -p "$out/startup"
    "$build/bench/tav_bench" --write-document "$out/startup/DOC.TXT"
    session=tav-startup-$$
    start_term_under_callgrind "$out/startup" "$session"
    sleep 1
    callgrind_control -d "$pid" >/dev/null 2>&1
    sleep 1
    tmux send-keys -t "$session" F3
    sleep 1
    tmux kill-session -t "$session" 2>/dev/null || true
    for dump in "$out"/startup/cg.out.*; do break; done
    total=$(awk '/^summary: / { print $2 }' "$dump" 2>/dev/null)
    if [ -n "$total" ]; then
        verdict=met
        [ "$total" -le "$startup_budget" ] || { verdict=MISSED; status=1; }
        printf '%-36s %-5s %12s %12s %12s  %s\n' "term/start_to_first_picture" ram "$total" \
            "$total" "$startup_budget" "$verdict"
    else
        echo "callgrind-budgets: no count from the terminal host's start-up" >&2
        status=1
    fi
fi

# File reads: a cached conversion reads JISYO.DIC never, a group change
# once; the disk-font build reads one glyph per double-byte character drawn
# (429 for a full redraw), the RAM-font build only second-level kanji.
# A "-" takes any count (the disk-font build reads the status row's kana).
check_reads() {  # variant case expected-font expected-dictionary
    got=$(awk -v c="$2" -v f="$3" '$2 == c { print (f == "-" ? "-" : $4), $6 }' \
        "$out/$1/reads.txt" | sort -u)
    if [ "$got" = "$3 $4" ]; then
        printf 'reads %-36s %-5s font %s dictionary %s: met\n' "$2" "$1" "$3" "$4"
    else
        # shellcheck disable=SC2086  # the measured lines, joined by spaces
        printf 'reads %-36s %-5s expected font %s dictionary %s, measured %s: MISSED\n' \
            "$2" "$1" "$3" "$4" "$(echo $got | tr '\n' ' ')"
        status=1
    fi
}
check_reads ram convert/space_group_cached 0 0
check_reads ram convert/space_group_change 0 1
check_reads disk convert/space_group_cached - 0
check_reads disk convert/space_group_change - 1
check_reads ram redraw/11_rows_kanji1 0 0
check_reads ram redraw/11_rows_kanji2 429 0
check_reads disk redraw/11_rows_kanji1 429 0
check_reads disk redraw/11_rows_kanji2 429 0
check_reads disk redraw/11_rows_ascii 0 0

exit $status
