#!/usr/bin/env bash
# scripts/screenshot.sh: the preview window of the example under a real X server (Xvfb), driven
# by the keyboard as a user would drive it, saved as docs/preview.png for the README.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
VOXTROPE_PACKAGES+=(xvfb xdotool imagemagick)
voxtrope_install_packages
voxtrope_build default >/dev/null
voxtrope_make_voice_sample
build/cli/voxtrope-analyse examples/voice.wav >/dev/null

display=:97
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp &
xvfb=$!
app=
trap 'kill $app $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display QT_QPA_PLATFORM=xcb
sleep 1
build/app/voxtrope examples/voice.bin &
app=$!
dialog=$(xdotool search --sync --name '^Voxtrope$' | head -1)
sleep 1
# Path → browse → convert: Space converts; Return closes the box that follows.
xdotool key --window "$dialog" Tab Tab space
sleep 1
xdotool key Return
sleep 1
# Convert → exit, tempo, volume, correction → preview.
xdotool key Tab Tab Tab Tab Tab space
preview=$(xdotool search --sync --name '^プレビュー' | head -1)
xdotool windowsize "$preview" 1100 560 windowmove "$preview" 0 0
sleep 2
# The mouse over the roll, so that the values under it show.
xdotool mousemove 400 200 sleep 0.3 mousemove 330 250
sleep 1
mkdir -p docs
import -window "$preview" docs/preview.png
echo "docs/preview.png"
