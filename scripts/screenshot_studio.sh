#!/usr/bin/env bash
# scripts/screenshot_studio.sh: the studio window with the example's recording open, under a real
# X server (Xvfb), in Japanese and in English, saved as docs/studio-ja.png and docs/studio-en.png
# for the README. VOXTROPE_SCALE (a QT_SCALE_FACTOR) and VOXTROPE_STYLE (a Qt style, such as
# Fusion with a dark palette through QT_QPA_PLATFORMTHEME) try other looks into /tmp.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
VOXTROPE_PACKAGES+=(xvfb xdotool imagemagick)
voxtrope_install_packages
voxtrope_build default >/dev/null
voxtrope_make_voice_sample

display=:96
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp &
xvfb=$!
app=
trap 'kill $app $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display QT_QPA_PLATFORM=xcb
sleep 1
out=docs
[ -n "${VOXTROPE_SCALE-}" ] && { export QT_SCALE_FACTOR=$VOXTROPE_SCALE; out=/tmp; }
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
  xdotool windowsize "$window" 1400 800 windowmove "$window" 0 0
  sleep 6  # analysis, conversion and render of the short example
  xdotool mousemove 700 420
  sleep 1
  import -window "$window" "$out/studio-$language.png"
  echo "$out/studio-$language.png"
  kill $app
  wait $app 2>/dev/null || true
  rm -rf "$settings"
done
