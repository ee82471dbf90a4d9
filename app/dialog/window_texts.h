// The texts the preview window, its roll and the dialog's analysis of a recording show, in one
// place (UTF-8; the converter dialog's own texts are in dialog_template.h, the programs' messages
// in core/messages.h and beside each library).
#pragma once

namespace voxtrope::texts {

// The preview window. %1 is the text's file name.
inline constexpr char kPreviewTitle[] = "プレビュー: %1";
inline constexpr char kPlay[] = "再生";
inline constexpr char kStop[] = "停止";
inline constexpr char kPlayTip[] = "再生 (スペース)";
inline constexpr char kStopTip[] = "停止 (スペース)";
inline constexpr char kZoomOut[] = "−";
inline constexpr char kZoomIn[] = "+";
inline constexpr char kZoomOutTip[] = "縮小 (-)";
inline constexpr char kZoomInTip[] = "拡大 (+)";
inline constexpr char kRendering[] = "音声を作っています";
inline constexpr char kRenderingProgress[] = "音声を作っています %p%";  // %p: percent, QProgressBar's
inline constexpr char kCancel[] = "キャンセル";

// Why nothing can be played. %1 is the sample rate in Hz.
inline constexpr char kNoAudioOutput[] = "音声の出力先が見つからないため再生できません";
inline constexpr char kAudioFormatRefused[] = "音声の出力先が %1 Hz 16ビットの音を受け付けないため再生できません";

// The values under the mouse on the roll: time and bar; each sounding channel's note and V, or a
// rest; the frame's pitch, cents from its semitone and frequency, or none; its amplitude.
inline constexpr char kValuesTimeBar[] = "%1秒  %2小節目";
inline constexpr char kValuesRest[] = "  休符";
inline constexpr char kValuesNotes[] = "  音符 ";
inline constexpr char kValuesVoice[] = "  声 %1 %2%3セント (%4 Hz)";
inline constexpr char kValuesNoVoice[] = "  声 なし";
inline constexpr char kValuesAmplitude[] = "  振幅 %1%";

// The dialog's progress window for a recording. The recording's path follows.
inline constexpr char kAnalysingRecording[] = "録音を分析しています: ";

}  // namespace voxtrope::texts
