// The texts the converter shows the user: settings checks, loader statuses and run results.
// They are UTF-8; the dialog and the command line show them exactly as they stand here.
#pragma once

namespace voxtrope::messages {

// Settings checks, in the order they are tested.
inline constexpr char kTempoRange[] = "テンポを75-320までに指定して下さい";
inline constexpr char kMeasuredTempo[] = "テンポ補整値を正しく指定して下さい";
inline constexpr char kVolumeRange[] = "音量(%)を20-200までに指定して下さい";
inline constexpr char kCorrectionRange[] = "補整値を0-191までに指定して下さい（全音符で192の計算です）";
inline constexpr char kNotBinFile[] = "BINファイルを指定して下さい";

// Loader statuses.
inline constexpr char kFileNotFound[] = "ファイルが見つかりません";
inline constexpr char kCannotOpen[] = "ファイルをオープンできません";
inline constexpr char kNoMemory[] = "メモリを確保できませんでした";
inline constexpr char kReadError[] = "読込エラー";

// Results of the run itself.
inline constexpr char kNoData[] = "データがありません";
inline constexpr char kTooMuchData[] = "データが大き過ぎます";
inline constexpr char kWrongUnitBefore[] = "発音単位が違います （1/";  // followed by the file's unit
inline constexpr char kWrongUnitAfter[] = "秒）";
inline constexpr char kCannotCreate[] = "ファイルを作成できませんでした";
inline constexpr char kCannotWrite[] = "ファイルを書き込めませんでした";
// An output that would replace the program's own input, however the path reaches it (a link).
inline constexpr char kOutputIsInput[] = "出力ファイル名が入力と同じになります";

// Said once on standard error by a command-line program whose report lines could not be
// written to standard output (a full disk, a closed pipe).
inline constexpr char kReportNotWritten[] = "報告を標準出力に書き込めませんでした";

// Shown for an empty result.
inline constexpr char kFinished[] = "終了しました";

}  // namespace voxtrope::messages
