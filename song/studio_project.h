// The project file NAME.vxproj, the studio's and voxtrope-render's: what a document or a song is
// made from and how, so that it can be made again — each take's recording or frame file by a path
// relative to the project, its settings and its notes as the musician edited them, and in a song
// where each take plays. Plain lines that diff and git read, a version on the first; the text,
// WAV, VGM, MIDI and pictures are exports of it. Without Qt.
//
// A project of one take (the studio's document) is version 1:
//
//   voxtrope-project 1
//   source voice.wav
//   mode notes                  notes | frames | speech
//   chip fm                     fm | psg | scc
//   tempo 120
//   volume 100
//   start-correction 0
//   detune no                   no | yes
//   bank 0                      0 | 32 | 64 | 128
//   speech-channels 1           1 | 2
//   section 0 end               from and to in seconds; "end": as far as the longest section reaches
//   pitch-range 55 1000         Hz
//   timbre fit                  fit | a register word 0-32767
//   note 6 20 54.82 31000 ...   first frame, frames, pitch (57 = A4), loudness, then what a text
//                               said of it: "sound fm 55 13 33 15 21" (chip, name, V, y0 y2 y3)
//                               and "fine 0:-3 12:5" (frame:@\ value) where it was detuned
//
// The note lines are the edits: a project without them finds its notes anew from the frames.
//
// A song of several takes is version 2: a block a take, each begun by "take NAME" (the name is
// the rest of the line) and holding the lines above (source, settings, notes) and where it plays:
//
//   voxtrope-project 2
//   take lead
//   source lead.wav
//   mode notes ...              the take's lines as in version 1
//   channel fm 1                its channels: a chip and its channel number (fm 1-5, scc 1-5,
//                               psg 1-3: the text's letters 9-d, 4-8, 1-3), or the letters
//                               themselves; a speech take gives its SCC channel (two with
//                               speech-channels 2 and bank 0) and then the PSG one of its noise.
//                               Without the line a take plays on the channels of its text alone.
//   transpose 0                 semitones, -48 to 48
//   offset 0                    frames (1/60 s) of silence before it, 0 to 18000
//   volume-scale 100            percent of every V, 0 to 200
//   mute no                     no | yes
//   solo no                     no | yes: where any take is soloed, only soloed takes play
//   take harmony
//   source harmony.bin ...
//
// Lines after "take" belong to that take. The chips' limits are kept: one take a channel; the
// YM2413's one user instrument shared only by FM takes of one fixed timbre; the K051649's channels
// 4 and 5 sharing one waveform memory, so a speech take's changing waves on either leave the
// other unused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "note_edits.h"
#include "studio_settings.h"

namespace voxtrope::studio {

inline constexpr int kProjectVersion = 1;  // a project of one take
inline constexpr int kSongVersion = 2;     // a song of several takes
inline constexpr const char* kProjectEnding = ".vxproj";

struct Project {
    std::string source;  // the recording or frame file, as written: relative to the project's folder or absolute
    StudioSettings settings;
    Notes notes;         // the edited notes; empty: none were edited
};

// Why a project file could not be read.
enum class ProjectFault : uint8_t {
    None,
    NotAProject,    // its first line is not "voxtrope-project N"
    NewerVersion,   // made by a later Voxtrope (a version above kProjectVersion)
    UnknownLine,    // a line this version does not know
    BadValue,       // a known line whose value cannot be read or lies outside its range
    Repeated,       // a setting given twice
    NoSource,       // no "source" line
    NotesOverlap,   // notes out of order, overlapping or outside 0-kMaxFrames
    SeveralTakes,   // a song of several takes (or placed takes), where one take is read
    OverChipLimit,  // a channel number past its chip's channels ("fm 6"): `what` the words
    OtherChip,      // a take on a channel of another chip than its own
    SpeechChannels, // a speech take without the SCC channels it needs and a PSG one for its noise
    ChannelTaken,   // a take on a channel an earlier take plays on: `what` its letter
    UserInstrument, // a second FM take with another timbre than the first's user instrument
    SharedWaveform, // the K051649's channels 4 and 5 both used where a speech take's waves play on one
};
inline constexpr ProjectFault kLastProjectFault = ProjectFault::SharedWaveform;  // keep last

struct ProjectReading {
    ProjectFault fault = ProjectFault::None;
    int line = 0;      // 1-based, where the fault is; 0 for the whole file
    std::string what;  // the line's key ("tempo", "note" …), for the message
};

// Where a take plays in a song, and how.
struct Placement {
    std::string channels;   // its channel letters (mml::kChannelLetters) in its text's order; "": its text's own
    int transpose = 0;      // semitones
    int offset = 0;         // frames of silence before it
    int volumeScale = 100;  // percent of every volume
    bool mute = false;
    bool solo = false;

    bool operator==(const Placement&) const = default;
};
inline constexpr int kMostTranspose = 48;
inline constexpr int kMostVolumeScale = 200;

// One take of a song: its name, what it is made from and where it plays.
struct Take {
    std::string name;
    Project project;
    Placement placement;
    int line = 0;  // where its block starts in the file read; 0 for a take made otherwise
    uint64_t id = 0;  // which take it is while a program holds it (never written): 0 until given
};

// A song: its takes in order. One take with no name and as placed alone is the studio's project.
struct Song {
    std::vector<Take> takes;
};

// The project's text, every value written so that it reads back exactly.
std::string WriteProject(const Project& project);

// The song's text: a project of one unnamed take placed as alone is written as WriteProject
// writes it (version 1), any other song as version 2.
std::string WriteSong(const Song& song);

// Reads a project's or song's text into `song` (left as it was unless it reads), the chips'
// limits checked: each fault with its line. Nothing is looked up on disk.
ProjectReading ReadSong(const std::string& text, Song& song);

// The channel letters a take's text has alone, in its order: the chip's first for notes and
// frames; for speech the SCC's first (and second, with two speech channels on bank 0), then the
// PSG's first for the noise.
std::string OwnChannels(const StudioSettings& settings);

// The settings as the project file writes them ("mode notes", "tempo 120" …), one a line; and such
// lines read over `settings` as far as each is good and in range. The window keeps its settings
// between runs so, with the project file's words.
std::string WriteSettings(const StudioSettings& settings);
StudioSettings ReadSettings(const std::string& lines, StudioSettings settings);

// Reads a project's text into `project` (left as it was unless it reads); a song of several takes
// or a placed take is SeveralTakes.
ProjectReading ReadProject(const std::string& text, Project& project);

// The source as the project writes it: relative to the project file's folder where it can be,
// else as given. Paths are the system's bytes.
std::string SourceForProject(const std::string& sourcePath, const std::string& projectPath);

// The source's path as the system reaches it: a relative one taken from the project file's folder.
std::string SourceOfProject(const std::string& source, const std::string& projectPath);

}  // namespace voxtrope::studio
