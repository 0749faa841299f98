#!/usr/bin/env bash
# Runs the web page's tests in headless Chromium (node's test runner, one
# browser per test file). puppeteer-core comes from package-lock.json and is
# installed with npm ci when it is missing or the lock file changed.
#   tests/web/run.sh [test files...]
# TAV_NATIVE_BUILD (default build/) is the native build whose script host
# gives the screens to compare with; TAV_SITE (default build-web/site/) the
# built page.
set -euo pipefail
cd "$(dirname "$0")"
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund
fi
if [ $# -eq 0 ]; then set -- *.test.mjs; fi
exec node --test "$@"
