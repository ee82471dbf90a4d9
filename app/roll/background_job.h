// Work on a thread of its own while the window's event loop keeps running: its progress reaches the
// loop as a signal, it can be cancelled, and what it ends with is handed back in the loop once the
// thread is over. The preview's rendering and the dialog's analysis of a recording both run so.
#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <thread>

class BackgroundJob : public QObject {
    Q_OBJECT

public:
    // Told the share done (0-1) now and then by the work; false once the job is cancelled.
    using Progress = std::function<bool(double done)>;
    // The work: runs on the thread and returns what to do in the event loop when it is over.
    using Work = std::function<std::function<void()>(const Progress& progress)>;

    explicit BackgroundJob(QObject* parent) : QObject(parent) {}
    ~BackgroundJob() override;  // cancels running work and waits for it; its ending is dropped

    // Starts `work` unless work is running already; false then.
    bool start(Work work);
    void cancel() { cancel_ = true; }
    bool isRunning() const { return worker_.joinable(); }
    // Whether the last work was cancelled (its ending may still say how it stopped).
    bool wasCancelled() const { return cancel_.load(); }

signals:
    void progressed(int permille);  // each change of a thousandth, queued to the event loop

private:
    std::thread worker_;
    std::atomic<bool> cancel_{false};
};
