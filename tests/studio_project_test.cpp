// The studio's project file: everything it holds reads back as it was written, a hand-edited file
// with a fault is refused with the fault and its line (and the project read before stays as it
// was), and the source is kept relative to the project.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "studio_project.h"

namespace voxtrope::studio {
namespace {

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
    s.bank = 64;
    s.speechChannels = 2;
    s.sectionFrom = 1.25;
    s.sectionTo = 61.0 / 3;
    s.lowestHz = 70.5;
    s.highestHz = 880;
    s.fitTimbre = false;
    s.fixedWord = 0x1234;
    SungNote found(6, 20, 54.823456789012345);
    found.loudness = 31000.25;
    SungNote read(30, 40, 56.1);
    read.sound.written = true;
    read.sound.source = SoundSource::Scc;
    read.sound.name = 56;
    read.sound.volume = 13;
    read.sound.registers[0] = 33;
    read.sound.registers[1] = 15;
    read.sound.registers[2] = 21;
    read.sound.pieces = {{0, -3}, {12, 5}, {39, 0}};
    SungNote plain(80, 2, 60);
    project.notes = {found, read, plain};
    return project;
}

void ExpectSame(const Project& a, const Project& b) {
    EXPECT_EQ(a.source, b.source);
    EXPECT_EQ(a.settings, b.settings);
    ASSERT_EQ(a.notes.size(), b.notes.size());
    for (size_t i = 0; i < a.notes.size(); ++i) {
        const SungNote &x = a.notes[i], &y = b.notes[i];
        EXPECT_TRUE(x == y) << "note " << i;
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
        EXPECT_EQ(WriteProject(read), text) << c.what;
    }
}

TEST(ProjectFile, AHandEditedFaultIsNamedWithItsLine) {
    const std::string good = WriteProject(Edited());
    auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const struct Case {
        const char* what;
        std::string text;
        ProjectFault fault;
        int line;
        std::string key;
    } cases[] = {
        {"an empty file", "", ProjectFault::NotAProject, 0, ""},
        {"another file", "9 @15Q0L%21\r\n", ProjectFault::NotAProject, 1, ""},
        {"a later version", replaced("voxtrope-project 1", "voxtrope-project 2"), ProjectFault::NewerVersion, 1, ""},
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
    for (char ch : replaced("mode notes\n", "# a take for the chorus\n\nmode notes\n")) {
        if (ch == '\n') crlf += '\r';
        crlf += ch;
    }
    EXPECT_EQ(ReadProject(crlf, read).fault, ProjectFault::None);
    ExpectSame(read, Edited());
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
    for (const Case& c : cases) {
        EXPECT_EQ(SourceForProject(c.source, c.project), c.written) << c.source;
        EXPECT_EQ(SourceOfProject(c.written, c.project), c.source) << c.source;
    }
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
    EXPECT_EQ(ReadSettings(WriteSettings(settings), {}), settings);
    StudioSettings expected;
    expected.tempo = 97;
    expected.detune = true;
    EXPECT_EQ(ReadSettings("tempo 97\nvolume 900\nchip organ\nbank 5\nwhat 1\ndetune yes\n", {}), expected);
}

}  // namespace
}  // namespace voxtrope::studio
