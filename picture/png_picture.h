// The piano roll as a PNG image: the SVG picture drawn by Qt SVG at its own size, so the two files
// show the same thing. Shared by voxtrope-render --png and the studio window's export.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "playback_error.h"

namespace voxtrope::picture {

// The Qt GUI layer on the offscreen platform (the program shows no window), with Qt's own notes
// kept off stderr, which holds only the program's report. Keep it alive while PngFromSvg runs.
class ImageDrawing {
public:
    ImageDrawing();
    ~ImageDrawing();

private:
    struct Application;
    std::unique_ptr<Application> application_;
};

// Draws `svg` into `png`. Returns no error, PictureNotMade or PictureTooLarge. Pictures wider or higher than
// kLargestPictureSide pixels, or of more than kLargestPicturePixels, are refused (a hand-made text
// could ask for hours of music): the SVG of them is still written.
playback::PlaybackError PngFromSvg(const std::string& svg, std::vector<uint8_t>& png);

// The same drawn larger, its vectors crisp: `leastWidth` pixels wide at the least and at
// `pixelRatio` times its own size at the least (never smaller than its own size), as far as the
// limits above allow.
playback::PlaybackError ScaledPngFromSvg(const std::string& svg, int leastWidth, double pixelRatio,
                                         std::vector<uint8_t>& png);

inline constexpr int kLargestPictureSide = 200000;  // pixels; 5 minutes of music is about 30,000 wide
// 256 MiB of image; 5 minutes over the whole keyboard (108 rows) is about 30 million pixels.
inline constexpr int64_t kLargestPicturePixels = 64ll << 20;

}  // namespace voxtrope::picture
