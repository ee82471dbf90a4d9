// A song's exports: its MIDI file read back has a track a take that sounds, named after it, with
// its instrument's words and its chip's program, all its channels' notes on one MIDI channel; its
// stems, each take alone, add up to the mix sample for sample before the mix's bend, and are
// written by voxtrope-render --stems under names safe in a file name and their own; its picture
// draws each take in its colour with its name in the legend. The takes are frame files made here
// from synthesised frames (and a spoken take from synthesised speech frames).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "chip_levels.h"
#include "error_printing.h"
#include "midi_writer.h"
#include "mml_reader.h"
#include "piano_roll.h"
#include "piano_roll_svg.h"
#include "renderer.h"
#include "render_job.h"
#include "song_exports.h"
#include "song_text.h"
#include "speech_file.h"
#include "song_fixtures.h"
#include "test_support.h"
#include "wav_file.h"
#include "wav_writer.h"

namespace voxtrope::studio {
namespace {

constexpr int kRate = 44100;

playback::MmlScore Read(const std::string& text) {
    playback::MmlScore score;
    EXPECT_EQ(texts::ErrorText(playback::ReadMml(text, score)), "") << text.substr(0, 400);
    return score;
}

// A MIDI file's tracks read back (Standard MIDI Files 1.0: chunks, delta times, running status,
// meta and channel messages), each track's name, instrument name, programs, note-ons and the MIDI
// channels its messages use.
struct MidiTrackRead {
    std::string name, instrument;
    std::vector<int> programs;
    size_t noteOns = 0;
    std::set<int> channels;
};
struct MidiRead {
    int format = -1;
    std::vector<MidiTrackRead> tracks;
    std::string fault;
};

MidiRead ReadMidi(const std::vector<uint8_t>& bytes) {
    MidiRead file;
    size_t at = 0;
    const auto number = [&](int count) {
        uint32_t value = 0;
        for (int k = 0; k < count && at < bytes.size(); ++k) value = value << 8 | bytes[at++];
        return value;
    };
    const auto quantity = [&] {
        uint32_t value = 0;
        for (int k = 0; k < 4 && at < bytes.size(); ++k) {
            const uint8_t b = bytes[at++];
            value = value << 7 | (b & 0x7F);
            if ((b & 0x80) == 0) break;
        }
        return value;
    };
    if (bytes.size() < 14 || std::string(bytes.begin(), bytes.begin() + 4) != "MThd") return {-1, {}, "no MThd"};
    at = 8;
    file.format = static_cast<int>(number(2));
    const uint32_t count = number(2);
    number(2);
    for (uint32_t t = 0; t < count; ++t) {
        if (at + 8 > bytes.size() || std::string(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 4) != "MTrk") {
            file.fault = "no MTrk " + std::to_string(t);
            return file;
        }
        at += 4;
        const uint32_t length = number(4);
        const size_t end = at + length;
        MidiTrackRead track;
        uint8_t status = 0;
        while (at < end && at < bytes.size()) {
            quantity();
            if (bytes[at] == 0xFF) {
                const uint8_t type = bytes[at + 1];
                at += 2;
                const uint32_t length = quantity();
                const std::string data(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + length));
                at += length;
                if (type == 0x03) track.name = data;
                if (type == 0x04) track.instrument = data;
                continue;
            }
            if (bytes[at] & 0x80) status = bytes[at++];
            const int kind = status & 0xF0;
            track.channels.insert(status & 0x0F);
            const uint8_t first = bytes[at++];
            if (kind == 0xC0 || kind == 0xD0) {
                if (kind == 0xC0) track.programs.push_back(first);
                continue;
            }
            const uint8_t second = bytes[at++];
            if (kind == 0x90 && second > 0) ++track.noteOns;
        }
        at = end;
        file.tracks.push_back(track);
    }
    return file;
}

// As long as the mix.
std::vector<float> Unbent(const playback::MmlScore& score, int tempo) {
    return studio::Unbent(score, tempo, kRate, static_cast<size_t>(playback::RenderedSamples(score, tempo, kRate)));
}

std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SongExportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteBytes(folder.file("lead.bin"), test::Records(SungAt(1.0)));
        test::WriteBytes(folder.file("bass.bin"), test::Records(SungAt(0.5)));
        test::WriteBytes(folder.file("harmony.bin"), test::Records(SungAt(1.25)));
        const std::string spoken = folder.file("words.bin");
        test::WriteBytes(spoken, test::Records(std::vector<FrameRecord>(120)));
        test::WriteBytes(speech::SpeechFilePath(spoken), speech::EncodeSpeechFile(Spoken(180)));
    }

    static Take TakeOf(const char* name, const char* source, SoundSource chip, const char* channels) {
        Take take;
        take.name = name;
        take.project.source = source;
        take.project.settings.chip = chip;
        take.project.settings.mode = ConversionMode::Notes;
        take.placement.channels = channels;
        return take;
    }

    // A lead on FM, a bass on the PSG, a harmony on the SCC (later and softer), and a muted take.
    static Song ThreeTakes() {
        Song song;
        song.takes.push_back(TakeOf("lead", "lead.bin", SoundSource::Fm, "9"));
        song.takes.push_back(TakeOf("bass & drums", "bass.bin", SoundSource::Psg, "1"));
        Take harmony = TakeOf("harmony", "harmony.bin", SoundSource::Scc, "4");
        harmony.placement.offset = 30;
        harmony.placement.volumeScale = 80;
        song.takes.push_back(harmony);
        Take muted = TakeOf("muted", "lead.bin", SoundSource::Psg, "2");
        muted.placement.mute = true;
        song.takes.push_back(muted);
        return song;
    }

    // The song's text and parts, failing the test where they cannot be made.
    void Make(const Song& song, std::string& text, std::vector<playback::ScorePart>& parts) {
        analyser::TimbreTableCache tables;
        const auto workspace = test::NewWorkspace();
        std::vector<std::string> letters;
        const SongFailure failure = SongText(song, projectPath, tables, *workspace, text, letters);
        ASSERT_EQ(failure.kind, SongFailure::Kind::None) << "take " << failure.take << " " << failure.path;
        ASSERT_EQ(letters.size(), song.takes.size());
        parts = SongParts(song, letters);
    }

    test::TempFolder folder;
    std::string projectPath = folder.file("song.vxproj");
};

TEST_F(SongExportsTest, TheMidiFileHasANamedTrackPerTake) {
    const Song song = ThreeTakes();
    std::string text;
    std::vector<playback::ScorePart> parts;
    ASSERT_NO_FATAL_FAILURE(Make(song, text, parts));
    const playback::MmlScore score = Read(text);
    playback::PlaybackError error;
    const MidiRead midi = ReadMidi(playback::EncodeMidi(score, SongTempo(song), parts, error));
    ASSERT_EQ(texts::ErrorText(error), "");
    ASSERT_EQ(midi.fault, "");
    EXPECT_EQ(midi.format, 1);
    // The text's file, a track a channel, counts each channel's notes.
    const MidiRead byChannel = ReadMidi(playback::EncodeMidi(score, SongTempo(song), error));
    ASSERT_EQ(byChannel.tracks.size(), 4u);  // the tempo track and the three channels that sound

    const struct Expected {
        const char* name;
        const char* instrument;
        int program;
        char letter;
    } expected[] = {{"lead", "FM (YM2413) user voice fitted to the recording", 54, '9'},
                    {"bass & drums", "PSG (AY-3-8910) square wave", 80, '1'},
                    {"harmony", "SCC (K051649) sine wave", 79, '4'}};  // the muted take is left out
    ASSERT_EQ(midi.tracks.size(), std::size(expected) + 1);
    std::set<int> midiChannels;
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Expected& e = expected[i];
        const MidiTrackRead& track = midi.tracks[i + 1];
        EXPECT_EQ(track.name, e.name);
        EXPECT_EQ(track.instrument, e.instrument) << e.name;
        EXPECT_EQ(track.programs, std::vector<int>{e.program}) << e.name;
        EXPECT_EQ(track.channels.size(), 1u) << e.name;
        if (!track.channels.empty()) midiChannels.insert(*track.channels.begin());
        EXPECT_EQ(score.channels[i].letter, e.letter) << e.name;
        EXPECT_EQ(track.noteOns, byChannel.tracks[i + 1].noteOns) << e.name;
        EXPECT_GE(track.noteOns, 3u) << e.name;
    }
    EXPECT_EQ(midiChannels.size(), std::size(expected)) << "a MIDI channel of its own a take";
}

// A spoken take plays on SCC and PSG channels: its track holds the notes of both on its one MIDI
// channel, and says so.
TEST_F(SongExportsTest, ATakeOfSeveralChannelsIsOneTrack) {
    Song song;
    song.takes.push_back(TakeOf("lead", "lead.bin", SoundSource::Fm, "9"));
    song.takes[0].project.settings.tempo = 150;
    Take words = TakeOf("words", "words.bin", SoundSource::Scc, "52");
    words.project.settings.mode = ConversionMode::Speech;
    words.project.settings.bank = 32;
    song.takes.push_back(words);
    std::string text;
    std::vector<playback::ScorePart> parts;
    ASSERT_NO_FATAL_FAILURE(Make(song, text, parts));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1].channels, (std::vector<size_t>{1, 2})) << text.substr(0, 300);
    const playback::MmlScore score = Read(text);
    playback::PlaybackError error;
    const MidiRead midi = ReadMidi(playback::EncodeMidi(score, SongTempo(song), parts, error));
    const MidiRead byChannel = ReadMidi(playback::EncodeMidi(score, SongTempo(song), error));
    ASSERT_EQ(midi.tracks.size(), 3u);
    ASSERT_EQ(byChannel.tracks.size(), 4u);
    const MidiTrackRead& track = midi.tracks[2];
    EXPECT_EQ(track.name, "words");
    EXPECT_EQ(track.instrument, "Speech: SCC (K051649) waves of the voice, PSG (AY-3-8910) noise");
    EXPECT_EQ(track.programs, std::vector<int>{79});
    EXPECT_EQ(track.channels.size(), 1u);
    EXPECT_EQ(track.noteOns, byChannel.tracks[2].noteOns + byChannel.tracks[3].noteOns);
    EXPECT_GT(byChannel.tracks[3].noteOns, 0u) << "the noise";
}

// Each take alone, unbent, as long as the song: added take after take they are the mix before its
// bend, sample for sample, and the mix played is that sum bent. voxtrope-render --stems writes
// them so.
TEST_F(SongExportsTest, TheStemsAddUpToTheMix) {
    const Song song = ThreeTakes();
    std::string text;
    std::vector<playback::ScorePart> parts;
    ASSERT_NO_FATAL_FAILURE(Make(song, text, parts));
    const playback::MmlScore score = Read(text);
    const int tempo = SongTempo(song);
    const std::vector<float> mix = Unbent(score, tempo);
    ASSERT_GT(mix.size(), static_cast<size_t>(kRate));

    std::vector<float> sum(mix.size(), 0.0f);
    std::vector<std::vector<float>> stems;
    for (const playback::ScorePart& part : parts) {
        std::vector<float> stem;
        ASSERT_TRUE(playback::RenderChannelsInBlocks(score, part.channels, tempo, kRate, playback::ScorePlayerTicks(score, tempo),
                                                     [&stem](const float* s, size_t n) {
                                                         stem.insert(stem.end(), s, s + n);
                                                         return true;
                                                     }));
        ASSERT_EQ(stem.size(), mix.size()) << part.name << ": as long as the song";
        EXPECT_GT(*std::max_element(stem.begin(), stem.end()), 0.05f) << part.name;
        for (size_t s = 0; s < sum.size(); ++s) sum[s] += stem[s];
        stems.push_back(std::move(stem));
    }
    size_t differ = 0, first = mix.size();
    for (size_t s = 0; s < mix.size(); ++s) {
        if (sum[s] != mix[s]) ++differ, first = std::min(first, s);
    }
    EXPECT_EQ(differ, 0u) << "first at sample " << first;
    const std::vector<float> played = playback::RenderScore(score, tempo, kRate);
    ASSERT_EQ(played.size(), sum.size());
    differ = 0;
    for (size_t s = 0; s < sum.size(); ++s) differ += played[s] != MixLimited(sum[s]);
    EXPECT_EQ(differ, 0u);

    // The command line's stems are these, as 16-bit WAV files beside the song.
    test::WriteText(projectPath, WriteSong(song));
    const test::ProgramRun run = test::RunProgram(VOXTROPE_RENDER_PATH, {"--stems", "song.vxproj"}, folder.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(FileBytes(folder.file("song.render.wav")), playback::EncodeWav16(played, kRate));
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(FileBytes(folder.file("song." + parts[i].stem + ".wav")), playback::EncodeWav16(stems[i], kRate))
            << parts[i].name;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.file("song.muted.wav"))) << "a muted take has no stem";
}

// Stem names: the take's title made safe in a file name, its own among the song's whatever the
// case, never the mix's.
TEST_F(SongExportsTest, StemNamesAreSafeAndTheirOwn) {
    const struct Case {
        const char* name;
        const char* source;
        const char* stem;
    } cases[] = {
        {"lead", "lead.bin", "lead"},
        {"Lead", "lead.bin", "Lead 2"},  // another take's but for case
        {"a/b", "lead.bin", "a_b"},
        {"a:b", "lead.bin", "a_b 2"},
        {"render", "lead.bin", "render 2"},  // NAME.render.wav is the mix
        {" ..", "lead.bin", "take"},
        {"", "voice.wav", "voice"},  // a take without a name goes by its source's
        {"*?\"<>|\\\t", "lead.bin", "________"},
        {"歌 1.", "lead.bin", "歌 1"},
    };
    Song song;
    std::vector<std::string> letters;
    for (const Case& c : cases) {
        song.takes.push_back(TakeOf(c.name, c.source, SoundSource::Fm, ""));
        letters.push_back("9");
    }
    const std::vector<playback::ScorePart> parts = SongParts(song, letters);
    ASSERT_EQ(parts.size(), std::size(cases));
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i].stem, cases[i].stem) << "take \"" << cases[i].name << "\"";
        EXPECT_EQ(parts[i].channels, std::vector<size_t>{i}) << cases[i].name;
    }
    // A long name is cut between characters.
    const std::string cut = SafeStemName(std::string(99, 'x') + "歌");
    EXPECT_EQ(cut, std::string(99, 'x'));

    // Two takes whose names give one file name both come out.
    Song two;
    two.takes.push_back(TakeOf("a/b", "lead.bin", SoundSource::Fm, "9"));
    two.takes.push_back(TakeOf("a:b", "bass.bin", SoundSource::Psg, "1"));
    test::WriteText(projectPath, WriteSong(two));
    const test::ProgramRun run = test::RunProgram(VOXTROPE_RENDER_PATH, {"--stems", "song.vxproj"}, folder.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<uint8_t> first = FileBytes(folder.file("song.a_b.wav")), second = FileBytes(folder.file("song.a_b 2.wav"));
    EXPECT_GT(first.size(), playback::kWavHeaderBytes);
    EXPECT_EQ(first.size(), second.size());
    EXPECT_NE(first, second);
}

// The song's picture draws each take's notes in the take's colour and names it in the legend; a
// take's colour is its place in the song, whichever takes sound.
TEST_F(SongExportsTest, ThePictureNamesEachTakeInItsColour) {
    Song song = ThreeTakes();
    song.takes[0].placement.mute = true;
    song.takes[3].placement.mute = false;
    std::string text;
    std::vector<playback::ScorePart> parts;
    ASSERT_NO_FATAL_FAILURE(Make(song, text, parts));
    const playback::MmlScore score = Read(text);
    playback::PianoRoll roll = playback::BuildPianoRoll(score, SongTempo(song), nullptr);
    roll.parts = parts;
    const std::string svg = playback::PianoRollSvg(roll);
    const struct Expected {
        const char* shown;
        size_t colour;
    } expected[] = {{"bass &amp; drums", 1}, {"harmony", 2}, {"muted", 3}};
    ASSERT_EQ(parts.size(), std::size(expected));
    for (const Expected& e : expected) {
        const std::string colour = playback::ChannelNoteColour(e.colour);
        EXPECT_NE(svg.find(">" + std::string(e.shown) + "</text>"), std::string::npos) << e.shown;
        EXPECT_NE(svg.find("<path class=\"notes\" fill=\"" + colour + "\" d=\"M"), std::string::npos) << e.shown;
        EXPECT_NE(svg.find("<rect class=\"legend\" x=\"") , std::string::npos);
        EXPECT_NE(svg.find("fill=\"" + colour + "\"/>\n<text"), std::string::npos) << e.shown << ": its legend's colour";
    }
    EXPECT_EQ(svg.find(">lead</text>"), std::string::npos) << "a muted take is not drawn";
    EXPECT_EQ(svg.find("bass & drums"), std::string::npos) << "names are escaped";
}

}  // namespace
}  // namespace voxtrope::studio
