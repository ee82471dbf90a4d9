#!/usr/bin/env bash
# ./run.sh [FILE.bin ...]: installs what is missing, builds, then converts the given frame files
# with voxtrope-cli, or opens the converter's dialog when none is given.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
voxtrope_install_packages
voxtrope_build default >/dev/null

if [ $# -gt 0 ]; then
  exec build/cli/voxtrope-cli "$@"
fi
if [ -x build/app/voxtrope ]; then
  exec build/app/voxtrope
fi
echo "Give frame files to convert, for example: ./run.sh examples/melody.bin"
