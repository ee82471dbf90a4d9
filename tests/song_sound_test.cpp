// A song's sound as the studio plays it (song/song_sound): the takes rendered apart and mixed are
// the render of the song's text sample for sample — all takes, any mute and solo, after an edit of
// one take rendered again in part, and after takes are removed, moved and put back, the other
// takes' sounds kept as they were. The takes are frame files made here from synthesised frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "error_printing.h"
#include "mml_reader.h"
#include "renderer.h"
#include "song_sound.h"
#include "song_text.h"
#include "speech_file.h"
#include "studio_stages.h"
#include "song_fixtures.h"
#include "test_support.h"
#include "wav_writer.h"

namespace voxtrope::studio {
namespace {

constexpr int kRate = 44100;

// A mix's difference from the render: "" where equal.
std::string Difference(const std::vector<int16_t>& mix, const std::vector<int16_t>& rendered) {
    if (mix.size() != rendered.size()) {
        return "lengths " + std::to_string(mix.size()) + " and " + std::to_string(rendered.size());
    }
    const auto at = std::mismatch(mix.begin(), mix.end(), rendered.begin());
    if (at.first == mix.end()) return "";
    const auto differ = std::inner_product(mix.begin(), mix.end(), rendered.begin(), size_t{0}, std::plus<>(),
                                           [](int16_t a, int16_t b) { return static_cast<size_t>(a != b); });
    return std::to_string(differ) + " samples differ, the first at " + std::to_string(at.first - mix.begin());
}

class SongSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteBytes(folder.file("lead.bin"), test::Records(SungAt(1.0, 3)));
        test::WriteBytes(folder.file("third.bin"), test::Records(SungAt(1.25, 3)));
        test::WriteBytes(folder.file("fifth.bin"), test::Records(SungAt(1.5, 3)));
        test::WriteBytes(folder.file("bass.bin"), test::Records(SungAt(0.5, 3)));
        for (const char* name : {"words", "echo"}) {
            const std::string frames = folder.file(std::string(name) + ".bin");
            test::WriteBytes(frames, test::Records(std::vector<FrameRecord>(180)));
            test::WriteBytes(speech::SpeechFilePath(frames), speech::EncodeSpeechFile(Spoken(name[0] == 'w' ? 220 : 180, 180, 2500)));
        }
    }

    // A lead on FM with its notes edited, two harmonies on the SCC (one frame by frame, transposed
    // down an octave, softer and later; one a tone up), a bass on the PSG with an edited note, and
    // a second PSG take muted.
    static Song FiveTakes() {
        Song song;
        const auto workspace = test::NewWorkspace();
        Take lead = TakeOf("lead", "lead.bin", SoundSource::Fm, ConversionMode::Notes, "9");
        lead.project.notes = ConvertFrames(SungAt(1.0, 3), lead.project.settings, *workspace).notes;
        song.takes.push_back(lead);
        Take third = TakeOf("third", "third.bin", SoundSource::Scc, ConversionMode::Frames, "4");
        third.placement.transpose = -12;
        third.placement.volumeScale = 70;
        third.placement.offset = 45;
        song.takes.push_back(third);
        Take fifth = TakeOf("fifth", "fifth.bin", SoundSource::Scc, ConversionMode::Notes, "5");
        fifth.placement.transpose = 2;
        song.takes.push_back(fifth);
        Take bass = TakeOf("bass", "bass.bin", SoundSource::Psg, ConversionMode::Notes, "1");
        bass.project.notes = ConvertFrames(SungAt(0.5, 3), bass.project.settings, *workspace).notes;
        bass.project.notes.front().pitch -= 5;
        song.takes.push_back(bass);
        Take muted = TakeOf("muted", "lead.bin", SoundSource::Psg, ConversionMode::Notes, "2");
        muted.placement.mute = true;
        song.takes.push_back(muted);
        return song;
    }

    // At T150: an FM lead and two speech takes of several channels each (SCC waves and PSG noise).
    static Song SpeechSong() {
        Song song;
        song.takes.push_back(TakeOf("lead", "lead.bin", SoundSource::Fm, ConversionMode::Notes, "9"));
        song.takes[0].project.settings.tempo = 150;
        song.takes.push_back(TakeOf("words", "words.bin", SoundSource::Scc, ConversionMode::Speech, "561"));
        song.takes[1].project.settings.speechChannels = 2;
        song.takes.push_back(TakeOf("echo", "echo.bin", SoundSource::Scc, ConversionMode::Speech, "72"));
        song.takes[2].project.settings.bank = 32;
        song.takes[2].placement.offset = 20;
        return song;
    }

    // The take's own text, as the studio makes it.
    std::string OwnText(const Song& song, size_t take) {
        std::string text;
        const SongFailure failure = TakeText(song, take, projectPath, tables, *workspace, text);
        EXPECT_FALSE(failure) << song.takes[take].name;
        return text;
    }

    std::shared_ptr<const TakeSound> Made(const Song& song, size_t take, const TakeSound* before = nullptr,
                                          int secondsPast = -1) {
        auto sound = std::make_shared<TakeSound>();
        const TakeSoundMade made =
            MakeTakeSound(OwnText(song, take), song.takes[take], SongTempo(song), kRate, before, *sound, {}, secondsPast);
        EXPECT_TRUE(made) << song.takes[take].name << " " << static_cast<int>(made.failure.kind);
        return sound;
    }

    // Every take's sound, the takes that sound mixed.
    SongSound SoundOf(const Song& song) {
        SongSound sound;
        for (size_t i = 0; i < song.takes.size(); ++i) sound.insertTake(i, Made(song, i));
        sound.mix(SoundingTakes(song));
        return sound;
    }

    // The song's text rendered, as its WAV holds it.
    std::vector<int16_t> Rendered(const Song& song) {
        std::string text;
        const SongFailure failure = SongText(song, projectPath, tables, *workspace, text);
        EXPECT_FALSE(failure) << "take " << failure.take;
        if (text.empty()) return {};
        playback::MmlScore score;
        EXPECT_EQ(texts::ErrorText(playback::ReadMml(text, score)), "");
        std::vector<int16_t> pcm;
        for (float sample : playback::RenderScore(score, SongTempo(song), kRate)) pcm.push_back(playback::Pcm16Sample(sample));
        return pcm;
    }

    test::TempFolder folder;
    std::string projectPath = folder.file("song.vxproj");
    analyser::TimbreTableCache tables;
    std::unique_ptr<Workspace> workspace = test::NewWorkspace();
};

TEST_F(SongSoundTest, TheMixOfAllTakesIsTheSongsRender) {
    const struct {
        const char* what;
        Song song;
    } songs[] = {{"five takes on the FM, the SCC and the PSG", FiveTakes()}, {"speech takes of several channels", SpeechSong()}};
    for (const auto& [what, song] : songs) {
        const SongSound sound = SoundOf(song);
        const std::vector<int16_t> rendered = Rendered(song);
        EXPECT_GT(rendered.size(), static_cast<size_t>(3 * kRate)) << what;
        EXPECT_EQ(Difference(sound.pcm(), rendered), "") << what;
    }
}

// A take's placed text alone is the song's text where it alone sounds, whatever its chip, mode or
// placement, and for a take placed nowhere its own channels.
TEST_F(SongSoundTest, ATakesPlacedTextIsTheSongsTextWithItAlone) {
    for (const Song& song : {FiveTakes(), SpeechSong()}) {
        for (size_t i = 0; i < song.takes.size(); ++i) {
            Song alone = song;
            for (size_t t = 0; t < alone.takes.size(); ++t) alone.takes[t].placement.solo = t == i;
            alone.takes[i].placement.mute = false;
            std::string placed, expected;
            ASSERT_FALSE(PlacedTakeText(OwnText(song, i), alone.takes[i], SongTempo(song), placed)) << song.takes[i].name;
            ASSERT_FALSE(SongText(alone, projectPath, tables, *workspace, expected)) << song.takes[i].name;
            EXPECT_EQ(placed, expected) << song.takes[i].name;
        }
    }
    Song song = FiveTakes();
    song.takes[0].placement.channels.clear();
    std::string placed;
    ASSERT_FALSE(PlacedTakeText(OwnText(song, 0), song.takes[0], SongTempo(song), placed));
    EXPECT_EQ(placed.substr(0, 2), "9 ");  // FM's first channel, as its text has it
}

TEST_F(SongSoundTest, MuteAndSoloAreAMixOfTheSameSounds) {
    const Song song = FiveTakes();
    SongSound sound = SoundOf(song);
    const std::vector<std::shared_ptr<const TakeSound>> made = {sound.take(0), sound.take(1), sound.take(2), sound.take(3),
                                                                sound.take(4)};
    // One after another on the same sound, as a musician clicks them while it plays.
    const struct {
        const char* what;
        std::vector<int> mute, solo;  // takes
    } rows[] = {
        {"the muted take unmuted", {}, {}},
        {"the bass soloed", {4}, {3}},
        {"the lead and the fifth soloed", {4}, {0, 2}},
        {"the later harmony alone, the song ending later than the others", {0, 2, 3, 4}, {}},
        {"every take muted", {0, 1, 2, 3, 4}, {}},
        {"a muted take soloed", {1}, {1, 3}},
        {"as it was", {4}, {}},
    };
    for (const auto& row : rows) {
        Song flagged = song;
        for (Take& take : flagged.takes) take.placement.mute = take.placement.solo = false;
        for (int t : row.mute) flagged.takes[static_cast<size_t>(t)].placement.mute = true;
        for (int t : row.solo) flagged.takes[static_cast<size_t>(t)].placement.solo = true;
        sound.mix(SoundingTakes(flagged));
        EXPECT_EQ(Difference(sound.pcm(), Rendered(flagged)), "") << row.what;
    }
    for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(sound.take(i), made[i]) << "take " << i << " rendered again";
}

TEST_F(SongSoundTest, AnEditOfOneTakeRendersOnlyItsTakeFromTheEdit) {
    const Song song = FiveTakes();
    const struct {
        const char* what;
        size_t take;
        void (*edit)(Take&);
        bool late;  // rendered again only from a second past the start
    } edits[] = {
        {"an FM note late in the song a tone up", 0, [](Take& t) { t.project.notes[t.project.notes.size() - 2].pitch += 2; }, true},
        {"a PSG note late in the song a fifth down", 3, [](Take& t) { t.project.notes[t.project.notes.size() - 2].pitch -= 7; },
         true},
        {"an SCC note in the middle shortened", 2,
         [](Take& t) {
             t.project.notes = ConvertFrames(SungAt(1.5, 3), t.project.settings, *test::NewWorkspace()).notes;
             t.project.notes[4].frames /= 2;
         },
         true},
        {"the PSG take a semitone up", 3, [](Take& t) { t.placement.transpose = 1; }, false},
        {"the lead later, the song longer", 0, [](Take& t) { t.placement.offset = 200; }, false},
    };
    int leftForLater = 0;  // edits whose sound came in two parts
    for (const auto& e : edits) {
        SongSound sound = SoundOf(song);
        std::vector<std::shared_ptr<const TakeSound>> others;
        for (size_t i = 0; i < sound.size(); ++i) others.push_back(sound.take(i));
        const std::vector<bool> sounding = SoundingTakes(song);
        Song edited = song;
        e.edit(edited.takes[e.take]);
        const std::shared_ptr<const TakeSound> before = sound.take(e.take);
        // Handed over a second past the edit, as the window hears it at once; the rest after.
        std::shared_ptr<const TakeSound> after = Made(edited, e.take, before.get(), 1);
        EXPECT_EQ(after->base, before->serial) << e.what;
        SampleRange changed = sound.setTake(e.take, after);
        sound.mix(sounding, changed);
        if (after->stale()) {
            ++leftForLater;
            auto rest = std::make_shared<TakeSound>();
            ASSERT_TRUE(FinishTakeSound(*after, *rest)) << e.what;
            const SampleRange more = sound.setTake(e.take, rest);
            sound.mix(sounding, more);
            changed.end = std::max(changed.end, more.end);
        }
        EXPECT_EQ(Difference(sound.pcm(), Rendered(edited)), "") << e.what;
        // The others are as they were, and the edited take's sound is its whole render.
        for (size_t i = 0; i < song.takes.size(); ++i) {
            if (i != e.take) {
                EXPECT_EQ(sound.take(i), others[i]) << e.what << ": take " << i << " rendered again";
            }
        }
        const std::shared_ptr<const TakeSound> whole = Made(edited, e.take);
        EXPECT_TRUE(sound.take(e.take)->kept.channelSamples == whole->kept.channelSamples) << e.what;
        if (e.late) {
            EXPECT_GT(changed.first, kRate) << e.what << ": rendered from " << changed.first;
        }
    }
    EXPECT_GT(leftForLater, 0) << "no edit was handed over before its rest was rendered";
}

TEST_F(SongSoundTest, TakesRemovedMovedAndPutBackKeepTheOthersSounds) {
    Song song = FiveTakes();
    song.takes[4].placement.mute = false;
    SongSound sound = SoundOf(song);
    std::vector<std::shared_ptr<const TakeSound>> made;
    for (size_t i = 0; i < sound.size(); ++i) made.push_back(sound.take(i));

    // The fifth taken out.
    sound.mix(SoundingTakes(song), sound.removeTake(2));
    Song without = song;
    without.takes.erase(without.takes.begin() + 2);
    EXPECT_EQ(Difference(sound.pcm(), Rendered(without)), "") << "removed";
    // The bass moved first: its channel added first.
    const SampleRange reordered = sound.moveTake(2, 0);
    Song moved = without;
    std::rotate(moved.takes.begin(), moved.takes.begin() + 2, moved.takes.begin() + 3);
    sound.mix(SoundingTakes(moved), reordered);
    EXPECT_EQ(Difference(sound.pcm(), Rendered(moved)), "") << "moved";
    // The fifth put back last, its sound as it was.
    const SampleRange back = sound.insertTake(sound.size(), made[2]);
    moved.takes.push_back(song.takes[2]);
    sound.mix(SoundingTakes(moved), back);
    EXPECT_EQ(Difference(sound.pcm(), Rendered(moved)), "") << "put back";

    const std::vector<std::shared_ptr<const TakeSound>> now = {sound.take(0), sound.take(1), sound.take(2), sound.take(3),
                                                               sound.take(4)};
    EXPECT_EQ(now, (std::vector<std::shared_ptr<const TakeSound>>{made[3], made[0], made[1], made[4], made[2]}));
}

}  // namespace
}  // namespace voxtrope::studio
