/*
 * Builds the form of conversion and analysis options and moves their values between the fields and
 * a StudioSettings. A change in a field reaches changed(), which starts the one-shot timer
 * settle_; when that runs out, settingsChanged carries what settings() reads from the fields at
 * that moment. setSettings() fills the fields without causing that signal, with quiet_ holding the
 * timer back meanwhile. The section has no input field here: setSection() stores it and shows it
 * as text.
 */
#include "settings_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

using voxtrope::studio::StudioSettings;

namespace {

QSpinBox* NumberBox(int low, int high, const QString& suffix, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setRange(low, high);
    box->setSuffix(suffix);
    // A typed number is reported once it is complete, so the digits on the way to it start
    // nothing.
    box->setKeyboardTracking(false);
    return box;
}

}  // namespace

SettingsPanel::SettingsPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SettingsPanel"));
    chip_ = new QComboBox(this);
    chip_->addItem(tr("FM (YM2413)"), static_cast<int>(voxtrope::SoundSource::Fm));
    chip_->addItem(tr("SCC (K051649)"), static_cast<int>(voxtrope::SoundSource::Scc));
    chip_->addItem(tr("PSG (AY-3-8910)"), static_cast<int>(voxtrope::SoundSource::Psg));
    tempo_ = NumberBox(75, 320, QString(), this);
    volume_ = NumberBox(20, 200, QStringLiteral(" %"), this);
    correction_ = NumberBox(0, 191, tr(" ticks"), this);
    detune_ = new QCheckBox(tr("Fine pitch (detune)"), this);
    mode_ = new QComboBox(this);
    // The position carries the meaning: index 0 is note mode, 1 frame by frame. timbre_ works the
    // same way, so reordering either list means adapting changed(), settings() and setSettings().
    mode_->addItem(tr("Notes (one per sung note)"));
    mode_->addItem(tr("Frame by frame"));
    lowest_ = NumberBox(30, 2000, QStringLiteral(" Hz"), this);
    highest_ = NumberBox(60, 4000, QStringLiteral(" Hz"), this);
    timbre_ = new QComboBox(this);
    timbre_->addItem(tr("Fitted to the voice"));
    timbre_->addItem(tr("Fixed"));
    word_ = NumberBox(0, 0x7fff, QString(), this);
    word_->setDisplayIntegerBase(16);
    word_->setPrefix(QStringLiteral("0x"));
    section_ = new QLabel(this);
    section_->setWordWrap(true);

    auto* conversion = new QGroupBox(tr("Conversion"), this);
    auto* conversionForm = new QFormLayout(conversion);
    conversionForm->addRow(tr("&Chip:"), chip_);
    conversionForm->addRow(tr("&Mode:"), mode_);
    conversionForm->addRow(tr("&Tempo:"), tempo_);
    conversionForm->addRow(tr("&Volume:"), volume_);
    conversionForm->addRow(tr("&Start correction:"), correction_);
    conversionForm->addRow(QString(), detune_);
    auto* analysis = new QGroupBox(tr("Analysis of the recording"), this);
    auto* analysisForm = new QFormLayout(analysis);
    analysisForm->addRow(tr("Section:"), section_);
    analysisForm->addRow(tr("&Lowest pitch:"), lowest_);
    analysisForm->addRow(tr("&Highest pitch:"), highest_);
    analysisForm->addRow(tr("T&imbre:"), timbre_);
    analysisForm->addRow(tr("Register &word:"), word_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(conversion);
    layout->addWidget(analysis);
    layout->addStretch(1);

    settle_ = new QTimer(this);
    // Each start() begins the wait anew, so several quick changes end in one settingsChanged.
    settle_->setSingleShot(true);
    settle_->setInterval(kSettleMs);
    connect(settle_, &QTimer::timeout, this, [this] { emit settingsChanged(settings()); });
    for (QComboBox* box : {chip_, mode_, timbre_}) {
        connect(box, &QComboBox::currentIndexChanged, this, &SettingsPanel::changed);
    }
    for (QSpinBox* box : {tempo_, volume_, correction_, lowest_, highest_, word_}) {
        connect(box, &QSpinBox::valueChanged, this, &SettingsPanel::changed);
    }
    connect(detune_, &QCheckBox::toggled, this, &SettingsPanel::changed);
    setSettings(StudioSettings{});
}

void SettingsPanel::changed() {
    // The word can be edited only with a fixed timbre, the correction only frame by frame;
    // disabling timbre_ or mode_ disables the dependent field too.
    word_->setEnabled(timbre_->isEnabled() && timbre_->currentIndex() == 1);
    correction_->setEnabled(mode_->isEnabled() && mode_->currentIndex() == 1);
    if (!quiet_) settle_->start();
}

StudioSettings SettingsPanel::settings() const {
    StudioSettings settings;
    settings.chip = static_cast<voxtrope::SoundSource>(chip_->currentData().toInt());
    settings.tempo = tempo_->value();
    settings.volumePercent = volume_->value();
    settings.startCorrection = correction_->value();
    settings.detune = detune_->isChecked();
    settings.noteMode = mode_->currentIndex() == 0;
    settings.sectionFrom = sectionFrom_;
    settings.sectionTo = sectionTo_;
    settings.lowestHz = lowest_->value();
    // The ranges overlap, so the highest pitch can be entered below the lowest. It is then raised
    // to just above it: lowest 500 with highest 300 gives 501.
    settings.highestHz = std::max(highest_->value(), lowest_->value() + 1);
    settings.fitTimbre = timbre_->currentIndex() == 0;
    settings.fixedWord = static_cast<uint16_t>(word_->value());
    return settings;
}

void SettingsPanel::setSettings(const StudioSettings& settings) {
    quiet_ = true;
    chip_->setCurrentIndex(chip_->findData(static_cast<int>(settings.chip)));
    tempo_->setValue(settings.tempo);
    volume_->setValue(settings.volumePercent);
    correction_->setValue(settings.startCorrection);
    detune_->setChecked(settings.detune);
    mode_->setCurrentIndex(settings.noteMode ? 0 : 1);
    lowest_->setValue(static_cast<int>(settings.lowestHz));
    highest_->setValue(static_cast<int>(settings.highestHz));
    timbre_->setCurrentIndex(settings.fitTimbre ? 0 : 1);
    word_->setValue(settings.fixedWord);
    setSection(settings.sectionFrom, settings.sectionTo);
    quiet_ = false;
    // Called directly because setters given the value they already hold signal nothing, and the
    // enabled states must still be right. With quiet_ off this starts the timer, so stop()
    // follows; it also drops a wait left from an earlier change.
    changed();
    settle_->stop();
}

void SettingsPanel::setSection(double from, double to) {
    sectionFrom_ = from;
    sectionTo_ = to;
    // A negative end means up to the end of the recording: 1.5 and -1 show as "1.50 s to the end".
    section_->setText(to < 0 ? tr("%1 s to the end").arg(from, 0, 'f', 2)
                             : tr("%1 s to %2 s").arg(from, 0, 'f', 2).arg(to, 0, 'f', 2));
}

void SettingsPanel::setStagesAvailable(bool analysis, bool conversion) {
    // word_ and correction_ are missing from these lists because changed() derives their state
    // from timbre_ and mode_, so it has to run after both loops. quiet_ keeps that call from
    // reporting new settings.
    for (QWidget* field : std::initializer_list<QWidget*>{lowest_, highest_, timbre_}) field->setEnabled(analysis);
    for (QWidget* field : std::initializer_list<QWidget*>{chip_, tempo_, volume_, detune_, mode_}) {
        field->setEnabled(conversion);
    }
    quiet_ = true;
    changed();
    quiet_ = false;
}
