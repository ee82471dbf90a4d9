/*
 * Builds the settings form and converts between its fields and a StudioSettings. A change to a
 * field goes through changed(), which first brings the fields' states up to date and then starts
 * settle_; when that timer runs out, settingsChanged carries the whole of settings(). The section
 * and the chosen chip live in members, because the section has only a label here and the chip box
 * shows the SCC in speech mode whatever was chosen. While quiet_ is set, fields can be filled
 * without starting the timer.
 */
#include "settings_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "mml_dialect.h"
#include "speech_conversion.h"

using voxtrope::studio::ConversionMode;
using voxtrope::studio::StudioSettings;

namespace {

constexpr int kChannelsRole = Qt::UserRole + 1;  // the wave bank box: speech mode's SCC channels

QSpinBox* NumberBox(int low, int high, const QString& suffix, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setRange(low, high);
    box->setSuffix(suffix);
    // Without tracking, valueChanged waits until typing is finished (Enter or focus lost) instead
    // of coming with each digit.
    box->setKeyboardTracking(false);
    // A file dragged over the field goes to the window, which opens it.
    box->setAcceptDrops(false);
    // The spin box's inner line edit accepts drops by itself, so refusing them on the box alone is
    // not enough.
    for (QLineEdit* edit : box->findChildren<QLineEdit*>()) edit->setAcceptDrops(false);
    return box;
}

}  // namespace

SettingsPanel::SettingsPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SettingsPanel"));
    chip_ = new QComboBox(this);
    chip_->addItem(tr("FM (YM2413)"), static_cast<int>(voxtrope::SoundSource::Fm));
    chip_->addItem(tr("SCC (K051649)"), static_cast<int>(voxtrope::SoundSource::Scc));
    chip_->addItem(tr("PSG (AY-3-8910)"), static_cast<int>(voxtrope::SoundSource::Psg));
    tempo_ = NumberBox(voxtrope::mml::kLowestTempo, voxtrope::mml::kHighestTempo, QString(), this);
    volume_ = NumberBox(voxtrope::studio::kLowestVolume, voxtrope::studio::kHighestVolume, QStringLiteral(" %"), this);
    correction_ = NumberBox(0, voxtrope::studio::kHighestStartCorrection, tr(" ticks"), this);
    detune_ = new QCheckBox(tr("Fine pitch (detune)"), this);
    mode_ = new QComboBox(this);
    mode_->addItem(tr("Notes (one per sung note)"), static_cast<int>(ConversionMode::Notes));
    mode_->addItem(tr("Frame by frame"), static_cast<int>(ConversionMode::Frames));
    mode_->addItem(tr("Speech (SCC waveforms)"), static_cast<int>(ConversionMode::Speech));
    // Row 2 is the speech item just added; the tooltip goes by position, so it must follow if the
    // items are reordered.
    mode_->setItemData(2,
                       tr("The voice's own waveform on the SCC every frame, with the PSG's noise for consonants; "
                          "the text changes its waveform every frame, so it has no notes to edit"),
                       Qt::ToolTipRole);
    bank_ = new QComboBox(this);
    // The bank as the item's data, the SCC channels as its data in the role after.
    bank_->addItem(tr("A new one every frame"), 0);
    bank_->addItem(tr("A new one every frame, two channels"), 0);
    // Only this row carries a channel count. On the others the role is empty and reads as 0, which
    // settings() and setSettings() raise to 1.
    bank_->setItemData(1, 2, kChannelsRole);
    for (int size : voxtrope::kSpeechBanks) bank_->addItem(tr("%1 waveforms").arg(size), size);
    bank_->setToolTip(tr("How many waveforms the speech text may hold: a new one every frame, or at most 32, 64 or "
                         "128 chosen over the whole recording for players that cannot load one every frame"));
    lowest_ = NumberBox(voxtrope::studio::kLowestLowHz, voxtrope::studio::kHighestLowHz, QStringLiteral(" Hz"), this);
    highest_ = NumberBox(voxtrope::studio::kLowestHighHz, voxtrope::studio::kHighestHighHz, QStringLiteral(" Hz"), this);
    timbre_ = new QComboBox(this);
    // These items carry no data: updateFields(), settings() and setSettings() go by position, 0
    // for fitted and 1 for fixed, so the order must stay.
    timbre_->addItem(tr("Fitted to the voice"));
    timbre_->addItem(tr("Fixed"));
    word_ = NumberBox(0, voxtrope::studio::kHighestTimbreWord, QString(), this);
    word_->setDisplayIntegerBase(16);
    word_->setPrefix(QStringLiteral("0x"));
    section_ = new QLabel(this);
    section_->setWordWrap(true);

    // The lists as wide as their items where there is room, and as narrow as a few letters at
    // the least, so that the settings fit beside the roll on a small screen.
    for (QComboBox* box : {chip_, mode_, bank_, timbre_}) {
        box->setMinimumWidth(box->fontMetrics().averageCharWidth() * kShortestList +
                             box->style()->pixelMetric(QStyle::PM_ScrollBarExtent) * 2);
    }
    auto* conversion = new QGroupBox(tr("Conversion"), this);
    auto* conversionForm = new QFormLayout(conversion);
    conversionForm->addRow(tr("&Chip:"), chip_);
    conversionForm->addRow(tr("&Mode:"), mode_);
    conversionForm->addRow(tr("Wave &bank:"), bank_);
    conversionForm->addRow(tr("&Tempo:"), tempo_);
    conversionForm->addRow(tr("V&olume:"), volume_);
    conversionForm->addRow(tr("&Start correction:"), correction_);
    conversionForm->addRow(QString(), detune_);
    auto* analysis = new QGroupBox(tr("Analysis of the recording"), this);
    auto* analysisForm = new QFormLayout(analysis);
    analysisForm->addRow(tr("Section:"), section_);
    analysisForm->addRow(tr("&Lowest pitch:"), lowest_);
    analysisForm->addRow(tr("Hi&ghest pitch:"), highest_);
    analysisForm->addRow(tr("T&imbre:"), timbre_);
    analysisForm->addRow(tr("Register &word:"), word_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(conversion);
    layout->addWidget(analysis);
    layout->addStretch(1);

    settle_ = new QTimer(this);
    settle_->setSingleShot(true);
    settle_->setInterval(kSettleMs);
    connect(settle_, &QTimer::timeout, this, [this] { emit settingsChanged(settings()); });
    // The chip the user chose; speech mode shows its own without changing it.
    connect(chip_, &QComboBox::currentIndexChanged, this,
            [this] { chipChoice_ = static_cast<voxtrope::SoundSource>(chip_->currentData().toInt()); });
    // Connected after the chip's own slot above, and Qt calls slots in the order of connection:
    // changed() then finds chipChoice_ already new. The other way round, updateFields() would put
    // the old chip back in the box and the user's choice would be lost.
    for (QComboBox* box : {chip_, mode_, bank_, timbre_}) {
        connect(box, &QComboBox::currentIndexChanged, this, &SettingsPanel::changed);
    }
    for (QSpinBox* box : {tempo_, volume_, correction_, lowest_, highest_, word_}) {
        connect(box, &QSpinBox::valueChanged, this, &SettingsPanel::changed);
    }
    connect(detune_, &QCheckBox::toggled, this, &SettingsPanel::changed);
    // Comes last because it needs each field and settle_ to exist, and because the connections let
    // it set the enabled states.
    setSettings(StudioSettings{});
}

void SettingsPanel::changed() {
    updateFields();
    // Starting a running timer begins its wait anew, so three changes 100 ms apart give one
    // signal, 400 ms after the last.
    if (!quiet_) settle_->start();
}

void SettingsPanel::updateFields() {
    const auto mode = static_cast<ConversionMode>(mode_->currentData().toInt());
    const bool speech = mode == ConversionMode::Speech;
    {
        // Blocked because this change is for show only: otherwise the chip's slot would store the
        // SCC in chipChoice_, and leaving speech mode could not bring the user's chip back. It
        // also keeps changed() from being entered again from here.
        const QSignalBlocker quiet(chip_);
        chip_->setCurrentIndex(chip_->findData(static_cast<int>(speech ? voxtrope::SoundSource::Scc : chipChoice_)));
    }
    chip_->setToolTip(speech ? tr("Speech mode sounds on the SCC, with the PSG's noise for consonants") : QString());
    mode_->setEnabled(conversion_);
    for (QWidget* field : std::initializer_list<QWidget*>{chip_, tempo_, volume_, detune_}) {
        field->setEnabled(conversion_ && !speech);
    }
    correction_->setEnabled(conversion_ && mode == ConversionMode::Frames);
    bank_->setEnabled(conversion_ && speech);
    for (QWidget* field : std::initializer_list<QWidget*>{lowest_, highest_, timbre_}) field->setEnabled(analysis_);
    word_->setEnabled(analysis_ && timbre_->currentIndex() == 1);
}

StudioSettings SettingsPanel::settings() const {
    StudioSettings settings;
    // Taken from chipChoice_ and not from the box, which shows the SCC in speech mode.
    settings.chip = chipChoice_;
    settings.tempo = tempo_->value();
    settings.volumePercent = volume_->value();
    settings.startCorrection = correction_->value();
    settings.detune = detune_->isChecked();
    settings.mode = static_cast<ConversionMode>(mode_->currentData().toInt());
    settings.bank = bank_->currentData().toInt();
    settings.speechChannels = std::max(1, bank_->currentData(kChannelsRole).toInt());
    settings.sectionFrom = sectionFrom_;
    settings.sectionTo = sectionTo_;
    settings.lowestHz = lowest_->value();
    // Keeps the range at least 1 Hz wide where the two boxes cross: a lowest of 300 with a highest
    // of 200 gives 301. The box itself goes on showing 200.
    settings.highestHz = std::max(highest_->value(), lowest_->value() + 1);
    settings.fitTimbre = timbre_->currentIndex() == 0;
    settings.fixedWord = static_cast<uint16_t>(word_->value());
    return settings;
}

void SettingsPanel::setSettings(const StudioSettings& settings) {
    quiet_ = true;
    // Set directly as well as through the box, which sends no signal when its row stays the same.
    // In speech mode the box may already show the SCC while chipChoice_ still holds FM.
    chipChoice_ = settings.chip;
    chip_->setCurrentIndex(chip_->findData(static_cast<int>(settings.chip)));
    tempo_->setValue(settings.tempo);
    volume_->setValue(settings.volumePercent);
    correction_->setValue(settings.startCorrection);
    detune_->setChecked(settings.detune);
    // findData() gives -1 for a mode that is not listed; the first row, notes, is taken then, so
    // that a row is selected.
    mode_->setCurrentIndex(std::max(0, mode_->findData(static_cast<int>(settings.mode))));
    int bankIndex = 0;
    for (int i = 0; i < bank_->count(); ++i) {
        // Rows 0 and 1 both hold bank 0, so the channel count tells them apart: bank 0 with two
        // channels matches row 1. For other banks the settings' channel count is ignored, so 64
        // finds its row whatever speechChannels says. A bank that is not listed leaves row 0.
        if (bank_->itemData(i).toInt() == settings.bank &&
            std::max(1, bank_->itemData(i, kChannelsRole).toInt()) == (settings.bank == 0 ? settings.speechChannels : 1)) {
            bankIndex = i;
        }
    }
    bank_->setCurrentIndex(bankIndex);
    lowest_->setValue(static_cast<int>(settings.lowestHz));
    highest_->setValue(static_cast<int>(settings.highestHz));
    timbre_->setCurrentIndex(settings.fitTimbre ? 0 : 1);
    word_->setValue(settings.fixedWord);
    setSection(settings.sectionFrom, settings.sectionTo);
    quiet_ = false;
    changed();
    // With quiet_ already off, changed() has just started the timer; stopping it keeps this call
    // silent. It also drops a user's change that was still waiting, whose value the new settings
    // have replaced.
    settle_->stop();
}

// Starts no timer and emits nothing; settings() hands the section on the next time it is read.
void SettingsPanel::setSection(double from, double to) {
    sectionFrom_ = from;
    sectionTo_ = to;
    section_->setText(to < 0 ? tr("%1 s to the end").arg(from, 0, 'f', 2)
                             : tr("%1 s to %2 s").arg(from, 0, 'f', 2).arg(to, 0, 'f', 2));
}

void SettingsPanel::setStagesAvailable(bool analysis, bool conversion) {
    analysis_ = analysis;
    conversion_ = conversion;
    // Not changed(): a file gaining or losing a stage alters which fields are open, not the
    // settings, so nothing is announced.
    updateFields();
}
