#!/bin/bash
# Sets up a Debian 12 machine for Hexquill, builds it, then starts it
# (`./dev.sh run`) or runs every test (`./dev.sh test`); `./dev.sh windows`
# makes and tests the Windows program and its release archives alone.
set -euo pipefail
cd "$(dirname "$0")"

# What building and running the program needs.
run_packages=(
    cmake ninja-build g++ pkg-config libfontconfig-dev
    qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev libx11-dev qt6-translations-l10n qt6-gtk-platformtheme
    fonts-ipafont-gothic fonts-noto-cjk
)
# What the tests, the benchmarks, the Windows core and the package need.
test_packages=(
    libgtest-dev libgmock-dev xxd python3 qt6-base-private-dev fonts-dejavu-core
    desktop-file-utils libglib2.0-bin appstream binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
    clang libclang-rt-14-dev
    g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix googletest wine wine64
    xvfb xauth xdotool x11-utils xclip imagemagick zip dbus-daemon at-spi2-core git
    dpkg-dev lintian debootstrap qt6-l10n-tools
)
# What the Windows program needs: Debian's Qt source and host tools for the
# static Qt (Qt 6.4 generates its headers with Perl; lrelease compiles its
# translations), the MinGW-w64 compilers, GoogleTest's source, and Wine on
# a virtual X server for its tests, with ImageMagick to find a button in a
# picture of the window, and unzip to check the release.
windows_packages=(
    cmake ninja-build qt6-base-dev qt6-base-dev-tools qt6-l10n-tools dpkg-dev perl xz-utils git zip
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest
    wine wine64 xvfb xauth xdotool x11-utils imagemagick unzip fonts-ipafont-gothic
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

# The program and all that installing it takes (its manual page too), so
# that `cmake --install build` can follow.
build_program() {
    install_missing "${run_packages[@]}"
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
    cmake --build build
}

# Everything, warnings as errors.
build_all() {
    install_missing "${run_packages[@]}" "${test_packages[@]}"
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
        -DHEXQUILL_BUILD_BENCHMARKS=ON -DHEXQUILL_WARNINGS_AS_ERRORS=ON
    cmake --build build
}

build_windows() {
    local arch=$1
    shift
    cmake -S . -B "build-windows-$arch" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHEXQUILL_CORE_ONLY=ON \
        -DHEXQUILL_WARNINGS_AS_ERRORS=ON \
        -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DHEXQUILL_MINGW_ARCH="$arch" "$@"
    cmake --build "build-windows-$arch"
}

# The conversion core and its tests for Windows: the 64-bit tests run under
# Wine, in a prefix of their own that the first run creates; the 32-bit
# build only has to compile.
test_windows() (
    # Wine names files on Linux in the locale's encoding: a Japanese file
    # name needs UTF-8, which a machine without a locale set lacks.
    export WINEPREFIX=$PWD/build-windows-x86_64/wine WINEDEBUG=-all LC_ALL=C.UTF-8
    build_windows x86_64 -DCMAKE_CROSSCOMPILING_EMULATOR="env;WINEPREFIX=$WINEPREFIX;WINEDEBUG=-all;$PWD/windows/run-under-wine.sh"
    build_windows i686
    # Wine's services start here, with their output away from ctest's: started
    # by a test, they would keep ctest waiting on that test until Wine exits.
    # The server needs the prefix folder; wineboot fills it on the first run.
    mkdir -p "$WINEPREFIX"
    wineserver -p
    trap 'wineserver -k' EXIT
    wine wineboot >/dev/null 2>&1
    ctest --test-dir build-windows-x86_64 --output-on-failure
)

# The whole program for Windows: one static Hexquill.exe, linked against the
# static Qt that windows/build-qt.sh builds once per machine, from the
# published Qt sources when HEXQUILL_QT_SOURCE names them. The tests and
# the program itself run under Wine, then the release archives are made.
test_windows_program() (
    # The program's link, the resources rcc builds in and the archives'
    # files all take the commit's time.
    SOURCE_DATE_EPOCH=$(packaging/source-date.sh)
    export SOURCE_DATE_EPOCH
    local qt
    qt=$(windows/build-qt.sh ${HEXQUILL_QT_SOURCE:+"$HEXQUILL_QT_SOURCE"})
    export WINEPREFIX=$PWD/build-windows-qt/wine WINEDEBUG=-all LC_ALL=C.UTF-8
    # Qt's offscreen platform on Windows reads fonts from one folder only: the
    # host's IPA gothic faces, which the tests measure, through drive Z:. Wine
    # hands a program the host's QT_ variables only when they are written WINEQT_.
    local fonts=WINEQT_QPA_FONTDIR=Z:/usr/share/fonts/opentype/ipafont-gothic
    # A build folder made with another Qt build keeps that one's packages.
    local fresh=()
    grep -qF "Qt6Core_DIR:PATH=$qt/" build-windows-qt/CMakeCache.txt 2>/dev/null || fresh=(--fresh)
    cmake "${fresh[@]}" -S . -B build-windows-qt -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
        -DCMAKE_CROSSCOMPILING_EMULATOR="env;WINEPREFIX=$WINEPREFIX;WINEDEBUG=-all;$fonts;$PWD/windows/run-under-wine.sh"
    cmake --build build-windows-qt
    mkdir -p "$WINEPREFIX"
    wineserver -p
    trap 'wineserver -k' EXIT
    wine wineboot >/dev/null 2>&1
    ctest --test-dir build-windows-qt --output-on-failure
    windows/package.sh build-windows-qt
    tests/windows/release-contents.sh build-windows-qt
)

# Every test again with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer; any report fails the run.
test_with_sanitizers() {
    local flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
    cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHEXQUILL_WARNINGS_AS_ERRORS=ON \
        -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags"
    cmake --build build-sanitize
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir build-sanitize --output-on-failure
}

# The collection and the writer under libFuzzer for a bounded time, from the
# committed seeds; new inputs go to a scratch folder, not the seeds.
fuzz() (
    local flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"
    CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="$flags"
    cmake --build build-fuzz --target hexquill_fuzz
    local scratch
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    build-fuzz/tests/fuzz/hexquill_fuzz -max_total_time=60 -print_final_stats=1 \
        "$scratch" tests/fuzz/corpus
)

# The Debian package, built as a packager would (no test tools), checked by
# lintian, then installed into a clean Debian 12 root and started there.
test_package() {
    local deb
    deb=$(packaging/build-deb.sh | tail -1)
    packaging/install-test.sh "$deb"
}

case "${1:-}" in
    run)
        build_program
        exec build/app/hexquill
        ;;
    windows)
        install_missing "${windows_packages[@]}"
        test_windows_program
        ;;
    test)
        build_all
        ctest --test-dir build --output-on-failure
        test_package
        test_windows
        test_with_sanitizers
        fuzz
        ;;
    *)
        echo "usage: $0 run|test|windows" >&2
        exit 2
        ;;
esac
