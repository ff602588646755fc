#!/bin/bash
# Tells where this machine's apt takes Debian's packages from, so that the
# scripts that fetch packages or sources use the same archive (a mirror, a
# proxy) and release as the machine:
#
#   packaging/apt-sources.sh deb-src     the machine's package entries for its
#                                        release, as deb822 source entries
#   packaging/apt-sources.sh archive     "<address> <release>" of the entry
#                                        that serves the release itself
#
# It reads the deb822 .sources files and the one-line .list files that apt
# reads (APT_CONFIG_DIR, default /etc/apt) and the release's code name
# (OS_RELEASE_FILE, default /etc/os-release).
set -euo pipefail
apt_dir=${APT_CONFIG_DIR:-/etc/apt}
release=$(. "${OS_RELEASE_FILE:-/etc/os-release}" && echo "${VERSION_CODENAME:-}")
if [ -z "$release" ]; then
    echo "$0: the installed release has no code name in ${OS_RELEASE_FILE:-/etc/os-release}" >&2
    exit 1
fi

# Every enabled package entry, one line each:
#   <address>|<suites>|<components>|<signed-by>
entries() {
    local file
    for file in "$apt_dir/sources.list" "$apt_dir"/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        awk '
            { sub(/#.*/, "") }
            $1 == "deb" {
                signed = ""; field = 2
                if ($2 ~ /^\[/) {
                    while (field <= NF) {
                        option = $field; gsub(/[][]/, "", option)
                        if (option ~ /^signed-by=/) signed = substr(option, 11)
                        if ($field ~ /\]$/) break
                        field++
                    }
                    field++
                }
                components = ""
                for (i = field + 2; i <= NF; i++) components = components (components ? " " : "") $i
                print $field "|" $(field + 1) "|" components "|" signed
            }' "$file"
    done
    for file in "$apt_dir"/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        # Paragraphs apart; a key given inline in Signed-By is left out with
        # its continuation lines, and the keyring apt would use then applies.
        awk '
            function flush() {
                if (types ~ /(^| )deb( |$)/ && tolower(enabled) != "no")
                    for (i = 1; i <= split(uris, list, " "); i++)
                        print list[i] "|" suites "|" components "|" signed
                types = uris = suites = components = signed = enabled = ""
            }
            /^[ \t]*#/ { next }
            /^[ \t]*$/ { flush(); next }
            /^[ \t]/ { next }
            {
                name = tolower(substr($0, 1, index($0, ":") - 1))
                value = substr($0, index($0, ":") + 1); gsub(/^[ \t]+|[ \t]+$/, "", value)
                if (name == "types") types = value
                else if (name == "uris") uris = value
                else if (name == "suites") suites = value
                else if (name == "components") components = value
                else if (name == "signed-by" && value !~ /^-----/) signed = value
                else if (name == "enabled") enabled = value
            }
            END { flush() }' "$file"
    done
}

# The entries' suites that belong to the release: it and its -updates,
# -security and other suites.
release_entries() {
    local address suites components signed suite kept
    while IFS='|' read -r address suites components signed; do
        kept=()
        for suite in $suites; do
            [[ $suite == "$release" || $suite == "$release"-* ]] && kept+=("$suite")
        done
        [ ${#kept[@]} -eq 0 ] || echo "$address|${kept[*]}|$components|$signed"
    done < <(entries)
}

case "${1:-}" in
    deb-src)
        found=
        while IFS='|' read -r address suites components signed; do
            printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n' "$address" "$suites" "$components"
            [ -z "$signed" ] || printf 'Signed-By: %s\n' "$signed"
            echo
            found=1
        done < <(release_entries)
        ;;
    archive)
        found=
        while IFS='|' read -r address suites components signed; do
            if [[ " $suites " == *" $release "* && " $components " == *" main "* ]]; then
                echo "$address $release"
                found=1
                break
            fi
        done < <(release_entries)
        ;;
    *)
        echo "usage: $0 deb-src|archive" >&2
        exit 2
        ;;
esac
if [ -z "$found" ]; then
    echo "$0: no package entry for $release in $apt_dir" >&2
    exit 1
fi
