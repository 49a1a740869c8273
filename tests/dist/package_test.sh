#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# package_test.sh BUILD_DIR: makes the Debian package of the built tree, checks its name,
# its control fields and its files (unpacked into a scratch root), installs and removes it
# with dpkg in a scratch root, checks that apt would take it, and runs lintian on it.
set -euo pipefail
build=$1
id=org.quorvale.Quorvale

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    fail "cpack: $(cat "$scratch/cpack.log")"
debs=("$scratch"/out/quorvale_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "no single quorvale_*.deb: ${debs[*]}"
deb=${debs[0]}
echo "-- $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == quorvale ]] || fail "package $(field Package)"
[[ $(field Section) == mail ]] || fail "section $(field Section)"
depends=$(field Depends)
echo "Depends: $depends"
for lib in fonts-pc fonts-dejavu-core fonts-wqy-microhei fonts-symbola libqt6core6 libqt6gui6 libqt6widgets6 libqt6multimedia6 libarchive13 libc6; do
    grep -Eq "(^|, )$lib( |,|$)" <<<"$depends" || fail "Depends lacks $lib"
done
recommends=$(field Recommends)
echo "Recommends: $recommends"
for p in cups-client hunspell-en-us; do
    grep -Eq "(^|, | \| )$p( |,|$)" <<<"$recommends" || fail "Recommends lacks $p"
done

# The description as Debian's control format has it: a synopsis, then the long text in lines
# that begin with a blank, no longer than 80 columns, paragraphs apart by " .".
description=$(field Description)
synopsis=$(head -1 <<<"$description")
long=$(tail -n +2 <<<"$description")
echo "Description: $synopsis"
[[ -n $synopsis && ${#synopsis} -le 80 && $synopsis != " "* ]] || fail "the synopsis: '$synopsis'"
[[ $(wc -l <<<"$long") -ge 4 ]] || fail "the long description is not in lines: $long"
while IFS= read -r line; do
    [[ $line == " "[^\ ]* ]] || fail "a description line does not begin with one blank: '$line'"
    [[ ${#line} -le 80 ]] || fail "a description line is longer than 80: '$line'"
done <<<"$long"
grep -qx " \." <<<"$long" || fail "the long description has one paragraph"
! grep -q " ;" <<<"$description" || fail "the description holds list separators: $description"

# No maintainer scripts: the sound module is a private library, so nothing calls ldconfig, and
# removing the package has nothing that could fail half-way.
scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -Ev '^(control|md5sums|)$' || true)
[[ -z $scripts ]] || fail "the package has maintainer scripts: $scripts"

dpkg -x "$deb" "$scratch/root"
usr=$scratch/root/usr
for f in bin/quorvale bin/qvtool lib/quorvale/pkunzip lib/quorvale/pkzip share/quorvale/TUTORIAL.QWK share/quorvale/QVHLP.HLP \
    share/doc/quorvale/copyright share/doc/quorvale/changelog.gz \
    share/quorvale/sounds/hum.wav share/quorvale/sounds/bigcukoo.wav share/applications/$id.desktop \
    share/metainfo/$id.metainfo.xml \
    share/mime/packages/$id.xml share/icons/hicolor/scalable/apps/$id.svg share/icons/hicolor/48x48/apps/$id.png \
    share/icons/hicolor/256x256/apps/$id.png share/man/man1/quorvale.1.gz share/man/man1/qvtool.1.gz \
    share/man/man1/pkunzip.1.gz share/man/man1/pkzip.1.gz; do
    [[ -f $usr/$f ]] || fail "the package lacks /usr/$f"
done
compgen -G "$usr/lib/*-*/quorvale/qvsound.so" >/dev/null || fail "the package lacks the sound module"
[[ -z $(find "$scratch/root" -mindepth 1 -maxdepth 1 ! -name usr) ]] || fail "files outside /usr"
[[ $(ls "$usr/bin") == $'quorvale\nqvtool' ]] || fail "/usr/bin holds more than quorvale and qvtool: $(ls "$usr/bin")"
[[ $(zcat "$usr/share/doc/quorvale/changelog.gz" | head -1) == "quorvale ($(field Version)) "* ]] ||
    fail "the changelog does not begin with the package's version"
grep -qx "License: GPL-3.0-or-later" "$usr/share/doc/quorvale/copyright" || fail "the copyright file names no licence"
mkdir "$scratch/unpacked"
"$usr/lib/quorvale/pkunzip" "$usr/share/quorvale/TUTORIAL.QWK" "$scratch/unpacked" || fail "the packaged pkunzip"
"$usr/bin/qvtool" info "$scratch/unpacked" | grep -qx "Board identifier: QVTUTOR" || fail "the packaged qvtool"
[[ $("$usr/bin/quorvale" --version) == "Quorvale $(field Version)" ]] || fail "the packaged quorvale's version"

# Installed and removed by dpkg in a root of its own (whose database knows no other package, so
# the dependencies are taken as met); it would run any maintainer script inside that root,
# which has no shell, so a script would fail here as well as be refused above.
sys=$scratch/sys
mkdir -p "$sys/var/lib/dpkg/info" "$sys/var/lib/dpkg/updates"
touch "$sys/var/lib/dpkg/status"
dpkg_here() { dpkg --root="$sys" --force-not-root --force-depends "$@" >>"$scratch/dpkg.log" 2>&1; }
dpkg_here -i "$deb" || fail "dpkg -i: $(cat "$scratch/dpkg.log")"
[[ $(dpkg-query --root="$sys" -W -f='${Status}' quorvale) == "install ok installed" ]] || fail "not installed"
[[ $(dpkg-query --root="$sys" -W -f='${Description}' quorvale) == "$description" ]] ||
    fail "dpkg -s shows another description"
[[ -x $sys/usr/lib/quorvale/pkunzip && -x $sys/usr/bin/quorvale ]] || fail "dpkg did not install the programs"
dpkg_here -r quorvale || fail "dpkg -r: $(cat "$scratch/dpkg.log")"
status=$(dpkg-query --root="$sys" -W -f='${Status}' quorvale 2>/dev/null || true)
[[ -z $status || $status == "unknown ok not-installed" ]] || fail "after dpkg -r the package is '$status'"
left=$(find "$sys" -mindepth 1 -path "$sys/var" -prune -o -print)
[[ -z $left ]] || fail "dpkg -r left files: $left"

# What apt install ./quorvale_*.deb would do, without doing it.
if command -v apt-get >/dev/null; then
    plan=$(apt-get -s install "$deb" 2>&1) || fail "apt would not install it: $plan"
    grep -Eq "^Inst quorvale |^quorvale is already the newest" <<<"$plan" || fail "apt would not install it: $plan"
fi

# Debian's own checks: no error or warning, and in a release build the hardening flags in every
# program (a debug or sanitizer build goes without them). Fortified calls are told apart only in
# what gcc makes, as Debian builds it; lintian finds too few of clang's.
command -v lintian >/dev/null || fail "lintian is not installed (scripts/deps installs it)"
lint=$(cd "$scratch" && lintian --fail-on error,warning -I "$deb" 2>/dev/null) || fail "lintian: $lint"
echo "$lint"
! grep -E "maintscript-|ldconfig" <<<"$lint" || fail "lintian: maintainer scripts"
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
if [[ $(cached CMAKE_BUILD_TYPE) == Debug || $(cached QV_SANITIZE) == ON || $(cached QV_FUZZ) == ON ]]; then
    echo "-- a $(cached CMAKE_BUILD_TYPE) build, sanitizers $(cached QV_SANITIZE): the hardening flags are not checked"
elif grep -qs 'CMAKE_CXX_COMPILER_ID "GNU"' "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake; then
    ! grep -E "hardening-" <<<"$lint" || fail "lintian: a release build without the hardening flags"
else
    ! grep -E "hardening-" <<<"$lint" | grep -v hardening-no-fortify-functions ||
        fail "lintian: a release build without the hardening flags"
fi
echo "PASS"
