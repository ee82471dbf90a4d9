#!/usr/bin/env bash
# tests/completion_test.sh COMPLETIONS_DIR: the bash completion of each program, driven as bash
# drives it on Tab: options, fixed values, and file names filtered by what the program reads.
set -uo pipefail
source /usr/share/bash-completion/bash_completion
completions=$1
for program in voxtrope voxtrope-studio voxtrope-cli voxtrope-analyse voxtrope-render; do
  source "$completions/$program"
done
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder"
mkdir songs
touch take.wav take.FLAC take.ogg take.aiff voice.bin voice.txt notes.md voice.render.wav song.vxproj

failures=0
# complete LINE EXPECTED: completes the last word of LINE (a trailing blank starts an empty word)
# and compares the sorted candidates with EXPECTED.
complete_line() {
  local line=$1 expected=$2
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *' ' ]] && COMP_WORDS+=('')
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  local function
  function=$(complete -p "${COMP_WORDS[0]}" | sed 's/.*-F \([^ ]*\) .*/\1/')
  "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//')
  if [ "$got" != "$expected" ]; then
    echo "FAIL: '$line' gave '$got', expected '$expected'"
    failures=$((failures + 1))
  fi
}

# Options and their fixed values.
complete_line 'voxtrope-cli --s' '--source --speech'
complete_line 'voxtrope-cli --bank ' '128 32 64'
complete_line 'voxtrope-cli --channels ' '1 2'
complete_line 'voxtrope-cli --source ' 'fm psg scc'
complete_line 'voxtrope-cli -s p' 'psg'
complete_line 'voxtrope-cli --unit ' '15 20 30 60'
complete_line 'voxtrope-cli --tempo ' ''
complete_line 'voxtrope-analyse --t' '--timbre --to'
complete_line 'voxtrope-analyse --timbre ' 'fit'
complete_line 'voxtrope-render --p' '--plot --png'
complete_line 'voxtrope-render --m' '--midi'
complete_line 'voxtrope-render --s' '--stems'
complete_line 'voxtrope --' '--help --version'
complete_line 'voxtrope-studio --' '--help --help-all --version'
# Files: each program is offered what it reads, and folders.
complete_line 'voxtrope-cli ' 'songs voice.bin'
complete_line 'voxtrope-cli -d ' 'songs voice.bin'
complete_line 'voxtrope-analyse ' 'songs take.FLAC take.aiff take.ogg take.wav voice.render.wav'
complete_line 'voxtrope-analyse -o ' 'songs voice.bin'
complete_line 'voxtrope-render ' 'song.vxproj songs voice.txt'
complete_line 'voxtrope ' 'songs take.FLAC take.aiff take.ogg take.wav voice.bin voice.render.wav'
complete_line 'voxtrope-studio ' 'song.vxproj songs take.FLAC take.aiff take.ogg take.wav voice.bin voice.render.wav voice.txt'
[ $failures -eq 0 ] && echo "completions checked"
exit $failures
