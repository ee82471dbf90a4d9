// The sound of a song as the studio plays it: each take's channels rendered apart and kept, so that
// a take is rendered again alone (after an edit only from the edit's second on), and the takes
// that sound mixed into 16-bit mono PCM at once — a mute or a solo is a mix, not a render. The mix
// of the takes that sound equals the render of the song's text (SongText) sample for sample: the
// channels are added in the song's order and bent near full scale as the renderer does it.
// Without Qt and without threads: a take's sound is made by a plain call the window runs on its
// worker, and handed to the song's sound on the window's own thread.
//
// Memory: each channel of a take is kept once as 32-bit floats (the unbent samples the exact mix
// needs), with its chip's state at every second; the mix once as 16-bit samples. A 3-minute take
// of one channel at 44.1 kHz is 31.8 MB, six such takes 191 MB, the mix 15.9 MB; a speech take
// has two or three channels. An edit holds the take's old and new sound until the new one is
// handed over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kept_render.h"
#include "mml_reader.h"
#include "renderer.h"
#include "song_text.h"
#include "studio_project.h"

namespace voxtrope::studio {

// One take's sound: its text placed on its channels at the song's tempo, its channels kept apart.
// Never changed once made; shared between the song's sound and a worker rendering an edit of it.
struct TakeSound {
    playback::MmlScore score;        // the take's placed text, read
    playback::KeptRender kept;       // its channels' samples (kept.apart), its chips at every second
    playback::RenderedAgain again;   // the player ticks rendered anew against the sound it was made from
    uint64_t serial = 0;             // this sound's own number, never 0
    uint64_t base = 0;               // the serial of the sound it was made from in part; 0: made whole

    // Whether an edit left a part for later: FinishTakeSound renders it.
    bool stale() const { return kept.staleFrom >= 0; }
    // The samples it lasts at its rate.
    size_t samples() const { return playback::KeptSamples(kept); }
};

// Why a take's sound was not made: its text could not be placed or there was no memory for it
// (`failure`, its `take` left 0 for the caller to fill in), or `progress` stopped it.
struct TakeSoundMade {
    SongFailure failure;
    bool cancelled = false;

    explicit operator bool() const { return !failure && !cancelled; }
};

// A take's sound from its own text `text` (as the converter writes it, or as the window holds it
// after an edit) placed as `take` says at the song's tempo `songTempo` (SongTempo) and `rate` Hz.
// With `before`, the take's last sound at the same tempo and rate, only what differs from it is
// rendered (playback/kept_render.h); `secondsPast` as RenderEdited takes it. Without, or at
// another tempo or rate, whole. Runs where it is called; `progress` may stop it. A change of the
// song's tempo (its first take that is not speech, SongTempo) changes every take's sound: each is
// made again.
TakeSoundMade MakeTakeSound(const std::string& text, const Take& take, int songTempo, int rate, const TakeSound* before,
                            TakeSound& sound, const playback::RenderProgress& progress = {}, int secondsPast = -1);

// What a sound made in part left for later, rendered: the same take's whole sound.
TakeSoundMade FinishTakeSound(const TakeSound& stale, TakeSound& sound, const playback::RenderProgress& progress = {});

// Which takes sound, a flag a take in the song's order (TakeSounds: not muted, soloed where any is).
std::vector<bool> SoundingTakes(const Song& song);

// Samples [first, end) of the mix.
struct SampleRange {
    int64_t first = 0;
    int64_t end = 0;

    bool empty() const { return end <= first; }
};

// The song's takes' sounds in the song's order and their mix.
class SongSound {
public:
    // Takes: an empty one (not made yet, or failed) is silent.
    size_t size() const { return takes_.size(); }
    const std::shared_ptr<const TakeSound>& take(size_t index) const { return takes_[index]; }

    // The take's sound replaced; returns the samples of the mix it changes: only what was rendered
    // anew where `sound` was made from the one it replaces, else all either lasts.
    SampleRange setTake(size_t index, std::shared_ptr<const TakeSound> sound);
    // A take put in before `index` (at the end with size()), taken out, or moved from one place to
    // another, the other takes' sounds kept as they are; each returns the samples of the mix it
    // changes.
    SampleRange insertTake(size_t index, std::shared_ptr<const TakeSound> sound);
    SampleRange removeTake(size_t index);
    SampleRange moveTake(size_t from, size_t to);

    // The mix of the takes whose flag in `sounding` is set (takes past its end do not sound), whole,
    // or only within `range` (and wherever its length changed).
    void mix(const std::vector<bool>& sounding);
    void mix(const std::vector<bool>& sounding, SampleRange range);

    // The mix: 16-bit mono samples, as a WAV of the song's text holds them.
    const std::vector<int16_t>& pcm() const { return pcm_; }

    // Bytes held: the takes' samples and the mix (not counting the chips' states).
    size_t sampleBytes() const;

private:
    size_t lasts(size_t index) const;  // the take's samples, 0 for none

    std::vector<std::shared_ptr<const TakeSound>> takes_;
    std::vector<int16_t> pcm_;
};

}  // namespace voxtrope::studio
