// Note mode on sung phrases with known notes: the notes found in the analyser's frames against the
// notes sung, beside the frame-by-frame text's notes; and the note-mode text, played, against the
// sung pitch.
#include <gtest/gtest.h>

#include <cstdio>

#include "audio_input.h"
#include "error_printing.h"
#include "fm_voice.h"
#include "frame_analysis.h"
#include "note_conversion.h"
#include "note_scoring.h"
#include "renderer.h"
#include "mml_reader.h"
#include "test_support.h"
#include "synthetic_voice.h"

namespace voxtrope {
namespace {

using analyser::kAnalysisRate;

// Keeps the synthetic recording, which knows its true notes and pitch, together with the frames
// the analyser made of it, so that both tests can compare the two.
struct Sung {
    test::SungRecording recording;
    std::vector<FrameRecord> records;
};

// Sings a phrase, analyses it and passes the track through the frame file's encoding and back, so
// the note code gets the values a file would hold. The seed selects the phrase.
Sung SingAndAnalyse(test::VoiceType type, double seconds, unsigned seed) {
    Sung sung;
    sung.recording = test::SingPhrases(type, seconds, kAnalysisRate, seed);
    analyser::Recording recording;
    const std::vector<float>& samples = sung.recording.samples;
    // The checks here are EXPECT because GoogleTest's ASSERT macros need a function that returns
    // void; after a failure the function therefore carries on.
    EXPECT_EQ(analyser::PrepareRecording(samples.data(), static_cast<int64_t>(samples.size()), 1, kAnalysisRate, {},
                                         recording),
              analyser::AnalysisError{});
    analyser::AnalysisOptions options;
    // With fitting off, every frame is analysed with the one fixed timbre word, which leaves the
    // pitch track as the thing under test.
    options.fitTimbre = false;
    options.fixedWord = fm::PackWord({1, 40, 0});  // a mellow voice: the carrier's own pitch leads
    analyser::FrameTrack track;
    EXPECT_EQ(analyser::AnalyseRecording(recording, options, nullptr, track), analyser::AnalysisError{});
    sung.records = DecodeFrames(analyser::EncodeFrameFile(track));
    return sung;
}

std::vector<test::ScoredNote> Truth(const test::SungRecording& recording) {
    std::vector<test::ScoredNote> notes;
    // Onsets and offsets stay in seconds; only the pitch moves down an octave, 69 - 12 = 57, to
    // the scale the note frames use.
    for (const auto& n : recording.notes) notes.push_back({n.onset, n.offset, n.note - 12.0});  // MIDI → 57 = A4
    return notes;
}

// The notes the frame-by-frame text writes: a run of frames at one rounded semitone.
std::vector<test::ScoredNote> FrameByFrameNotes(const std::vector<NoteFrame>& frames) {
    std::vector<test::ScoredNote> notes;
    for (size_t t = 0; t < frames.size();) {
        if (!frames[t].voiced) {
            ++t;
            continue;
        }
        // A run ends at an unvoiced frame or when the rounded semitone changes, so a vibrato from
        // 57.4 to 57.6 already splits one sung note into 57 and 58.
        const long note = std::lround(frames[t].pitch);
        size_t end = t + 1;
        while (end < frames.size() && frames[end].voiced && std::lround(frames[end].pitch) == note) ++end;
        // The end is the frame after the last, at 60 frames a second: frames 30 to 59 become 0.5 s
        // to 1.0 s.
        notes.push_back({t / 60.0, end / 60.0, static_cast<double>(note)});
        t = end;
    }
    return notes;
}

TEST(NoteMode, FindsTheSungNotes) {
    test::NoteScore onsets, offsets, before;
    for (const auto type : {test::VoiceType::Bass, test::VoiceType::Alto, test::VoiceType::Soprano}) {
        for (unsigned seed : {1u, 2u}) {
            const Sung sung = SingAndAnalyse(type, 40, seed);
            const std::vector<NoteFrame> frames = NoteFramesOf(sung.records);
            std::vector<test::ScoredNote> found;
            for (const SungNote& n : SegmentNotes(frames)) {
                // The pitch is rounded to the semitone, as in the frame-by-frame list, so both
                // lists are scored on the same footing.
                found.push_back({n.first / 60.0, (n.first + n.frames) / 60.0, std::round(n.pitch)});
            }
            const auto truth = Truth(sung.recording);
            // Adds up counts, not scores, so the final figures are pooled over all six recordings
            // and one with more notes weighs more.
            auto add = [](test::NoteScore& into, const test::NoteScore& s) {
                into.matched += s.matched;
                into.truth += s.truth;
                into.estimated += s.estimated;
            };
            const test::NoteScore here = test::ScoreNotes(truth, found, false);
            add(onsets, here);
            add(offsets, test::ScoreNotes(truth, found, true));
            // Scored without offsets, like the onset figure it is printed beside; it serves as a
            // comparison and no bound is set on it.
            add(before, test::ScoreNotes(truth, FrameByFrameNotes(frames), false));
        }
    }
    std::printf("note F: onsets %.1f (P %.1f R %.1f), with offsets %.1f; frame by frame %.1f (P %.1f R %.1f)\n",
                100 * onsets.f(), 100 * onsets.precision(), 100 * onsets.recall(), 100 * offsets.f(), 100 * before.f(),
                100 * before.precision(), 100 * before.recall());
    // Measured 99.3 and 99.3; the goals are 95 and 92. The frame-by-frame text's notes score about 32.
    EXPECT_GE(onsets.f(), 0.95);
    EXPECT_GE(offsets.f(), 0.92);
}

// The note-mode text with detune, rendered and analysed again, against the pitch that was sung.
TEST(NoteMode, PlayedBackItSingsTheRecording) {
    // Each count is a subset of the one before: sung frames, those that also sound in the
    // rendering, and those of them at the right pitch.
    int voiced = 0, both = 0, within = 0;
    for (const auto type : {test::VoiceType::Bass, test::VoiceType::Alto, test::VoiceType::Soprano}) {
        const Sung sung = SingAndAnalyse(type, 20, 3);
        const test::TempFolder folder;
        test::WriteBytes(folder.file("voice.bin"), EncodeFrames(sung.records));
        // The conversion reads the frame file and leaves its text beside it as voice.txt, which
        // the reader opens next; an empty error string means success.
        ASSERT_EQ(test::ConvertFrameFileToNotes(folder.file("voice.bin"), SoundSource::Fm, true, "120"), "");
        playback::MmlScore score;
        ASSERT_EQ(texts::ErrorText(playback::ReadMml(test::ReadText(folder.file("voice.txt")), score)), "");
        ASSERT_EQ(score.tempo, 120);

        analyser::Recording rendered;
        const std::vector<float> samples = playback::RenderScore(score, score.tempo, kAnalysisRate);
        // The rendering goes through the same preparation and analysis as the singing did, at the
        // same sample rate, so its frames line up with the recording's time.
        ASSERT_EQ(analyser::PrepareRecording(samples.data(), static_cast<int64_t>(samples.size()), 1, kAnalysisRate,
                                             {}, rendered),
                  analyser::AnalysisError{});
        analyser::AnalysisOptions options;
        options.fitTimbre = false;
        analyser::FrameTrack track;
        ASSERT_EQ(analyser::AnalyseRecording(rendered, options, nullptr, track), analyser::AnalysisError{});
        for (size_t f = 0; f < track.f0.size(); ++f) {
            // The true pitch is taken at the middle of the frame: frame 0 is compared at 1/120 s.
            const double sungPitch = sung.recording.pitchAt((f + 0.5) / 60.0);
            // Frames where nothing is sung are left out before any counting, so the test judges
            // only the sung part.
            if (sungPitch <= 0) continue;
            ++voiced;
            if (track.f0[f] <= 0) continue;
            ++both;
            // 1200 cents make an octave, so against a sung 440 Hz anything from about 427.5 to
            // 452.9 Hz counts.
            if (std::abs(1200 * std::log2(track.f0[f] / sungPitch)) <= 50) ++within;
        }
    }
    std::printf("sung frames %d, rendered voiced %d, within 50 cents %d (%.1f %%)\n", voiced, both, within,
                100.0 * within / std::max(1, both));
    // Measured: 99.1 % of the sung frames sound, 100.0 % of those within 50 cents.
    EXPECT_GE(both, 0.9 * voiced);
    // Measured against the frames that sound, not all sung ones, so a missing frame counts against
    // the bound above and a wrong pitch against this one.
    EXPECT_GE(within, 0.95 * both);
}

}  // namespace
}  // namespace voxtrope
