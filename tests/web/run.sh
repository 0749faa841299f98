#!/usr/bin/env bash
# Runs the web page's tests in headless Chromium (node's test runner, one
# browser per test file), puppeteer-core installed first (install.sh).
#   tests/web/run.sh [test files...]
# TAV_NATIVE_BUILD (default build/) is the native build whose script host
# gives the screens to compare with; TAV_SITE (default build-web/site/) the
# built page.
set -euo pipefail
cd "$(dirname "$0")"
./install.sh
if [ $# -eq 0 ]; then set -- *.test.mjs; fi
exec node --test "$@"
