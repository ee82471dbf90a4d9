// The studio window's settings beside the roll: chip, tempo, volume, start correction, detune,
// note mode, frame by frame or speech mode with its wave bank, the pitch range and a fitted or
// fixed timbre; each field enabled where the open file and the mode read it. Tells the window the
// settings once a change has settled, so that typing a number runs the work once.
#pragma once

#include <QWidget>

#include "sound_source.h"
#include "studio_settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class QTimer;

class SettingsPanel : public QWidget {
    Q_OBJECT

public:
    explicit SettingsPanel(QWidget* parent);

    voxtrope::studio::StudioSettings settings() const;
    // Shows `settings` without telling anyone.
    void setSettings(const voxtrope::studio::StudioSettings& settings);
    // The section is chosen on the strip; the panel shows it and keeps it.
    void setSection(double from, double to);
    // Whether the analysis' settings apply (a recording is open) and the conversion's (frames are).
    void setStagesAvailable(bool analysis, bool conversion);

    QComboBox* chipBox() const { return chip_; }
    QSpinBox* tempoBox() const { return tempo_; }
    QSpinBox* volumeBox() const { return volume_; }
    QSpinBox* correctionBox() const { return correction_; }
    QCheckBox* detuneBox() const { return detune_; }
    QComboBox* modeBox() const { return mode_; }
    QComboBox* bankBox() const { return bank_; }
    QSpinBox* lowestBox() const { return lowest_; }
    QSpinBox* highestBox() const { return highest_; }
    QComboBox* timbreBox() const { return timbre_; }
    QSpinBox* wordBox() const { return word_; }

    static constexpr int kSettleMs = 400;  // a change tells after this long without another
    static constexpr int kShortestList = 10;  // letters a list keeps at the least

signals:
    void settingsChanged(const voxtrope::studio::StudioSettings& settings);

private:
    void changed();
    // Each field enabled where it applies; speech mode shows its chip, the SCC.
    void updateFields();

    QComboBox* chip_;
    QSpinBox* tempo_;
    QSpinBox* volume_;
    QSpinBox* correction_;
    QCheckBox* detune_;
    QComboBox* mode_;
    QComboBox* bank_;
    QSpinBox* lowest_;
    QSpinBox* highest_;
    QComboBox* timbre_;
    QSpinBox* word_;
    QLabel* section_;
    QTimer* settle_;
    double sectionFrom_ = 0, sectionTo_ = -1;
    voxtrope::SoundSource chipChoice_ = voxtrope::SoundSource::Fm;  // the chip outside speech mode
    bool analysis_ = true, conversion_ = true;  // the stages the open file has
    bool quiet_ = false;  // while setSettings fills the fields
};
