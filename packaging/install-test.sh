#!/bin/bash
# Installs the package into a clean root of the machine's Debian release
# (Debian 12 here), as a user would with
# apt, and starts the installed program there (offscreen).
#
#   packaging/install-test.sh build-package/hexquill_*.deb
#
# The root is made once with debootstrap and kept, with the packages apt
# fetches, in a cache outside the work tree (HEXQUILL_CACHE_DIR moves it).
set -euo pipefail
deb=$(realpath "$1")
cache=$("$(dirname "$0")/cache-folder.sh")
# The release and archive of the machine's own apt configuration.
entry=$("$(dirname "$0")/apt-sources.sh" archive)
read -r archive release <<<"$entry"
pristine=$cache/$release-minbase.tar
archives=$cache/$release-archives
mkdir -p "$cache" "$archives/partial"
if [ ! -f "$pristine" ]; then
    scratch=$(mktemp -d)
    debootstrap --variant=minbase "$release" "$scratch" "$archive" >/dev/null || {
        echo "could not make a clean root: debootstrap --variant=minbase $release $scratch $archive" >&2
        exit 1
    }
    tar -C "$scratch" -cf "$pristine.partial" .
    rm -rf "$scratch"
    mv "$pristine.partial" "$pristine"
fi

root=$(mktemp -d)
cleanup() {
    for mount in "$root/var/cache/apt/archives" "$root/proc"; do
        mountpoint -q "$mount" && umount "$mount"
    done
    rm -rf "$root"
}
trap cleanup EXIT
tar -C "$root" -xf "$pristine"
mount -t proc proc "$root/proc"
mount --bind "$archives" "$root/var/cache/apt/archives"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
chroot "$root" apt-get update -qq
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "/tmp/$(basename "$deb")" >/dev/null

chroot "$root" hexquill --version
# Started offscreen, the program must still be running when stopped.
status=0
chroot "$root" env QT_QPA_PLATFORM=offscreen timeout 5 hexquill || status=$?
if [ "$status" -ne 124 ]; then
    echo "the installed program ended by itself with status $status" >&2
    exit 1
fi
for file in /usr/share/applications/org.hexquill.Hexquill.desktop /usr/share/metainfo/org.hexquill.Hexquill.metainfo.xml \
    /usr/share/icons/hicolor/scalable/apps/hexquill.svg /usr/share/icons/hicolor/256x256/apps/hexquill.png \
    /usr/share/doc/hexquill/copyright /usr/share/doc/hexquill/changelog.Debian.gz /usr/share/man/man1/hexquill.1.gz; do
    chroot "$root" test -f "$file" || { echo "not installed: $file" >&2; exit 1; }
done
echo "installed and started in a clean root"
