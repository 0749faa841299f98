#!/bin/sh
# Checks that every C++ source of the tree is as .clang-format lays it out
# (clang-format 14), tracked or new (not ignored); lists the files that are
# not and exits non-zero.
#   tools/format-check.sh          check
#   tools/format-check.sh --fix    format them in place
set -eu
cd "$(dirname "$0")/.."
files=$(git ls-files --cached --others --exclude-standard '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
    echo "$files" | xargs clang-format -i
    exit 0
fi
status=0
for f in $files; do
    if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
        echo "not formatted: $f (tools/format-check.sh --fix)"
        status=1
    fi
done
exit $status
