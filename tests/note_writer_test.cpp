// The note-mode text read back by the player: each note starts on the frame it was sung, at its
// semitone, with the volume and timbre of its frames; with detune, every tied piece sounds the
// frame's own frequency.
#include <gtest/gtest.h>

#include <cmath>

#include "chip_clocks.h"
#include "error_printing.h"
#include "fm_voice.h"
#include "mml_reader.h"
#include "note_writer.h"
#include "settings.h"

namespace voxtrope {
namespace {

// Frames of silence, then a note at `hz` (its frequency word rounded) and `amplitude`.
void Append(std::vector<FrameRecord>& records, int frames, double hz, uint16_t amplitude, uint16_t word = 0) {
    for (int f = 0; f < frames; ++f) {
        records.push_back({word, static_cast<uint16_t>(std::lround(hz / 2)), hz > 0 ? amplitude : uint16_t{0}});
    }
}

ConversionSettings Settings(SoundSource source, bool detune, int tempo) {
    ConversionSettings settings;
    settings.tempo = tempo;
    settings.volumePercent = 100;
    settings.soundSource = source;
    settings.detune = detune;
    return settings;
}

// The frequency the player sounds an event at (playback/timeline.cpp's choice of register value).
double Sounding(const playback::MmlEvent& event, SoundSource source) {
    if (source == SoundSource::Fm) {
        return playback::NoteFrequency(event.note, event.detuned ? event.detune * 100.0 / 256 : 0);
    }
    if (!event.detuned) return playback::NoteFrequency(event.note);
    const int period = playback::PeriodOfDetune(event.detune);
    return playback::kPeriodBase / (source == SoundSource::Psg ? period : period + 1);
}

TEST(WriteNoteText, NotesStartOnTheirFramesAtEveryTempo) {
    std::vector<FrameRecord> records;
    Append(records, 10, 0, 0);
    Append(records, 31, 220, 40000, fm::PackWord({2, 20, 3}));
    Append(records, 5, 0, 0);
    Append(records, 20, 330, 10000, fm::PackWord({1, 30, 0}));
    Append(records, 7, 0, 0);
    const std::vector<SungNote> notes = {{10, 31, 45.0}, {46, 20, 52.0}};
    for (int tempo : {75, 120, 151, 320}) {
        const std::string text = WriteNoteText(notes, records, Settings(SoundSource::Fm, false, tempo));
        playback::MmlScore score;
        ASSERT_EQ(texts::ErrorText(playback::ReadMml(text, score)), "") << text;
        EXPECT_EQ(score.tempo, tempo);
        ASSERT_EQ(score.channels.size(), 1u);
        const playback::MmlChannel& channel = score.channels[0];
        EXPECT_EQ(channel.totalTicks, NoteModeTick(73, tempo));
        std::vector<playback::MmlEvent> sounding;
        for (const playback::MmlEvent& e : channel.events) {
            if (!e.rest) sounding.push_back(e);
        }
        ASSERT_EQ(sounding.size(), 2u) << text;
        const int firstFrames[] = {10, 46}, endFrames[] = {41, 66}, names[] = {45, 52}, registers[] = {34, 33};
        for (size_t i = 0; i < 2; ++i) {
            // The player starts an event at MML tick p on its tick p · 75 / tempo: the note's frame.
            EXPECT_EQ(sounding[i].start * 75 / tempo, firstFrames[i]) << tempo;
            EXPECT_EQ((sounding[i].start + sounding[i].ticks) * 75 / tempo, endFrames[i]) << tempo;
            EXPECT_EQ(sounding[i].note, names[i]);
            EXPECT_EQ(sounding[i].registers[0], registers[i]);
            EXPECT_FALSE(sounding[i].tied);
        }
        EXPECT_GT(sounding[0].volume, sounding[1].volume);  // 12 dB louder
    }
}

// A note's volume is its loudness as heard, on every chip's scale: the SCC's is linear, and a
// note that fades or is sung softly sounds there too, as loud as it was beside the others.
TEST(WriteNoteText, EverySungNoteSoundsAsLoudAsItWasOnEveryChip) {
    std::vector<FrameRecord> records;
    Append(records, 30, 220, 40000);  // loud and steady
    Append(records, 5, 0, 0);
    for (int f = 0; f < 40; ++f) {    // struck and fading to 1/60 (-36 dB)
        Append(records, 1, 247, static_cast<uint16_t>(std::lround(30000 * std::exp(-f * std::log(60.0) / 39))));
    }
    Append(records, 5, 0, 0);
    Append(records, 30, 262, 2000);   // sung softly, -26 dB
    Append(records, 5, 0, 0);
    const std::vector<SungNote> notes = {{0, 30, 45.0}, {35, 40, 47.0}, {80, 30, 48.0}};
    for (SoundSource source : {SoundSource::Fm, SoundSource::Psg, SoundSource::Scc}) {
        for (int percent : {20, 100, 200}) {
            ConversionSettings settings = Settings(source, false, 120);
            settings.volumePercent = percent;
            const std::string text = WriteNoteText(notes, records, settings);
            playback::MmlScore score;
            ASSERT_EQ(texts::ErrorText(playback::ReadMml(text, score)), "") << text;
            std::vector<int> volumes;
            for (const playback::MmlEvent& e : score.channels[0].events) {
                if (!e.rest) volumes.push_back(e.volume);
            }
            ASSERT_EQ(volumes.size(), 3u) << text;
            const std::string where = std::to_string(static_cast<int>(source)) + " at " + std::to_string(percent) + "%: " + text;
            EXPECT_GE(volumes[2], 1) << where;                 // never silent
            // The fading note is louder than the soft one, where the scale has room (at 20 % the
            // SCC's reaches V3 at the most).
            EXPECT_GE(volumes[1], volumes[2] + (percent >= 100 ? 1 : 0)) << where;
            EXPECT_GE(volumes[0], volumes[1]) << where;
        }
    }
}

// A frame file may give its loudness on any scale, 0 throughout among them: every note is then as
// loud as the loudest, at full volume.
TEST(WriteNoteText, AmplitudesOf0ThroughoutAreFullVolume) {
    std::vector<FrameRecord> records;
    Append(records, 30, 220, 0);
    Append(records, 30, 330, 0);
    for (SoundSource source : {SoundSource::Fm, SoundSource::Psg, SoundSource::Scc}) {
        const std::string text = WriteNoteText({{0, 30, 45.0}, {30, 30, 52.0}}, records, Settings(source, false, 120));
        playback::MmlScore score;
        ASSERT_EQ(texts::ErrorText(playback::ReadMml(text, score)), "") << text;
        for (const playback::MmlEvent& e : score.channels[0].events) EXPECT_EQ(e.volume, 15) << text;
    }
}

TEST(WriteNoteText, DetunedPiecesSoundTheFramesOwnPitch) {
    // A glide up a whole tone over 20 frames, then a vibrato of ±60 cents.
    std::vector<FrameRecord> records;
    std::vector<double> hz;
    for (int f = 0; f < 80; ++f) {
        const double note = f < 20 ? 55 + 2.0 * f / 20 : 57 + 0.6 * std::sin(2 * M_PI * 5.5 * f / 60);
        hz.push_back(2.0 * std::lround(440 * std::exp2((note - 57) / 12) / 2));  // as the frame file holds it
        Append(records, 1, hz.back(), 30000);
    }
    const std::vector<SungNote> notes = {{0, 80, 57.0}};
    for (SoundSource source : {SoundSource::Fm, SoundSource::Psg, SoundSource::Scc}) {
        const std::string text = WriteNoteText(notes, records, Settings(source, true, 120));
        playback::MmlScore score;
        ASSERT_EQ(texts::ErrorText(playback::ReadMml(text, score)), "") << text;
        const std::vector<playback::MmlEvent>& events = score.channels[0].events;
        ASSERT_GT(events.size(), 10u);
        for (size_t i = 0; i < events.size(); ++i) {
            ASSERT_FALSE(events[i].rest);
            EXPECT_EQ(events[i].tied, i > 0);  // one note held throughout
            EXPECT_TRUE(events[i].detuned);
            // Every frame the piece covers sounds within 15 cents of its own frequency: the writer's
            // step of 10 cents and the chip's own resolution.
            const int64_t from = events[i].start * 75 / 120, to = (events[i].start + events[i].ticks) * 75 / 120;
            for (int64_t f = from; f < to; ++f) {
                EXPECT_NEAR(1200 * std::log2(Sounding(events[i], source) / hz[f]), 0, 15)
                    << static_cast<int>(source) << " frame " << f;
            }
        }
    }
}

}  // namespace
}  // namespace voxtrope
