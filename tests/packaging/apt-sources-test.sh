#!/bin/bash
# The Debian archive that the scripts fetch from is the machine's own: the
# source entries for the Qt source and the archive for debootstrap follow
# the machine's apt configuration, in either format.
#
#   tests/packaging/apt-sources-test.sh packaging/apt-sources.sh tests/packaging/apt
set -euo pipefail
script=$(realpath "$1")
fixtures=$(realpath "$2")
export OS_RELEASE_FILE=$fixtures/os-release
failures=0

expect() {
    local config=$1 command=$2 expected=$3 actual
    actual=$(APT_CONFIG_DIR=$fixtures/$config "$script" "$command" 2>&1) || true
    if [ "$actual" != "$expected" ]; then
        printf 'FAILED: %s %s gave\n%s\ninstead of\n%s\n' "$config" "$command" "$actual" "$expected" >&2
        failures=$((failures + 1))
    fi
}

# One-line entries: the release's suites with their components and keyring;
# source entries, commented ones, other releases and other vendors left out.
expect one-line deb-src "Types: deb-src
URIs: file:/srv/lan-mirror/debian
Suites: bookworm
Components: main contrib

Types: deb-src
URIs: file:/srv/lan-mirror/debian-security
Suites: bookworm-security
Components: main
Signed-By: /etc/apt/keyrings/mirror.gpg"
expect one-line archive "file:/srv/lan-mirror/debian bookworm"

# deb822: one entry per address, disabled entries and files apt does not
# read left out.
expect deb822 deb-src "Types: deb-src
URIs: file:/srv/mirror/debian
Suites: bookworm bookworm-updates
Components: main non-free-firmware
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: file:/srv/second/debian
Suites: bookworm bookworm-updates
Components: main non-free-firmware
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: file:/srv/mirror/debian-security
Suites: bookworm-security
Components: main"
expect deb822 archive "file:/srv/mirror/debian bookworm"

# A machine with no entry for its release is refused, not guessed at.
expect empty archive "$script: no package entry for bookworm in $fixtures/empty"

[ "$failures" -eq 0 ] && echo "the archive and its entries follow the machine's configuration"
