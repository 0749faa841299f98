#!/usr/bin/env bash
# Writes to $1 the document both terminal measurements type into: sixty
# lines of words, CR LF as the editor writes them (nano keeps the CRs).
set -euo pipefail
awk 'BEGIN {
    split("the quick brown fox jumps over the lazy dog and keeps running far away", w, " ")
    for (i = 0; i < 60; i++) {
        line = ""
        for (j = 0; j < 9; j++) line = line (j ? " " : "") w[(i + j) % 14 + 1]
        printf "%s\r\n", line
    }
}' >"$1"
