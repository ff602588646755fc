#!/bin/bash
# Checks what windows/package.sh made in a build folder: the program's zip
# carries the program, both licences, the notices of the libraries inside
# and a README naming the exact sources and the Windows versions, each text
# as Windows reads it; the notices hold every Qt attribution of what the
# link map says is inside; beside the zip lie the program's source with its
# manifest, and Debian's source packages of the Qt inside.
#
#   tests/windows/release-contents.sh <build folder>
set -euo pipefail
checkout=$(realpath "$(dirname "$0")/../..")
build=$(realpath "$1")
release_value() {
    sed -n "s/^$1 //p" "$build/release.txt"
}
version=$(release_value version)
qt_version=$(sed -n 's/^qt6-base=//p' "$checkout/windows/debian-sources.txt")
translations_version=$(sed -n 's/^qt6-translations=//p' "$checkout/windows/debian-sources.txt")
program=$build/Hexquill-$version-windows-x86_64.zip
source=$build/Hexquill-$version-source.zip
qt_source=$build/Hexquill-$version-qt-source.tar
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
. "$(dirname "$0")/failures.sh"

for archive in "$program" "$source" "$qt_source"; do
    [ -f "$archive" ] || fail "$(basename "$archive") is missing"
done
[ "$failures" -eq 0 ] || exit 1

listed=$(unzip -Z1 "$program" | LC_ALL=C sort | tr '\n' ' ')
[ "$listed" = "COPYING COPYING.LESSER Hexquill.exe NOTICES.txt README.txt " ] ||
    fail "the program's zip holds: $listed"
unzip -q "$program" -d "$scratch/program"
cd "$scratch/program"
grep -q "GNU GENERAL PUBLIC LICENSE" COPYING && grep -q "Version 3, 29 June 2007" COPYING ||
    fail "COPYING is not the GPL, version 3"
grep -q "GNU LESSER GENERAL PUBLIC LICENSE" COPYING.LESSER && grep -q "Version 3, 29 June 2007" COPYING.LESSER ||
    fail "COPYING.LESSER is not the LGPL, version 3"
bom=$'\xef\xbb\xbf'
for text in COPYING COPYING.LESSER NOTICES.txt README.txt; do
    ! grep -qE $'([^\r]|^)$' "$text" && [ "$(tail -c 2 "$text" | od -An -tx1)" = " 0d 0a" ] ||
        fail "$text has line ends other than CRLF"
    marked=$([ "$(head -c 3 "$text")" = "$bom" ] && echo yes || echo no)
    plain=$(LC_ALL=C grep -q '[^[:print:][:space:]]' <(tail -c +4 "$text") && echo no || echo yes)
    [ "$marked" != "$plain" ] || fail "$text: byte order mark '$marked', but plain ASCII '$plain'"
done
grep -q "「Bin出力」" README.txt || fail "README.txt does not say 「Bin出力」"

# Every attribution of what the link took in, by its name and copyright.
dpkg-source --no-check -x "$("$checkout/windows/qt-source.sh")"/qt6-base_*.dsc "$scratch/qtbase" >/dev/null 2>&1
"$checkout/windows/linked-parts.pl" "$(release_value map)" "$(release_value qt)" "$scratch/qtbase" >"$scratch/parts"
grep -q '^qt util/gradientgen/qt_attribution.json webgradients$' "$scratch/parts" ||
    fail "the link map does not show WebGradients' gradients inside"
sed -n 's/^qt //p' "$scratch/parts" | (cd "$scratch/qtbase" && perl -MJSON::PP -e '
    while (my $line = <STDIN>) {
        my ($attribution, $id) = split " ", $line;
        local $/;
        open my $in, "<", $attribution or die "$attribution: $!";
        my $entries = JSON::PP->new->loose->relaxed->decode(<$in>);
        $entries = [$entries] if ref $entries eq "HASH";
        for my $entry (grep { $_->{Id} eq $id } @$entries) {
            my ($copyright) = split /\n/, $entry->{Copyright} // "";
            print "$entry->{Name}\n";
            print "$copyright\n" if $copyright;
        }
    }') >"$scratch/expected"
while IFS= read -r expected; do
    grep -qF -- "$expected" NOTICES.txt || fail "NOTICES.txt lacks \"$expected\", which the program contains"
done <"$scratch/expected"
for library in "qt6-base $qt_version" "qt6-translations $translations_version" FreeType HarfBuzz LibPNG PCRE2 zlib \
    WebGradients "MinGW-w64 runtime"; do
    grep -qi "$library" NOTICES.txt || fail "NOTICES.txt says nothing of $library"
done

commit=$(unzip -p "$source" "Hexquill-$version-source/SOURCE-MANIFEST.txt" | sed -n '1s/^commit //p')
[ -n "$commit" ] || fail "the source zip has no manifest naming its commit"
for named in "Hexquill-$version-source.zip" "Hexquill-$version-qt-source.tar" "commit $commit" "qt6-base $qt_version" \
    "qt6-translations $translations_version" "Windows 10 and Windows 11"; do
    grep -qF "$named" <(tr -d '\r' <README.txt | tr '\n' ' ' | tr -s ' ') || fail "README.txt does not name $named"
done

listed=$(tar -tf "$qt_source" | LC_ALL=C sort | tr '\n' ' ')
expected=$(sed -n 's/^\([^#=]*\)=\(.*\)$/\1 \2/p' "$checkout/windows/debian-sources.txt" | while read -r package version; do
    upstream=${version%-*}
    echo "${package}_${version#*:}.debian.tar.xz ${package}_${version#*:}.dsc ${package}_${upstream#*:}.orig.tar.xz"
done | tr ' ' '\n' | LC_ALL=C sort | tr '\n' ' ')
[ "$listed" = "$expected" ] || fail "the Qt source holds: $listed, not $expected"

[ "$failures" -eq 0 ] && echo "the release carries the program, its licences, notices and exact sources"
