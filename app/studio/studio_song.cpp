/*
 * Holds the song's takes, tells where they break a limit, finds channels and names for new takes,
 * and puts the takes' texts together. Limits are checked by writing the song and reading it back,
 * so the reader's rules are the only ones. Each take's own text is kept under a key made from its
 * project and the song's tempo: a change of either makes the lookup miss, and missingTexts then
 * lists the take until keepOwnText stores a new text. The selected take's text is passed in by the
 * caller instead.
 */
#include "studio_song.h"

#include <filesystem>
#include <set>

#include "mml_dialect.h"

namespace voxtrope::studio {

namespace {

// Own texts kept beyond the current song's, for an undo to find.
constexpr size_t kMostKeptTexts = 64;

}  // namespace

SongCheck CheckSong(const Song& song) {
    // The song read back as a file of it is: the same checks, the same faults.
    const std::string written = WriteSong(song);
    Song read;
    const ProjectReading reading = ReadSong(written, read);
    SongCheck check;
    if (reading.fault == ProjectFault::None) return check;
    check.fault = reading.fault;
    check.what = reading.what;
    // The take whose block holds the line.
    int line = 0;
    size_t take = 0;
    bool counting = false;
    for (size_t at = 0; at < written.size() && line < reading.line;) {
        size_t end = written.find('\n', at);
        if (end == std::string::npos) end = written.size();
        ++line;
        if (written.compare(at, 5, "take ") == 0) {
            if (counting) ++take;
            counting = true;
        }
        at = end + 1;
    }
    check.take = std::min(take, song.takes.empty() ? 0 : song.takes.size() - 1);
    return check;
}

std::string FreeChannels(const Song& song, const StudioSettings& settings) {
    std::string used;
    for (const Take& take : song.takes) {
        used += take.placement.channels.empty() ? OwnChannels(take.project.settings) : take.placement.channels;
    }
    // Letters already given in this attempt are barred through `taken`, so a take needing two
    // channels of one chip gets two different ones.
    const auto freeOf = [&used](SoundSource chip, std::string& taken) -> char {
        const std::string_view letters = mml::kChannelLetters;
        for (char letter : letters) {
            SoundSource of = SoundSource::Fm;
            if (!mml::SourceOfLetter(letter, of) || of != chip) continue;
            if (used.find(letter) != std::string::npos || taken.find(letter) != std::string::npos) continue;
            taken += letter;
            return letter;
        }
        return 0;
    };
    // The own channels' chips in order, each given its first free channel; where the song then
    // breaks a limit (a shared waveform), the next free ones are tried.
    const std::string own = OwnChannels(settings);
    // After a refused trial only the first letter tried is barred; the others may come up again in
    // the next attempt.
    std::string skipped;
    for (int attempt = 0; attempt < static_cast<int>(mml::kChannelLetters.size()); ++attempt) {
        std::string taken = skipped, letters;
        for (char letter : own) {
            SoundSource chip = SoundSource::Fm;
            mml::SourceOfLetter(letter, chip);
            const char free = freeOf(chip, taken);
            if (free == 0) return {};
            letters += free;
        }
        Song trial = song;
        Take take;
        take.name = "?";
        take.project.source = "?";
        take.project.settings = settings;
        take.placement.channels = letters;
        trial.takes.push_back(take);
        // A song that already has a fault cannot show whether the new take adds one, so the first
        // free letters are accepted then.
        if (!CheckSong(trial) || CheckSong(song)) return letters;
        skipped += letters.front();
    }
    return {};
}

std::string TakeNameFor(const Song& song, const std::string& path) {
    std::string base = std::filesystem::path(path).stem().string();
    if (base.empty()) base = "take";
    std::set<std::string, std::less<>> names;
    for (const Take& take : song.takes) names.insert(take.name);
    if (!names.contains(base)) return base;
    // Numbering starts at 2 and fills the first gap: with "voice" and "voice 3" there, the next is
    // "voice 2".
    for (size_t n = 2;; ++n) {
        std::string name = base + " " + std::to_string(n);
        if (!names.contains(name)) return name;
    }
}

// An id of 0 means none yet. The counter is not reset by open or close, and takes that come back
// with an undo keep the id they had.
void StudioSong::giveIds() {
    for (Take& take : song_.takes) {
        if (take.id == 0) take.id = ++lastId_;
    }
}

void StudioSong::open(Song song, const std::string& file) {
    song_ = std::move(song);
    selected_ = 0;
    file_ = file;
    texts_.clear();
    giveIds();
}

void StudioSong::close() {
    song_ = {};
    selected_ = 0;
    file_.clear();
    texts_.clear();
}

// Unlike open, this keeps the texts, so that an undo finds them. `selected` is held to the last
// take, as the new song may be shorter.
void StudioSong::set(Song song, size_t selected) {
    song_ = std::move(song);
    selected_ = song_.takes.empty() ? 0 : std::min(selected, song_.takes.size() - 1);
    giveIds();
    if (texts_.size() > kMostKeptTexts) {
        // Only the current takes' texts stay; an undo further back makes the others again.
        std::map<std::string, std::string, std::less<>> kept;
        const int tempo = SongTempo(song_);
        for (const Take& take : song_.takes) {
            if (auto found = texts_.find(KeyOf(take, tempo)); found != texts_.end()) kept.insert(*found);
        }
        texts_ = std::move(kept);
    }
}

void StudioSong::updateSelected(const Project& project) { updateTake(selectedId(), project); }

// An id that is no longer in the song changes nothing, so a result may arrive after its take was
// removed.
void StudioSong::updateTake(uint64_t id, const Project& project) {
    size_t index = 0;
    while (index < song_.takes.size() && song_.takes[index].id != id) ++index;
    if (index >= song_.takes.size()) return;
    song_.takes[index].project = project;
    // A song has one tempo: the selected take's, where it sets one, is every take's.
    if (project.settings.mode != ConversionMode::Speech) {
        for (Take& take : song_.takes) {
            if (take.project.settings.mode != ConversionMode::Speech) take.project.settings.tempo = project.settings.tempo;
        }
    }
    // Another chip or mode: the take moves to the first channels that now fit it.
    const SongCheck check = CheckSong(song_);
    // Only a fault of this take's own channels is mended here; others stay for the caller to find.
    // The take is removed from the copy first, so that its present channels count as free. Where
    // none fit, its placement stays as it was.
    if (check && check.take == index &&
        (check.fault == ProjectFault::OtherChip || check.fault == ProjectFault::SpeechChannels)) {
        Song others = song_;
        others.takes.erase(others.takes.begin() + static_cast<std::ptrdiff_t>(index));
        const std::string letters = FreeChannels(others, project.settings);
        if (!letters.empty()) song_.takes[index].placement.channels = letters;
    }
}

// Name and placement are not part of the key, so renaming, moving or muting a take does not cost a
// new conversion.
std::string StudioSong::KeyOf(const Take& take, int tempo) {
    return std::to_string(tempo) + "\n" + WriteProject(take.project);
}

// An empty result means not made yet; a text stored empty looks the same. The reference points
// into the map and lasts only until its entry is dropped.
const std::string& StudioSong::ownText(size_t take) const {
    static const std::string kNone;
    if (take >= song_.takes.size()) return kNone;
    const auto found = texts_.find(KeyOf(song_.takes[take], SongTempo(song_)));
    return found == texts_.end() ? kNone : found->second;
}

// `tempo` has to be the one the text was made at: a text stored for 120 is not found once the song
// plays at 130.
void StudioSong::keepOwnText(const Take& take, int tempo, const std::string& text) { texts_[KeyOf(take, tempo)] = text; }

std::vector<size_t> StudioSong::missingTexts() const {
    std::vector<size_t> missing;
    for (size_t i = 0; i < song_.takes.size(); ++i) {
        if (i != selected_ && ownText(i).empty()) missing.push_back(i);
    }
    return missing;
}

SongFailure StudioSong::text(const std::string& edited, std::string& text, std::vector<std::string>& takeLetters) const {
    std::vector<std::string> own(song_.takes.size());
    // Muting is done on a copy, so the song's own mute settings stay untouched while texts are
    // missing.
    Song sounding = song_;
    for (size_t i = 0; i < song_.takes.size(); ++i) {
        own[i] = i == selected_ ? edited : ownText(i);
        // A take not made yet is heard once it is.
        if (own[i].empty()) sounding.takes[i].placement.mute = true;
    }
    return SongTextOf(sounding, own, file_, text, takeLetters);
}

SongFailure StudioSong::aloneText(size_t take, const std::string& edited, std::string& text) const {
    if (take >= song_.takes.size()) return {};
    const std::string& own = take == selected_ ? edited : ownText(take);
    if (own.empty()) {
        text.clear();
        return {};
    }
    SongFailure failure = PlacedTakeText(own, song_.takes[take], SongTempo(song_), text);
    // The call above sees a single take without its place in the song, so the index is filled in
    // here, on success too.
    failure.take = take;
    return failure;
}

}  // namespace voxtrope::studio
