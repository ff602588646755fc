#!/bin/bash
# Builds hexquill_<version>-1_<arch>.deb as a distribution would: Debian's
# hardening flags, no tests and no test tools, then lintian's verdict.
#
#   packaging/build-deb.sh        prints the package's path (in build-package/)
set -euo pipefail
cd "$(dirname "$0")/.."

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >&2
cmake --build build-package >&2
(cd build-package && cpack -G DEB >&2)
deb=$(ls build-package/hexquill_*.deb)
if command -v lintian >/dev/null; then
    lintian --fail-on error,warning "$deb" >&2
fi
echo "$deb"
