#!/usr/bin/env bash
# tests/null_audio_output.sh start|stop FOLDER: a private PulseAudio server whose one output is a
# null sink (it plays into nothing, in real time), so that playback can be tested on a machine
# without sound hardware. Its socket is FOLDER/pulse/native.
set -euo pipefail
folder=$2
export XDG_RUNTIME_DIR=$folder HOME=$folder
case $1 in
  start)
    rm -rf "$folder"
    mkdir -p "$folder"
    chmod 700 "$folder"
    pulseaudio -n --daemonize=yes --exit-idle-time=-1 --use-pid-file=yes --disallow-exit=no \
      --load="module-null-sink sink_name=voxtrope_null" --load="module-native-protocol-unix" \
      --log-target=file:"$folder/log" 2>/dev/null
    for _ in $(seq 50); do
      pactl info >/dev/null 2>&1 && exit 0
      sleep 0.1
    done
    echo "the PulseAudio server did not start:" >&2
    cat "$folder/log" >&2 || true
    exit 1
    ;;
  stop)
    pulseaudio --kill 2>/dev/null || true
    # The server tidies its files in the folder as it ends: wait for it to be gone, and take the
    # folder away once nothing is added to it any more.
    for _ in $(seq 100); do
      pulseaudio --check 2>/dev/null || break
      sleep 0.1
    done
    for _ in $(seq 20); do
      rm -rf "$folder" 2>/dev/null && exit 0
      sleep 0.1
    done
    rm -rf "$folder"
    ;;
esac
