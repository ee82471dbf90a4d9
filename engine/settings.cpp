/*
 * Turns the field texts into a ConversionSettings record and checks it. SettingsFromFields parses
 * without refusing anything, so bad text reaches the checks as a number, such as 0 or a saturated
 * one. CheckSettings runs CheckOptions first and then looks at the path's ending; both stop at the
 * first problem, leaving in the remembered values whatever had been stored up to then.
 */
#include "settings.h"

#include <limits>


namespace voxtrope {
namespace {

bool IsWhiteSpace(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' || byte == '\r';
}

int32_t SaturateToInt32(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

}  // namespace

int32_t ParseNumberField(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsWhiteSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Past 2^31 the value is out of every range anyway; stop growing so nothing overflows.
    constexpr int64_t kCap = int64_t{1} << 32;
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // The largest value reached is (2^32 - 1) × 10 + 9, about 4.3 × 10^10, far inside 64 bits.
        // Later digits are still consumed but change nothing.
        if (magnitude < kCap) magnitude = magnitude * 10 + (text[i] - '0');
    }
    return SaturateToInt32(negative ? -magnitude : magnitude);
}

TempoField ParseTempoField(std::string_view text) {
    TempoField field;
    const size_t slash = text.find('/');
    // Without a slash the position is npos, and substr then takes the whole text.
    field.tempo = ParseNumberField(text.substr(0, slash));
    if (slash != std::string_view::npos) {
        field.measuredTempo = ParseNumberField(text.substr(slash + 1));
        field.measuredTempoGiven = true;
    } else {
        // Multiplied in 64 bits: "120" gives 120000, while "3000000" gives 3000000000, which
        // saturates to 2147483647.
        field.measuredTempo = SaturateToInt32(int64_t{field.tempo} * 1000);
    }
    return field;
}

std::string TrimTrailingWhiteSpace(std::string_view text) {
    size_t end = text.size();
    while (end > 0 && IsWhiteSpace(text[end - 1])) --end;
    return std::string(text.substr(0, end));
}

ConversionSettings SettingsFromFields(const SettingsFields& fields) {
    ConversionSettings settings;
    const TempoField tempo = ParseTempoField(fields.tempo);
    settings.tempo = tempo.tempo;
    settings.measuredTempo = tempo.measuredTempo;
    settings.measuredTempoGiven = tempo.measuredTempoGiven;
    settings.volumePercent = ParseNumberField(fields.volume);
    settings.startCorrection = ParseNumberField(fields.correction);
    settings.inputPath = TrimTrailingWhiteSpace(fields.path);
    settings.soundSource = fields.soundSource;
    settings.detune = !fields.detuneOff;
    settings.frameUnit = fields.frameUnit;
    settings.channelCount = 1;
    settings.framesPerLine = 5;
    return settings;
}

ConversionError CheckOptions(const ConversionSettings& settings, RememberedSettings& remembered) {
    // Stored before its check, so a refused tempo is remembered too; volume and correction are
    // stored only after passing.
    remembered.tempo = settings.tempo;
    if (settings.tempo < 75 || settings.tempo > 320) return ConversionProblem::TempoRange;

    // For "120/119500" this is 119500 - 120000 = -500, which passes. 64 bits are needed because a
    // measured tempo saturated at the low end, less up to 320000, leaves the 32-bit range.
    const int64_t drift = int64_t{settings.measuredTempo} - int64_t{settings.tempo} * 1000;
    if (drift < -5000 || drift > 5000) return ConversionProblem::MeasuredTempo;

    if (settings.volumePercent < 20 || settings.volumePercent > 200) return ConversionProblem::VolumeRange;
    remembered.volumePercent = settings.volumePercent;

    if (settings.startCorrection < 0 || settings.startCorrection > 191) return ConversionProblem::CorrectionRange;
    remembered.startCorrection = settings.startCorrection;
    return {};
}

ConversionError CheckSettings(const ConversionSettings& settings, RememberedSettings& remembered) {
    if (ConversionError error = CheckOptions(settings, remembered)) return error;
    const std::string& path = settings.inputPath;
    // A path under three bytes is taken whole, which keeps the subtraction from wrapping below
    // zero; it then fails the comparison.
    std::string ending = path.substr(path.size() < 3 ? 0 : path.size() - 3);
    for (char& byte : ending) {
        if (byte >= 'A' && byte <= 'Z') byte = static_cast<char>(byte - 'A' + 'a');
    }
    if (ending != "bin") return ConversionProblem::NotBinFile;
    return {};
}

std::string ValidateSettings(const ConversionSettings& settings, RememberedSettings& remembered) {
    return ConversionMessage(CheckSettings(settings, remembered));
}

}  // namespace voxtrope
