// The field texts, the five checks and what the process remembers.
#include <gtest/gtest.h>

#include <limits>

#include "messages.h"
#include "settings.h"

namespace voxtrope {
namespace {

// The limits that the number and tempo tables expect when a text holds more than 32 bits can.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// The rows trace one rule: skip leading white space, take at most one sign, then read digits up to
// the first other byte. Without a digit the result is 0, so "+-5" gives 0 because the second sign
// is not a digit, and "- 5" gives 0 because blanks are skipped only before the sign.
TEST(ParseNumberField, ReadsAsAtoiDoes) {
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {
        {"", 0},
        {"100", 100},
        {" \t\n\v\f\r42", 42},  // every leading white space byte is skipped
        {"+7", 7},
        {"-1", -1},
        {"12ab", 12},
        {"1 2", 1},
        {"+-5", 0},
        {"abc", 0},
        {"- 5", 0},
        {"007", 7},
        // Beyond 32 bits: the value saturates, so it can never wrap back into a valid range.
        {"2147483647", kMax},
        {"-2147483648", kMin},
        {"2147483648", kMax},
        {"99999999999", kMax},
        {"4294967416", kMax},  // would wrap to 120
        {"-99999999999999999999999", kMin},
    };
    // The quotes in the failure text make the empty and blank-led cases readable.
    for (const Case& c : cases) EXPECT_EQ(ParseNumberField(c.text), c.value) << '"' << c.text << '"';
}

// Each side of the slash is read as a number field is, so in "120/121000/7" the second number ends
// at the next slash and gives 121000. In "120.5" the reading stops at the point, which leaves
// tempo 120 and no measured tempo.
TEST(ParseTempoField, SplitsAtTheFirstSlash) {
    struct Case {
        const char* text;
        int32_t tempo;
        // Counted in thousandths of the tempo. Without a slash it is derived as tempo × 1000, so
        // "120" gives 120000, and the product saturates at the 32-bit limits.
        int32_t measuredTempo;
        // Tells whether a slash was present, not whether a number followed it: "120/" is given,
        // with the value 0.
        bool given;
    } cases[] = {
        {"120", 120, 120000, false},
        {"120/120500", 120, 120500, true},
        {"96/ 96250", 96, 96250, true},
        {"120.5", 120, 120000, false},
        {"120/121000/7", 120, 121000, true},
        {"120/", 120, 0, true},
        {"/120000", 0, 120000, true},
        {"", 0, 0, false},
        // Values that do not fit 32 bits go through without overflow.
        {"2147483647", kMax, kMax, false},
        {"-2147483648", kMin, kMin, false},
        {"99999999999", kMax, kMax, false},
        {"120/99999999999", 120, kMax, true},
    };
    for (const Case& c : cases) {
        const TempoField field = ParseTempoField(c.text);
        EXPECT_EQ(field.tempo, c.tempo) << c.text;
        EXPECT_EQ(field.measuredTempo, c.measuredTempo) << c.text;
        EXPECT_EQ(field.measuredTempoGiven, c.given) << c.text;
    }
}

// Leading blanks stay because they can belong to a path, while a text of nothing but blanks
// becomes empty.
TEST(TrimTrailingWhiteSpace, RemovesOnlyTrailingWhiteSpaceBytes) {
    EXPECT_EQ(TrimTrailingWhiteSpace("a.bin \t\n\v\f\r"), "a.bin");
    EXPECT_EQ(TrimTrailingWhiteSpace("  a.bin"), "  a.bin");
    EXPECT_EQ(TrimTrailingWhiteSpace("   "), "");
    EXPECT_EQ(TrimTrailingWhiteSpace("曲.bin　"), "曲.bin　");  // a full-width space is not white space
}

// A baseline that passes all five checks. Without a slash the measured tempo follows as 120000,
// exactly tempo × 1000, so a test can spoil one field and know which check answered.
SettingsFields ValidFields() {
    SettingsFields fields;
    fields.path = "track.bin";
    fields.tempo = "120";
    fields.volume = "100";
    fields.correction = "0";
    return fields;
}

// Returns the message of the first failing check, or an empty text when all pass. The remembered
// settings are new on each call, so no case can influence the next.
std::string Check(const SettingsFields& fields) {
    RememberedSettings remembered;
    return ValidateSettings(SettingsFromFields(fields), remembered);
}

// Each limit is tried on both sides. For tempo 120 the measured tempo may run from 120 × 1000 -
// 5000 = 115000 to 125000. Empty texts are read as 0, which is a valid correction but lies below
// the lowest volume, 20, and "120/" fails because its 0 is 120000 away.
TEST(ValidateSettings, BoundsAreInclusive) {
    struct Case {
        const char* tempo;
        const char* volume;
        const char* correction;
        const char* path;
        const char* message;
    } cases[] = {
        // Tempo.
        {"75", "100", "0", "a.bin", ""},
        {"320", "100", "0", "a.bin", ""},
        {"74", "100", "0", "a.bin", messages::kTempoRange},
        {"321", "100", "0", "a.bin", messages::kTempoRange},
        {"/120000", "100", "0", "a.bin", messages::kTempoRange},
        {"", "100", "0", "a.bin", messages::kTempoRange},
        {"99999999999", "100", "0", "a.bin", messages::kTempoRange},
        {"-2147483648", "100", "0", "a.bin", messages::kTempoRange},
        // Measured tempo: within 5000 of tempo × 1000, compared without overflow.
        {"120/115000", "100", "0", "a.bin", ""},
        {"120/125000", "100", "0", "a.bin", ""},
        {"120/114999", "100", "0", "a.bin", messages::kMeasuredTempo},
        {"120/125001", "100", "0", "a.bin", messages::kMeasuredTempo},
        {"120/", "100", "0", "a.bin", messages::kMeasuredTempo},
        {"120/99999999999", "100", "0", "a.bin", messages::kMeasuredTempo},
        {"120/-2147483648", "100", "0", "a.bin", messages::kMeasuredTempo},
        // Volume.
        {"120", "20", "0", "a.bin", ""},
        {"120", "200", "0", "a.bin", ""},
        {"120", "19", "0", "a.bin", messages::kVolumeRange},
        {"120", "201", "0", "a.bin", messages::kVolumeRange},
        {"120", "", "0", "a.bin", messages::kVolumeRange},
        // Correction.
        {"120", "100", "191", "a.bin", ""},
        {"120", "100", "", "a.bin", ""},
        {"120", "100", "-1", "a.bin", messages::kCorrectionRange},
        {"120", "100", "192", "a.bin", messages::kCorrectionRange},
        // Path: the last three bytes, case-folded, are "bin".
        {"120", "100", "0", "A.BIN", ""},
        {"120", "100", "0", "a.Bin", ""},
        {"120", "100", "0", "C:\\x\\cabin", ""},
        {"120", "100", "0", "bin", ""},
        {"120", "100", "0", "a.bin   ", ""},  // trailing blanks are removed first
        {"120", "100", "0", "a.bi", messages::kNotBinFile},
        {"120", "100", "0", "a.binx", messages::kNotBinFile},
        {"120", "100", "0", "in", messages::kNotBinFile},
        {"120", "100", "0", "", messages::kNotBinFile},
        {"120", "100", "0", "a.bin/", messages::kNotBinFile},
    };
    for (const Case& c : cases) {
        SettingsFields fields = ValidFields();
        fields.tempo = c.tempo;
        fields.volume = c.volume;
        fields.correction = c.correction;
        fields.path = c.path;
        // Check returns a std::string, so this compares the characters of the message and not its
        // address.
        EXPECT_EQ(Check(fields), c.message)
            << "tempo '" << c.tempo << "' volume '" << c.volume << "' correction '" << c.correction << "' path '"
            << c.path << "'";
    }
}

// Every field starts out wrong and is mended in the order of the checks, so each step uncovers the
// next message. Reordering the checks would break this test.
TEST(ValidateSettings, OnlyTheFirstFailingCheckSpeaks) {
    SettingsFields fields;
    // Fails two checks at once: 10 is below 75, and 1 is 9999 away from 10 × 1000. Only the tempo
    // range may answer.
    fields.tempo = "10/1";
    fields.volume = "5";
    fields.correction = "500";
    fields.path = "x.txt";
    EXPECT_EQ(Check(fields), messages::kTempoRange);
    fields.tempo = "120/1";
    EXPECT_EQ(Check(fields), messages::kMeasuredTempo);
    // Dropping the slash makes the measured tempo 120000 again, which clears the second check.
    fields.tempo = "120";
    EXPECT_EQ(Check(fields), messages::kVolumeRange);
    fields.volume = "100";
    EXPECT_EQ(Check(fields), messages::kCorrectionRange);
    fields.correction = "0";
    EXPECT_EQ(Check(fields), messages::kNotBinFile);
    fields.path = "x.bin";
    EXPECT_EQ(Check(fields), "");
}

// One remembered object passes through all three calls, so each expectation also depends on what
// the earlier calls left in it.
TEST(ValidateSettings, RemembersEachValueAsItsCheckPasses) {
    RememberedSettings remembered;
    ConversionSettings settings = SettingsFromFields(ValidFields());

    // The tempo is remembered before its check, even when it is then rejected.
    settings.tempo = 500;
    // A valid volume that differs from the starting 100, so storing it before the tempo check had
    // passed would show below.
    settings.volumePercent = 150;
    EXPECT_EQ(ValidateSettings(settings, remembered), messages::kTempoRange);
    EXPECT_EQ(remembered.tempo, 500);
    EXPECT_EQ(remembered.volumePercent, 100);

    // The volume passes, the correction fails: only the volume is remembered.
    settings = SettingsFromFields(ValidFields());
    settings.volumePercent = 150;
    settings.startCorrection = 300;
    EXPECT_EQ(ValidateSettings(settings, remembered), messages::kCorrectionRange);
    // The rejected 500 from the first call has been replaced by this call's tempo.
    EXPECT_EQ(remembered.tempo, 120);
    EXPECT_EQ(remembered.volumePercent, 150);
    EXPECT_EQ(remembered.startCorrection, 0);

    // The correction passes and is remembered even when the path then fails.
    settings.startCorrection = 12;
    // Tempo 120 and volume 150 are still set from the previous step, so the path is the only value
    // left to fail.
    settings.inputPath = "x.txt";
    EXPECT_EQ(ValidateSettings(settings, remembered), messages::kNotBinFile);
    EXPECT_EQ(remembered.startCorrection, 12);
    EXPECT_EQ(remembered.frameUnit, 0);  // only a run records the unit
}

// Follows the texts into typed settings: only the path's trailing blanks go, and the blank after
// the slash is skipped when the measured tempo is read.
TEST(SettingsFromFields, CapturesEveryField) {
    SettingsFields fields;
    fields.path = " x.bin \t";
    fields.tempo = "96/ 96250";
    fields.volume = "80";
    fields.correction = "3";
    fields.detuneOff = false;
    fields.soundSource = SoundSource::Psg;
    fields.frameUnit = 0;
    const ConversionSettings settings = SettingsFromFields(fields);
    EXPECT_EQ(settings.inputPath, " x.bin");
    EXPECT_EQ(settings.tempo, 96);
    EXPECT_EQ(settings.measuredTempo, 96250);
    EXPECT_TRUE(settings.measuredTempoGiven);
    EXPECT_EQ(settings.volumePercent, 80);
    EXPECT_EQ(settings.startCorrection, 3);
    // The field says "off" and the setting says "on", so the flag must arrive inverted.
    EXPECT_TRUE(settings.detune);
    EXPECT_EQ(settings.soundSource, SoundSource::Psg);
    EXPECT_EQ(settings.frameUnit, 0);
    // Nothing above assigns the channel count or the frames per line, so these two lines pin the
    // values they take by default.
    EXPECT_EQ(settings.channelCount, 1);
    EXPECT_EQ(settings.framesPerLine, 5);
}

}  // namespace
}  // namespace voxtrope
