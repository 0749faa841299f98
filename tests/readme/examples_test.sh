#!/usr/bin/env bash
# Runs the README's command examples as they are written there, in a
# scratch home and working directory where build/ is this build, with a key
# script that types and saves wherever the example leaves the keys to a
# person; then checks what each left behind.
#
#   examples_test.sh BUILD_DIR SOURCE_DIR
#
# Every check runs; each failure prints one line naming it. Exit status 0
# when all passed, 1 otherwise.
set -uo pipefail

build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tav-readme-test.XXXXXX")
trap 'chmod -R u+w "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
check() {
    local what=$1
    shift
    "$@" || fail "$what"
}

home=$scratch/home
work=$scratch/work
mkdir -p "$home" "$work" "$scratch/tmp"
ln -s "$build" "$work/build"
# The keys a person would press in each editor the examples start: F10
# (direct input), an x, save, quit.
printf '%s\n' 'F10 "x" F2 "y" F3' > "$scratch/keys.txt"

# The README's indented command lines that run the programs from the build
# tree, in their order (comments after them included, as a shell reads them).
mapfile -t examples < <(sed -n 's/^    \(\(build\/tav\|printf \|TAV_KEYS=\).*\)$/\1/p' \
    "$source/README.md")

# run_example LINE: the line through bash in the scratch home, as a user
# would type it; its output goes to the log.
run_example() {
    (cd "$work" &&
        env -i PATH="$PATH" HOME="$home" TMPDIR="$scratch/tmp" TAV_KEYS="$scratch/keys.txt" \
            bash -c "$1") >> "$scratch/log.txt" 2>&1
}

found=0
for line in "${examples[@]}"; do
    case $line in
    "build/tav-edit memo.txt"* | "build/tav-edit ~/メモ/買い物リスト.txt"* | "build/tav-edit "*"#"* | \
        "printf 'こんにちは世界"* | "printf '%s\n' '\"nihongo\""* | "TAV_KEYS=keys.txt build/tav NOTE.TXT"*)
        found=$((found + 1))
        ;;
    esac
    run_example "$line"
    check "the README's \"$line\" ends with status 0 ($?)" test $? -eq 0
done
check "the README holds the six examples this test knows (found $found of ${#examples[@]})" \
    test "$found" -eq 6

check "tav-edit memo.txt saved the edit as UTF-8 with LF" \
    cmp -s <(printf 'xこんにちは世界\nHello\n') "$work/memo.txt"
check "tav-edit ~/メモ/買い物リスト.txt made ~/メモ and the file at its first save" \
    cmp -s <(printf 'x') "$home/メモ/買い物リスト.txt"
check "tav-edit without a file made ~/memo.txt (no ~/Documents)" \
    cmp -s <(printf 'x') "$home/memo.txt"
check "the key script typed にほんご into NOTE.TXT (Shift-JIS)" \
    cmp -s <(printf 'にほんご' | iconv -f UTF-8 -t SHIFT_JIS) "$work/NOTE.TXT"
check "tav-edit leaves no scratch directory" test -z "$(ls -A "$scratch/tmp")"

if [ "$failures" -gt 0 ]; then
    echo "what the examples said:" >&2
    cat "$scratch/log.txt" >&2
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all checks passed"
