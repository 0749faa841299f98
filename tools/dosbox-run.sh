#!/usr/bin/env bash
# Opens the sample guide with TAV.EXE in DOSBox, in a window: the folder
# DRIVE (make dos's build-dos/drive) is drive C:, and DOSBox ends when the
# editor does.
#   tools/dosbox-run.sh DRIVE
set -euo pipefail
drive=$(cd "${1:?usage: tools/dosbox-run.sh DRIVE}" && pwd)
command -v dosbox >/dev/null || { echo "dosbox-run: dosbox is not installed (tools/install-deps.sh)" >&2; exit 1; }
config=$(mktemp "${TMPDIR:-/tmp}/tav-dosbox-XXXXXX.conf")
trap 'rm -f "$config"' EXIT
cat >"$config" <<CONF
[dosbox]
machine=cga
[cpu]
cputype=386
[autoexec]
mount c "$drive"
c:
TAV GUIDE.TXT
exit
CONF
dosbox -conf "$config"
