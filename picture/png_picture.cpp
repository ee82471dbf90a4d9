#include "png_picture.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

namespace voxtrope::picture {

namespace {

// Qt's warnings (a missing runtime folder, font notes) are not the program's to report.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

}  // namespace

struct ImageDrawing::Application {
    int argc = 1;
    char name[16] = "voxtrope-render";
    char* argv[2] = {name, nullptr};
    QGuiApplication application{argc, argv};
};

ImageDrawing::ImageDrawing() {
    qInstallMessageHandler(QuietMessages);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application_ = std::make_unique<Application>();
}

ImageDrawing::~ImageDrawing() = default;

playback::PlaybackError PngFromSvg(const std::string& svg, std::vector<uint8_t>& png) {
    QSvgRenderer renderer(QByteArray::fromRawData(svg.data(), static_cast<qsizetype>(svg.size())));
    if (!renderer.isValid()) return playback::PlaybackProblem::PictureNotMade;
    const QSize size = renderer.defaultSize();
    if (size.isEmpty()) return playback::PlaybackProblem::PictureNotMade;
    if (size.width() > kLargestPictureSide || size.height() > kLargestPictureSide ||
        static_cast<int64_t>(size.width()) * size.height() > kLargestPicturePixels) {
        return playback::PlaybackProblem::PictureTooLarge;
    }
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) return playback::PlaybackProblem::PictureTooLarge;  // the memory for it could not be had
    image.fill(Qt::white);
    {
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
