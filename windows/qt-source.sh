#!/bin/bash
# Prints the folder holding the Debian source packages that
# windows/debian-sources.txt names, each .dsc with its original and Debian
# archives, filling it once per machine in the cache:
#
#   windows/qt-source.sh              fetched from the archive the machine's
#                                     apt configuration names
#   windows/qt-source.sh <published>  taken from the published set instead:
#                                     Hexquill-<version>-qt-source.tar, or a
#                                     folder holding its files
#
# Nothing is fetched for a published set: it must hold exactly the versions
# named, each file as its .dsc's checksum says, and the same files as the
# cache when the cache has them already. Standard output carries the
# folder alone.
set -euo pipefail
cd "$(dirname "$0")/.."
exec 3>&1 1>&2
published=${1:+$(realpath "$1")}
mapfile -t packages < <(grep -v '^#' windows/debian-sources.txt | grep .)
cache=$(packaging/cache-folder.sh)
folder=$cache/debian-source-$(IFS=-; echo "${packages[*]/=/_}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch" "$folder.partial"' EXIT

# Every package at its version, every file as its .dsc says; the .dsc
# files of a fetched set were checked against the release's signatures.
check() {
    local files=$1 origin=$2 entry package version dsc
    for entry in "${packages[@]}"; do
        package=${entry%%=*}
        version=${entry#*=}
        dsc=${package}_${version#*:}.dsc
        if [ ! -f "$files/$dsc" ] || ! grep -qxF "Version: $version" "$files/$dsc"; then
            echo "$origin holds no $dsc of $package $version"
            return 1
        fi
        sed -n '/^Checksums-Sha256:/,/^[^ ]/s/^ \([0-9a-f]\{64\}\) [0-9]* \(.*\)$/\1  \2/p' "$files/$dsc" >"$scratch/sums"
        if [ ! -s "$scratch/sums" ] || ! (cd "$files" && sha256sum --check --quiet "$scratch/sums"); then
            echo "the files of $dsc in $origin are not those it lists"
            return 1
        fi
    done
}

if [ -n "$published" ]; then
    mkdir "$scratch/published"
    if [ -d "$published" ]; then
        cp "$published"/* "$scratch/published/"
    else
        tar -xf "$published" -C "$scratch/published"
    fi
    check "$scratch/published" "$published" || exit 1
    if [ -f "$folder/.complete" ]; then
        diff -rq -x .complete "$folder" "$scratch/published" >/dev/null || {
            echo "$published differs from the same versions' sources in $folder"
            exit 1
        }
    fi
fi
if [ ! -f "$folder/.complete" ]; then
    mkdir -p "$cache"
    rm -rf "$folder.partial"
    if [ -n "$published" ]; then
        mv "$scratch/published" "$folder.partial"
    else
        mkdir -p "$folder.partial"
        windows/fetch-debian-source.sh "$folder.partial" "${packages[@]}"
        check "$folder.partial" "the archive" || exit 1
    fi
    touch "$folder.partial/.complete"
    rm -rf "$folder"
    mv "$folder.partial" "$folder"
fi
echo "$folder" >&3
