#!/bin/bash
# Sets up a Debian 12 machine for Hexquill, builds it, then starts it
# (`./dev.sh run`) or runs every test (`./dev.sh test`).
set -euo pipefail
cd "$(dirname "$0")"

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n qt6-gtk-platformtheme
    fonts-ipafont-gothic fonts-noto-cjk
    libgtest-dev libgmock-dev libbenchmark-dev xxd
    desktop-file-utils appstream binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
)

install_missing() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {
    install_missing "${packages[@]}"
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
    cmake --build build
}

case "${1:-}" in
    run)
        build
        exec build/app/hexquill
        ;;
    test)
        build
        ctest --test-dir build --output-on-failure
        ;;
    *)
        echo "usage: $0 run|test" >&2
        exit 2
        ;;
esac
