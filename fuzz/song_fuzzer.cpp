// Fuzz harness: a take's text placed in a song. Four bytes choose the transposition, volume scale,
// offset and song tempo, the rest is a text; where the MML reader takes the text, the placed text
// is read too (or refused as a note leaving O0C-O8B, or a speech text at a tempo that is no
// multiple of 75), with the same channels, each as long as the take's at the song's ticks plus the
// offset, every note transposed, as long as it was at those ticks, and its volume scaled.
#include <algorithm>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "mml_dialect.h"
#include "mml_reader.h"
#include "score_file.h"
#include "song_text.h"

using voxtrope::fuzz::FuzzInput;
using voxtrope::fuzz::Require;
using namespace voxtrope;
using namespace voxtrope::playback;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    studio::Take take;
    take.placement.transpose = input.byte() % 97 - 48;
    take.placement.volumeScale = input.byte() % 201;
    take.placement.offset = input.byte() * 3;
    const int tempo = 75 + input.byte() % 246;
    const std::string text(reinterpret_cast<const char*>(input.rest()), input.restSize());
    MmlScore own;
    if (ReadMml(text, own, LongestScoreTicks(mml::kLowestTempo))) return 0;

    studio::PlacedText placed;
    const studio::SongFailure failure = studio::PlaceText(text, take, tempo, 0, placed);
    if (failure) {
        Require((failure.kind == studio::SongFailure::Kind::NoteRange && take.placement.transpose != 0) ||
                (failure.kind == studio::SongFailure::Kind::SpeechTempo && !own.waves.empty() && tempo % 75 != 0));
        return 0;
    }
    const int64_t scale = own.waves.empty() ? 1 : tempo / mml::kSpeechTempo;
    const int64_t offset = (int64_t{take.placement.offset} * tempo * 2 + 75) / 150;
    MmlScore song;
    const std::string joined = placed.headers + placed.waves + "\r\n" + placed.bodies + placed.totals;
    Require(!ReadMml(joined, song));
    Require(song.channels.size() == own.channels.size() && song.waves == own.waves && placed.waveCount == own.waves.size());
    for (size_t c = 0; c < own.channels.size(); ++c) {
        const MmlChannel &a = own.channels[c], &b = song.channels[c];
        Require(a.letter == b.letter && b.totalTicks == a.totalTicks * scale + offset);
        std::vector<MmlEvent> notes;
        std::copy_if(b.events.begin(), b.events.end(), std::back_inserter(notes), [](const MmlEvent& e) { return !e.rest; });
        size_t n = 0;
        for (const MmlEvent& e : a.events) {
            if (e.rest) continue;
            Require(n < notes.size());
            const MmlEvent& p = notes[n++];
            const int volume = take.placement.volumeScale == 100 ? e.volume : std::min(15, (e.volume * take.placement.volumeScale + 50) / 100);
            Require(p.note == e.note + take.placement.transpose && p.volume == volume && p.ticks == e.ticks * scale);
            Require(p.start == e.start * scale + offset && p.wave == e.wave && p.noise == e.noise && p.tied == e.tied);
            Require(p.detuned == e.detuned && (!e.detuned || p.detune == e.detune));
            Require(std::equal(e.registers, e.registers + 3, p.registers));
        }
        Require(n == notes.size());
    }
    return 0;
}
