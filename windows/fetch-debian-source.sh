#!/bin/bash
# Downloads the files of Debian source packages (.dsc, original and Debian
# archives, checked against the release's signatures) into a folder:
#
#   windows/fetch-debian-source.sh <folder> <package>=<version>...
#
# through apt, from the archive and release the machine's own apt
# configuration names, with a private package list under <folder>/apt, so
# that the machine's own lists are left as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=$(realpath "$1")
shift
apt_dir=$folder/apt
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
packaging/apt-sources.sh deb-src >"$apt_dir/sources.list.d/machine.sources"
apt_options=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/sources.list.d"
    -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" -o APT::Sandbox::User=root)
fetch() {
    "$@" || {
        echo "the source could not be fetched: $* failed" >&2
        exit 1
    }
}
fetch apt-get -qq "${apt_options[@]}" update
(cd "$folder" && fetch apt-get -qq "${apt_options[@]}" source --download-only "$@")
rm -rf "$apt_dir"
