#!/usr/bin/env bash
# scripts/package.sh: installs what is missing, builds the Release configuration (with Debian's
# hardening flags) and makes the Debian package build-release/voxtrope_VERSION_ARCH.deb, then has
# lintian look at it. Install it with: sudo apt install ./build-release/voxtrope_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
voxtrope_install_packages
voxtrope_build release
(cd build-release && cpack -G DEB)
package=$(ls -t build-release/voxtrope_*.deb | head -1)
lintian --fail-on error "$package" 2>&1 | grep -v 'running with root privileges' || true
lintian --fail-on error "$package" >/dev/null 2>&1
echo "$package"
