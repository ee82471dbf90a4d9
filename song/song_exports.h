// A song's exports beside its text and its mix: each take that sounds is a part of the song's text
// (playback/score_parts.h) — named, its instrument in words and its chip's General MIDI program,
// in its own colour, with a stem name safe in a file name and its own among the song's — so that
// the MIDI file has a track a take, the pictures draw each take in its colour with its name, and
// the stems are the takes each alone (NAME.TAKE.wav), adding up to the mix before its bend. A take
// that does not sound (muted, or not soloed where another is) is left out of every export, as it
// is out of the mix. The studio window and voxtrope-render both make them so. Without Qt.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "score_parts.h"
#include "studio_project.h"

namespace voxtrope::studio {

// The name a take goes by in the exports: its own; for a take without one (a project of one take)
// its source's file name without its ending ("voice" for voice.wav).
std::string TakeTitle(const Take& take, size_t index);

// A take's instrument in words, for the MIDI file's instrument name, from the take and the letters
// it plays on in the song's text: "FM (YM2413) user voice fitted to the recording",
// "PSG (AY-3-8910) square wave", "SCC (K051649) sine wave", "Speech: SCC (K051649) waves of the
// voice, PSG (AY-3-8910) noise" …
std::string TakeInstrument(const Take& take, const std::string& letters);

// A title made safe as the part of a file name between the song's name and ".wav": no path
// separators, wildcards, quotes or control characters (each becomes "_"), no spaces or dots at
// either end, at most kLongestStemName bytes (cut between UTF-8 characters); "take" where nothing
// is left.
std::string SafeStemName(const std::string& title);
inline constexpr size_t kLongestStemName = 100;

// The parts of the song's text: a take that sounds a part, in the song's order, its channels the
// text's channels of its letters (`takeLetters` as SongText gives them), its colour the take's
// place in the song (the same with any take muted), its stem name SafeStemName's of its title,
// made its own by " 2", " 3" … where an earlier take's is the same but for case, and never
// "render" (NAME.render.wav is the mix).
std::vector<playback::ScorePart> SongParts(const Song& song, const std::vector<std::string>& takeLetters);

}  // namespace voxtrope::studio
