#!/usr/bin/env bash
# tests/check_package.sh BUILD_DIR VERSION: makes the Debian package of the build with CPack, then
# checks what a user's system would get: the files and where they land, the control fields
# (version, dependencies from the shared libraries), lintian without errors or warnings, the
# desktop entry, AppStream and MIME files through their validators, man pages that render without
# warnings and hold the hand-written sections (the command-line programs' made from their English
# --help), and an install and removal that leave nothing.
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/out/voxtrope_*.deb)
[ "$(basename "$deb")" = "voxtrope_${version}_$(dpkg --print-architecture).deb" ] || fail "package name $(basename "$deb")"

dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents"
for path in \
  usr/bin/voxtrope usr/bin/voxtrope-cli usr/bin/voxtrope-analyse usr/bin/voxtrope-render \
  usr/bin/voxtrope-studio usr/share/man/man1/voxtrope-studio.1.gz \
  usr/share/applications/org.voxtrope.Voxtrope.desktop usr/share/applications/org.voxtrope.Studio.desktop \
  usr/share/metainfo/org.voxtrope.Voxtrope.metainfo.xml \
  usr/share/mime/packages/org.voxtrope.Voxtrope.xml \
  usr/share/icons/hicolor/48x48/apps/org.voxtrope.Voxtrope.png \
  usr/share/man/man1/voxtrope.1.gz usr/share/man/man1/voxtrope-cli.1.gz \
  usr/share/man/man1/voxtrope-analyse.1.gz usr/share/man/man1/voxtrope-render.1.gz \
  usr/share/bash-completion/completions/voxtrope-cli \
  usr/share/bash-completion/completions/voxtrope-analyse \
  usr/share/bash-completion/completions/voxtrope-render \
  usr/share/doc/voxtrope/copyright usr/share/doc/voxtrope/changelog.gz; do
  grep -qx "./$path" "$work/contents" || fail "not in the package: $path"
done
# Every program has its tab completion.
for program in $(grep '^\./usr/bin/.' "$work/contents" | sed 's|^\./usr/bin/||'); do
  grep -qx "./usr/share/bash-completion/completions/$program" "$work/contents" || fail "no bash completion for $program"
done
if grep -v '^\./usr/' "$work/contents" | grep -qv '^\./$'; then fail "files outside /usr: $(grep -v '^\./usr/' "$work/contents")"; fi

[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6multimedia6 libqt6svg6 libsndfile1 libsoxr0 libc6; do
  [[ $depends == *"$library "* ]] || fail "Depends lacks $library: $depends"
done
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no maintainer"

lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log" >&2; fail "lintian"; }

dpkg-deb -x "$deb" "$work/root"
share=$work/root/usr/share
desktop-file-validate "$share/applications/org.voxtrope.Voxtrope.desktop" || fail "desktop-file-validate"
grep -qx 'Exec=voxtrope %f' "$share/applications/org.voxtrope.Voxtrope.desktop" || fail "Exec without %f"
desktop-file-validate "$share/applications/org.voxtrope.Studio.desktop" || fail "desktop-file-validate (studio)"
grep -qx 'Exec=voxtrope-studio %f' "$share/applications/org.voxtrope.Studio.desktop" || fail "studio Exec without %f"
for type in audio/x-wav audio/flac audio/ogg audio/x-aiff application/x-voxtrope-frames; do
  grep -q "^MimeType=.*$type;" "$share/applications/org.voxtrope.Voxtrope.desktop" || fail "MimeType lacks $type"
done
appstreamcli validate --no-net "$share/metainfo/org.voxtrope.Voxtrope.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "appstreamcli validate"; }
grep -q "<release version=\"$version\"" "$share/metainfo/org.voxtrope.Voxtrope.metainfo.xml" || fail "metainfo release"
update-mime-database "$share/mime" >"$work/mime.log" 2>&1 || { cat "$work/mime.log" >&2; fail "update-mime-database"; }
grep -q 'application/x-voxtrope-frames:\*\.bin' "$share/mime/globs2" || fail "frame file glob"

for page in "$share"/man/man1/*.1.gz; do
  name=$(basename "$page" .1.gz)
  zcat "$page" | grep -q '^\.SH "EXIT STATUS"' || fail "$name.1 has no EXIT STATUS"
  [ "$name" = voxtrope ] || zcat "$page" | grep -q '^\.SH MESSAGES' || fail "$name.1 has no MESSAGES"
  zcat "$page" | grep -q "終了しました" || fail "$name.1 lost its Japanese text"
  case $name in
    voxtrope-cli | voxtrope-analyse | voxtrope-render)
      zcat "$page" | grep -q "Print this help message and exit" || fail "$name.1 is not made from the English --help" ;;
  esac
  MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l "$page" >/dev/null 2>"$work/man.log" || fail "man $name"
  [ ! -s "$work/man.log" ] || { cat "$work/man.log" >&2; fail "man warns about $name.1"; }
done

# Installed into and removed from a scratch dpkg root: nothing is left behind.
admin=$work/dpkg/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates"
touch "$admin/status" "$admin/available"
dpkg --root="$work/dpkg" --force-depends --force-not-root --force-script-chrootless -i "$deb" >"$work/dpkg.log" 2>&1 ||
  { cat "$work/dpkg.log" >&2; fail "dpkg -i"; }
[ -x "$work/dpkg/usr/bin/voxtrope-cli" ] || fail "dpkg -i installed no voxtrope-cli"
dpkg --root="$work/dpkg" --force-not-root --force-script-chrootless -r voxtrope >"$work/dpkg.log" 2>&1 ||
  { cat "$work/dpkg.log" >&2; fail "dpkg -r"; }
left=$(cd "$work/dpkg" && find . -mindepth 1 -not -path './var' -not -path './var/lib' -not -path './var/lib/dpkg*')
[ -z "$left" ] || fail "left after dpkg -r: $left"
echo "package checked: $(basename "$deb")"
