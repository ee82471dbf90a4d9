#include "piano_roll_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace voxtrope::playback {
namespace {

// A number with at most one decimal and no trailing ".0": 40, 40.5.
std::string Num(double value) {
    char text[32];
    const long tenths = std::lround(value * 10);
    if (tenths % 10 == 0) {
        std::snprintf(text, sizeof text, "%ld", tenths / 10);
    } else {
        std::snprintf(text, sizeof text, "%.1f", tenths / 10.0);
    }
    return text;
}

// The document's text, added to a printf-formatted line or a ready string at a time.
class Svg {
public:
    void add(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        char line[512];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(line, sizeof line, format, arguments);
        va_end(arguments);
        text_ += line;
    }
    void raw(const std::string& text) { text_ += text; }
    std::string text_;
};

// Text as SVG holds it: the markup's characters as entities.
std::string Escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;  // XML holds no control characters
        }
    }
    return out;
}

// About how wide a name is drawn at the font size of 7: a Latin letter 4.5 pixels, a wide (CJK)
// character 7.
double NameWidth(const std::string& name) {
    double width = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if ((c & 0xC0) == 0x80) continue;  // a UTF-8 continuation byte
        width += c >= 0xE1 ? 7 : 4.5;      // three-byte characters from U+1000 on: kana, kanji, hangul
    }
    return width;
}


}  // namespace

std::string PianoRollSvg(const PianoRoll& roll) {
    constexpr double kKeys = 40;                    // the keyboard axis
    constexpr double kLane = 60, kTimbreLane = 16;  // loudness and timbre lanes below the roll
    const double x0 = kKeys;
    const double rows = roll.highest - roll.lowest + 1;
    const double rollHeight = rows * kSvgPixelsPerSemitone;
    const std::vector<ScorePart> parts = PartsOf(roll);
    const bool legend = roll.channels.size() > 1 || !roll.parts.empty();
    // A legend entry's width: a channel's 50 pixels, a part's as its name needs.
    const auto entryWidth = [&roll](const ScorePart& part) {
        return roll.parts.empty() ? 50.0 : std::max(50.0, 11 + NameWidth(part.name) + 12);
    };
    double legendWidth = 0;
    if (!roll.parts.empty()) {
        for (const ScorePart& part : parts) legendWidth += entryWidth(part);
    }
    const double width = std::max(x0 + std::max(1.0, roll.seconds) * kSvgPixelsPerSecond + 10, x0 + legendWidth);
    const double loudnessTop = rollHeight + 20, timbreTop = loudnessTop + kLane + 10;
    const double legendTop = timbreTop + kTimbreLane + 20;  // below the seconds' labels
    const double height = legendTop + (legend ? 14 : 0);
    auto x = [&](double seconds) { return x0 + seconds * kSvgPixelsPerSecond; };
    auto y = [&](double pitch) { return (roll.highest + 0.5 - pitch) * kSvgPixelsPerSemitone; };

    Svg svg;
    svg.add("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" font-family=\"sans-serif\" font-size=\"7\">\n", width, height);
    svg.add("<rect width=\"100%%\" height=\"100%%\" fill=\"#fcfcfc\"/>\n");
    // Keyboard: a row per semitone, the sharps darker, every C and every written pitch named.
    const std::vector<bool> labelled = LabelledRows(roll);
    for (int pitch = roll.lowest; pitch <= roll.highest; ++pitch) {
        const bool sharp = IsSharp(pitch);
        svg.add("<rect x=\"0\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"%s\"/>\n", y(pitch) - kSvgPixelsPerSemitone / 2,
                width, kSvgPixelsPerSemitone, sharp ? "#eeeeee" : "#f8f8f8");
        if (labelled[pitch - roll.lowest]) svg.add("<text x=\"2\" y=\"%.1f\">%s</text>\n", y(pitch) + 3, NoteName(pitch).c_str());
    }
    // Time: a line each second and each bar (192 ticks).
    // The recording's whole seconds, from where the song starts in it.
    for (auto s = static_cast<long long>(std::ceil(roll.origin)); s - roll.origin <= roll.seconds; ++s) {
        const double at = x(static_cast<double>(s) - roll.origin);
        svg.add("<line class=\"second\" x1=\"%.1f\" y1=\"0\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#dddddd\"/>\n", at, at, legendTop - 12);
        svg.add("<text x=\"%.1f\" y=\"%.1f\">%llds</text>\n", at + 1, legendTop - 3, s);
    }
    const double bar = BarSeconds(roll.tempo);
    for (int b = 0; b * bar <= roll.seconds; ++b) {
        svg.add("<line class=\"bar\" x1=\"%.1f\" y1=\"0\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#9999cc\" stroke-dasharray=\"2,2\"/>\n",
                x(b * bar), x(b * bar), rollHeight);
    }
    for (size_t r = 0; r < roll.restStarts.size(); ++r) {
        svg.add("<rect class=\"rest\" x=\"%.1f\" y=\"0\" width=\"%.1f\" height=\"%.1f\" fill=\"#000000\" fill-opacity=\"0.06\"/>\n",
                x(roll.restStarts[r]), (roll.restEnds[r] - roll.restStarts[r]) * kSvgPixelsPerSecond, rollHeight);
    }
    // The layers with many shapes are one path each, a short subpath a shape, to keep a 5-minute
    // picture small.
    // A part's notes are one path in its colour.
    std::string path;
    for (const ScorePart& part : parts) {
        path.clear();
        for (const size_t c : part.channels) {
            if (c >= roll.channels.size()) continue;
            for (size_t n = roll.channels[c].firstNote; n < roll.channels[c].endNote; ++n) {
                const RollNote& note = roll.notes[n];
                const std::string w = Num((note.end - note.start) * kSvgPixelsPerSecond);
                path += "M" + Num(x(note.start)) + " " + Num(y(note.pitch) - kSvgPixelsPerSemitone / 2) + "h" + w + "v" +
                        Num(kSvgPixelsPerSemitone) + "h-" + w + "z";
            }
        }
        svg.raw(std::string("<path class=\"notes\" fill=\"") + ChannelNoteColour(part.colour) + "\" d=\"" + path + "\"/>\n");
    }
    // The frames' own pitch, a line broken where they have none; off-pitch frames marked.
    std::string points;
    auto flush = [&] {
        if (!points.empty()) svg.raw("<polyline class=\"pitch\" fill=\"none\" stroke=\"#d9480f\" points=\"" + points + "\"/>\n");
        points.clear();
    };
    for (const RollFrame& frame : roll.frames) {
        if (frame.pitch < 0) {
            flush();
            continue;
        }
        points += Num(x(frame.time)) + "," + Num(y(frame.pitch)) + " ";
    }
    flush();
    path.clear();
    for (const RollFrame& frame : roll.frames) {
        if (frame.offPitch) path += "M" + Num(x(frame.time) - 1.5) + " " + Num(y(frame.pitch) - 1.5) + "h3v3h-3z";
    }
    if (!path.empty()) svg.raw("<path class=\"off\" fill=\"#c00000\" d=\"" + path + "\"/>\n");
    // Loudness lane: the written V steps as bars, the frames' amplitude as a line.
    svg.add("<text x=\"2\" y=\"%.1f\">V</text>\n", loudnessTop + 8);
    for (const ScorePart& part : parts) {
        path.clear();
        for (const size_t c : part.channels) {
            if (c >= roll.channels.size()) continue;
            for (size_t n = roll.channels[c].firstNote; n < roll.channels[c].endNote; ++n) {
                const RollNote& note = roll.notes[n];
                const std::string w = Num((note.end - note.start) * kSvgPixelsPerSecond);
                const double h = note.volume / 15.0 * kLane;
                path += "M" + Num(x(note.start)) + " " + Num(loudnessTop + kLane - h) + "h" + w + "v" + Num(h) + "h-" + w + "z";
            }
        }
        svg.raw(std::string("<path class=\"volume\" fill=\"") + ChannelVolumeColour(part.colour) + "\" d=\"" + path + "\"/>\n");
    }
    for (const RollFrame& frame : roll.frames) {
        points += Num(x(frame.time)) + "," + Num(loudnessTop + kLane - frame.amplitude * kLane) + " ";
    }
    if (!points.empty()) {
        svg.raw("<polyline class=\"amplitude\" fill=\"none\" stroke=\"#333333\" points=\"" + points + "\"/>\n");
        points.clear();
    }
    // Timbre lane: a tick at each register write.
    svg.add("<text x=\"2\" y=\"%.1f\">y</text>\n", timbreTop + 10);
    path.clear();
    for (double change : roll.timbreChanges) path += "M" + Num(x(change)) + " " + Num(timbreTop) + "v" + Num(kTimbreLane);
    svg.raw("<path class=\"timbre\" stroke=\"#2b8a3e\" d=\"" + path + "\"/>\n");
    // Legend: each channel's colour and name, when there are several; or each part's.
    if (legend) {
        double at = x0;
        for (const ScorePart& part : parts) {
            svg.add("<rect class=\"legend\" x=\"%.1f\" y=\"%.1f\" width=\"8\" height=\"8\" fill=\"%s\"/>\n", at, legendTop,
                    ChannelNoteColour(part.colour));
            svg.add("<text x=\"%.1f\" y=\"%.1f\">", at + 11, legendTop + 7);
            svg.raw(Escaped(part.name) + "</text>\n");
            at += entryWidth(part);
        }
    }
    svg.add("</svg>\n");
    return svg.text_;
}

}  // namespace voxtrope::playback
