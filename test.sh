#!/usr/bin/env bash
# ./test.sh: installs what is missing, builds, and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
voxtrope_install_packages
voxtrope_build default
ctest --preset default
