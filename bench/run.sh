#!/usr/bin/env bash
# bench/run.sh [--singing FOLDER] [--speech FOLDER]... [conversion_bench options]
# Builds, then measures a whole conversion in-process against the I/O baseline (ratios printed
# last), a batch of 50 files with voxtrope-cli against cp, with peak memory, the analyser's
# accuracy and speed beside Praat and SPTK's SWIPE' and RAPT, the renderer's speed, the preview
# window's first paint and repaints, and the speech mode's listening figures (bench/speech_bench:
# pocketsphinx on spoken digits, STOI and pitch, per route), a song of six 3-minute takes opened and
# edited (bench/song_bench: from the --singing recordings and examples/voice.wav, else synthesised
# singing) and its VGM played by MAME with each take's notes measured (bench/vgm_player_check). Recordings of people are never part of
# the repository: with --singing (NNNN.flac with NNNN.txt annotations, as ../shared/realsing) and
# --speech (folders of recorded speech, one speaker a folder, as the folders of
# /usr/share/ktuberling/sounds) bench/real_material_bench scores them too; without, those parts
# are left out. Spotify's basic-pitch joins the singing figures when node and npm are there.
# Run it on a quiet machine; on a shared one, repeat it and compare.
set -euo pipefail
cd "$(dirname "$0")/.."
singing=
speech=()
while [ $# -gt 0 ]; do
  case $1 in
    --singing) singing=$(realpath "$2"); shift 2 ;;
    --speech) speech+=("$(realpath "$2")"); shift 2 ;;
    *) break ;;
  esac
done
source scripts/setup.sh
VOXTROPE_PACKAGES+=("${VOXTROPE_BENCH_PACKAGES[@]}")
voxtrope_install_packages
voxtrope_build default >/dev/null

build/bench/conversion_bench --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true "$@"
echo
bench/batch.sh build
echo
build/bench/analyser_bench
echo
build/bench/render_bench
echo
build/bench/scc_bench
echo
build/bench/preview_bench
echo
build/bench/speech_bench
echo
song=$(mktemp -d)
build/bench/song_bench --keep "$song" ${singing:+"$singing"} examples/voice.wav
echo
build/bench/vgm_player_check "$song/song-frames.vxproj"
rm -rf "$song"
if [ -n "$singing" ]; then
  echo
  basic_pitch=()
  if command -v node >/dev/null && command -v npm >/dev/null; then
    [ -d bench/basic_pitch/node_modules ] || (cd bench/basic_pitch && npm install --no-audit --no-fund >/dev/null)
  else
    basic_pitch=(--no-basic-pitch)
  fi
  build/bench/real_material_bench --singing "$singing" "${basic_pitch[@]}"
fi
if [ ${#speech[@]} -gt 0 ]; then
  echo
  build/bench/real_material_bench --speech "${speech[@]}"
  echo
  build/bench/real_material_bench --speed "${speech[@]}"
fi
