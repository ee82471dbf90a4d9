#!/usr/bin/env bash
# bench/run.sh: builds, then measures a whole conversion in-process against the I/O baseline
# (ratios printed last), a batch of 50 files with voxtrope-cli against cp, with peak memory, the
# analyser's accuracy and speed beside Praat and SPTK's SWIPE' and RAPT, the renderer's speed,
# the preview window's first paint and repaints, and the speech mode's listening figures
# (bench/speech_bench: pocketsphinx on spoken digits, STOI and pitch, per route).
# Run it on a quiet machine; on a shared one, repeat it and compare.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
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
build/bench/preview_bench
echo
build/bench/speech_bench
