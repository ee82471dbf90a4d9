// Fuzzes the settings path: arbitrary texts for the tempo, volume, correction and path fields,
// and the radio states, through capture and the five checks.
#include <cstdlib>
#include <cstring>

#include "fuzz_input.h"
#include "messages.h"
#include "settings.h"

using namespace voxtrope;
using fuzz::Require;

namespace {

bool IsCheckMessage(const std::string& message) {
    // The left side is a std::string, so this compares the characters, not the pointers.
    for (const char* known : {messages::kTempoRange, messages::kMeasuredTempo, messages::kVolumeRange,
                              messages::kCorrectionRange, messages::kNotBinFile}) {
        if (message == known) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzInput input(data, size);
    const uint8_t radios = input.byte();
    SettingsFields fields;
    fields.detuneOff = (radios & 1) != 0;
    // One byte sets all three radios, and the remainders keep each choice in range: 11 gives
    // detuneOff, source 1 + 5 % 3 = 3 and frame unit kUnits[1] = 15.
    fields.soundSource = static_cast<SoundSource>(1 + (radios >> 1) % 3);
    static constexpr FrameUnit kUnits[] = {0, 15, 20, 30, 60};
    fields.frameUnit = kUnits[(radios >> 3) % 5];
    fields.tempo = input.text();
    fields.volume = input.text();
    fields.correction = input.text();
    fields.path = input.text();

    const ConversionSettings settings = SettingsFromFields(fields);
    RememberedSettings remembered;
    const std::string message = ValidateSettings(settings, remembered);

    // Checked before the message is looked at: the tempo must be remembered even when the settings
    // are refused.
    Require(remembered.tempo == settings.tempo);
    Require(settings.channelCount == 1 && settings.framesPerLine == 5);
    // Capture may shorten the path text but never lengthen it.
    Require(settings.inputPath.size() <= fields.path.size());
    if (message.empty()) {
        Require(settings.tempo >= 75 && settings.tempo <= 320);
        // The measured tempo is in thousandths, so a tempo of 120 allows 115000 to 125000. The
        // 64-bit product cannot overflow, whatever the tempo.
        const int64_t drift = int64_t{settings.measuredTempo} - int64_t{settings.tempo} * 1000;
        Require(drift >= -5000 && drift <= 5000);
        Require(settings.volumePercent >= 20 && settings.volumePercent <= 200);
        Require(settings.startCorrection >= 0 && settings.startCorrection <= 191);
        Require(remembered.volumePercent == settings.volumePercent);
        Require(remembered.startCorrection == settings.startCorrection);
        Require(settings.inputPath.size() >= 3);
    } else {
        // A refusal must carry one of the five known texts.
        Require(IsCheckMessage(message));
    }
    return 0;
}
