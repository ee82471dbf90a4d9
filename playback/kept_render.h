// A render kept for editing: its 16-bit samples, each channel's register writes and the chips'
// states at the start of every second, so that an edited score is rendered again only from the
// second before its first changed write until the chips are back in the state the kept render had
// them in at a second's start past its last changed write; from there on the kept samples are the
// edited score's too, and the result equals a whole render of the edited score sample for sample.
// On the FM chip that is the first second after a note keyed on anew (a key-on starts both
// operators over); the PSG's and SCC's oscillators run on through rests, so after a change of
// pitch they are rendered to the end, which an edit may leave for later: rendered some seconds
// past its last change, the rest stands in from the kept render until a second call renders it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "chip_model.h"
#include "mml_reader.h"
#include "renderer.h"
#include "timeline.h"

namespace voxtrope::playback {

struct KeptRender {
    int tempo = 0;  // quarter notes a minute
    int rate = 0;   // Hz
    std::vector<Timeline> timelines;  // one per channel
    // states[s][c]: channel c's chip at the start of second s (player tick 60·s), before that
    // tick's writes; one for every second the render lasts.
    std::vector<std::vector<std::unique_ptr<ChipModel>>> states;
    std::vector<int16_t> pcm;  // mono, as wav_writer.h makes a 16-bit sample; empty when kept apart
    // Kept apart (RenderKept's `apart`): each channel's samples instead of `pcm`, unbent, full
    // scale ±1, as RenderVoiceTicks gives them, every channel as long as the render (silent past
    // its own end), so that they can be mixed with other scores' channels as one score of all
    // would play.
    bool apart = false;
    std::vector<std::vector<float>> channelSamples;
    // An edit rendered only so far: from player tick `staleFrom` (a second's start) on, `pcm` and
    // `states` are still the render before the edit, whose writes from there on are the same, and
    // `resume` holds the chips as the edited score has them there. -1 when the render is whole.
    int64_t staleFrom = -1;
    std::vector<std::unique_ptr<ChipModel>> resume;
};

// The score rendered whole into `kept`, mixed into `pcm` or with `apart` each channel kept in
// `channelSamples`. False when `progress` stopped it (`kept` is then empty).
bool RenderKept(const MmlScore& score, int tempo, int rate, KeptRender& kept, const RenderProgress& progress = {},
                bool apart = false);

// The samples the render holds (each channel's, when kept apart).
size_t KeptSamples(const KeptRender& kept);

// What an edit rendered: player ticks [first, end), empty when nothing changed.
struct RenderedAgain {
    int64_t first = 0;
    int64_t end = 0;
};

// The render of `edited` at `kept`'s tempo and rate into `out`, rendering only what differs from
// `kept` and what `kept` left for later (rendered whole when the channels or their chips differ),
// kept apart as `kept` is.
// `secondsPast` ≥ 0: render at most that many whole seconds past the second of the last change,
// and leave the rest for later (out.staleFrom) when the chips have not come back by then; < 0:
// render to the end. False when `progress` stopped it (`out` is then empty); `kept` is left as it
// was.
bool RenderEdited(const MmlScore& edited, const KeptRender& kept, KeptRender& out, RenderedAgain& again,
                  const RenderProgress& progress = {}, int secondsPast = -1);

}  // namespace voxtrope::playback
