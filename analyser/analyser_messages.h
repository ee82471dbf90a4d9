// The texts voxtrope-analyse and the dialog show for a recording, besides the converter's own
// (ファイルが見つかりません and the rest, in core/messages.h). UTF-8, shown as they stand.
#pragma once

namespace voxtrope::analyser::messages {

inline constexpr char kNotAudio[] = "音声ファイルとして読めません";
inline constexpr char kEmptyRecording[] = "録音が空です";
inline constexpr char kBadSamples[] = "録音に数値でないサンプル (NaN または無限大) があります";
inline constexpr char kRateOutOfRange[] = "サンプリング周波数は8000-192000 Hzまでに限ります";
inline constexpr char kSectionOutside[] = "区間 (--from/--to) が録音の外にあるか、逆順です";
inline constexpr char kSectionTooLong[] =
    "区間が18000フレーム (5分) を超えます。--from/--to で5分以内に区切って下さい";
// A recording whose frame file an earlier recording of the same run has written: "出力ファイル
// take.bin は先の入力 take.wav の出力と同じになります", the frame file and the earlier recording
// between the three parts.
inline constexpr char kOutputOfEarlierBefore[] = "出力ファイル ";
inline constexpr char kOutputOfEarlierMiddle[] = " は先の入力 ";
inline constexpr char kOutputOfEarlierAfter[] = " の出力と同じになります";
inline constexpr char kCancelled[] = "中止しました";

// Said on standard error beside 終了しました: the file was written, but holds only rests.
inline constexpr char kNoVoicedFrame[] = "有声のフレームがありません (休符だけのファイルを書きました)";

}  // namespace voxtrope::analyser::messages
