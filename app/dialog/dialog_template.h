// The converter dialog's template: its caption, size and the 30 controls with their ids,
// kinds, texts and places in dialog units, in template (drawing and tab) order. The ids keep the
// original dialog's IDC_ names.
#pragma once

#include <array>

namespace voxtrope::app {

inline constexpr int IDD_CONVERT_DIALOG = 102;
inline constexpr int IDR_MAINFRAME = 128;  // the application icon

// Control ids.
inline constexpr int IDC_EDIT_PATH = 1000;
inline constexpr int IDC_BUTTON_BROWSE = 1001;
inline constexpr int IDC_BUTTON_CONVERT = 1002;
inline constexpr int IDC_BUTTON_EXIT = 1003;
inline constexpr int IDC_EDIT_TEMPO = 1004;
inline constexpr int IDC_RADIO_DETUNE_OFF = 1005;
inline constexpr int IDC_RADIO_DETUNE_ON = 1006;
inline constexpr int IDC_RADIO_PSG = 1007;
inline constexpr int IDC_RADIO_SCC = 1008;
inline constexpr int IDC_RADIO_FM = 1009;
inline constexpr int IDC_RADIO_CHANNELS3 = 1010;
inline constexpr int IDC_RADIO_CHANNELS4 = 1011;
inline constexpr int IDC_RADIO_CHANNELS5 = 1012;
inline constexpr int IDC_RADIO_UNIT15 = 1013;
inline constexpr int IDC_RADIO_UNIT20 = 1014;
inline constexpr int IDC_RADIO_UNIT30 = 1015;
inline constexpr int IDC_RADIO_UNIT60 = 1016;
inline constexpr int IDC_EDIT_VOLUME = 1017;
inline constexpr int IDC_EDIT_CORRECTION = 1018;
inline constexpr int IDC_RADIO_SORT_ON = 1019;
inline constexpr int IDC_RADIO_SORT_OFF = 1020;
inline constexpr int IDC_BUTTON_PREVIEW = 1021;  // added beside the template's controls
inline constexpr int IDC_STATIC = -1;  // labels and group boxes have no id of their own

enum class ControlKind { Edit, PushButton, Label, GroupBox, Radio };

struct ControlTemplate {
    int id;
    ControlKind kind;
    const char* text;  // UTF-8
    int x, y, width, height;  // dialog units
    bool tabStop;
    bool startsGroup;  // a radio that starts a new group of exclusive radios
};

inline constexpr const char* kDialogCaption = "Voxtrope";
inline constexpr int kDialogWidth = 281;   // dialog units
inline constexpr int kDialogHeight = 215;  // dialog units
inline constexpr const char* kDialogFontFamily = "MS UI Gothic";
inline constexpr int kDialogFontPoints = 9;

using K = ControlKind;
inline constexpr std::array<ControlTemplate, 30> kControls = {{
    {IDC_EDIT_PATH, K::Edit, "", 20, 25, 170, 20, true, false},
    {IDC_BUTTON_BROWSE, K::PushButton, "参照", 220, 25, 40, 20, true, false},
    {IDC_BUTTON_CONVERT, K::PushButton, "変換", 20, 155, 40, 35, true, false},
    {IDC_BUTTON_EXIT, K::PushButton, "終了", 220, 155, 40, 35, true, false},
    {IDC_STATIC, K::Label, "BINファイル", 20, 15, 65, 8, false, false},
    {IDC_EDIT_TEMPO, K::Edit, "", 90, 65, 40, 20, true, false},
    {IDC_STATIC, K::Label, "TEMPO", 90, 55, 45, 8, false, false},
    {IDC_STATIC, K::GroupBox, "デチューン", 155, 70, 48, 40, false, false},
    {IDC_RADIO_DETUNE_OFF, K::Radio, "無し", 165, 80, 30, 10, false, true},
    {IDC_RADIO_DETUNE_ON, K::Radio, "有り", 165, 95, 30, 10, false, false},
    {IDC_STATIC, K::GroupBox, "音源", 85, 135, 48, 60, false, false},
    {IDC_STATIC, K::GroupBox, "チャンネル数", 155, 135, 48, 60, false, false},
    {IDC_RADIO_PSG, K::Radio, "PSG", 95, 147, 30, 10, false, true},
    {IDC_RADIO_SCC, K::Radio, "SCC", 95, 163, 30, 10, false, false},
    {IDC_RADIO_FM, K::Radio, "FM", 95, 179, 30, 10, false, false},
    {IDC_RADIO_CHANNELS3, K::Radio, "３", 165, 147, 30, 10, false, true},
    {IDC_RADIO_CHANNELS4, K::Radio, "４", 165, 163, 30, 10, false, false},
    {IDC_RADIO_CHANNELS5, K::Radio, "５", 165, 179, 30, 10, false, false},
    {IDC_STATIC, K::GroupBox, "発音単位", 216, 65, 48, 68, false, false},
    {IDC_RADIO_UNIT15, K::Radio, "1/15秒", 221, 76, 35, 10, false, true},
    {IDC_RADIO_UNIT20, K::Radio, "1/20秒", 221, 90, 35, 10, false, false},
    {IDC_RADIO_UNIT30, K::Radio, "1/30秒", 221, 104, 35, 10, false, false},
    {IDC_RADIO_UNIT60, K::Radio, "1/60秒", 221, 118, 35, 10, false, false},
    {IDC_EDIT_VOLUME, K::Edit, "", 20, 65, 39, 20, true, false},
    {IDC_STATIC, K::Label, "音量(%)", 20, 55, 23, 8, false, false},
    {IDC_EDIT_CORRECTION, K::Edit, "", 20, 105, 40, 20, true, false},
    {IDC_STATIC, K::Label, "発音補整", 20, 95, 28, 8, false, false},
    {IDC_STATIC, K::GroupBox, "音程ソート", 85, 90, 48, 40, false, false},
    {IDC_RADIO_SORT_ON, K::Radio, "する", 95, 100, 30, 10, false, true},
    {IDC_RADIO_SORT_OFF, K::Radio, "しない", 95, 115, 30, 10, false, false},
}};

// The preview button, in the free room above the convert button; it opens the preview of the
// last file converted, and is disabled until a conversion has finished.
inline constexpr ControlTemplate kPreviewButton = {IDC_BUTTON_PREVIEW, K::PushButton, "プレビュー", 20, 130, 40, 20,
                                                   true, false};

// The file chooser's one filter: its label (two blanks after "File", full-width parentheses)
// and its pattern.
inline constexpr const char* kBinFilterLabel = "BIN File  （ *.bin ）";
inline constexpr const char* kBinFilterPattern = "*.bin";
inline constexpr const char* kBinDefaultSuffix = "BIN";

}  // namespace voxtrope::app
