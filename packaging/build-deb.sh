#!/bin/bash
# Builds hexquill_<version>-1_<arch>.deb as a distribution would: Debian's
# hardening flags, no tests and no test tools, then lintian's verdict.
#
#   packaging/build-deb.sh        prints the package's path (in build-package/)
#
# DEBFULLNAME and DEBEMAIL name the package's maintainer.
set -euo pipefail
cd "$(dirname "$0")/.."

# The maintainer is whoever makes the package: DEBFULLNAME and DEBEMAIL, as
# Debian's own tools read them, or else the author of the commit built.
if [ -n "${DEBEMAIL:-}" ]; then
    maintainer="${DEBFULLNAME:-$(git log -1 --format=%an)} <$DEBEMAIL>"
else
    maintainer=$(git log -1 --format='%an <%ae>')
fi

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# Every time in the package is the commit's, as Debian's tools take
# SOURCE_DATE_EPOCH: the archive's members, the resources rcc builds in.
SOURCE_DATE_EPOCH=$(packaging/source-date.sh)
export SOURCE_DATE_EPOCH
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DHEXQUILL_DEBIAN_PACKAGE=ON -DHEXQUILL_DEBIAN_MAINTAINER="$maintainer" \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >&2
cmake --build build-package >&2
# The package CPack says it made, not whatever else lies in the folder.
made=$(cd build-package && cpack -G DEB) || { echo "$made" >&2; exit 1; }
echo "$made" >&2
deb=$(sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' <<<"$made")
if [ -z "$deb" ] || [ ! -f "$deb" ]; then
    echo "CPack named no package it made" >&2
    exit 1
fi
if command -v lintian >/dev/null; then
    lintian --fail-on error,warning "$deb" >&2
fi
echo "$deb"
