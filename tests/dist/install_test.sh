#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# install_test.sh BUILD_DIR VERSION: installs the built tree into a scratch prefix, checks
# what lies there and validates it as the desktop tools do, then starts the installed
# program from another directory and sees its window.
set -euo pipefail
build=$1
version=$2
id=org.quorvale.Quorvale
source=$(cd "$(dirname "$0")/../.." && pwd)

scratch=$(mktemp -d)
first=
trap '[[ -n $first ]] && kill "$first" 2>/dev/null; rm -rf "$scratch"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# Width and height of a PNG file, from its header.
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d\n", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'
}

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

echo "-- the files"
for f in bin/quorvale bin/qvtool lib/quorvale/pkunzip lib/quorvale/pkzip \
    share/quorvale/TUTORIAL.QWK share/quorvale/QVHLP.HLP share/doc/quorvale/copyright share/doc/quorvale/changelog.gz \
    share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/mime/packages/$id.xml \
    share/icons/hicolor/scalable/apps/$id.svg share/icons/hicolor/48x48/apps/$id.png \
    share/icons/hicolor/256x256/apps/$id.png \
    share/man/man1/quorvale.1.gz share/man/man1/qvtool.1.gz share/man/man1/pkunzip.1.gz share/man/man1/pkzip.1.gz; do
    [[ -f $prefix/$f ]] || fail "$f is not installed"
done
for f in bin/quorvale bin/qvtool lib/quorvale/pkunzip lib/quorvale/pkzip; do
    [[ -x $prefix/$f ]] || fail "$f is not executable"
done
# The archivers are Quorvale's alone: nothing of theirs in everyone's PATH.
[[ $(ls "$prefix/bin") == $'quorvale\nqvtool' ]] || fail "bin/ holds more than quorvale and qvtool: $(ls "$prefix/bin")"
module=$(find "$prefix/lib" -name qvsound.so)
[[ -n $module ]] || fail "the sound module is not installed"
[[ $module == "$prefix"/lib/*-*/quorvale/qvsound.so || $module == "$prefix"/lib*/quorvale/qvsound.so ]] ||
    fail "the sound module is not in a private directory: $module"
[[ $(cd "$build/share/quorvale/sounds" && ls ./*.wav) == $(cd "$prefix/share/quorvale/sounds" && ls ./*.wav) ]] ||
    fail "the installed sounds are not the ones built"
[[ $(find "$prefix/share/quorvale/sounds" -type f | wc -l) -ge 18 ]] || fail "too few sounds"
[[ $(png_size "$prefix/share/icons/hicolor/48x48/apps/$id.png") == 48x48 ]] || fail "the 48 icon is not 48x48"
[[ $(png_size "$prefix/share/icons/hicolor/256x256/apps/$id.png") == 256x256 ]] || fail "the 256 icon is not 256x256"
if find "$prefix" -name '*.a' -o -name '*_tests' -o -name '*_bench' -o -name mksounds -o -name mktutorial | grep -q .; then
    fail "build-only files are installed"
fi

echo "-- the licence and the changelog"
doc=$prefix/share/doc/quorvale
copyright=$doc/copyright
[[ $(head -1 "$copyright") == "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ]] ||
    fail "the copyright file is not in the machine-readable format"
grep -qx "Files: \*" "$copyright" || fail "the copyright file covers no files"
[[ $(grep -c "^License: GPL-3.0-or-later$" "$copyright") -eq 2 ]] || fail "the copyright file does not name GPL-3.0-or-later"
grep -q "/usr/share/common-licenses/GPL-3\.$" "$copyright" || fail "the copyright file does not point to the licence's text"
# It names the licence; the text itself is the system's.
[[ $(wc -c <"$copyright") -lt 2000 ]] && ! grep -qi "terms and conditions" "$copyright" ||
    fail "the copyright file copies the licence"
[[ $(zcat "$doc/changelog.gz" | head -1) == "quorvale ($version) unstable; urgency=medium" ]] ||
    fail "the changelog does not begin with $version: $(zcat "$doc/changelog.gz" | head -1)"
zcat "$doc/changelog.gz" >"$scratch/changelog"
[[ $(dpkg-parsechangelog -l "$scratch/changelog" -S Version) == "$version" ]] || fail "the changelog does not parse"
# gzip -n: no name and no time stamp in the header, so that it is the same at each build.
[[ $(od -An -tu1 -j3 -N5 "$doc/changelog.gz" | tr -s ' ') == " 0 0 0 0 0" ]] ||
    fail "the changelog is compressed with a name or a time"

echo "-- the tutorial packet, made again elsewhere and later"
TZ=JST-9 "$build/bin/mktutorial" "$source/tutorial" "$scratch/again.qwk"
cmp -s "$scratch/again.qwk" "$prefix/share/quorvale/TUTORIAL.QWK" || fail "the tutorial packet differs when made again"

echo "-- the desktop entry, the metadata, the manual pages"
desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
grep -qx "Exec=quorvale --home-xdg %f" "$prefix/share/applications/$id.desktop" || fail "the entry's command"
grep -qx "MimeType=application/x-qwk-packet;" "$prefix/share/applications/$id.desktop" || fail "the entry's file type"
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || fail "the entry's icon"
metainfo=$prefix/share/metainfo/$id.metainfo.xml
grep -q "<release version=\"$version\"" "$metainfo" || fail "no notes for $version"
grep -qx "  <project_license>GPL-3.0-or-later</project_license>" "$metainfo" || fail "the metadata names no licence"
grep -qx "  <metadata_license>CC0-1.0</metadata_license>" "$metainfo" || fail "the metadata's own licence"
grep -A1 '<developer id="org.quorvale">' "$metainfo" | grep -q "<name>The Quorvale developers</name>" ||
    fail "the metadata names no developer"
grep -q '<content_attribute id="social-chat">' "$metainfo" || fail "no content rating of the messages"
for page in "$prefix"/share/man/man1/*.1.gz; do
    warnings=$(zcat "$page" | LC_ALL=C.UTF-8 groff -man -ww -z 2>&1)
    [[ -z $warnings ]] || fail "$(basename "$page"): $warnings"
done
# quorvale(1) lists each file and directory that the README's tables list, and the variables
# of the programs it runs.
manual=$(zcat "$prefix/share/man/man1/quorvale.1.gz" | LC_ALL=C.UTF-8 groff -man -rHY=0 -Tascii -P-cbou 2>/dev/null)
section() { sed -n "/^$1/,/^[A-Z]/p" <<<"$manual"; }
files=$(section FILES)
readme_table() { sed -n "/^| $1 |/,/^\$/p" "$source/README.md" | tail -n +3 | sed -En 's/^\| `([^`]*)`.*/\1/p'; }
listed=$( (readme_table Directory && readme_table File) | tr -d '<>')
[[ $(wc -l <<<"$listed") -ge 16 ]] || fail "the README's tables were not read: $listed"
while read -r name; do
    grep -qF -- "$name" <<<"$files" || fail "the manual's FILES lacks $name"
done <<<"$listed"
for f in lib/quorvale/pkunzip lib/quorvale/pkzip /usr/lib/quorvale share/doc/quorvale/copyright; do
    grep -qF -- "$f" <<<"$manual" || fail "the manual does not say where $f lies"
done
environment=$(section ENVIRONMENT)
for v in LANG LC_ALL LC_MESSAGES XDG_RUNTIME_DIR XDG_DATA_HOME CUPS_SERVER PRINTER LPDEST; do
    grep -qw -- "$v" <<<"$environment" || fail "the manual's ENVIRONMENT lacks $v"
done
for page in pkunzip pkzip; do
    zcat "$prefix/share/man/man1/$page.1.gz" | grep -qF "/usr/lib/quorvale/$page" ||
        fail "$page(1) does not say where it lies"
done

echo "-- the MIME type"
XDG_DATA_DIRS=$prefix/share update-mime-database "$prefix/share/mime"
mkdir -p "$scratch/files"
cp "$prefix/share/quorvale/TUTORIAL.QWK" "$scratch/files/board.qwk"
cp "$prefix/share/quorvale/TUTORIAL.QWK" "$scratch/files/UPPER.QWK"
cp "$prefix/share/quorvale/TUTORIAL.QWK" "$scratch/files/renamed"
(cd "$scratch/files" && printf 'hello\n' >note.txt && "$prefix/lib/quorvale/pkzip" plain.zip note.txt && cp plain.zip plainzip)
content_type() {
    XDG_DATA_HOME=$scratch/no-data XDG_DATA_DIRS=$prefix/share:/usr/share \
        gio info -a standard::content-type "$scratch/files/$1" | sed -n 's/.*standard::content-type: //p'
}
for f in board.qwk UPPER.QWK renamed; do
    [[ $(content_type "$f") == application/x-qwk-packet ]] || fail "$f is $(content_type "$f")"
done
[[ $(content_type plainzip) == application/zip ]] || fail "a zip that is no packet is $(content_type plainzip)"

echo "-- the installed program"
out=$("$prefix/bin/quorvale" --version)
[[ $out == "Quorvale $version" ]] || fail "--version says: $out"
"$prefix/bin/quorvale" --help | grep -q -- "--home-xdg" || fail "--help"

# Started from another directory, with a home of its own; its lock apart from any other copy.
# An archiver of the same name earlier on PATH is not the one it runs.
mkdir -p "$scratch/elsewhere" "$scratch/run" "$scratch/empty home" "$scratch/decoys"
chmod 700 "$scratch/run"
printf '#!/bin/sh\ntouch "%s/decoy-ran"\nexit 1\n' "$scratch" >"$scratch/decoys/pkunzip"
chmod 755 "$scratch/decoys/pkunzip"
run() {
    (cd "$scratch/elsewhere" && QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$scratch/run PATH=$scratch/decoys:$PATH \
        QUORVALE_TEST_GRAB=$1 timeout 60 "$prefix/bin/quorvale" "${@:2}")
}
# A new home: it is made with the tutorial packet, which the installed pkunzip unpacks.
shown=$(run "$scratch/new.png" --home "$scratch/new home") || fail "the program ended with $?"
grep -qx "window: Quorvale v$version, 640x480" <<<"$shown" || fail "no main window: $shown"
grep -qx "box: When PKUnzip finishes click on OK" <<<"$shown" || fail "not unpacking the tutorial: $shown"
grep -qx "help: $prefix/share/quorvale/QVHLP.HLP" <<<"$shown" || fail "the help file is not found under the prefix: $shown"
grep -qx "sound module: loaded" <<<"$shown" || fail "the installed program does not load its sound module: $shown"
[[ -f "$scratch/new home/QWK/TUTORIAL.QWK" ]] || fail "the new home has no tutorial packet"
# It is unpacked beside WORK, and moves in only after the OK.
unpacked() { compgen -G "$scratch/new home/.WORK.*.tmp/CONTROL.DAT" >/dev/null; }
for _ in $(seq 50); do unpacked && break; sleep 0.1; done
unpacked || fail "the tutorial was not unpacked beside the home's WORK"
[[ ! -e $scratch/decoy-ran ]] || fail "the pkunzip on PATH ran instead of the installed one"
[[ ! -e "$scratch/new home/WORK/CONTROL.DAT" ]] || fail "the packet reached WORK before the OK"
[[ $(png_size "$scratch/new.png") =~ ^6[0-9][0-9]x4[0-9][0-9]$ ]] || fail "the picture is $(png_size "$scratch/new.png")"
# An empty home that is there: the question of an empty home.
shown=$(run "$scratch/empty.png" --home "$scratch/empty home") || fail "the program ended with $?"
grep -q "^box: No QWK packets found." <<<"$shown" || fail "not the empty home's question: $shown"
for d in QWK REP WORK; do [[ -d "$scratch/empty home/$d" ]] || fail "no $d in the home"; done
[[ -z $(ls -A "$scratch/elsewhere") ]] || fail "files landed in the current directory: $(ls -A "$scratch/elsewhere")"
# A packet opened from the file manager, into a home without one: it is unpacked, not asked for.
mkdir -p "$scratch/given home"
shown=$(run "$scratch/given.png" --home "$scratch/given home" "$scratch/files/board.qwk") ||
    fail "the program ended with $?"
grep -qx "box: When PKUnzip finishes click on OK" <<<"$shown" || fail "the packet given is not unpacked: $shown"
given_unpacked() { compgen -G "$scratch/given home/.WORK.*.tmp/CONTROL.DAT" >/dev/null; }
for _ in $(seq 50); do given_unpacked && break; sleep 0.1; done
given_unpacked || fail "the packet given was not unpacked beside the home's WORK"
# A second copy on the same home with a packet hands it to the one that runs and ends, without a
# window of its own. The copies above ended at their picture and left their sockets, one a home.
rm -f "$scratch"/run/quorvale-*.socket
cd "$scratch/elsewhere"
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$scratch/run "$prefix/bin/quorvale" --home "$scratch/empty home" \
    >/dev/null 2>&1 &
first=$!
cd - >/dev/null
listening() { compgen -G "$scratch/run/quorvale-*.socket" >/dev/null; }
for _ in $(seq 100); do listening && break; sleep 0.1; done
listening || fail "the running copy does not listen in its runtime directory"
socket=$(compgen -G "$scratch/run/quorvale-*.socket")
[[ -S $socket ]] || fail "$socket is no socket"
(((8#$(stat -c %a "$socket") & 8#077) == 0)) || fail "the socket is open to others"
shown=$(run "$scratch/second.png" --home "$scratch/empty home" "$scratch/files/board.qwk") ||
    fail "the second copy ended with $?"
grep -q "^window:" <<<"$shown" && fail "the second copy showed a window: $shown"
[[ -z $(ls -A "$scratch/elsewhere") ]] || fail "the second copy made files: $(ls -A "$scratch/elsewhere")"
# A copy on another home runs as its own beside it, and keeps its packet.
mkdir -p "$scratch/other home"
shown=$(run "$scratch/other.png" --home "$scratch/other home" "$scratch/files/UPPER.QWK") ||
    fail "the copy on another home ended with $?"
grep -q "^window:" <<<"$shown" || fail "the copy on another home showed no window: $shown"
[[ ! -e "$scratch/empty home/QWK/UPPER.QWK" ]] || fail "the packet of another home went to the running copy"
kill -0 "$first" 2>/dev/null || fail "the first copy ended"
kill "$first"
wait "$first" 2>/dev/null || true
first=
# The menu's way: the desktop's data directory.
shown=$(XDG_DATA_HOME=$scratch/xdg run "$scratch/xdg.png" --home-xdg) || fail "the program ended with $?"
[[ -f $scratch/xdg/quorvale/QWK/TUTORIAL.QWK ]] || fail "--home-xdg did not make the home: $shown"
echo "PASS"
