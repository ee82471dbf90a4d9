// The MESSAGES sections of the command-line programs' man pages (cli/man) against the message
// tables: every text a program can print after "FILE: " is listed on its page, walked from the
// error values themselves, so a value or a text added to a table without its line on the page
// fails here rather than drifting.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "error_texts.h"
#include "messages.h"

namespace voxtrope {
namespace {

using analyser::AnalysisError;
using analyser::AnalysisProblem;
using playback::PlaybackError;
using playback::PlaybackProblem;

// A program's page as its man page is made: its own sections and the shared ones, with roff's
// "\-" read as the "-" it prints.
std::string Page(const std::string& program) {
    std::string page;
    for (const std::string& name : {program, std::string("exit_status"), std::string("environment")}) {
        std::ifstream file(std::string(VOXTROPE_MAN_DIR) + "/" + name + ".h2m");
        EXPECT_TRUE(file) << name;
        std::ostringstream text;
        text << file.rdbuf();
        page += text.str();
    }
    for (size_t at = page.find("\\-"); at != std::string::npos; at = page.find("\\-", at)) page.erase(at, 1);
    return page;
}

// The texts of every value of an enum from its first error to its last but those left out.
template <typename Enum, typename Text>
void AddEvery(std::vector<std::string>& texts, Enum last, Text text, std::vector<Enum> leftOut = {}) {
    for (int value = 1; value <= static_cast<int>(last); ++value) {
        const auto e = static_cast<Enum>(value);
        if (std::find(leftOut.begin(), leftOut.end(), e) == leftOut.end()) texts.push_back(text(e));
    }
}

std::string FileText(FileError e) { return std::string(ErrorText(e)); }

TEST(ManPages, EveryMessageAProgramPrintsIsListed) {
    std::vector<std::string> cli = {
        messages::kTempoRange, messages::kMeasuredTempo, messages::kVolumeRange, messages::kCorrectionRange,
        messages::kNotBinFile, messages::kNoData, messages::kTooMuchData,
        std::string(messages::kWrongUnitBefore) + "60" + messages::kWrongUnitAfter};
    AddEvery(cli, kLastFileError, FileText);
    AddEvery(cli, speech::kLastSpeechFileFault, [](speech::SpeechFileFault f) { return texts::ErrorText(f); });
    // The frame file's and the save's failures are the file's own texts, listed above; the speech
    // file's failure to open or read is shown with a missing one.
    AddEvery(cli, kLastSpeechProblem, [](SpeechProblem p) {
        SpeechError e;
        e.problem = p;
        e.file = FileError::NotFound;
        e.fault = speech::SpeechFileFault::NotSpeechFile;
        return texts::ErrorText(e);
    });

    std::vector<std::string> analyse = {texts::OutputOfEarlierText("FILE", "AUDIO"),
                                        texts::SpeechFileIsFrameFileText("SPEECH", "FRAMES"), texts::kNoVoicedFrame};
    // libsndfile reads a recording of any length; the program never asks to stop.
    AddEvery(analyse, kLastFileError, FileText, {FileError::TooLarge});
    AddEvery(analyse, analyser::kLastAnalysisProblem, [](AnalysisProblem p) { return texts::ErrorText(AnalysisError(p)); },
             {AnalysisProblem::File, AnalysisProblem::Cancelled});

    std::vector<std::string> render = {messages::kTempoRange};
    AddEvery(render, kLastFileError, FileText);
    // The reader's detail follows its place (its words are the error texts' own); the VGM refusals
    // are listed for two PSG channels with noise, SCC channels 7 and 8, and two FM timbres.
    AddEvery(render, playback::kLastPlaybackProblem, [](PlaybackProblem p) { return texts::ErrorText(PlaybackError(p)); },
             {PlaybackProblem::File, PlaybackProblem::VgmOneChannelPerChip, PlaybackProblem::VgmUserInstrument});
    for (const auto& [first, second, chip, problem] :
         {std::tuple('1', '2', SoundSource::Psg, PlaybackProblem::VgmOneChannelPerChip),
          std::tuple('7', '8', SoundSource::Scc, PlaybackProblem::VgmOneChannelPerChip),
          std::tuple('9', 'a', SoundSource::Fm, PlaybackProblem::VgmUserInstrument)}) {
        PlaybackError vgm(problem);
        vgm.letters[0] = first;
        vgm.letters[1] = second;
        vgm.chip = chip;
        render.push_back(texts::ErrorText(vgm));
    }

    const struct {
        const char* program;
        const std::vector<std::string>& messages;
    } programs[] = {{"voxtrope-cli", cli}, {"voxtrope-analyse", analyse}, {"voxtrope-render", render}};
    for (const auto& p : programs) {
        const std::string page = Page(p.program);
        const size_t section = page.find("[MESSAGES]");
        ASSERT_NE(section, std::string::npos) << p.program;
        EXPECT_NE(page.find(std::string(messages::kReportNotWritten), section), std::string::npos) << p.program;
        for (const std::string& message : p.messages) {
            EXPECT_NE(page.find(message, section), std::string::npos) << p.program << "(1) does not list: " << message;
        }
    }
}

}  // namespace
}  // namespace voxtrope
