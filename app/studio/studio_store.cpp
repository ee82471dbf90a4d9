/*
 * Loads and saves the studio's settings through QSettings. Saving writes all of them as one
 * serialised value under a single key. Loading takes that value where the key is there, and
 * otherwise gathers the settings from separate keys, one a field, with a default for each that is
 * absent. The caller chooses the group beforehand, and both functions work inside it.
 */
#include "studio_store.h"

#include <QByteArray>
#include <QSettings>
#include <algorithm>

#include "mml_dialect.h"
#include "studio_project.h"

namespace voxtrope::studio {
namespace {

const QString kKey = QStringLiteral("settings");

// The settings as earlier versions kept them, one key each.
StudioSettings EarlierSettings(const QSettings& store) {
    const StudioSettings defaults;
    StudioSettings settings;
    const int chip = store.value(QStringLiteral("chip"), static_cast<int>(defaults.chip)).toInt();
    // A stored number outside 0 to 2 must not be cast to the enum: a 7 gives the default chip, a 1
    // is taken as it stands.
    settings.chip = chip >= 0 && chip <= 2 ? static_cast<SoundSource>(chip) : defaults.chip;
    settings.tempo = std::clamp(store.value(QStringLiteral("tempo"), defaults.tempo).toInt(), mml::kLowestTempo, mml::kHighestTempo);
    settings.volumePercent = std::clamp(store.value(QStringLiteral("volume"), defaults.volumePercent).toInt(), kLowestVolume, kHighestVolume);
    settings.startCorrection = std::clamp(store.value(QStringLiteral("correction"), 0).toInt(), 0, kHighestStartCorrection);
    settings.detune = store.value(QStringLiteral("detune"), defaults.detune).toBool();
    // Earlier versions kept only whether the mode was note mode.
    const int oldMode = store.value(QStringLiteral("notes"), true).toBool() ? 0 : 1;
    // The older flag only supplies the fallback. With no "mode" key, notes true gives 0 and notes
    // false gives 1; a stored mode of 2 wins over either.
    const int mode = store.value(QStringLiteral("mode"), oldMode).toInt();
    settings.mode = mode >= 0 && mode <= 2 ? static_cast<ConversionMode>(mode) : defaults.mode;
    const int bank = store.value(QStringLiteral("bank"), defaults.bank).toInt();
    settings.bank = IsWaveBank(bank) ? bank : defaults.bank;
    // Anything but 2 counts as one channel: 0, 3 and text that is no number all give 1.
    settings.speechChannels = store.value(QStringLiteral("speechChannels"), defaults.speechChannels).toInt() == 2 ? 2 : 1;
    settings.lowestHz = store.value(QStringLiteral("lowest"), defaults.lowestHz).toDouble();
    settings.highestHz = store.value(QStringLiteral("highest"), defaults.highestHz).toDouble();
    settings.fitTimbre = store.value(QStringLiteral("fitTimbre"), defaults.fitTimbre).toBool();
    settings.fixedWord = static_cast<uint16_t>(store.value(QStringLiteral("timbreWord"), defaults.fixedWord).toUInt() & kHighestTimbreWord);
    return settings;
}

}  // namespace

StudioSettings StoredSettings(const QSettings& store) {
    // Once the single key exists the separate ones are not looked at, even if they are still in
    // the store.
    if (!store.contains(kKey)) return EarlierSettings(store);
    StudioSettings settings = ReadSettings(store.value(kKey).toByteArray().toStdString(), {});
    settings.sectionFrom = 0;  // a section is the recording's, chosen afresh for each
    settings.sectionTo = -1;
    return settings;
}

void StoreSettings(QSettings& store, const StudioSettings& settings) {
    store.setValue(kKey, QByteArray::fromStdString(WriteSettings(settings)));
}

}  // namespace voxtrope::studio
