/*
 * Renders each take's channels apart and sums those of the sounding takes into 16-bit samples. A
 * take's text is placed, read and rendered into a new TakeSound, which SongSound then holds in the
 * song's order. Serial numbers link a sound to the one it was made from, and so tell setTake
 * whether only part of the samples changed. The calls that change the takes leave the mix as it
 * was and return a range, which the caller passes on to mix.
 */
#include "song_sound.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "chip_levels.h"
#include "wav_writer.h"

namespace voxtrope::studio {
namespace {

// Counts from 1, so that 0 is left to mean a sound made whole. The counter is atomic, so calls on
// different threads get different numbers.
uint64_t NextSerial() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

// Samples the mix is made in at a time: the channels added block by block, each sample's sum
// taken channel after channel in the song's order, as the renderer takes it.
constexpr size_t kMixBlock = 4096;

SampleRange Whole(size_t a, size_t b) { return {0, static_cast<int64_t>(std::max(a, b))}; }

}  // namespace

TakeSoundMade MakeTakeSound(const std::string& text, const Take& take, int songTempo, int rate, const TakeSound* before,
                            TakeSound& sound, const playback::RenderProgress& progress, int secondsPast) {
    TakeSoundMade made;
    try {
        std::string placed;
        if ((made.failure = PlacedTakeText(text, take, songTempo, placed))) return made;
        TakeSound next;
        if (const playback::MmlError error = playback::ReadMml(placed, next.score)) {
            made.failure.kind = SongFailure::Kind::NotMml;
            made.failure.mml = error;
            return made;
        }
        // Kept samples can be reused only if the channels were kept apart and a tick lasts as long
        // in samples as before, which needs the same tempo and the same rate.
        const bool inPart = before != nullptr && before->kept.apart && before->kept.tempo == songTempo &&
                            before->kept.rate == rate;
        if (inPart) {
            made.cancelled = !playback::RenderEdited(next.score, before->kept, next.kept, next.again, progress, secondsPast);
            // The ticks in `again` mean something only against this very sound, so its serial is
            // kept with them.
            next.base = before->serial;
        } else {
            made.cancelled = !playback::RenderKept(next.score, songTempo, rate, next.kept, progress, true);
            next.again = {0, static_cast<int64_t>(next.kept.states.size()) * playback::kTicksPerBlock};
        }
        if (made.cancelled) return made;
        next.serial = NextSerial();
        // Handed over last: a failed or cancelled render leaves the caller's sound as it was.
        sound = std::move(next);
    } catch (const std::bad_alloc&) {
        // Drops whatever was filled in before memory ran out.
        made.failure = {};
        made.failure.kind = SongFailure::Kind::NoMemory;
    }
    return made;
}

TakeSoundMade FinishTakeSound(const TakeSound& stale, TakeSound& sound, const playback::RenderProgress& progress) {
    TakeSoundMade made;
    try {
        TakeSound next;
        // The score is copied because the stale sound is shared and must not change.
        next.score = stale.score;
        made.cancelled = !playback::RenderEdited(next.score, stale.kept, next.kept, next.again, progress);
        if (made.cancelled) return made;
        // Based on the stale sound, so that setTake changes only the part rendered here if the
        // stale one is still in its place.
        next.base = stale.serial;
        next.serial = NextSerial();
        sound = std::move(next);
    } catch (const std::bad_alloc&) {
        made.failure.kind = SongFailure::Kind::NoMemory;
    }
    return made;
}

std::vector<bool> SoundingTakes(const Song& song) {
    std::vector<bool> sounding(song.takes.size());
    for (size_t i = 0; i < song.takes.size(); ++i) sounding[i] = TakeSounds(song, i);
    return sounding;
}

size_t SongSound::lasts(size_t index) const { return takes_[index] == nullptr ? 0 : takes_[index]->samples(); }

SampleRange SongSound::setTake(size_t index, std::shared_ptr<const TakeSound> sound) {
    // A reference into takes_, not a copy: it must be read before takes_[index] is replaced below.
    const std::shared_ptr<const TakeSound>& old = takes_[index];
    const size_t before = lasts(index), after = sound == nullptr ? 0 : sound->samples();
    SampleRange changed = Whole(before, after);
    // If another sound took the place meanwhile, the serials differ and the whole length of both
    // counts as changed.
    if (old != nullptr && sound != nullptr && sound->base == old->serial) {
        // Rendered anew only in part: those samples, and where it got longer or shorter.
        const int rate = sound->kept.rate;
        changed = {playback::TickStartSample(sound->again.first, rate), playback::TickStartSample(sound->again.end, rate)};
        // If samples 44100 to 88200 were rendered anew and the take shrank from 100000 to 90000,
        // the range becomes 44100 to 100000, so the lost tail is mixed again too.
        if (before != after) {
            changed.first = std::min<int64_t>(changed.first, static_cast<int64_t>(std::min(before, after)));
            changed.end = std::max<int64_t>(changed.end, static_cast<int64_t>(std::max(before, after)));
        }
        if (changed.empty()) changed = {};
    }
    takes_[index] = std::move(sound);
    return changed;
}

SampleRange SongSound::insertTake(size_t index, std::shared_ptr<const TakeSound> sound) {
    const size_t lasting = sound == nullptr ? 0 : sound->samples();
    takes_.insert(takes_.begin() + static_cast<std::ptrdiff_t>(index), std::move(sound));
    return Whole(lasting, 0);
}

SampleRange SongSound::removeTake(size_t index) {
    // Measured before the take is erased, since its index then means another take.
    const size_t lasting = lasts(index);
    takes_.erase(takes_.begin() + static_cast<std::ptrdiff_t>(index));
    return Whole(lasting, 0);
}

SampleRange SongSound::moveTake(size_t from, size_t to) {
    if (from == to) return {};
    // The channels are added in another order: every sample where the moved take and one it
    // passed both sound may differ in its last bit.
    size_t lasting = lasts(from);
    const size_t low = std::min(from, to), high = std::max(from, to);
    for (size_t i = low; i <= high; ++i) lasting = std::max(lasting, lasts(i));
    std::shared_ptr<const TakeSound> moved = std::move(takes_[from]);
    takes_.erase(takes_.begin() + static_cast<std::ptrdiff_t>(from));
    // `to` is the place after the move: in A B C D, moving 0 to 2 leaves B C D, and A put in at 2
    // gives B C A D.
    takes_.insert(takes_.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
    return Whole(lasting, 0);
}

// Covers the old length; when the mix grows, the other overload adds the samples past it.
void SongSound::mix(const std::vector<bool>& sounding) { mix(sounding, {0, static_cast<int64_t>(pcm_.size())}); }

// Samples outside the range keep what an earlier mix wrote, so a change of the flags needs a range
// that covers the takes concerned.
void SongSound::mix(const std::vector<bool>& sounding, SampleRange range) {
    // The channels that sound, in the song's order, and how long the mix lasts.
    std::vector<const std::vector<float>*> channels;
    size_t length = 0;
    for (size_t t = 0; t < takes_.size() && t < sounding.size(); ++t) {
        if (!sounding[t] || takes_[t] == nullptr) continue;
        for (const std::vector<float>& samples : takes_[t]->kept.channelSamples) channels.push_back(&samples);
        length = std::max(length, takes_[t]->samples());
    }
    // Read before the resize, to tell afterwards whether the mix grew.
    const size_t old = pcm_.size();
    pcm_.resize(length);
    const auto mixPart = [&](size_t first, size_t end) {
        float block[kMixBlock];
        for (size_t from = first; from < end; from += kMixBlock) {
            const size_t to = std::min(end, from + kMixBlock);
            std::fill(block, block + (to - from), 0.0f);
            for (const std::vector<float>* samples : channels) {
                // A channel that ended before this block gives a stop below `from`, and the loop
                // adds nothing.
                const size_t stop = std::min(to, samples->size());
                const float* source = samples->data();
                for (size_t i = from; i < stop; ++i) block[i - from] += source[i];
            }
            // The limit is applied to the finished sum, not to each channel, since it is the sum
            // that can pass full scale.
            for (size_t i = from; i < to; ++i) pcm_[i] = playback::Pcm16Sample(MixLimited(block[i - from]));
        }
    };
    // A range may reach past the mix, as when the longest take was removed, so it is cut to the
    // new length.
    const size_t first = static_cast<size_t>(std::clamp<int64_t>(range.first, 0, static_cast<int64_t>(length)));
    const size_t end = static_cast<size_t>(std::clamp<int64_t>(range.end, 0, static_cast<int64_t>(length)));
    if (first < end) mixPart(first, end);
    // Samples it gained past its old end.
    if (length > old) mixPart(std::max(old, end), length);
}

// Counts capacity, the memory really held, which can be more than the samples in use.
size_t SongSound::sampleBytes() const {
    size_t bytes = pcm_.capacity() * sizeof(int16_t);
    for (const auto& take : takes_) {
        if (take == nullptr) continue;
        for (const std::vector<float>& samples : take->kept.channelSamples) bytes += samples.capacity() * sizeof(float);
    }
    return bytes;
}

}  // namespace voxtrope::studio
