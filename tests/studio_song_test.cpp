// The song the studio holds, without a window: a change that would break a chip's limit is found
// with the take it concerns, a new take is given channels that keep every limit (or none), takes
// are named apart, and the song heard is the song's own text with the take being edited written
// anew, whatever order the takes are in and whether the others are made yet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "song_roll.h"
#include "song_text.h"
#include "studio_song.h"
#include "song_fixtures.h"
#include "test_support.h"

namespace voxtrope::studio {
namespace {

TEST(StudioSong, AChangeBreakingAChipsLimitIsFoundWithItsTake) {
    struct Case {
        const char* what;
        std::vector<Take> takes;
        ProjectFault fault;
        size_t take;
    };
    const Case cases[] = {
        {"three chips, apart", {TakeOf("a", "a.wav", SoundSource::Fm, ConversionMode::Notes, "9"),
                                TakeOf("b", "b.wav", SoundSource::Psg, ConversionMode::Notes, "1"),
                                TakeOf("c", "c.wav", SoundSource::Scc, ConversionMode::Notes, "4")},
         ProjectFault::None, 0},
        {"two on PSG A", {TakeOf("a", "a.wav", SoundSource::Fm, ConversionMode::Notes, "9"),
                          TakeOf("b", "b.wav", SoundSource::Psg, ConversionMode::Notes, "1"),
                          TakeOf("c", "c.wav", SoundSource::Psg, ConversionMode::Notes, "1")},
         ProjectFault::ChannelTaken, 2},
        {"PSG take on an FM channel", {TakeOf("a", "a.wav", SoundSource::Fm, ConversionMode::Notes, "9"),
                                       TakeOf("b", "b.wav", SoundSource::Psg, ConversionMode::Notes, "a")},
         ProjectFault::OtherChip, 1},
        {"speech without its noise channel", {TakeOf("a", "a.wav", SoundSource::Fm, ConversionMode::Notes, "9"),
                                              TakeOf("s", "s.wav", SoundSource::Scc, ConversionMode::Speech, "5")},
         ProjectFault::SpeechChannels, 1},
    };
    for (const Case& c : cases) {
        Song song;
        song.takes = c.takes;
        const SongCheck check = CheckSong(song);
        EXPECT_EQ(check.fault, c.fault) << c.what;
        if (c.fault != ProjectFault::None) EXPECT_EQ(check.take, c.take) << c.what;
    }
}

TEST(StudioSong, ANewTakeGetsTheFirstChannelsThatKeepEveryLimit) {
    Song song;
    song.takes.push_back(TakeOf("lead", "a.wav", SoundSource::Fm, ConversionMode::Notes, "9"));
    song.takes.push_back(TakeOf("bass", "b.wav", SoundSource::Psg, ConversionMode::Notes, "1"));
    StudioSettings fm, psg, speech;
    fm.chip = SoundSource::Fm;
    // A second FM take needs the one user instrument: with a fixed timbre like the first's, it fits.
    song.takes[0].project.settings.fitTimbre = false;
    fm.fitTimbre = false;
    fm.fixedWord = song.takes[0].project.settings.fixedWord;
    EXPECT_EQ(FreeChannels(song, fm), "a");
    psg.chip = SoundSource::Psg;
    EXPECT_EQ(FreeChannels(song, psg), "2");
    speech.mode = ConversionMode::Speech;
    EXPECT_EQ(FreeChannels(song, speech), OwnChannels(speech).size() == 3 ? "452" : "42");
    // With SCC 1-4 taken, a speech take's one wave channel would be SCC 5, beside SCC 4's
    // waveform memory: no channel keeps the limit.
    StudioSettings scc;
    scc.chip = SoundSource::Scc;
    for (const char* letter : {"4", "5", "6", "7"}) song.takes.push_back(TakeOf(letter, "c.wav", SoundSource::Scc, ConversionMode::Notes, letter));
    StudioSettings oneChannel = speech;
    oneChannel.speechChannels = 1;
    EXPECT_EQ(FreeChannels(song, oneChannel), "");
    EXPECT_EQ(FreeChannels(song, scc), "8");
    // All five SCC channels taken: none.
    song.takes.push_back(TakeOf("8", "c.wav", SoundSource::Scc, ConversionMode::Notes, "8"));
    EXPECT_EQ(FreeChannels(song, scc), "");
}

TEST(StudioSong, ATakeGivenAnotherChipMovesToAChannelOfIt) {
    Song song;
    song.takes.push_back(TakeOf("lead", "a.wav", SoundSource::Fm, ConversionMode::Notes, "9"));
    song.takes.push_back(TakeOf("bass", "b.wav", SoundSource::Psg, ConversionMode::Notes, "1"));
    StudioSong studio;
    studio.open(song, "/x/song.vxproj");
    Project psg = song.takes[0].project;
    psg.settings.chip = SoundSource::Psg;
    psg.settings.tempo = 150;
    studio.updateSelected(psg);
    EXPECT_EQ(studio.song().takes[0].placement.channels, "2");
    EXPECT_FALSE(CheckSong(studio.song()));
    // The song's one tempo follows.
    EXPECT_EQ(studio.song().takes[1].project.settings.tempo, 150);
}

TEST(StudioSong, TakesAreNamedApart) {
    Song song;
    EXPECT_EQ(TakeNameFor(song, "/x/voice.wav"), "voice");
    song.takes.push_back(TakeOf("voice", "voice.wav", SoundSource::Fm, ConversionMode::Notes, "9"));
    song.takes.push_back(TakeOf("voice 2", "voice.wav", SoundSource::Psg, ConversionMode::Notes, "1"));
    EXPECT_EQ(TakeNameFor(song, "/y/voice.bin"), "voice 3");
}

class StudioSongText : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteBytes(folder.file("lead.bin"), test::Records(SungFrames()));
        std::vector<FrameRecord> low = SungFrames();
        for (FrameRecord& f : low) f.frequencyWord = static_cast<uint16_t>(f.frequencyWord / 2);
        test::WriteBytes(folder.file("bass.bin"), test::Records(low));
        song.takes.push_back(TakeOf("lead", "lead.bin", SoundSource::Fm, ConversionMode::Notes, "9"));
        Take bass = TakeOf("bass", "bass.bin", SoundSource::Psg, ConversionMode::Notes, "1");
        bass.placement.offset = 30;
        bass.placement.volumeScale = 80;
        song.takes.push_back(bass);
        song.takes.push_back(TakeOf("tune", "lead.bin", SoundSource::Scc, ConversionMode::Frames, "5"));
        project = folder.file("song.vxproj");
    }

    std::string Own(const Song& s, size_t take) {
        std::string text;
        EXPECT_FALSE(TakeText(s, take, project, tables, *workspace, text));
        return text;
    }

    test::TempFolder folder;
    Song song;
    std::string project;
    analyser::TimbreTableCache tables;
    std::unique_ptr<Workspace> workspace = test::NewWorkspace();
};

TEST_F(StudioSongText, TheSongHeardIsTheSongsTextWithTheEditedTakeWrittenAnew) {
    StudioSong studio;
    studio.open(song, project);
    std::string expected;
    ASSERT_FALSE(SongText(song, project, tables, *workspace, expected));

    // Only the edited take made yet: the song is heard with it alone.
    std::string text;
    std::vector<std::string> letters;
    ASSERT_FALSE(studio.text(Own(song, 0), text, letters));
    Song alone = song;
    alone.takes[1].placement.mute = alone.takes[2].placement.mute = true;
    std::string leadAlone;
    ASSERT_FALSE(SongText(alone, project, tables, *workspace, leadAlone));
    EXPECT_EQ(text, leadAlone);
    EXPECT_EQ(studio.missingTexts(), (std::vector<size_t>{1, 2}));

    for (size_t i : studio.missingTexts()) studio.keepOwnText(song.takes[i], SongTempo(song), Own(song, i));
    EXPECT_TRUE(studio.missingTexts().empty());
    ASSERT_FALSE(studio.text(Own(song, 0), text, letters));
    EXPECT_EQ(text, expected);

    // Reordered (the edited take now second) and one muted: the texts are found again, none made anew.
    Song reordered = song;
    std::swap(reordered.takes[0], reordered.takes[1]);
    reordered.takes[2].placement.mute = true;
    studio.set(reordered, 1);
    EXPECT_TRUE(studio.missingTexts().empty());
    ASSERT_FALSE(studio.text(Own(song, 0), text, letters));
    std::string expectedReordered;
    ASSERT_FALSE(SongText(reordered, project, tables, *workspace, expectedReordered));
    EXPECT_EQ(text, expectedReordered);

    // A take alone is placed as it plays: later by its offset.
    std::string bassAlone;
    ASSERT_FALSE(studio.aloneText(0, Own(song, 0), bassAlone));
    EXPECT_NE(bassAlone.find("1 R%"), std::string::npos) << bassAlone.substr(0, 300);
}

TEST(SongRoll, OtherTakesAreLanesOfTheirColourShiftedAsTheySound) {
    playback::PianoRoll roll;
    roll.channels.push_back({'9', SoundSource::Fm, 0, 1});
    roll.notes.push_back({0.0, 1.0, 57, 57, 15});
    roll.seconds = 1;
    roll.lowest = roll.highest = 57;
    ShiftRoll(roll, 0.5, 0);
    EXPECT_DOUBLE_EQ(roll.notes[0].start, 0.5);
    EXPECT_DOUBLE_EQ(roll.seconds, 1.5);
    playback::PianoRoll other;
    other.channels.push_back({'1', SoundSource::Psg, 0, 2});
    other.notes.push_back({0.0, 2.0, 45, 45, 12});
    other.notes.push_back({2.0, 3.0, 47, 47, 12});
    other.seconds = 3;
    other.lowest = 45;
    other.highest = 47;
    ShiftRoll(other, 0, -2);
    roll.parts.push_back({"lead", "", 0, 2, {0}, ""});
    AddLanes(roll, other, 4, "bass");
    ASSERT_EQ(roll.channels.size(), 2u);
    ASSERT_EQ(roll.parts.size(), 2u);
    EXPECT_EQ(roll.parts[1].name, "bass");
    EXPECT_EQ(playback::ChannelColour(roll, 0), 2u);
    EXPECT_EQ(playback::ChannelColour(roll, 1), 4u);
    EXPECT_EQ(playback::ChannelNotes(roll, 1).size(), 2u);
    EXPECT_DOUBLE_EQ(playback::ChannelNotes(roll, 1)[0].pitch, 43);
    EXPECT_EQ(roll.lowest, 43);
    EXPECT_EQ(roll.highest, 57);
    EXPECT_DOUBLE_EQ(roll.seconds, 3);
}

}  // namespace
}  // namespace voxtrope::studio
