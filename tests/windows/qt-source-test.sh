#!/bin/bash
# windows/qt-source.sh takes a published set of Qt's Debian sources instead
# of fetching them: only one that holds exactly the versions
# windows/debian-sources.txt names, each file as its .dsc says, and then
# without reaching for the archive. The set here is a stand-in: .dsc files
# that name small archives by their checksums.
#
#   tests/windows/qt-source-test.sh windows/qt-source.sh
set -euo pipefail
script=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
. "$(dirname "$0")/failures.sh"

# Any use of apt is a failure.
mkdir -p "$scratch/bin"
printf '#!/bin/sh\necho "apt-get $*" >>"%s/apt-calls"\nexit 1\n' "$scratch" >"$scratch/bin/apt-get"
chmod +x "$scratch/bin/apt-get"
export PATH=$scratch/bin:$PATH

# A stand-in for Hexquill-<version>-qt-source.tar, in a folder.
make_set() {
    local folder=$1 entry package version files
    mkdir -p "$folder"
    grep -v '^#' "$(dirname "$script")/debian-sources.txt" | grep . | while IFS= read -r entry; do
        package=${entry%%=*}
        version=${entry#*=}
        files=("${package}_${version%-*}.orig.tar.xz" "${package}_$version.debian.tar.xz")
        for file in "${files[@]}"; do
            echo "$file" >"$folder/$file"
        done
        {
            printf 'Format: 3.0 (quilt)\nSource: %s\nVersion: %s\nChecksums-Sha256:\n' "$package" "$version"
            for file in "${files[@]}"; do
                printf ' %s %s %s\n' "$(sha256sum <"$folder/$file" | cut -d' ' -f1)" "$(stat -c %s "$folder/$file")" "$file"
            done
        } >"$folder/${package}_$version.dsc"
    done
}
# Runs the script on a published set with a cache of its own; says whether
# it took the set, and leaves what it said in $scratch/err.
take() {
    HEXQUILL_CACHE_DIR=$2 "$script" "$1" >"$scratch/out" 2>"$scratch/err"
}

make_set "$scratch/good"
tar -cf "$scratch/good.tar" -C "$scratch/good" .
if take "$scratch/good.tar" "$scratch/cache"; then
    folder=$(cat "$scratch/out")
    [ "$(dirname "$folder")" = "$scratch/cache" ] && [ -f "$folder/.complete" ] ||
        fail "the published set is not in the cache: $folder"
    diff -r -x .complete "$scratch/good" "$folder" >/dev/null || fail "the cache does not hold the published files"
    take "$scratch/good" "$scratch/cache" || fail "the same set, unpacked, was refused: $(cat "$scratch/err")"
else
    fail "a good published set was refused: $(cat "$scratch/err")"
fi

# What is refused, and what it says.
cp -r "$scratch/good" "$scratch/changed"
echo changed >>"$(ls "$scratch/changed"/*.orig.tar.xz | head -1)"
cp -r "$scratch/good" "$scratch/other-version"
dsc=$(ls "$scratch/other-version"/*.dsc | head -1)
sed -i 's/^Version: .*/&+1/' "$dsc"
# A consistent set whose files differ from those already in the cache.
cp -r "$scratch/good" "$scratch/differs"
debian=$(ls "$scratch/differs"/*.debian.tar.xz | head -1)
echo "another build" >>"$debian"
dsc=$(ls "$scratch/differs"/*.dsc | head -1)
sed -i "s/^ [0-9a-f]\{64\} [0-9]* $(basename "$debian")\$/ $(sha256sum <"$debian" | cut -d' ' -f1) $(stat -c %s "$debian") $(basename "$debian")/" "$dsc"
for refused in "changed:$scratch/fresh-1:are not those it lists" "other-version:$scratch/fresh-2:holds no" \
    "differs:$scratch/cache:differs from"; do
    IFS=: read -r set cache message <<<"$refused"
    if take "$scratch/$set" "$cache"; then
        fail "the set '$set' was taken"
    else
        grep -q "$message" "$scratch/err" || fail "refusing the set '$set' does not say why: $(cat "$scratch/err")"
    fi
done
[ ! -e "$scratch/apt-calls" ] || fail "apt was used: $(cat "$scratch/apt-calls")"

[ "$failures" -eq 0 ] && echo "qt-source.sh took the published set alone, and only as its .dsc files name it"
