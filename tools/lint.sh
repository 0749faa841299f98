#!/usr/bin/env bash
# The checkers of the tree's JavaScript and shell, as clang-format and
# -Werror are the C++'s: ESLint (pinned in tools/lint/package-lock.json,
# installed with npm ci when missing or when the lock file changed) over
# the page's scripts, the web tests, the web benchmark and the tools'
# scripts, and shellcheck over every shell script git tracks (*.sh and the
# files that start with a sh or bash line). Lists what they find and exits
# non-zero when either finds anything.
#   tools/lint.sh
set -euo pipefail
cd "$(dirname "$0")/.."
lint=$PWD/tools/lint
if [ ! -f "$lint/node_modules/.package-lock.json" ] ||
    [ "$lint/package-lock.json" -nt "$lint/node_modules/.package-lock.json" ]; then
  (cd "$lint" && npm ci --no-audit --no-fund --silent)
fi
eslint() {
  "$lint/node_modules/.bin/eslint" --config "$lint/eslint.config.mjs" --max-warnings 0 "$@"
}
# First each checker on a broken rule, which must fail: a checker that
# passes everything checks nothing.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tav-lint-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/src/hosts/web"
printf "'use strict';\nundeclared = 1;\n" >"$scratch/src/hosts/web/broken.js"
# shellcheck disable=SC2016  # the broken script's own $1
printf '#!/bin/sh\nrm -rf $1/*\n' >"$scratch/broken.sh"
if (cd "$scratch" && eslint src/hosts/web/broken.js) >"$scratch/eslint.out" 2>&1 ||
    ! grep -q no-undef "$scratch/eslint.out"; then
  echo "lint: ESLint did not find the undeclared variable of a broken script" >&2
  exit 1
fi
if shellcheck "$scratch/broken.sh" >"$scratch/shellcheck.out" 2>&1 ||
    ! grep -q SC2086 "$scratch/shellcheck.out"; then
  echo "lint: shellcheck did not find the unquoted expansion of a broken script" >&2
  exit 1
fi
status=0
mapfile -t scripts < <(git ls-files 'src/hosts/web/*.js' 'tests/web/*.mjs' 'bench/web/*.mjs' \
  'tools/*.mjs')
eslint "${scripts[@]}" || status=1
mapfile -t shells < <(git ls-files | while read -r f; do
  case "$f" in
    *.sh) echo "$f" ;;
    *) [ -f "$f" ] && head -n 1 "$f" | grep -qE '^#!(/usr/bin/env )?(/bin/)?(ba)?sh' && echo "$f" ;;
  esac
done)
shellcheck "${shells[@]}" || status=1
exit $status
