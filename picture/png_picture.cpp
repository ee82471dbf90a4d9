/*
 * Turns an SVG text into PNG bytes in memory: parse, choose a size, paint on white, encode. The
 * SVG's own size is held to the limits before an image is allocated, and any enlargement is then
 * capped by the same limits. The caller's bytes are replaced only at the end, so a refusal leaves
 * them as they were.
 */
#include "png_picture.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace voxtrope::picture {

namespace {

// Qt's warnings (a missing runtime folder, font notes) are not the program's to report.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

}  // namespace

// QGuiApplication keeps references to argc and argv, so they live beside it and are declared
// first, to be built before it and destroyed after it.
struct ImageDrawing::Application {
    int argc = 1;
    char name[16] = "voxtrope-render";
    char* argv[2] = {name, nullptr};
    QGuiApplication application{argc, argv};
};

ImageDrawing::ImageDrawing() {
    // Both this and the platform variable must be set before the application is made, which reads
    // the platform as it starts.
    qInstallMessageHandler(QuietMessages);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application_ = std::make_unique<Application>();
}

// Defined here because unique_ptr needs the complete Application to delete it.
ImageDrawing::~ImageDrawing() = default;

playback::PlaybackError PngFromSvg(const std::string& svg, std::vector<uint8_t>& png) {
    return ScaledPngFromSvg(svg, 0, 1, png);
}

playback::PlaybackError ScaledPngFromSvg(const std::string& svg, int leastWidth, double pixelRatio,
                                         std::vector<uint8_t>& png) {
    // fromRawData does not copy: the renderer reads from `svg` itself.
    QSvgRenderer renderer(QByteArray::fromRawData(svg.data(), static_cast<qsizetype>(svg.size())));
    if (!renderer.isValid()) return playback::PlaybackProblem::PictureNotMade;
    const QSize own = renderer.defaultSize();
    if (own.isEmpty()) return playback::PlaybackProblem::PictureNotMade;
    if (own.width() > kLargestPictureSide || own.height() > kLargestPictureSide ||
        static_cast<int64_t>(own.width()) * own.height() > kLargestPicturePixels) {
        return playback::PlaybackProblem::PictureTooLarge;
    }
    // Larger as asked, within the limits.
    double scale = std::max({1.0, pixelRatio, static_cast<double>(leastWidth) / own.width()});
    // Pixels grow with the square of the scale, hence the root. A 1000 by 500 picture asked for
    // 3000 wide at ratio 2 gets scale 3.
    scale = std::min({scale, static_cast<double>(kLargestPictureSide) / own.width(),
                      static_cast<double>(kLargestPictureSide) / own.height(),
                      std::sqrt(static_cast<double>(kLargestPicturePixels) / own.width() / own.height())});
    const QSize size = scale <= 1 ? own
                                  : QSize(std::max(own.width(), static_cast<int>(std::floor(own.width() * scale))),
                                          std::max(own.height(), static_cast<int>(std::floor(own.height() * scale))));
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) return playback::PlaybackProblem::PictureTooLarge;  // the memory for it could not be had
    image.fill(Qt::white);
    {
        // The painter must be finished before the image is saved, hence the scope.
        QPainter painter(&image);
        renderer.render(&painter);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return playback::PlaybackProblem::PictureNotMade;
    png.assign(bytes.begin(), bytes.end());
    return {};
}

}  // namespace voxtrope::picture
