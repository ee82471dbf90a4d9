#!/usr/bin/env bash
# ./run.sh [--notes|--speech] [FILE ...]: installs what is missing, builds, then for each FILE: a frame file
# (.bin) is converted to MML text with voxtrope-cli (with --notes, one note per sung note; with
# --speech, the SCC speech text, which needs the speech file beside it); a recording (anything else) is first made into a frame
# file next to it with voxtrope-analyse, then converted. The text is then played through the
# chip's model into NAME.render.wav with voxtrope-render, which also draws its piano roll
# (NAME.svg, NAME.png). With no FILE it opens the studio window (voxtrope-studio), where a recording
# is converted, heard, corrected and exported; without a display it converts examples/voice.wav
# instead. examples/voice.wav, a short sung phrase, is made on the first run.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
voxtrope_install_packages
voxtrope_build default >/dev/null
voxtrope_make_voice_sample

mode=()
analyse=()
if [ "${1-}" = --notes ]; then
  mode=(--notes)
  shift
elif [ "${1-}" = --speech ]; then
  # The speech file is made beside the frame file; the text says its tempo, and is rendered to a
  # WAV and a VGM.
  mode=(--speech)
  analyse=(--speech)
  shift
fi

if [ $# -gt 0 ]; then
  # A frame-by-frame text does not say its tempo: the render is given the one it was converted at.
  tempo=120
  status=0
  for file in "$@"; do
    case "${file,,}" in
      *bin)
        frames=$file
        ;;
      *)
        # The frame file voxtrope-analyse writes: the recording's extension replaced by .bin.
        name=${file##*/}
        if [[ $name == ?*.* ]]; then frames=${file%.*}.bin; else frames=$file.bin; fi
        if ! build/cli/voxtrope-analyse "${analyse[@]}" -- "$file"; then
          status=1
          continue
        fi
        ;;
    esac
    # The text voxtrope-cli writes: the last four bytes of a .bin name, or bin, give way to .txt/txt.
    case "${frames,,}" in
      *.bin) text=${frames:0:${#frames}-4}.txt ;;
      *) text=${frames:0:${#frames}-3}txt ;;
    esac
    if [ "${mode[*]}" = --speech ]; then
      if build/cli/voxtrope-cli --speech -- "$frames"; then
        build/cli/voxtrope-render --vgm -- "$text" || status=1
      else
        status=1
      fi
    elif build/cli/voxtrope-cli "${mode[@]}" --tempo "$tempo" -- "$frames"; then
      build/cli/voxtrope-render --tempo "$tempo" --plot --png -- "$text" || status=1
    else
      status=1
    fi
  done
  exit $status
fi
if [ -x build/app/voxtrope-studio ] && [ -n "${DISPLAY-}${WAYLAND_DISPLAY-}" ]; then
  exec build/app/voxtrope-studio
fi
# No screen to open a window on: the example's whole path on the command line instead.
echo "No display for the studio window; converting the example instead (./run.sh FILE ... converts your own):"
exec "$0" "${mode[@]}" examples/voice.wav
