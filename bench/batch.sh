#!/usr/bin/env bash
# Times converting 50 frame files of 18000 frames with one voxtrope-cli call against copying the
# same files with cp (best of 15 runs each), and reports the peak memory of converting one file.
#   bench/batch.sh [BUILD_FOLDER]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/examples/make_sample" "$work/track.bin" 18000
for i in $(seq -w 1 50); do cp "$work/track.bin" "$work/track$i.bin"; done
rm "$work/track.bin"
mkdir "$work/copies"

# best RUNS COMMAND...: the shortest wall time of the command, in microseconds.
best() {
  local runs=$1 shortest=
  shift
  for _ in $(seq 1 "$runs"); do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    local took=$(((end - start) / 1000))
    if [ -z "$shortest" ] || [ "$took" -lt "$shortest" ]; then shortest=$took; fi
  done
  echo "$shortest"
}

copy_us=$(best 15 cp "$work"/track*.bin "$work/copies/")
convert_us=$(best 15 "$build/cli/voxtrope-cli" "$work"/track*.bin)
echo "cp of 50 files:                 ${copy_us} us"
echo "voxtrope-cli of 50 files:       ${convert_us} us"
awk -v c="$convert_us" -v p="$copy_us" 'BEGIN { printf "ratio voxtrope-cli / cp:        %.2f\n", c / p }'

if [ -x /usr/bin/time ]; then
  peak=$(/usr/bin/time -f '%M' "$build/cli/voxtrope-cli" "$work/track01.bin" 2>&1 >/dev/null | tail -n 1)
  echo "peak memory, one 18000-frame file: ${peak} KiB"
else
  echo "peak memory: install the 'time' package for /usr/bin/time"
fi
