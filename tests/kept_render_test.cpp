// An edited score rendered again in part (playback/kept_render) against the same score rendered
// whole: equal sample for sample on each chip, for edits at the start, in the middle, at the end
// and in a row, and rendering in part where the chip allows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "error_printing.h"
#include "kept_render.h"
#include "mml_reader.h"
#include "renderer.h"
#include "wav_writer.h"

namespace voxtrope::playback {
namespace {

constexpr int kRate = 44100;
constexpr int kTempo = 120;  // 48 MML ticks: half a second, 30 player ticks

// The MML ticks `body` (notes and rests, each length written %N) lasts.
int TotalOf(const std::string& body) {
    int total = 0;
    for (size_t at = body.find('%'); at != std::string::npos; at = body.find('%', at + 1)) total += std::stoi(body.substr(at + 1));
    return total;
}

// A one-channel text of the chip playing `body`.
MmlScore Score(SoundSource chip, const std::string& body) {
    const int total = TotalOf(body);
    const std::string header = chip == SoundSource::Fm ? "9 @15Q0L%2\n\n9 " : chip == SoundSource::Psg ? "1 L%2\n\n1 " : "4 @00L%2\n\n4 ";
    const std::string text = header + "y0,33y2,63y3,0V15" + body + "\n  ;TOTAL R%" + std::to_string(total) + "\n";
    MmlScore score;
    EXPECT_EQ(texts::ErrorText(ReadMml(text, score)), "") << text;
    return score;
}

std::vector<int16_t> WholeRender(const MmlScore& score) {
    std::vector<int16_t> pcm;
    for (float sample : RenderScore(score, kTempo, kRate)) pcm.push_back(Pcm16Sample(sample));
    return pcm;
}

// Eight seconds: notes apart, notes held on into the next (legato) and a long rest.
const char kSong[] =
    "O4C%48R%12O4E%36O4G%48O5C%48R%48O4A%24O4B%24O5C%48R%24O4G%72O4E%48R%96O4C%48O4D%48O4E%96";

struct Edit {
    const char* what;
    const char* body;  // the song edited
};

const Edit kEdits[] = {
    // A note moved in the middle: on FM rendered again only up to the next note keyed on anew.
    {"middle note a semitone up", "O4C%48R%12O4E%36O4G%48O5C+%48R%48O4A%24O4B%24O5C%48R%24O4G%72O4E%48R%96O4C%48O4D%48O4E%96"},
    {"the first note changed", "O4D%48R%12O4E%36O4G%48O5C%48R%48O4A%24O4B%24O5C%48R%24O4G%72O4E%48R%96O4C%48O4D%48O4E%96"},
    {"a held note turned into a rest", "O4C%48R%12O4E%36O4G%48O5C%48R%48O4A%24R%24O5C%48R%24O4G%72O4E%48R%96O4C%48O4D%48O4E%96"},
    {"a note lengthened over the rest after it", "O4C%48R%12O4E%36O4G%48O5C%96O4A%24O4B%24O5C%48R%24O4G%72O4E%48R%96O4C%48O4D%48O4E%96"},
    {"the last note changed", "O4C%48R%12O4E%36O4G%48O5C%48R%48O4A%24O4B%24O5C%48R%24O4G%72O4E%48R%96O4C%48O4D%48O4F%96"},
    {"the song made longer", "O4C%48R%12O4E%36O4G%48O5C%48R%48O4A%24O4B%24O5C%48R%24O4G%72O4E%48R%96O4C%48O4D%48O4E%96O4G%96"},
    {"the song made shorter", "O4C%48R%12O4E%36O4G%48O5C%48R%48O4A%24O4B%24O5C%48R%24O4G%72"},
    {"nothing changed", kSong},
};

TEST(KeptRender, AnEditRenderedInPartEqualsTheWholeRender) {
    for (SoundSource chip : {SoundSource::Fm, SoundSource::Psg, SoundSource::Scc}) {
        KeptRender kept;
        ASSERT_TRUE(RenderKept(Score(chip, kSong), kTempo, kRate, kept));
        ASSERT_EQ(kept.pcm, WholeRender(Score(chip, kSong)));
        for (const Edit& edit : kEdits) {
            const MmlScore edited = Score(chip, edit.body);
            KeptRender out;
            RenderedAgain again;
            ASSERT_TRUE(RenderEdited(edited, kept, out, again)) << edit.what;
            const std::vector<int16_t> whole = WholeRender(edited);
            ASSERT_EQ(out.pcm.size(), whole.size()) << edit.what << " chip " << static_cast<int>(chip);
            // Sample for sample; the first difference is named when there is one.
            size_t differs = 0;
            while (differs < whole.size() && out.pcm[differs] == whole[differs]) ++differs;
            EXPECT_EQ(differs, whole.size()) << edit.what << " chip " << static_cast<int>(chip);
        }
    }
}

TEST(KeptRender, OnTheFmChipAnEditInTheMiddleRendersAFewSeconds) {
    // The fifth note (1.5-2.0 s) moved: rendered from second 1 until second 3, the first after
    // the note keyed on anew past the rest (at 2.5 s), not to the end at 8 s.
    KeptRender kept;
    ASSERT_TRUE(RenderKept(Score(SoundSource::Fm, kSong), kTempo, kRate, kept));
    KeptRender out;
    RenderedAgain again;
    ASSERT_TRUE(RenderEdited(Score(SoundSource::Fm, kEdits[0].body), kept, out, again));
    EXPECT_EQ(again.first, 60);
    EXPECT_EQ(again.end, 180);
}

TEST(KeptRender, EditsInARowEqualTheWholeRenderOfTheLast) {
    // Each edit starts from the render the one before left.
    for (SoundSource chip : {SoundSource::Fm, SoundSource::Scc}) {
        KeptRender kept;
        ASSERT_TRUE(RenderKept(Score(chip, kSong), kTempo, kRate, kept));
        for (const Edit& edit : kEdits) {
            KeptRender out;
            RenderedAgain again;
            ASSERT_TRUE(RenderEdited(Score(chip, edit.body), kept, out, again));
            kept = std::move(out);
        }
        EXPECT_EQ(kept.pcm, WholeRender(Score(chip, kSong)));
    }
}

TEST(KeptRender, AnotherChipIsRenderedWhole) {
    KeptRender kept;
    ASSERT_TRUE(RenderKept(Score(SoundSource::Fm, kSong), kTempo, kRate, kept));
    const MmlScore psg = Score(SoundSource::Psg, kSong);
    KeptRender out;
    RenderedAgain again;
    ASSERT_TRUE(RenderEdited(psg, kept, out, again));
    EXPECT_EQ(again.first, 0);
    EXPECT_EQ(out.pcm, WholeRender(psg));
}

TEST(KeptRender, AStoppedRenderLeavesTheKeptOne) {
    KeptRender kept;
    ASSERT_TRUE(RenderKept(Score(SoundSource::Fm, kSong), kTempo, kRate, kept));
    const std::vector<int16_t> before = kept.pcm;
    KeptRender out;
    RenderedAgain again;
    EXPECT_FALSE(RenderEdited(Score(SoundSource::Fm, kEdits[1].body), kept, out, again,
                              [](double) { return false; }));
    EXPECT_TRUE(out.pcm.empty());
    EXPECT_EQ(kept.pcm, before);
}

// An edit rendered only a second past its last change, the rest left standing in from the kept
// render: what was rendered is the edited song's, the rest is rendered by the next call (an edit
// on top, or none), and the end is the whole render of the last edit sample for sample.
TEST(KeptRender, AnEditLeftForLaterIsFinishedByTheNextRender) {
    auto firstDifference = [](const std::vector<int16_t>& a, const std::vector<int16_t>& b, size_t end) {
        size_t at = 0;
        while (at < end && at < a.size() && at < b.size() && a[at] == b[at]) ++at;
        return at;
    };
    for (SoundSource chip : {SoundSource::Fm, SoundSource::Psg, SoundSource::Scc}) {
        KeptRender original;
        ASSERT_TRUE(RenderKept(Score(chip, kSong), kTempo, kRate, original));
        KeptRender chained;  // every edit on top of the one before, each left for later
        ASSERT_TRUE(RenderKept(Score(chip, kSong), kTempo, kRate, chained));
        for (const Edit& edit : kEdits) {
            const std::string name = std::string(edit.what) + " chip " + std::to_string(static_cast<int>(chip));
            const MmlScore edited = Score(chip, edit.body);
            const std::vector<int16_t> whole = WholeRender(edited);
            KeptRender part, rest;
            RenderedAgain again, againRest;
            ASSERT_TRUE(RenderEdited(edited, original, part, again, {}, 1)) << name;
            ASSERT_EQ(part.pcm.size(), whole.size()) << name;
            const auto rendered = static_cast<size_t>(TickStartSample(part.staleFrom >= 0 ? part.staleFrom : again.end, kRate));
            EXPECT_EQ(firstDifference(part.pcm, whole, rendered), rendered) << name;
            if (part.staleFrom >= 0) {
                EXPECT_EQ(again.end, part.staleFrom) << name;
            }
            ASSERT_TRUE(RenderEdited(edited, part, rest, againRest)) << name;
            EXPECT_EQ(rest.staleFrom, -1) << name;
            EXPECT_EQ(firstDifference(rest.pcm, whole, whole.size()), whole.size()) << name;
            EXPECT_EQ(rest.pcm.size(), whole.size()) << name;

            KeptRender next;
            ASSERT_TRUE(RenderEdited(edited, chained, next, again, {}, 1)) << name;
            chained = std::move(next);
        }
        // The PSG's and SCC's oscillators never come back after the first note moved: those
        // edits were left for later.
        KeptRender last;
        RenderedAgain again;
        ASSERT_TRUE(RenderEdited(Score(chip, kSong), chained, last, again));
        EXPECT_EQ(last.pcm, WholeRender(Score(chip, kSong))) << static_cast<int>(chip);
    }
    KeptRender kept, out;
    RenderedAgain again;
    ASSERT_TRUE(RenderKept(Score(SoundSource::Scc, kSong), kTempo, kRate, kept));
    ASSERT_TRUE(RenderEdited(Score(SoundSource::Scc, kEdits[1].body), kept, out, again, {}, 1));
    EXPECT_EQ(again.first, 0);
    EXPECT_EQ(out.staleFrom, 120);  // the change in second 0, one more second, then left
}

}  // namespace
}  // namespace voxtrope::playback
