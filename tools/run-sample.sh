#!/usr/bin/env bash
# Opens the sample document in the editor. With a display or a terminal,
# interactively; without either (as in CI), through the script host, writing
# a picture of the screen and saying where it is.
set -euo pipefail
build=${1:-build}
sample=$build/sample/GUIDE.TXT
mkdir -p "$build/sample"
# The user edits a copy: the one in the repository stays as shipped.
[ -f "$sample" ] || cp samples/GUIDE.TXT "$sample"
cd "$build/sample"
if [ -n "${TAV_HOST:-}" ] || { [ -t 0 ] && [ -t 1 ]; }; then
  exec ../tav GUIDE.TXT
fi
screen=$PWD/screen.png
printf '%s\n' 'Down Down Down End' > keys.txt
status=0
TAV_KEYS=keys.txt TAV_SCREEN=$screen ../tav GUIDE.TXT || status=$?
if [ "$status" -ne 2 ]; then
  echo "the editor ended with status $status" >&2
  exit 1
fi
echo "No display or terminal here: the screen after a few keys is in $screen"
