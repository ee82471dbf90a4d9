# Shared set-up of run.sh and test.sh: installs the Debian packages the build needs (only the
# missing ones), then configures and builds the given CMake preset. Sourced, not run.

VOXTROPE_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libbenchmark-dev libcli11-dev
  qt6-base-dev qt6-qpa-plugins libgl-dev fonts-ipafont-gothic
  clang libclang-rt-14-dev time
  libsndfile1-dev libsamplerate0-dev libsoxr-dev libkissfft-dev
  espeak-ng sptk praat libgme-dev python3-mido
  libpocketsphinx-dev libsphinxbase-dev pocketsphinx-en-us
  qt6-multimedia-dev qt6-svg-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n pulseaudio pulseaudio-utils
  help2man dpkg-dev lintian desktop-file-utils appstream bash-completion shared-mime-info file
)

# For bench/run.sh only: recorded speech of many speakers (ktuberling's spoken words, one speaker a
# language) for bench/real_material_bench --speech and --speed; MAME, whose vgmplay machine plays a
# song's VGM for bench/vgm_player_check.
VOXTROPE_BENCH_PACKAGES=(ktuberling-data mame)

voxtrope_install_packages() {
  local missing=()
  local package
  for package in "${VOXTROPE_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "These packages are missing and installing them needs root: ${missing[*]}" >&2
      return 1
    fi
    sudo=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# voxtrope_build PRESET: configures (once) and builds the preset's folder.
voxtrope_build() {
  local preset=$1
  local folder
  folder=$(voxtrope_build_folder "$preset")
  if [ ! -f "$folder/build.ninja" ]; then
    cmake --preset "$preset"
  fi
  cmake --build --preset "$preset"
}

voxtrope_build_folder() {
  case $1 in
    default) echo build ;;
    *) echo "build-$1" ;;
  esac
}

# voxtrope_make_voice_sample: examples/voice.wav, a voice singing nine notes (espeak-ng reading
# examples/voice.ssml), and examples/spoken.wav, a voice saying digits and a sentence
# (examples/spoken.ssml, for ./run.sh --speech), each made once.
voxtrope_make_voice_sample() {
  [ -f examples/voice.wav ] || espeak-ng -m -v en+f3 -s 100 -w examples/voice.wav -f examples/voice.ssml
  [ -f examples/spoken.wav ] || espeak-ng -m -v en+m3 -s 140 -w examples/spoken.wav -f examples/spoken.ssml
}
