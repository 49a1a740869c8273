#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# package_test.sh BUILD_DIR: makes the Debian package of the built tree, checks its name,
# its dependencies and its files (unpacked into a scratch root), and that apt would take it.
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
for lib in fonts-pc fonts-dejavu-core libqt6core6 libqt6gui6 libqt6widgets6 libqt6multimedia6 libarchive13 libc6; do
    grep -Eq "(^|, )$lib( |,|$)" <<<"$depends" || fail "Depends lacks $lib"
done

dpkg -x "$deb" "$scratch/root"
usr=$scratch/root/usr
for f in bin/quorvale bin/qvtool bin/pkunzip bin/pkzip share/quorvale/TUTORIAL.QWK share/quorvale/QVHLP.HLP \
    share/quorvale/sounds/hum.wav share/quorvale/sounds/bigcukoo.wav share/applications/$id.desktop \
    share/metainfo/$id.metainfo.xml \
    share/mime/packages/$id.xml share/icons/hicolor/scalable/apps/$id.svg share/icons/hicolor/48x48/apps/$id.png \
    share/icons/hicolor/256x256/apps/$id.png share/man/man1/quorvale.1.gz share/man/man1/qvtool.1.gz \
    share/man/man1/pkunzip.1.gz share/man/man1/pkzip.1.gz; do
    [[ -f $usr/$f ]] || fail "the package lacks /usr/$f"
done
compgen -G "$usr/lib*/quorvale/qvsound.so" >/dev/null || fail "the package lacks the sound module"
[[ -z $(find "$scratch/root" -mindepth 1 -maxdepth 1 ! -name usr) ]] || fail "files outside /usr"
mkdir "$scratch/unpacked"
"$usr/bin/pkunzip" "$usr/share/quorvale/TUTORIAL.QWK" "$scratch/unpacked" || fail "the packaged pkunzip"
"$usr/bin/qvtool" info "$scratch/unpacked" | grep -qx "Board identifier: QVTUTOR" || fail "the packaged qvtool"
[[ $("$usr/bin/quorvale" --version) == "Quorvale $(field Version)" ]] || fail "the packaged quorvale's version"

# What apt install ./quorvale_*.deb would do, without doing it.
if command -v apt-get >/dev/null; then
    plan=$(apt-get -s install "$deb" 2>&1) || fail "apt would not install it: $plan"
    grep -Eq "^Inst quorvale |^quorvale is already the newest" <<<"$plan" || fail "apt would not install it: $plan"
fi
echo "PASS"
