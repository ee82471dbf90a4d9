#!/usr/bin/env bash
# ./test.sh: installs what is missing, builds, and runs every test through CTest: the normal
# build, the same suite under AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzzers
# for a bounded number of inputs each.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
voxtrope_install_packages

for preset in default sanitize fuzz; do
  echo "== $preset"
  voxtrope_build "$preset"
  ctest --preset "$preset"
done
