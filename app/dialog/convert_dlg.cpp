/*
 * Builds the converter window from the control template and hands what the user enters to
 * validation, conversion and preview. Construction has a fixed order: the font comes first because
 * control sizes derive from it, then the controls, then the typed member pointers looked up by id,
 * and last the start values written through those pointers. A file comes in through the chooser, a
 * drop or OpenFile and ends as text in the path edit, a recording only once its analysis has
 * finished. A successful conversion leaves its paths and tempo in members, and the preview is
 * opened from these.
 */
#include "convert_dlg.h"

#include "output_path.h"
#include "preview_window.h"
#include "recording_analysis.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMediaDevices>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

#include "dropped_file.h"
#include "dialog_template.h"
#include "error_texts.h"
#include "messages.h"

using namespace voxtrope::app;

// The icon images live in a static library: its resources must be registered by hand.
static void RegisterResources() { Q_INIT_RESOURCE(voxtrope); }

namespace {

// "MS UI Gothic" where it is installed, otherwise the first Japanese UI font that is.
QFont DialogFont() {
    // In order of preference: the loop takes the first family installed. With none of them
    // installed the font keeps the default family, and the point size is set in either case.
    static const char* const kFamilies[] = {kDialogFontFamily, "IPAPGothic", "IPAGothic", "Noto Sans CJK JP",
                                            "Noto Sans JP", "VL PGothic", "TakaoPGothic"};
    QFont font;
    for (const char* family : kFamilies) {
        if (QFontDatabase::hasFamily(QString::fromUtf8(family))) {
            font.setFamily(QString::fromUtf8(family));
            break;
        }
    }
    font.setPointSize(kDialogFontPoints);
    return font;
}

// Dialog units in pixels of a font: a quarter of its average character width, an eighth of
// its height.
struct DialogUnits {
    explicit DialogUnits(const QFont& font) {
        const QFontMetrics metrics(font);
        const int alphabet = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        // The text has 52 letters, so dividing by 26 gives twice the average width; adding 1
        // before halving rounds it. An advance of 390 pixels gives 15, then 16 / 2 = 8.
        averageWidth = (alphabet / 26 + 1) / 2;
        height = metrics.height();
    }
    // Adding half the divisor rounds to the nearest pixel. With an average width of 8, 170 units
    // become (1360 + 2) / 4 = 340; with a height of 16, 20 units down become (320 + 4) / 8 = 40.
    int x(int units) const { return (units * averageWidth + 2) / 4; }
    int y(int units) const { return (units * height + 4) / 8; }

    int averageWidth;
    int height;
};

QIcon ApplicationIcon() {
    // Must come before addFile, since the ":/icons" paths resolve only once the resources are
    // registered.
    RegisterResources();
    QIcon icon;
    for (int size : {16, 32, 48}) icon.addFile(QStringLiteral(":/icons/voxtrope-%1.png").arg(size), QSize(size, size));
    return icon;
}

}  // namespace

// The settings, workspace and tables are kept or passed on by reference, so the caller's objects
// must outlive the dialog.
CConvertDlg::CConvertDlg(voxtrope::RememberedSettings& remembered, voxtrope::Workspace& workspace,
                         voxtrope::analyser::TimbreTableCache& tables, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_appIcon(ApplicationIcon()),
      m_remembered(remembered),
      m_workspace(workspace),
      m_recordingAnalysis(new ::RecordingAnalysis(tables, this)) {
    setObjectName(QStringLiteral("IDD_CONVERT_DIALOG"));
    setWindowTitle(QString::fromUtf8(kDialogCaption));
    setFont(DialogFont());
    setAcceptDrops(true);
    CreateControls();
    DoDataExchange();
    OnInitDialog();
    // A dropped recording becomes a frame file; its name then fills the path.
    connect(m_recordingAnalysis, &RecordingAnalysis::finished, this, [this](const QString& frameFile, int voiced) {
        // The path is filled even when no frame is voiced; the message then only informs.
        m_editPath->setText(frameFile);
        if (voiced == 0) ShowMessage(voxtrope::texts::kNoVoicedFrame, BoxStyle::Plain);
    });
    // After a failed analysis the path edit keeps the text it had.
    connect(m_recordingAnalysis, &RecordingAnalysis::failed, this,
            [this](const QString& message) { ShowMessage(message.toStdString(), BoxStyle::Plain); });
}

void CConvertDlg::CreateControls() {
    const DialogUnits units(font());
    // Lives outside the lambda so that it carries over from one control to the next: a radio joins
    // the group opened by the last radio with startsGroup. The order of the template therefore
    // decides which radios exclude each other.
    QButtonGroup* group = nullptr;
    auto create = [&](const ControlTemplate& item) {
        const QString text = QString::fromUtf8(item.text);
        QWidget* control = nullptr;
        switch (item.kind) {
            case ControlKind::Edit: {
                auto* edit = new QLineEdit(this);
                edit->setAcceptDrops(false);  // a dropped file goes to the dialog, which fills the path
                control = edit;
                break;
            }
            case ControlKind::PushButton: {
                auto* button = new QPushButton(text, this);
                button->setAutoDefault(false);  // no default button; Enter on a focused one is handled below
                button->setDefault(false);
                control = button;
                break;
            }
            case ControlKind::Label: control = new QLabel(text, this); break;
            case ControlKind::GroupBox: control = new QGroupBox(text, this); break;
            case ControlKind::Radio: {
                auto* radio = new QRadioButton(text, this);
                if (item.startsGroup || group == nullptr) {
                    // All radios share the dialog as parent, and Qt would make them one exclusive
                    // set. A group of their own lets detune, source, channels, unit and sort each
                    // keep a checked radio.
                    group = new QButtonGroup(this);
                    group->setExclusive(true);
                }
                group->addButton(radio, item.id);
                control = radio;
                break;
            }
        }
        // A radio without a tab stop can still take the focus by a click; other controls without
        // one never take it.
        control->setFocusPolicy(item.tabStop ? Qt::StrongFocus
                                             : item.kind == ControlKind::Radio ? Qt::ClickFocus : Qt::NoFocus);
        // Where the font needs more room than the template gives a text, the control grows to the
        // right and down so that nothing is clipped.
        int width = units.x(item.width);
        int height = units.y(item.height);
        if (item.kind != ControlKind::Edit) {
            width = std::max(width, control->minimumSizeHint().width());
            height = std::max(height, control->minimumSizeHint().height());
        }
        control->setGeometry(units.x(item.x), units.y(item.y), width, height);
        // Labels and group boxes share the id IDC_STATIC, so they are left out of the map and
        // controlById cannot find them.
        if (item.id != IDC_STATIC) {
            control->setObjectName(QString::number(item.id));
            m_controls[item.id] = control;
        }
    };
    for (const ControlTemplate& item : kControls) create(item);
    create(kPreviewButton);
    // The size comes from the template alone and does not follow controls that grew. With the
    // units 8 and 16 pixels it is 562 by 430.
    setFixedSize(units.x(kDialogWidth), units.y(kDialogHeight));
}

QWidget* CConvertDlg::controlById(int id) const {
    const auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : found->second;
}

// Needs CreateControls to have run. The casts give null for an id that is absent or of another
// kind, and later code uses the pointers unchecked, so each id here must stay in the template with
// its kind.
void CConvertDlg::DoDataExchange() {
    auto edit = [this](int id) { return qobject_cast<QLineEdit*>(controlById(id)); };
    auto radio = [this](int id) { return qobject_cast<QRadioButton*>(controlById(id)); };
    m_editPath = edit(IDC_EDIT_PATH);
    m_editTempo = edit(IDC_EDIT_TEMPO);
    m_radioDetuneOff = radio(IDC_RADIO_DETUNE_OFF);
    m_radioPsg = radio(IDC_RADIO_PSG);
    m_radioScc = radio(IDC_RADIO_SCC);
    m_radioFm = radio(IDC_RADIO_FM);
    m_radioChannels3 = radio(IDC_RADIO_CHANNELS3);
    m_radioChannels4 = radio(IDC_RADIO_CHANNELS4);
    m_radioChannels5 = radio(IDC_RADIO_CHANNELS5);
    m_radioUnit15 = radio(IDC_RADIO_UNIT15);
    m_radioUnit20 = radio(IDC_RADIO_UNIT20);
    m_radioUnit30 = radio(IDC_RADIO_UNIT30);
    m_radioUnit60 = radio(IDC_RADIO_UNIT60);
    m_editVolume = edit(IDC_EDIT_VOLUME);
    m_editCorrection = edit(IDC_EDIT_CORRECTION);
    m_radioSortOn = radio(IDC_RADIO_SORT_ON);
    m_radioSortOff = radio(IDC_RADIO_SORT_OFF);

    connect(qobject_cast<QPushButton*>(controlById(IDC_BUTTON_BROWSE)), &QPushButton::clicked, this,
            &CConvertDlg::OnBrowse);
    connect(qobject_cast<QPushButton*>(controlById(IDC_BUTTON_CONVERT)), &QPushButton::clicked, this,
            &CConvertDlg::OnConvert);
    connect(qobject_cast<QPushButton*>(controlById(IDC_BUTTON_EXIT)), &QPushButton::clicked, this,
            &CConvertDlg::OnExit);
    connect(qobject_cast<QPushButton*>(controlById(IDC_BUTTON_PREVIEW)), &QPushButton::clicked, this,
            &CConvertDlg::OnPreview);
}

bool CConvertDlg::OnInitDialog() {
    setWindowIcon(m_appIcon);  // the large and the small icon alike

    m_editTempo->setText(QString::number(m_remembered.tempo));
    m_editVolume->setText(QString::number(m_remembered.volumePercent));
    m_editCorrection->setText(QString::number(m_remembered.startCorrection));

    // Checks one radio in each of the five groups; the exclusive groups clear the others.
    for (QRadioButton* radio : {m_radioDetuneOff, m_radioFm, m_radioChannels5, m_radioUnit60, m_radioSortOn}) {
        radio->setChecked(true);
    }
    // A disabled radio keeps its checked state, so five channels and sorting on stay selected
    // though the user cannot change them. FM and 1/60 are the only enabled radios of their groups,
    // which leaves detune as the one free choice among the radios.
    for (QRadioButton* radio : {m_radioUnit15, m_radioUnit20, m_radioUnit30, m_radioSortOn, m_radioSortOff, m_radioPsg,
                                m_radioScc, m_radioChannels3, m_radioChannels4, m_radioChannels5}) {
        radio->setEnabled(false);
    }
    controlById(IDC_BUTTON_PREVIEW)->setEnabled(false);  // until a conversion has finished
    m_editPath->setFocus(Qt::OtherFocusReason);
    return true;
}

// Only the last suffix is dropped: "my.app.exe" gives "my.app".
QString CConvertDlg::ProgramTitle() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

voxtrope::ConversionSettings CConvertDlg::CaptureSettings() const {
    voxtrope::SettingsFields fields;
    // The path is turned into the bytes the file system uses for names, while the number fields go
    // on as typed, without being parsed here.
    fields.path = QFile::encodeName(m_editPath->text()).toStdString();
    fields.tempo = m_editTempo->text().toStdString();
    fields.volume = m_editVolume->text().toStdString();
    fields.correction = m_editCorrection->text().toStdString();
    fields.detuneOff = m_radioDetuneOff->isChecked();
    // The dialog always has one source checked; FM stands in should none be.
    fields.soundSource = m_radioPsg->isChecked()   ? voxtrope::SoundSource::Psg
                         : m_radioScc->isChecked() ? voxtrope::SoundSource::Scc
                                                   : voxtrope::SoundSource::Fm;
    // 0 stands for no unit checked.
    fields.frameUnit = m_radioUnit15->isChecked()   ? 15
                       : m_radioUnit20->isChecked() ? 20
                       : m_radioUnit30->isChecked() ? 30
                       : m_radioUnit60->isChecked() ? 60
                                                    : 0;
    return voxtrope::SettingsFromFields(fields);
}

void CConvertDlg::ShowMessage(const std::string& text, BoxStyle style) {
    QMessageBox box(style == BoxStyle::Warning ? QMessageBox::Warning : QMessageBox::NoIcon, ProgramTitle(),
                    QString::fromStdString(text), QMessageBox::Ok, this);
    // Without this Qt guesses the format, and a text that looks like markup would be shown as rich
    // text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void CConvertDlg::OnBrowse() {
    QFileDialog chooser(this);
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    chooser.setFileMode(QFileDialog::AnyFile);  // the chosen file need not exist
    chooser.setOption(QFileDialog::HideNameFilterDetails);
    const QString label = QString::fromUtf8(kBinFilterLabel);
    chooser.setNameFilter(QStringLiteral("%1 (%2)").arg(label, QString::fromUtf8(kBinFilterPattern)));
    // The chooser folds runs of blanks in filter labels; put the label back as it is written.
    if (auto* types = chooser.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")); types && types->count() == 1) {
        types->setItemText(0, label);
    }
    // A name typed without a suffix gets this one: "song" becomes "song.BIN".
    chooser.setDefaultSuffix(QString::fromUtf8(kBinDefaultSuffix));
    if (chooser.exec() != QDialog::Accepted) return;
    const QStringList chosen = chooser.selectedFiles();
    if (!chosen.isEmpty()) m_editPath->setText(chosen.first());
}

void CConvertDlg::OnConvert() {
    // One snapshot serves validation, the run and the values kept for the preview, so all three
    // agree on path and tempo.
    const voxtrope::ConversionSettings settings = CaptureSettings();
    const std::string message = voxtrope::ValidateSettings(settings, m_remembered);
    if (!message.empty()) {
        ShowMessage(message, BoxStyle::Warning);
        return;
    }
    const voxtrope::ConversionResult result = voxtrope::RunConversion(settings, m_remembered, m_workspace);
    // An empty result means success. After a failure the members keep the previous successful
    // conversion, which can still be previewed.
    if (result.empty()) {
        m_convertedFrames = settings.inputPath;
        m_convertedText = voxtrope::MakeOutputPath(settings.inputPath);
        m_convertedTempo = settings.tempo;
        controlById(IDC_BUTTON_PREVIEW)->setEnabled(true);
    }
    ShowMessage(result.empty() ? std::string(voxtrope::messages::kFinished) : result, BoxStyle::Plain);
}

void CConvertDlg::OnPreview() {
    // The slot is public and can be called without the button, so the disabled button alone does
    // not rule out a missing conversion.
    if (m_convertedText.empty()) return;
    voxtrope::playback::ScoreDocument document;
    // An error converts to true; the document is used only when there is none.
    if (const voxtrope::playback::PlaybackError error =
            voxtrope::playback::LoadScoreDocument(m_convertedText, m_convertedFrames, m_convertedTempo, document)) {
        ShowMessage(voxtrope::texts::ErrorText(error), BoxStyle::Plain);
        return;
    }
    // The leading :: is needed because the member function PreviewWindow hides the class name
    // here. Each call opens another window, and m_previewWindow follows just the latest, turning
    // null when that one is destroyed.
    auto* window = new ::PreviewWindow(std::move(document), QMediaDevices::defaultAudioOutput(), this);
    window->setWindowIcon(m_appIcon);
    window->show();
    m_previewWindow = window;
}

void CConvertDlg::OnExit() { accept(); }

void CConvertDlg::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the number pad carries KeypadModifier, so that bit is ignored. Enter with Shift,
    // Ctrl or Alt goes on to QDialog.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // A focused push button takes Enter itself; from an edit or a radio it accepts the dialog.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
            button->click();
        } else {
            accept();
        }
        return;
    }
    QDialog::keyPressEvent(event);  // Escape rejects
}

void CConvertDlg::dragEnterEvent(QDragEnterEvent* event) {
    // Unless the drag is accepted here, Qt delivers no drop for it.
    if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void CConvertDlg::dropEvent(QDropEvent* event) {
    const QString path = DroppedFile(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    OpenFile(path);
}

void CConvertDlg::OpenFile(const QString& path) {
    // A frame file (a name ending in bin, as the convert button asks) fills the path; anything
    // else is taken for a recording and analysed first.
    if (path.endsWith(QStringLiteral("bin"), Qt::CaseInsensitive)) {
        // Only the name is tested, in either case of letters: "SONG.BIN" fills the path, and the
        // file is not opened here.
        m_editPath->setText(path);
    } else {
        // The path edit changes only when the analysis reports that it has finished.
        m_recordingAnalysis->start(path);
    }
}
