// A song made into one text: a take alone is the studio's text of it, and a song of takes on all
// three chips plays, sample for sample before the mix bends it near full scale, the sum of its
// takes each played alone, with its VGM holding each take's register writes on its own chip and
// channel. The takes are frame files made here from synthesised frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "chip_levels.h"
#include "error_printing.h"
#include "mml_dialect.h"
#include "mml_reader.h"
#include "renderer.h"
#include "song_text.h"
#include "speech_file.h"
#include "studio_stages.h"
#include "song_fixtures.h"
#include "test_support.h"
#include "vgm_writer.h"

namespace voxtrope::studio {
namespace {

constexpr int kRate = 44100;

std::vector<float> Unbent(const playback::MmlScore& score, int tempo) { return studio::Unbent(score, tempo, kRate); }

// Each channel's sound alone, by its letter.
std::map<char, std::vector<float>> ChannelSounds(const playback::MmlScore& score, int tempo) {
    std::map<char, std::vector<float>> sounds;
    for (const playback::MmlChannel& channel : score.channels) {
        playback::MmlScore one = score;
        one.channels = {channel};
        sounds[channel.letter] = Unbent(one, tempo);
    }
    return sounds;
}

playback::MmlScore Read(const std::string& text) {
    playback::MmlScore score;
    const playback::MmlError error = playback::ReadMml(text, score);
    EXPECT_EQ(texts::ErrorText(error), "") << text.substr(0, 400);
    return score;
}

// A song's text, failing the test where it cannot be made.
std::string TextOf(const Song& song, const std::string& projectPath) {
    analyser::TimbreTableCache tables;
    const auto workspace = test::NewWorkspace();
    std::string text;
    const SongFailure failure = SongText(song, projectPath, tables, *workspace, text);
    EXPECT_EQ(failure.kind, SongFailure::Kind::None) << "take " << failure.take << " " << failure.path;
    return text;
}

// The VGM's register state of one chip's channel after each wait: the FM's registers (one voice),
// a PSG channel's period, volume, tone and noise, or an SCC channel's frequency, volume, key and
// waveform.
using States = std::vector<std::vector<int>>;
States ChannelStates(const std::vector<uint8_t>& vgm, int chip, int channel) {
    const int sccChannel = channel;
    std::array<int, 64> opll{};
    std::array<int, 16> ay{};
    std::array<std::array<int, 256>, 4> scc{};
    States states;
    const auto read32 = [&vgm](size_t at) {
        return static_cast<size_t>(vgm[at] | vgm[at + 1] << 8 | vgm[at + 2] << 16 | static_cast<uint32_t>(vgm[at + 3]) << 24);
    };
    size_t at = 0x34 + read32(0x34);
    while (at < vgm.size() && vgm[at] != 0x66) {
        const uint8_t command = vgm[at];
        int64_t wait = 0;
        if (command == 0x51) opll[vgm[at + 1] & 0x3F] = vgm[at + 2], at += 3;
        else if (command == 0xA0) ay[vgm[at + 1] & 0x0F] = vgm[at + 2], at += 3;
        else if (command == 0xD2) scc[vgm[at + 1] & 3][vgm[at + 2]] = vgm[at + 3], at += 4;
        else if (command == 0x62) wait = 735, ++at;
        else if (command == 0x61) wait = vgm[at + 1] | vgm[at + 2] << 8, at += 3;
        else ADD_FAILURE() << "unexpected command " << int(command), at = vgm.size();
        if (wait == 0) continue;
        std::vector<int> state;
        if (chip == 0) state.assign(opll.begin(), opll.end());
        else if (chip == 1) {
            const int c = sccChannel;  // here the PSG's channel, A-C
            const bool noise = !(ay[7] >> (c + 3) & 1);
            state = {ay[2 * c], ay[2 * c + 1], ay[8 + c], ay[7] >> c & 1, noise, noise ? ay[6] : -1};
        }
        else {
            const int c = sccChannel;
            state = {scc[1][2 * c], scc[1][2 * c + 1], scc[2][c], scc[3][0] >> c & 1};
            for (int i = 0; i < 32; ++i) state.push_back(scc[0][32 * std::min(c, 3) + i]);
        }
        for (int64_t w = 0; w < wait; w += 735) states.push_back(state);
    }
    return states;
}

class SongTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteBytes(folder.file("lead.bin"), test::Records(SungAt(1.0)));
        test::WriteBytes(folder.file("third.bin"), test::Records(SungAt(1.25)));
        test::WriteBytes(folder.file("fifth.bin"), test::Records(SungAt(1.5)));
        test::WriteBytes(folder.file("bass.bin"), test::Records(SungAt(0.5)));
    }

    // A lead on FM, two harmonies on the SCC (one frame by frame, transposed down an octave,
    // softer and later; one a tone up), a bass on the PSG with an edited note, and a second PSG
    // take muted.
    Song FiveTakes() {
        Song song;
        song.takes.push_back(TakeOf("lead", "lead.bin", SoundSource::Fm, ConversionMode::Notes, "9"));
        Take third = TakeOf("third", "third.bin", SoundSource::Scc, ConversionMode::Frames, "4");
        third.placement.transpose = -12;
        third.placement.volumeScale = 70;
        third.placement.offset = 45;
        song.takes.push_back(third);
        Take fifth = TakeOf("fifth", "fifth.bin", SoundSource::Scc, ConversionMode::Notes, "5");
        fifth.placement.transpose = 2;
        song.takes.push_back(fifth);
        Take bass = TakeOf("bass", "bass.bin", SoundSource::Psg, ConversionMode::Notes, "1");
        const auto workspace = test::NewWorkspace();
        bass.project.notes = ConvertFrames(SungAt(0.5), bass.project.settings, *workspace).notes;
        EXPECT_FALSE(bass.project.notes.empty());
        bass.project.notes.front().pitch -= 5;  // the musician's edit
        song.takes.push_back(bass);
        Take muted = TakeOf("muted", "lead.bin", SoundSource::Psg, ConversionMode::Notes, "2");
        muted.placement.mute = true;
        song.takes.push_back(muted);
        return song;
    }

    Song Alone(const Song& song, size_t take) {
        Song alone = song;
        for (size_t i = 0; i < alone.takes.size(); ++i) alone.takes[i].placement.solo = i == take;
        return alone;
    }

    test::TempFolder folder;
    std::string projectPath = folder.file("song.vxproj");
};

TEST_F(SongTextTest, ATakeAloneIsTheStudiosTextOfIt) {
    const Song song = FiveTakes();
    const auto workspace = test::NewWorkspace();
    analyser::TimbreTableCache tables;
    for (size_t i : {size_t{0}, size_t{3}}) {
        const Take& take = song.takes[i];
        std::string text;
        ASSERT_FALSE(TakeText(song, i, projectPath, tables, *workspace, text)) << take.name;
        const std::vector<FrameRecord> frames = SungAt(i == 0 ? 1.0 : 0.5);
        const std::string studio = take.project.notes.empty()
                                       ? ConvertFrames(frames, take.project.settings, *workspace).text
                                       : WriteEditedText(take.project.notes, frames, take.project.settings);
        EXPECT_EQ(text, studio) << take.name;
        // Placed where its text is anyway, it plays as its text does.
        Song one;
        one.takes.push_back(take);
        one.takes[0].placement.channels.clear();
        const playback::MmlScore alone = Read(text), placed = Read(TextOf(one, projectPath));
        EXPECT_EQ(Unbent(placed, 120), Unbent(alone, 120)) << take.name;
    }
}

TEST_F(SongTextTest, ASongPlaysTheSumOfItsTakesAlone) {
    const Song song = FiveTakes();
    const std::string text = TextOf(song, projectPath);
    const playback::MmlScore score = Read(text);
    ASSERT_EQ(score.channels.size(), 4u) << text.substr(0, 300);  // the muted take is left out
    const std::vector<float> mix = Unbent(score, SongTempo(song));

    std::vector<float> sum;
    for (size_t i = 0; i + 1 < song.takes.size(); ++i) {
        const std::vector<float> alone = Unbent(Read(TextOf(Alone(song, i), projectPath)), SongTempo(song));
        if (sum.size() < alone.size()) sum.resize(alone.size(), 0.0f);
        for (size_t s = 0; s < alone.size(); ++s) sum[s] += alone[s];
    }
    ASSERT_EQ(mix.size(), sum.size());
    size_t differ = 0, first = mix.size();
    for (size_t s = 0; s < mix.size(); ++s) {
        if (mix[s] != sum[s]) {
            ++differ;
            first = std::min(first, s);
        }
    }
    EXPECT_EQ(differ, 0u) << "first at sample " << first;
    // The player's mix is this sum bent near full scale.
    const std::vector<float> played = playback::RenderScore(score, SongTempo(song), kRate);
    ASSERT_EQ(played.size(), mix.size());
    for (size_t s = 0; s < mix.size(); s += 97) ASSERT_EQ(played[s], MixLimited(mix[s])) << "sample " << s;

    // The transposition, volume scale and offset are the take's: moved down an octave, its notes
    // an octave lower than the take's own text; later by 45 frames; softer.
    analyser::TimbreTableCache tables;
    const auto workspace = test::NewWorkspace();
    std::string own;
    ASSERT_FALSE(TakeText(song, 1, projectPath, tables, *workspace, own));
    const playback::MmlChannel& placed = score.channels[1];
    const playback::MmlScore ownScore = Read(own);
    const playback::MmlChannel& mine = ownScore.channels[0];
    EXPECT_EQ(placed.letter, '4');
    const auto firstNote = [](const playback::MmlChannel& c) {
        return *std::find_if(c.events.begin(), c.events.end(), [](const playback::MmlEvent& e) { return !e.rest; });
    };
    const playback::MmlEvent a = firstNote(placed), b = firstNote(mine);
    EXPECT_EQ(a.note, b.note - 12);
    EXPECT_EQ(a.start, b.start + 72);  // 45 frames at T120: 72 ticks
    EXPECT_EQ(a.volume, (b.volume * 70 + 50) / 100);
}

TEST_F(SongTextTest, TheVgmHoldsEachTakeOnItsChipAndChannel) {
    Song song = FiveTakes();
    song.takes[4].placement.mute = false;  // a second PSG take, on its channel B
    const playback::MmlScore score = Read(TextOf(song, projectPath));
    playback::PlaybackError error;
    const std::vector<uint8_t> vgm = playback::EncodeVgm(score, SongTempo(song), error);
    ASSERT_EQ(texts::ErrorText(error), "");
    // Per chip and channel: the take alone's writes, frame after frame.
    const struct Case {
        size_t take;
        int chip;     // 0 FM, 1 PSG, 2 SCC
        int channel;  // the SCC's channel
    } cases[] = {{0, 0, 0}, {1, 2, 0}, {2, 2, 1}, {3, 1, 0}, {4, 1, 1}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> alone =
            playback::EncodeVgm(Read(TextOf(Alone(song, c.take), projectPath)), SongTempo(song), error);
        ASSERT_EQ(texts::ErrorText(error), "") << song.takes[c.take].name;
        const States inSong = ChannelStates(vgm, c.chip, c.channel), byItself = ChannelStates(alone, c.chip, c.channel);
        ASSERT_GE(inSong.size(), byItself.size()) << song.takes[c.take].name;
        size_t differ = 0;
        for (size_t k = 0; k < byItself.size(); ++k) differ += inSong[k] != byItself[k];
        EXPECT_EQ(differ, 0u) << song.takes[c.take].name << ": frames whose registers differ";
        EXPECT_GT(byItself.size(), 200u) << song.takes[c.take].name;
    }
    // The AY-3-8910 has one noise period: two PSG channels with noise do not go into one VGM.
    const playback::MmlScore noises = Read("1 L%2\r\n2 L%2\r\n\r\n1 @N5V12O4A%96\r\n2 @N9V12O4A%96\r\n"
                                           "  ;TOTAL R%96\r\n  ;TOTAL R%96\r\n");
    EXPECT_TRUE(playback::EncodeVgm(noises, 120, error).empty());
    EXPECT_EQ(error.problem, playback::PlaybackProblem::VgmOneChannelPerChip);
    EXPECT_EQ(std::string(error.letters, 2), "12");
}

// Two FM takes whose timbres agree share the YM2413's user instrument (a harmony a third up):
// the VGM holds each on its own channel (F-number, block, key, instrument and volume), as each alone
// holds it on the first; two FM channels of other timbres are refused, naming them.
TEST_F(SongTextTest, FmTakesOfOneTimbreShareTheYm2413InTheVgm) {
    Song song;
    song.takes.push_back(TakeOf("lead", "lead.bin", SoundSource::Fm, ConversionMode::Notes, "9"));
    song.takes.push_back(TakeOf("third", "third.bin", SoundSource::Fm, ConversionMode::Notes, "a"));
    for (Take& take : song.takes) take.project.settings.fitTimbre = false;  // one user instrument, as a song has it
    Song read;
    ASSERT_EQ(ReadSong(WriteSong(song), read).fault, ProjectFault::None);
    playback::PlaybackError error;
    const std::vector<uint8_t> vgm = playback::EncodeVgm(Read(TextOf(song, projectPath)), SongTempo(song), error);
    ASSERT_EQ(texts::ErrorText(error), "");
    // The YM2413's registers of channel c: the user instrument's, then its F-number, block and
    // key, instrument and volume; after each wait.
    const auto fmStates = [](const std::vector<uint8_t>& bytes, int c) {
        States states;
        for (const std::vector<int>& all : ChannelStates(bytes, 0, 0)) {
            std::vector<int> state(all.begin(), all.begin() + 8);
            for (int base : {0x10, 0x20, 0x30}) state.push_back(all[static_cast<size_t>(base + c)]);
            states.push_back(state);
        }
        return states;
    };
    for (size_t take = 0; take < 2; ++take) {
        Song alone = Alone(song, take);
        alone.takes[take].placement.channels = "9";  // alone on the chip's first channel
        const std::vector<uint8_t> own = playback::EncodeVgm(Read(TextOf(alone, projectPath)), SongTempo(song), error);
        ASSERT_EQ(texts::ErrorText(error), "");
        const States inSong = fmStates(vgm, static_cast<int>(take)), byItself = fmStates(own, 0);
        ASSERT_GE(inSong.size(), byItself.size());
        size_t differ = 0;
        for (size_t k = 0; k < byItself.size(); ++k) differ += inSong[k] != byItself[k];
        EXPECT_EQ(differ, 0u) << song.takes[take].name << ": frames whose registers differ";
    }
    // Two timbres at once: the user instrument cannot hold both.
    const playback::MmlScore two = Read("9 @15Q0L%2\r\na @15Q0L%2\r\n\r\n9 y0,33y2,20y3,0V15O4A%96\r\n"
                                        "a y0,33y2,21y3,0V15O5C%96\r\n  ;TOTAL R%96\r\n  ;TOTAL R%96\r\n");
    EXPECT_TRUE(playback::EncodeVgm(two, 120, error).empty());
    EXPECT_EQ(error.problem, playback::PlaybackProblem::VgmUserInstrument);
    EXPECT_EQ(std::string(error.letters, 2), "9a");
}

TEST_F(SongTextTest, ATakeThatCannotBeMadeIsNamed) {
    Song song = FiveTakes();
    song.takes[2].project.source = "gone.bin";
    analyser::TimbreTableCache tables;
    const auto workspace = test::NewWorkspace();
    std::string text = "kept";
    SongFailure failure = SongText(song, projectPath, tables, *workspace, text);
    EXPECT_EQ(failure.kind, SongFailure::Kind::Source);
    EXPECT_EQ(failure.take, 2u);
    EXPECT_EQ(failure.path, folder.file("gone.bin"));
    EXPECT_EQ(failure.file, FileError::NotFound);
    EXPECT_EQ(text, "kept");

    song = FiveTakes();
    song.takes[0].placement.transpose = -48;  // below O0C
    failure = SongText(song, projectPath, tables, *workspace, text);
    EXPECT_EQ(failure.kind, SongFailure::Kind::NoteRange);
    EXPECT_EQ(failure.take, 0u);
}

// A speech take with a waveform every frame and one voice channel still takes two SCC channels:
// its s's buzz sounds on the second. Placed on the channels a take of it is given, it plays.
TEST_F(SongTextTest, ASpeechTakesHissHasItsOwnChannel) {
    const std::string frames = folder.file("hiss.bin");
    test::WriteBytes(frames, test::Records(std::vector<FrameRecord>(120)));
    std::vector<speech::SpeechFrame> spoken = Spoken(200);
    for (speech::SpeechFrame& f : spoken) {
        if (!f.voiced()) f.noiseCentre = 7000;  // an s, centred high
    }
    test::WriteBytes(speech::SpeechFilePath(frames), speech::EncodeSpeechFile(spoken));
    Song song;
    song.takes.push_back(TakeOf("lead", "lead.bin", SoundSource::Fm, ConversionMode::Notes, "9"));
    song.takes[0].project.settings.tempo = 150;
    song.takes.push_back(TakeOf("hiss", "hiss.bin", SoundSource::Scc, ConversionMode::Speech, ""));
    song.takes[1].project.settings.speechChannels = 1;
    song.takes[1].placement.channels = OwnChannels(song.takes[1].project.settings);
    std::rotate(song.takes[1].placement.channels.begin(), song.takes[1].placement.channels.begin() + 1,
                song.takes[1].placement.channels.end() - 1);  // its SCC channels the other way round
    Song read;
    ASSERT_EQ(ReadSong(WriteSong(song), read).fault, ProjectFault::None);
    analyser::TimbreTableCache tables;
    const auto workspace = test::NewWorkspace();
    std::string own;
    ASSERT_FALSE(TakeText(song, 1, projectPath, tables, *workspace, own));
    const playback::MmlScore alone = Read(own);
    std::string ownLetters, expected = "9";
    const std::string roles = OwnChannels(song.takes[1].project.settings);
    for (const playback::MmlChannel& channel : alone.channels) {
        ownLetters += channel.letter;
        expected += song.takes[1].placement.channels[roles.find(channel.letter)];
    }
    ASSERT_NE(ownLetters.find('5'), std::string::npos) << "the hiss's buzz on a second SCC channel:\n" << own.substr(0, 300);
    const playback::MmlScore score = Read(TextOf(song, projectPath));
    std::string letters;
    for (const playback::MmlChannel& channel : score.channels) letters += channel.letter;
    EXPECT_EQ(letters, expected);
}

// Speech takes in a song at T150: a frame is two of its ticks, the waves of the second take numbered
// after the first's; it plays as its takes alone, each as its own text at T75.
TEST_F(SongTextTest, SpeechTakesPlayAtTheSongsTempoWithTheirOwnWaves) {
    for (const char* name : {"words", "echo"}) {
        const std::string frames = folder.file(std::string(name) + ".bin");
        test::WriteBytes(frames, test::Records(std::vector<FrameRecord>(120)));
        test::WriteBytes(speech::SpeechFilePath(frames), speech::EncodeSpeechFile(Spoken(name[0] == 'w' ? 220 : 180)));
    }
    Song song;
    song.takes.push_back(TakeOf("lead", "lead.bin", SoundSource::Fm, ConversionMode::Notes, "9"));
    song.takes[0].project.settings.tempo = 150;
    song.takes.push_back(TakeOf("words", "words.bin", SoundSource::Scc, ConversionMode::Speech, "561"));
    song.takes[1].project.settings.speechChannels = 2;
    song.takes.push_back(TakeOf("echo", "echo.bin", SoundSource::Scc, ConversionMode::Speech, "72"));
    song.takes[2].project.settings.bank = 32;
    song.takes[2].placement.offset = 20;
    ASSERT_EQ(SongTempo(song), 150);

    const playback::MmlScore score = Read(TextOf(song, projectPath));
    analyser::TimbreTableCache tables;
    const auto workspace = test::NewWorkspace();
    size_t waves = 0;
    for (size_t i : {size_t{1}, size_t{2}}) {
        std::string own;
        ASSERT_FALSE(TakeText(song, i, projectPath, tables, *workspace, own)) << song.takes[i].name;
        const playback::MmlScore alone = Read(own);
        waves += alone.waves.size();
        if (i == 1) {
            // Placed where its text is, at twice its tempo: the same sound.
            Song one;
            one.takes = {song.takes[0], song.takes[1]};
            one.takes[1].placement.channels.clear();
            one.takes[1].placement.solo = true;
            EXPECT_EQ(Unbent(Read(TextOf(one, projectPath)), 150), Unbent(alone, mml::kSpeechTempo));
        }
    }
    EXPECT_EQ(score.waves.size(), waves);
    std::string letters;
    for (const playback::MmlChannel& c : score.channels) letters += c.letter;
    EXPECT_EQ(letters, "95672");  // the first speech take has no consonant loud enough for the PSG

    // Each channel of the song sounds as it does in its take alone. (Summed, the takes of two
    // channels each add their channels in another order than the song does: the sums differ in
    // the last bit where both sound.)
    const std::map<char, std::vector<float>> inSong = ChannelSounds(score, 150);
    for (size_t i = 0; i < song.takes.size(); ++i) {
        for (const auto& [letter, sound] : ChannelSounds(Read(TextOf(Alone(song, i), projectPath)), 150)) {
            ASSERT_TRUE(inSong.count(letter)) << letter;
            const std::vector<float>& placed = inSong.at(letter);
            ASSERT_GE(placed.size(), sound.size()) << letter;
            EXPECT_TRUE(std::equal(sound.begin(), sound.end(), placed.begin())) << song.takes[i].name << " " << letter;
            EXPECT_TRUE(std::all_of(placed.begin() + static_cast<long>(sound.size()), placed.end(), [](float x) { return x == 0; }))
                << letter;
        }
    }

    // At a tempo that is no multiple of 75 a speech take is refused, naming it.
    song.takes[0].project.settings.tempo = 120;
    std::string text;
    const SongFailure failure = SongText(song, projectPath, tables, *workspace, text);
    EXPECT_EQ(failure.kind, SongFailure::Kind::SpeechTempo);
    EXPECT_EQ(failure.take, 1u);
}

}  // namespace
}  // namespace voxtrope::studio
