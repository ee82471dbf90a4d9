// The song the studio shows, without Qt: its takes in order, the one being edited, the file it is
// saved to, and each take's own text as last made, kept by what it is made from so that an undo or
// a reordering finds it again without converting anew. The window edits the selected take as a
// document of its own (studio_document.h) and forwards the song's changes here as whole values,
// so that its undo stack can hold a song before and after each change.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "song_text.h"
#include "studio_project.h"

namespace voxtrope::studio {

// Where a song breaks a chip's limit or its own rules, found as reading it back finds it: the
// fault, the take it concerns and its words (project file's "what").
struct SongCheck {
    ProjectFault fault = ProjectFault::None;
    size_t take = 0;
    std::string what;
    explicit operator bool() const { return fault != ProjectFault::None; }
};
SongCheck CheckSong(const Song& song);

// The channel letters a take made with `settings` would play on in `song`, every other take's
// kept: its chip's first free channels (for speech, its SCC channels and then a PSG one), so that
// the song still keeps the chips' limits; "" where none is free.
std::string FreeChannels(const Song& song, const StudioSettings& settings);

// A take's name for a file it is made from: the file's name without its folder and ending, made
// unlike every other take's ("voice", "voice 2" …).
std::string TakeNameFor(const Song& song, const std::string& path);

class StudioSong {
public:
    // The song read from `file` (absolute), its first take selected.
    void open(Song song, const std::string& file);
    // No song: the window holds one document.
    void close();
    bool active() const { return !song_.takes.empty(); }

    const Song& song() const { return song_; }
    size_t selected() const { return selected_; }
    const std::string& file() const { return file_; }
    void setFile(const std::string& file) { file_ = file; }

    // The song replaced by `song` (an edit, an undo or a redo), `selected` the take edited then.
    void set(Song song, size_t selected);
    // The selected take's project as the window holds it now (its settings and edited notes); the
    // same for the take `id`, wherever it stands.
    void updateSelected(const Project& project);
    void updateTake(uint64_t id, const Project& project);
    // The selected take's id (every take has one once the song is opened or set).
    uint64_t selectedId() const { return selected_ < song_.takes.size() ? song_.takes[selected_].id : 0; }

    // A take's own text, as made from what it is now at the song's tempo; "" where it is not made
    // yet. The selected take's is the window's, given to songText.
    const std::string& ownText(size_t take) const;
    void keepOwnText(const Take& take, int tempo, const std::string& text);
    // The takes other than the selected one whose own text is not made yet.
    std::vector<size_t> missingTexts() const;

    // The song's text with the selected take's own text `edited`, and the letters each take plays
    // on ("" for one not heard); a failure names its take.
    SongFailure text(const std::string& edited, std::string& text, std::vector<std::string>& takeLetters) const;

    // One take's text alone, placed as it plays in the song (its offset, transposition, volume and
    // channels), whether or not it sounds; `edited` is the selected take's own text.
    SongFailure aloneText(size_t take, const std::string& edited, std::string& text) const;

private:
    static std::string KeyOf(const Take& take, int tempo);
    // Every take without an id given one.
    void giveIds();

    Song song_;
    size_t selected_ = 0;
    uint64_t lastId_ = 0;
    std::string file_;
    std::map<std::string, std::string, std::less<>> texts_;  // own texts by what they are made from
};

}  // namespace voxtrope::studio
