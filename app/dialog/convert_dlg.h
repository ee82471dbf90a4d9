// The converter's one window: the path, the conversion options and the browse, convert and
// exit buttons, built from the dialog template. It mirrors the original converter's dialog, so it
// keeps that dialog's names (CConvertDlg, m_ members, On handlers, IDC_ ids); the windows added
// beside it use Qt's style.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <map>
#include <string>

#include "conversion.h"
#include "frame_file_job.h"
#include "settings.h"

class RecordingAnalysis;
class QLineEdit;
class QRadioButton;

class CConvertDlg : public QDialog {
    Q_OBJECT

public:
    enum class BoxStyle { Plain, Warning };

    // `remembered`, `workspace` and `tables` are the process's own; the dialog uses them for every
    // run (the timbre tables for recordings dropped onto it).
    CConvertDlg(voxtrope::RememberedSettings& remembered, voxtrope::Workspace& workspace,
                voxtrope::analyser::TimbreTableCache& tables, QWidget* parent = nullptr);

    // The analysis of a dropped recording (tests watch its progress window and signals).
    ::RecordingAnalysis* RecordingAnalysis() const { return m_recordingAnalysis; }

    // The preview window opened last, or null once it has closed.
    QWidget* PreviewWindow() const { return m_previewWindow; }

    // Opens `path` as a drop does: a frame file fills the path; anything else is taken for a
    // recording and analysed into a frame file first.
    void OpenFile(const QString& path);

    // The control with the given template id, or null.
    QWidget* controlById(int id) const;

    // The caption of the dialog's message boxes: the executable's base name.
    static QString ProgramTitle();

public slots:
    void OnBrowse();
    void OnConvert();
    void OnExit();
    void OnPreview();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateControls();
    void DoDataExchange();
    bool OnInitDialog();
    voxtrope::ConversionSettings CaptureSettings() const;
    void ShowMessage(const std::string& text, BoxStyle style);

    QIcon m_appIcon;
    QLineEdit* m_editPath = nullptr;
    QLineEdit* m_editTempo = nullptr;
    QRadioButton* m_radioDetuneOff = nullptr;
    QRadioButton* m_radioPsg = nullptr;
    QRadioButton* m_radioScc = nullptr;
    QRadioButton* m_radioFm = nullptr;
    QRadioButton* m_radioChannels3 = nullptr;
    QRadioButton* m_radioChannels4 = nullptr;
    QRadioButton* m_radioChannels5 = nullptr;
    QRadioButton* m_radioUnit15 = nullptr;
    QRadioButton* m_radioUnit20 = nullptr;
    QRadioButton* m_radioUnit30 = nullptr;
    QRadioButton* m_radioUnit60 = nullptr;
    QLineEdit* m_editVolume = nullptr;
    QLineEdit* m_editCorrection = nullptr;
    QRadioButton* m_radioSortOn = nullptr;
    QRadioButton* m_radioSortOff = nullptr;

    std::map<int, QWidget*> m_controls;  // by template id
    voxtrope::RememberedSettings& m_remembered;
    voxtrope::Workspace& m_workspace;
    ::RecordingAnalysis* m_recordingAnalysis = nullptr;

    // The last finished conversion, for the preview.
    std::string m_convertedText, m_convertedFrames;
    int m_convertedTempo = 0;
    QPointer<QWidget> m_previewWindow;
};
