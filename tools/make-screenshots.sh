#!/usr/bin/env bash
# Makes the README's pictures of the interactive hosts from their tests:
# docs/screenshots/window.png (the window under Xvfb, as xwd read it),
# docs/screenshots/terminal.txt (the terminal as tmux's capture-pane shows it)
# and, when the web page is built, docs/screenshots/web.png (the page in
# headless Chromium), all of the sample guide with kana being composed.
#   tools/make-screenshots.sh [BUILD_DIR]    (default: build)
# The build directory is configured when it has no CMakeCache.txt and brought
# up to date. The old pictures stay when either test fails or is skipped.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case $build in /*) ;; *) build=$repo/$build ;; esac
out=$repo/docs/screenshots

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j "$(nproc)" --target tav tav-disk e2e_hosts_window_test e2e_hosts_terminal_test

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
TAV_SCREENSHOT_DIR=$scratch "$build/tests/e2e_hosts_window_test" \
  --gtest_filter='WindowHost.ShowsTheGuideWithKanaBeingComposedAndSavesAScreenshot'
TAV_SCREENSHOT_DIR=$scratch "$build/tests/e2e_hosts_terminal_test" \
  --gtest_filter='TerminalHost.ShowsTheGuideWithKanaBeingComposedAndSavesTheCapture'
for f in window.png terminal.txt; do
  if [ ! -s "$scratch/$f" ]; then
    echo "make-screenshots: no $f (was the test skipped? it needs Xvfb, xdotool, xwd and tmux)" >&2
    exit 1
  fi
done
mkdir -p "$out"
cp "$scratch/window.png" "$scratch/terminal.txt" "$out/"
echo "wrote $out/window.png and $out/terminal.txt"

# The web page in headless Chromium (make web first): the test saves the
# picture only after the canvas matched the script host's screen.
if [ -f "$repo/build-web/site/index.html" ]; then
  TAV_SCREENSHOT_DIR=$scratch TAV_NATIVE_BUILD=$build TAV_SITE=$repo/build-web/site \
    "$repo/tests/web/run.sh" --test-name-pattern='a screenshot of the page' screens.test.mjs
  if [ -s "$scratch/web.png" ]; then
    cp "$scratch/web.png" "$out/"
    echo "wrote $out/web.png"
  else
    echo "make-screenshots: the web page's test saved no picture" >&2
    exit 1
  fi
fi
