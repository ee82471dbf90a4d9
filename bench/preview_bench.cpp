// Speed of the preview window on a 5-minute conversion (18000 frames of a changing sung line):
// from reading the text and frames to the roll's first paint, and the repaint after a scroll
// step or a zoom step at four zooms, in a 1280×720 window. Prints a Markdown table for
// docs/development.md. Figures, not assertions. Runs on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise (xcb under Xvfb measures the same painting plus the copy to the X server).
#include <QApplication>
#include <QAudioDevice>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "conversion.h"
#include "render_job.h"
#include "preview_render.h"
#include "preview_window.h"
#include "roll_view.h"
#include "test_support.h"

namespace {

double Milliseconds(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

// Counts the roll's paints, to make sure each timed repaint painted.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Shows the window and waits until the platform has exposed it, so that it can paint.
void ShowExposed(QWidget* window) {
    window->show();
    while (window->windowHandle() == nullptr || !window->windowHandle()->isExposed()) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    using namespace voxtrope;
    const test::TempFolder folder;
    std::vector<test::FrameSpec> frames;
    for (int i = 0; i < 18000; ++i) {
        // A voice gliding over an octave with vibrato, a breath every 4 s.
        const bool sung = i % 240 < 220;
        const double hz = 220 * std::exp2(((i / 15) % 13) / 12.0 + 0.01 * std::sin(i * 0.7));
        frames.push_back({static_cast<uint16_t>(0x0C12 + (i / 300) % 7 * 16), static_cast<uint16_t>(sung ? hz / 2 : 0),
                          static_cast<uint16_t>(sung ? 20000 + (i % 50) * 800 : 0)});
    }
    test::WriteBytes(folder.file("song.bin"), test::Records(frames));
    auto workspace = test::NewWorkspace();
    if (!test::ConvertFrameFile(folder.file("song.bin"), SoundSource::Fm, true, "120", *workspace).empty()) return 1;

    std::vector<double> opens;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        voxtrope::playback::ScoreDocument document;
        if (voxtrope::playback::LoadScoreDocument(folder.file("song.txt"), folder.file("song.bin"), 120, document)) return 1;
        auto* window = new PreviewWindow(std::move(document), QAudioDevice());
        window->resize(1280, 720);
        ShowExposed(window);
        window->rollView()->viewport()->repaint();
        opens.push_back(Milliseconds(timer));
        window->rendering()->cancel();
        window->close();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    voxtrope::playback::ScoreDocument document;
    voxtrope::playback::LoadScoreDocument(folder.file("song.txt"), folder.file("song.bin"), 120, document);
    auto* window = new PreviewWindow(std::move(document), QAudioDevice());
    window->resize(1280, 720);
    ShowExposed(window);
    // The sound renders meanwhile on its worker; the repaints are timed once it is done.
    while (window->rendering()->isRunning()) QApplication::processEvents(QEventLoop::AllEvents, 5);
    PianoRollView* view = window->rollView();
    PaintCounter counter;
    view->viewport()->installEventFilter(&counter);
    view->viewport()->repaint();
    std::printf("| 300 s conversion, 1280×720 window (%s) | median ms | worst ms |\n|---|---|---|\n",
                qPrintable(QApplication::platformName()));
    std::printf("| open: read, build the roll, first paint | %.1f | %.1f |\n", Median(opens),
                *std::max_element(opens.begin(), opens.end()));
    for (double zoom : {PianoRollView::kMinPixelsPerSecond, 20.0, 100.0, 1000.0}) {
        view->setPixelsPerSecond(zoom, 0);
        view->horizontalScrollBar()->setValue(0);
        std::vector<double> scrolls, zooms;
        for (int step = 0; step < 60; ++step) {
            QElapsedTimer timer;
            timer.start();
            view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value() + 97);
            view->viewport()->repaint();
            scrolls.push_back(Milliseconds(timer));
        }
        for (int step = 0; step < 30; ++step) {
            QElapsedTimer timer;
            timer.start();
            if (step % 2 == 0) {
                view->zoomIn();
            } else {
                view->zoomOut();
            }
            view->viewport()->repaint();
            zooms.push_back(Milliseconds(timer));
        }
        std::printf("| scroll step at %g px/s (%.0f s in view) | %.2f | %.2f |\n", zoom,
                    (view->viewport()->width() - PianoRollView::kKeyboardWidth) / zoom, Median(scrolls),
                    *std::max_element(scrolls.begin(), scrolls.end()));
        std::printf("| zoom step from %g px/s | %.2f | %.2f |\n", zoom, Median(zooms),
                    *std::max_element(zooms.begin(), zooms.end()));
    }
    const int expected = 1 + 4 * (60 + 30);
    if (counter.paints < expected) {
        std::printf("only %d of %d repaints painted: the figures are not valid\n", counter.paints, expected);
        return 1;
    }
    window->rendering()->cancel();
    window->close();
    return 0;
}
