// The project file, the studio's and a song's: everything it holds reads back as it was written, a
// hand-edited file with a fault is refused with the fault and its line (and the project read before
// stays as it was), a song's takes keep the chips' limits, and the source is kept relative to the
// project.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "studio_project.h"

namespace voxtrope::studio {
namespace {

// A version 1 project whose written text the fault cases cut up by exact words such as "tempo 133"
// and "note 80 2 60 -1", so a value changed here must be changed there too. The notes are in time
// order and apart, in frames from start to end: 6 to 26, 30 to 70 and 80 to 82.
Project Edited() {
    Project project;
    project.source = "takes/lead voice.wav";
    StudioSettings& s = project.settings;
    s.chip = SoundSource::Scc;
    s.tempo = 133;
    s.volumePercent = 85;
    s.startCorrection = 12;
    s.detune = true;
    s.mode = ConversionMode::Notes;
    // The bank and the speech channels belong to speech mode, yet are set here under Notes: the
    // file has to keep the settings of a mode that is not in use.
    s.bank = 64;
    s.speechChannels = 2;
    s.sectionFrom = 1.25;
    // A third has no finite decimal form, so this only compares equal after reading if the number
    // is written with enough digits to give back the same double. The pitch of the first note
    // tests the same.
    s.sectionTo = 61.0 / 3;
    s.lowestHz = 70.5;
    s.highestHz = 880;
    s.fitTimbre = false;
    s.fixedWord = 0x1234;
    SungNote found(6, 20, 54.823456789012345);
    found.loudness = 31000.25;
    // The one note with a written sound: the file holds chip, name and volume as "sound scc 56
    // 13", on the note's own line.
    SungNote read(30, 40, 56.1);
    read.sound.written = true;
    read.sound.source = SoundSource::Scc;
    read.sound.name = 56;
    read.sound.volume = 13;
    read.sound.registers[0] = 33;
    read.sound.registers[1] = 15;
    read.sound.registers[2] = 21;
    // Each piece is a frame counted from the note's start and a detune. The note lasts 40 frames,
    // so 39 is the last frame a piece may have; the fault cases move it to 40 to be refused.
    read.sound.pieces = {{0, -3}, {12, 5}, {39, 0}};
    // Without loudness or sound of its own, this note is written as "note 80 2 60 -1", so the
    // defaults of a note are read back as well.
    SungNote plain(80, 2, 60);
    project.notes = {found, read, plain};
    return project;
}

// Compares two projects field by field, with doubles exactly equal rather than near. A failed
// ASSERT leaves only this function, not the test that called it.
void ExpectSame(const Project& a, const Project& b) {
    EXPECT_EQ(a.source, b.source);
    EXPECT_EQ(a.settings, b.settings);
    // The sizes must agree before the loop indexes both lists; otherwise a missing note would be
    // read past the end.
    ASSERT_EQ(a.notes.size(), b.notes.size());
    for (size_t i = 0; i < a.notes.size(); ++i) {
        const SungNote &x = a.notes[i], &y = b.notes[i];
        EXPECT_TRUE(x == y) << "note " << i;
        // Loudness and sound are compared one by one besides the notes' own ==, so that a failure
        // names the field that was lost.
        EXPECT_EQ(x.loudness, y.loudness) << "note " << i;
        EXPECT_EQ(x.sound.written, y.sound.written) << "note " << i;
        EXPECT_EQ(x.sound.source, y.sound.source) << "note " << i;
        EXPECT_EQ(x.sound.name, y.sound.name) << "note " << i;
        EXPECT_EQ(x.sound.volume, y.sound.volume) << "note " << i;
        for (int r = 0; r < 3; ++r) EXPECT_EQ(x.sound.registers[r], y.sound.registers[r]) << "note " << i;
        ASSERT_EQ(x.sound.pieces.size(), y.sound.pieces.size()) << "note " << i;
        for (size_t p = 0; p < x.sound.pieces.size(); ++p) {
            EXPECT_EQ(x.sound.pieces[p].frame, y.sound.pieces[p].frame);
            EXPECT_EQ(x.sound.pieces[p].detune, y.sound.pieces[p].detune);
        }
    }
}

// Each project is written, read and written again. The third case would break a writer that put
// names down raw: the line break would end the source line early, and the backslash must not be
// taken for the start of an escape.
TEST(ProjectFile, EverythingReadsBackAsItWasWritten) {
    struct Case {
        const char* what;
        Project project;
    } cases[] = {
        {"every setting away from its default, notes found, read back and detuned", Edited()},
        {"the defaults and no edits", Project{"voice.wav", {}, {}}},
        {"a source named in bytes that are no UTF-8, with a backslash and a line break",
         Project{std::string("a\\b\nc \xff\xfe.wav"), {}, {}}},
    };
    for (Case& c : cases) {
        const std::string text = WriteProject(c.project);
        Project read;
        const ProjectReading reading = ReadProject(text, read);
        ASSERT_EQ(reading.fault, ProjectFault::None) << c.what << ", line " << reading.line << ":\n" << text;
        ExpectSame(read, c.project);
        // Writing the read project must give the same bytes, so that opening and saving a file
        // changes nothing in it.
        EXPECT_EQ(WriteProject(read), text) << c.what;
    }
}

TEST(ProjectFile, AHandEditedFaultIsNamedWithItsLine) {
    // The text has 16 lines, with tempo on 5, volume on 6, bank on 9, section on 11, pitch-range
    // on 12 and the notes on 14 to 16. A line added to the format moves the numbers expected
    // below.
    const std::string good = WriteProject(Edited());
    // Changes the first place where the words occur. If they are not there, find gives npos and
    // replace throws, so a case cannot quietly test the unchanged text.
    auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // Limits are tried just past their edge where they have one: a note at 17999 lasting 2 frames
    // ends at 18001, while five minutes at 60 frames a second are 18000. A note at 45 starts
    // inside the one that runs from 30 to 70.
    const struct Case {
        const char* what;
        std::string text;
        ProjectFault fault;
        int line;
        // The first word of the faulty line, or of the line that is missing; empty where the file
        // as a whole is refused.
        std::string key;
    } cases[] = {
        {"an empty file", "", ProjectFault::NotAProject, 0, ""},
        {"another file", "9 @15Q0L%21\r\n", ProjectFault::NotAProject, 1, ""},
        {"a later version", replaced("voxtrope-project 1", "voxtrope-project 3"), ProjectFault::NewerVersion, 1, ""},
        {"a line it does not know", replaced("bank 64\n", "bank 64\nreverb 3\n"), ProjectFault::UnknownLine, 10, "reverb"},
        {"a tempo out of range", replaced("tempo 133", "tempo 500"), ProjectFault::BadValue, 5, "tempo"},
        {"a volume that is no number", replaced("volume 85", "volume loud"), ProjectFault::BadValue, 6, "volume"},
        {"a bank speech mode does not offer", replaced("bank 64", "bank 50"), ProjectFault::BadValue, 9, "bank"},
        {"a pitch range upside down", replaced("pitch-range 70.5 880", "pitch-range 880 70.5"), ProjectFault::BadValue, 12,
         "pitch-range"},
        {"a section ending before it starts", replaced("section 1.25", "section 30"), ProjectFault::BadValue, 11, "section"},
        {"the tempo twice", replaced("volume 85\n", "volume 85\ntempo 120\n"), ProjectFault::Repeated, 7, "tempo"},
        {"no source", replaced("source takes/lead voice.wav\n", ""), ProjectFault::NoSource, 0, "source"},
        {"a note without its pitch", replaced("note 80 2 60 -1", "note 80 2"), ProjectFault::BadValue, 16, "note"},
        {"a note before the one ahead of it ends", replaced("note 80 2", "note 45 2"), ProjectFault::NotesOverlap, 16, "note"},
        {"a note past five minutes", replaced("note 80 2", "note 17999 2"), ProjectFault::NotesOverlap, 16, "note"},
        {"fine pitch past the note's end", replaced("39:0", "40:0"), ProjectFault::BadValue, 15, "note"},
        {"a V above 15", replaced("sound scc 56 13", "sound scc 56 16"), ProjectFault::BadValue, 15, "note"},
    };
    for (const Case& c : cases) {
        Project project = Edited();
        // A name that is in none of the texts: a reader that filled in the project as it went
        // would replace it before reaching most of the faults.
        project.source = "kept.wav";
        const ProjectReading reading = ReadProject(c.text, project);
        EXPECT_EQ(reading.fault, c.fault) << c.what << ":\n" << c.text;
        EXPECT_EQ(reading.line, c.line) << c.what;
        EXPECT_EQ(reading.what, c.key) << c.what;
        EXPECT_EQ(project.source, "kept.wav") << c.what << ": a refused file leaves the project as it was";
    }
    // Comments, blank lines and Windows line ends are read past.
    Project read;
    std::string crlf;
    // Each line break gets a carriage return ahead of it, the blank line and the comment line
    // included, so one text tests all three at once.
    for (char ch : replaced("mode notes\n", "# a take for the chorus\n\nmode notes\n")) {
        if (ch == '\n') crlf += '\r';
        crlf += ch;
    }
    EXPECT_EQ(ReadProject(crlf, read).fault, ProjectFault::None);
    ExpectSame(read, Edited());
}

// A song of four takes on all three chips: a sung lead on FM, a harmony on the SCC, a bass on the
// PSG and a spoken line on the SCC with the PSG's noise.
Song FourTakes() {
    Song song;
    // Adds a take with the settings that matter to the chips' limits and leaves the rest at their
    // defaults. The reference returned points into the vector of takes, so it may only be used
    // until the next call, which can move them.
    const auto take = [&song](const char* name, const char* source, ConversionMode mode, SoundSource chip,
                              const char* channels) -> Take& {
        Take& t = song.takes.emplace_back();
        t.name = name;
        t.project.source = source;
        t.project.settings.mode = mode;
        t.project.settings.chip = chip;
        t.placement.channels = channels;
        return t;
    };
    take("lead", "lead.bin", ConversionMode::Notes, SoundSource::Fm, "9").project.notes = Edited().notes;
    Take& harmony = take("harmony in thirds", "harmony.bin", ConversionMode::Frames, SoundSource::Scc, "5");
    // In order: channels, transpose, offset, volume scale, mute and solo. None but mute is at a
    // value a reader could supply by default unnoticed, and the written lines are checked word for
    // word.
    harmony.placement = {"5", -12, 30, 80, false, true};
    take("bass", "takes/bass.wav", ConversionMode::Notes, SoundSource::Psg, "2").placement.mute = true;
    // Channels are letters here and chip numbers in the file: "461" is written as "scc 1 scc 3 psg
    // 1". The bass sits on PSG 2 because this take already needs PSG 1.
    take("words", "words.bin", ConversionMode::Speech, SoundSource::Scc, "461");
    return song;
}

// The line of `text` that holds `needle`, from 1.
int LineOf(const std::string& text, const std::string& needle) {
    const size_t at = text.find(needle);
    return at == std::string::npos ? -1 : 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

TEST(SongFile, ASongReadsBackAsWrittenAndOneTakeIsTheStudiosProject) {
    // One take, unnamed and placed as alone: today's version 1, byte for byte.
    Song one;
    one.takes.push_back({"", Edited(), {}, 0});
    EXPECT_EQ(WriteSong(one), WriteProject(Edited()));
    Song readOne;
    ASSERT_EQ(ReadSong(WriteProject(Edited()), readOne).fault, ProjectFault::None);
    ASSERT_EQ(readOne.takes.size(), 1u);
    ExpectSame(readOne.takes[0].project, Edited());

    const Song song = FourTakes();
    const std::string text = WriteSong(song);
    // 29 characters are the two first lines with their breaks, 19 and 10: a song starts with
    // version 2 and goes straight on to its first take.
    EXPECT_EQ(text.substr(0, 29), "voxtrope-project 2\ntake lead\n") << text;
    EXPECT_NE(text.find("take harmony in thirds\n"), std::string::npos) << text;
    EXPECT_NE(text.find("channel scc 2\ntranspose -12\noffset 30\nvolume-scale 80\nmute no\nsolo yes\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("channel scc 1 scc 3 psg 1\n"), std::string::npos) << text;
    Song read;
    const ProjectReading reading = ReadSong(text, read);
    ASSERT_EQ(reading.fault, ProjectFault::None) << "line " << reading.line << " " << reading.what << ":\n" << text;
    ASSERT_EQ(read.takes.size(), song.takes.size());
    for (size_t i = 0; i < song.takes.size(); ++i) {
        EXPECT_EQ(read.takes[i].name, song.takes[i].name);
        EXPECT_EQ(read.takes[i].placement, song.takes[i].placement) << song.takes[i].name;
        ExpectSame(read.takes[i].project, song.takes[i].project);
    }
    EXPECT_EQ(WriteSong(read), text);
    // Channels given by their letters read as the chip's numbers.
    std::string letters = text;
    // 13 is the length of "channel scc 2"; the letter 5 stands for the same channel. Writing the
    // song again must bring back the chip's number, whichever form was read.
    letters.replace(letters.find("channel scc 2"), 13, "channel 5");
    ASSERT_EQ(ReadSong(letters, read).fault, ProjectFault::None);
    EXPECT_EQ(WriteSong(read), text);
    // The studio opens one take: a song is refused with its own fault, not cut to its first take.
    Project project;
    EXPECT_EQ(ReadProject(text, project).fault, ProjectFault::SeveralTakes);
}

TEST(SongFile, EachFaultOfASongIsNamedWithItsLine) {
    const std::string good = WriteSong(FourTakes());
    // Unlike the project's version, words that are not found leave the text unchanged. Such a case
    // still fails, since the good song reads with no fault.
    auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    // Looks in the unchanged song, so a case that inserts a line has to add to the result. The
    // speech-channels line stands 7 after "mode speech"; with one inserted between them the
    // repeated one is 8 after.
    const auto lineOf = [&good](const std::string& needle) { return LineOf(good, needle); };
    // A clash between takes is reported at the later one: with the bass moved to PSG 1, the fault
    // is on the channel line of "words". Where a second replacement takes its position from the
    // good text, the first must keep the length of what lies ahead, as "scc 4" for "scc 2" does.
    const struct Case {
        const char* what;
        std::string text;
        ProjectFault fault;
        int line;
        // What is named depends on the fault: the line's first word for a bad or repeated value,
        // chip and number for a channel the chip lacks, the channel's letter for one already
        // taken, and otherwise the take's name.
        std::string value;
    } cases[] = {
        {"a take without its source", replaced("source harmony.bin\n", ""), ProjectFault::NoSource,
         lineOf("take harmony"), "harmony in thirds"},
        {"a sixth FM channel", replaced("channel fm 1", "channel fm 6"), ProjectFault::OverChipLimit,
         lineOf("channel fm 1"), "fm 6"},
        {"a fourth PSG channel", replaced("channel psg 2", "channel psg 4"), ProjectFault::OverChipLimit,
         lineOf("channel psg 2"), "psg 4"},
        {"a channel of no chip", replaced("channel fm 1", "channel opl 1"), ProjectFault::BadValue, lineOf("channel fm 1"),
         "channel"},
        {"an FM take on an SCC channel", replaced("channel fm 1", "channel scc 3"), ProjectFault::OtherChip,
         lineOf("channel fm 1"), "lead"},
        {"two takes on one channel", replaced("channel psg 2", "channel psg 1"), ProjectFault::ChannelTaken,
         lineOf("channel scc 1 scc 3 psg 1"), "1"},
        {"two takes on SCC 2", replaced("channel scc 1 scc 3 psg 1", "channel scc 2 scc 3 psg 3"), ProjectFault::ChannelTaken,
         lineOf("channel scc 1 scc 3 psg 1"), "5"},
        {"a speech take without its noise channel", replaced("channel scc 1 scc 3 psg 1", "channel scc 1 scc 3"),
         ProjectFault::SpeechChannels, lineOf("channel scc 1 scc 3 psg 1"), "words"},
        {"a speech take of two SCC channels given one", replaced("mode speech\n", "mode speech\nspeech-channels 2\n"),
         ProjectFault::Repeated, lineOf("mode speech") + 8, "speech-channels"},
        {"a second FM take with a fitted voice", replaced("channel psg 2", "channel fm 2").replace(
             good.find("chip psg"), 8, "chip fm "), ProjectFault::UserInstrument, lineOf("channel psg 2"), "bass"},
        {"a speech take on SCC 4 beside SCC 5", replaced("channel scc 2\n", "channel scc 4\n")
             .replace(good.find("channel scc 1 scc 3 psg 1"), 25, "channel scc 1 scc 5 psg 1"),
         ProjectFault::SharedWaveform, lineOf("channel scc 1 scc 3 psg 1"), "words"},
        {"a transpose past four octaves", replaced("transpose -12", "transpose -49"), ProjectFault::BadValue,
         lineOf("transpose -12"), "transpose"},
        {"a volume scale past 200", replaced("volume-scale 80", "volume-scale 250"), ProjectFault::BadValue,
         lineOf("volume-scale 80"), "volume-scale"},
        {"a negative offset", replaced("offset 30", "offset -1"), ProjectFault::BadValue, lineOf("offset 30"), "offset"},
        {"mute neither yes nor no", replaced("mute yes", "mute maybe"), ProjectFault::BadValue, lineOf("mute yes"), "mute"},
        {"a take without its name", replaced("take bass\n", "take \n"), ProjectFault::BadValue, lineOf("take bass"), "take"},
        {"solo twice in a take", replaced("solo yes\n", "solo yes\nsolo no\n"), ProjectFault::Repeated,
         lineOf("solo yes") + 1, "solo"},
        {"placement in a version-1 file", WriteProject(Edited()) + "transpose 3\n", ProjectFault::UnknownLine, 17,
         "transpose"},
    };
    for (const Case& c : cases) {
        Song song = FourTakes();
        song.takes[0].project.source = "kept.wav";
        const ProjectReading reading = ReadSong(c.text, song);
        EXPECT_EQ(reading.fault, c.fault) << c.what << ":\n" << c.text;
        EXPECT_EQ(reading.line, c.line) << c.what;
        EXPECT_EQ(reading.what, c.value) << c.what;
        // Both the number of takes and the first source are checked, since a reader could fail
        // after emptying the list or after filling in only the first take.
        EXPECT_EQ(song.takes.size(), 4u) << c.what << ": a refused file leaves the song as it was";
        EXPECT_EQ(song.takes[0].project.source, "kept.wav") << c.what;
    }
    // FM takes share the user instrument as one fixed timbre: the same word is no fault.
    Song shared = FourTakes();
    shared.takes[0].project.settings.fitTimbre = false;
    // Copying all the settings makes the bass an FM take with the same fixed word; its channel has
    // to follow to FM 2, or the file would be refused for a PSG channel instead.
    shared.takes[2].project.settings = shared.takes[0].project.settings;
    shared.takes[2].placement.channels = "a";
    Song read;
    EXPECT_EQ(ReadSong(WriteSong(shared), read).fault, ProjectFault::None);
    // One differing word is enough for a fault, as the two takes would then need two user
    // instruments at once.
    shared.takes[2].project.settings.fixedWord = 0x0123;
    EXPECT_EQ(ReadSong(WriteSong(shared), read).fault, ProjectFault::UserInstrument);
}

TEST(ProjectFile, TheSourceIsKeptRelativeToTheProject) {
    const struct Case {
        const char* source;
        const char* project;
        const char* written;
    } cases[] = {
        {"/home/a/song/voice.wav", "/home/a/song/song.vxproj", "voice.wav"},
        {"/home/a/song/takes/lead.flac", "/home/a/song/song.vxproj", "takes/lead.flac"},
        {"/home/a/voice.wav", "/home/a/song/song.vxproj", "../voice.wav"},
    };
    // Both directions are checked, so a path made relative on saving leads back to the same file
    // on opening, also where it climbs out of the project's folder with "..".
    for (const Case& c : cases) {
        EXPECT_EQ(SourceForProject(c.source, c.project), c.written) << c.source;
        EXPECT_EQ(SourceOfProject(c.written, c.project), c.source) << c.source;
    }
    // An absolute path is taken as it stands, without the project's folder put ahead of it.
    EXPECT_EQ(SourceOfProject("/elsewhere/voice.wav", "/home/a/song/song.vxproj"), "/elsewhere/voice.wav");
}

// The window keeps its settings between runs in the project file's words: read back whole, and
// where a line is damaged or out of range (a hand-edited store), the others still count.
TEST(ProjectFile, StoredSettingsReadBackAsFarAsEachLineIsGood) {
    StudioSettings settings;
    settings.chip = SoundSource::Scc;
    settings.tempo = 97;
    settings.fitTimbre = false;
    settings.fixedWord = 0x1234;
    settings.lowestHz = 65.5;
    // The second argument gives the settings to start from; here they are the defaults, so every
    // changed value must come from the text.
    EXPECT_EQ(ReadSettings(WriteSettings(settings), {}), settings);
    StudioSettings expected;
    expected.tempo = 97;
    expected.detune = true;
    // The good "detune yes" comes after four bad lines, so reading must go on past a fault, where
    // a project file would be refused at the first. Volume, chip and bank keep their defaults.
    EXPECT_EQ(ReadSettings("tempo 97\nvolume 900\nchip organ\nbank 5\nwhat 1\ndetune yes\n", {}), expected);
}

}  // namespace
}  // namespace voxtrope::studio
