#!/usr/bin/env bash
# Installs puppeteer-core for the web page's tests and benchmark from
# package-lock.json (npm ci), when it is missing or the lock file changed.
set -euo pipefail
cd "$(dirname "$0")"
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund
fi
