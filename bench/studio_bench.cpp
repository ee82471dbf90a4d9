// Speed of the studio window on 5 minutes of frames (18000 frames of a changing sung line) in
// note mode: from opening the frame file to its roll painted (the conversion on the worker, as
// after a recording's analysis), an edit until its text and roll show and until its sound is
// rendered and playable, and a repaint of the roll with every note selected at four zooms, in a
// 1280×720 window. Prints a Markdown table for the README. Figures, not assertions.
#include <QApplication>
#include <QAudioDevice>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "conversion.h"
#include "kept_render.h"
#include "note_commands.h"
#include "note_roll_view.h"
#include "studio_window.h"
#include "test_support.h"

namespace {

double Milliseconds(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

// Takes its values by copy, so sorting leaves the caller's order alone. Needs at least one value;
// with an even count it gives the upper of the two middle ones, so ten edits give the sixth
// smallest.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The list must not be empty, since the end iterator would then be dereferenced.
double Worst(const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); }

voxtrope::Workspace workspace;

}  // namespace

int main(int argc, char** argv) {
    // Must precede the QApplication, which picks its platform plugin when constructed. A platform
    // already set in the environment wins, so the bench can also be run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    using namespace voxtrope;
    const test::TempFolder folder;
    std::vector<test::FrameSpec> frames;
    // At 60 frames a second, 18000 frames make the 300 s.
    for (int i = 0; i < 18000; ++i) {
        // A voice stepping over an octave with vibrato, a breath every 4 s.
        const bool sung = i % 240 < 220;
        // The pitch moves up a semitone every 15 frames and wraps after 13 steps: frames 180-194
        // are at step 12, 440 Hz before the vibrato of up to 12 cents either way.
        const double hz = 220 * std::exp2(((i / 15) % 13) / 12.0 + 0.01 * std::sin(i * 0.7));
        // The largest level is 20000 + 49 * 800 = 59200, which still fits 16 bits. Silent frames
        // have zero in both the second and third fields.
        frames.push_back({static_cast<uint16_t>(0x0C12 + (i / 300) % 7 * 16), static_cast<uint16_t>(sung ? hz / 2 : 0),
                          static_cast<uint16_t>(sung ? 20000 + (i % 50) * 800 : 0)});
    }
    test::WriteBytes(folder.file("song.bin"), test::Records(frames));
    analyser::TimbreTableCache tables;

    std::vector<double> opens, edits, playable;
    StudioWindow* window = nullptr;
    for (int run = 0; run < 3; ++run) {
        // Each run opens the file in a new window; the last one stays alive for the edits and
        // repaints below.
        delete window;
        window = new StudioWindow(tables, workspace, QAudioDevice());
        window->resize(1280, 720);
        window->show();
        // The native window does not exist at first, and its exposure arrives as an event. Waiting
        // here keeps that cost out of the opening time.
        while (window->windowHandle() == nullptr || !window->windowHandle()->isExposed()) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        // Connected before the file is opened, so a signal sent during the call is counted too.
        QSignalSpy ready(window, &StudioWindow::documentReady);
        QElapsedTimer timer;
        timer.start();
        window->openFile(QString::fromStdString(folder.file("song.bin")));
        while (ready.isEmpty()) QApplication::processEvents(QEventLoop::AllEvents, 1);
        // repaint() paints before it returns, where update() would only queue the painting and
        // leave it out of the figure.
        window->rollView()->viewport()->repaint();
        // Read before waiting for the render, which is let finish so that it does not overlap the
        // next run.
        opens.push_back(Milliseconds(timer));
        while (window->isRendering()) QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    NoteRollView* roll = window->rollView();
    const size_t noteCount = window->notes()->notes().size();
    for (int run = 0; run < 10; ++run) {
        window->notes()->select({noteCount / 2});
        // A new spy for each edit starts empty, so an earlier render cannot end the wait.
        QSignalSpy rendered(window, &StudioWindow::renderReady);
        QElapsedTimer timer;
        timer.start();
        // Up on even runs and down on odd ones, so the ten edits bring the note back to its first
        // pitch.
        roll->transposeBy(run % 2 == 0 ? 1 : -1);
        roll->viewport()->repaint();
        // The timer is not restarted here: the playable figure below includes this one.
        edits.push_back(Milliseconds(timer));
        while (rendered.isEmpty()) QApplication::processEvents(QEventLoop::AllEvents, 1);
        playable.push_back(Milliseconds(timer));
    }
    roll->selectAll();
    std::printf("| 300 s of frames in note mode (%zu notes), 1280×720 window (%s) | median ms | worst ms |\n|---|---|---|\n",
                noteCount, qPrintable(QApplication::platformName()));
    std::printf("| open the frame file: convert, build the roll, first paint | %.1f | %.1f |\n", Median(opens), Worst(opens));
    std::printf("| an edit: text written again, read, roll built and painted | %.1f | %.1f |\n", Median(edits), Worst(edits));
    std::printf("| an edit until its whole sound is rendered and playable | %.1f | %.1f |\n", Median(playable), Worst(playable));
    for (double zoom : {PianoRollView::kMinPixelsPerSecond, 20.0, 100.0, 1000.0}) {
        roll->setPixelsPerSecond(zoom, 0);
        std::vector<double> paints;
        for (int step = 0; step < 40; ++step) {
            QElapsedTimer timer;
            timer.start();
            // Each step brings other notes into view. The scroll bar clamps at its maximum, so the
            // view stops moving if it reaches the end.
            roll->horizontalScrollBar()->setValue(roll->horizontalScrollBar()->value() + 97);
            roll->viewport()->repaint();
            paints.push_back(Milliseconds(timer));
        }
        std::printf("| repaint, every note selected, at %g px/s | %.2f | %.2f |\n", zoom, Median(paints), Worst(paints));
    }
    // The chips whose oscillators run on through rests: an edit near the start is rendered to the end.
    for (SoundSource chip : {SoundSource::Fm, SoundSource::Psg, SoundSource::Scc}) {
        playback::MmlScore score = window->score();
        for (playback::MmlChannel& channel : score.channels) channel.chip = chip;
        playback::KeptRender kept;
        // A full render, untimed, is the base that the first edit is rendered against.
        playback::RenderKept(score, window->tempo(), StudioWindow::kRate, kept);
        std::vector<double> renders, handed;
        for (int run = 0; run < 5; ++run) {
            // Bound by reference, so the changes below go into the score itself. The first channel
            // must hold an event that is not a rest.
            playback::MmlEvent& first = *std::find_if(score.channels.front().events.begin(), score.channels.front().events.end(),
                                                      [](const playback::MmlEvent& event) { return !event.rest; });
            first.detuned = false;
            first.note = static_cast<int16_t>(first.note + (run % 2 == 0 ? 1 : -1));
            playback::KeptRender part, out;
            playback::RenderedAgain again;
            QElapsedTimer timer;
            timer.start();
            // Both timed calls start from the same kept render and the same edit; this partial
            // result is dropped and the timer restarted.
            playback::RenderEdited(score, kept, part, again, {}, 5);  // as the window hands it over
            handed.push_back(Milliseconds(timer));
            timer.start();
            playback::RenderEdited(score, kept, out, again);
            renders.push_back(Milliseconds(timer));
            // The next edit alters this score, so its render becomes the new base. Moved after the
            // timer is read, so it costs the figure nothing.
            kept = std::move(out);
        }
        const char* name = chip == SoundSource::Fm ? "FM" : chip == SoundSource::Psg ? "PSG" : "SCC";
        std::printf("| an edit of the first note, %s chip, until playable (5 s past it rendered, no Qt) | %.1f | %.1f |\n", name,
                    Median(handed), Worst(handed));
        std::printf("| the render of an edit of the first note, %s chip, to where it is whole (no Qt) | %.1f | %.1f |\n", name,
                    Median(renders), Worst(renders));
    }
    window->undoStack()->setClean();
    // Widgets must be destroyed before the QApplication, which goes when main returns.
    delete window;
    return 0;
}
