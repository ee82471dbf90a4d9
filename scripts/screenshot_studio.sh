#!/usr/bin/env bash
# scripts/screenshot_studio.sh: the studio window with the example's recording open, under a real
# X server (Xvfb), in Japanese and in English, saved as docs/studio-ja.png and docs/studio-en.png
# for the README. VOXTROPE_SCALE (a QT_SCALE_FACTOR: the window then takes the first size it
# chooses itself) and VOXTROPE_STYLE=dark (the studio's own: Fusion with a dark palette) try other
# looks into /tmp, named after them.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
VOXTROPE_PACKAGES+=(xvfb xdotool imagemagick)
voxtrope_install_packages
voxtrope_build default >/dev/null
voxtrope_make_voice_sample

display=${VOXTROPE_DISPLAY:-:96}  # another number where :96 is taken
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp &
xvfb=$!
app=
trap 'kill $app $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display QT_QPA_PLATFORM=xcb
sleep 1
out=docs
look=
[ -n "${VOXTROPE_SCALE-}" ] && { export QT_SCALE_FACTOR=$VOXTROPE_SCALE; out=/tmp; look+=-x$VOXTROPE_SCALE; }
[ "${VOXTROPE_STYLE-}" = dark ] && { export VOXTROPE_STYLE; out=/tmp; look+=-dark; }
for language in ja en; do
  settings=$(mktemp -d)
  case $language in
    ja) locale=ja_JP.UTF-8 ;;
    en) locale=en_GB.UTF-8 ;;
  esac
  XDG_CONFIG_HOME=$settings LANG=$locale LANGUAGE=$language LC_ALL=$locale \
    build/app/voxtrope-studio examples/voice.wav &
  app=$!
  window=$(xdotool search --sync --name 'Voxtrope Studio' | head -1)
  # At 1× the README's size; scaled, the size the window chose for the screen.
  [ -z "${VOXTROPE_SCALE-}" ] && xdotool windowsize "$window" 1400 800
  xdotool windowmove "$window" 0 0
  sleep 6  # analysis, conversion and render of the short example
  xdotool mousemove 700 420
  sleep 1
  import -window "$window" "$out/studio-$language$look.png"
  echo "$out/studio-$language$look.png"
  kill $app
  wait $app 2>/dev/null || true
  rm -rf "$settings"
done
