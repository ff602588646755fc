#!/bin/bash
# The desktop entry as a GLib file manager sees it: offered for text files
# ("Open with"), and, chosen for them, started with the file opened as its
# one argument, as `hexquill FILE` would be. A stand-in named hexquill on
# PATH writes down the arguments it was given.
#
#   desktop-entry-test.sh DESKTOP_ENTRY
set -euo pipefail
entry=$(realpath "$1")
id=$(basename "$entry")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/bin" "$scratch/share/applications" "$scratch/config" "$scratch/data" "$scratch/files"
cp "$entry" "$scratch/share/applications/"
# As the system does once a package's entry is installed.
update-desktop-database "$scratch/share/applications"
cat > "$scratch/bin/hexquill" <<STANDIN
#!/bin/sh
printf '%s\0' "\$@" > "$scratch/arguments.tmp" && mv "$scratch/arguments.tmp" "$scratch/arguments"
STANDIN
chmod +x "$scratch/bin/hexquill"
export XDG_DATA_DIRS=$scratch/share:/usr/share XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config
export PATH=$scratch/bin:$PATH
unset DISPLAY WAYLAND_DISPLAY

# Launchers that keep to the desktop entry rules pass a file only where Exec asks
# for one; GLib's adds it anyway.
if ! grep -qE '^Exec=hexquill %[fF]$' "$entry"; then
    echo "$id: Exec takes no file (%f)" >&2
    exit 1
fi
if ! gio mime text/plain | sed -n '/^Registered applications:/,/^$/p' | grep -qx "[[:space:]]*$id"; then
    echo "$id is not offered for text/plain:" >&2
    gio mime text/plain >&2
    exit 1
fi
gio mime text/plain "$id" >/dev/null

# A blank, Japanese, and a byte that is not UTF-8 in the names.
cd "$scratch/files"
for name in "dump 41.txt" "見出し.txt" "$(printf 't\377.txt')"; do
    printf '41 42\n' > "$name"
    rm -f "$scratch/arguments"
    gio open "$name"
    for _ in $(seq 100); do
        [ -e "$scratch/arguments" ] && break
        sleep 0.1
    done
    expected=$(printf '%s\0' "$scratch/files/$name" | od -An -c)
    got=$(od -An -c < "$scratch/arguments" 2>/dev/null || true)
    if [ "$got" != "$expected" ]; then
        echo "opening '$name': the program was given [$got] instead of [$expected]" >&2
        exit 1
    fi
done
echo "$id is offered for text files and opens them"
