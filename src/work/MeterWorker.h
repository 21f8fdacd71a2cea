#pragma once
// Device work off the window's thread: the engine of one meter connection runs on a thread of
// its own while the thread that started the work keeps turning its event loop (the window
// paints, the progress moves). Everything the work says to the user goes through the relay
// prompt the connection was made with, on the starting thread; the engine's frames reach its
// observer there too. Run returns when the work has ended, so callers read as if the work ran
// in place.
//
// Cancelling takes effect when the exchange in flight ends: from then on the link refuses to
// open, so the work's next exchange fails at once, and the relay keeps that failure's
// messages from the user.
#include <QThread>

#include <functional>
#include <memory>

class CancelToken;
class MeterConnection;
class RelayPrompt;

class MeterWorker {
public:
    MeterWorker(MeterConnection& connection, RelayPrompt& prompt);
    ~MeterWorker();
    MeterWorker(const MeterWorker&) = delete;
    MeterWorker& operator=(const MeterWorker&) = delete;

    // Runs work with the connection as it stands (its link chosen by Apply); cancel may be null.
    // False without running when work is already running.
    bool Run(const std::function<void()>& work, const CancelToken* cancel = nullptr);
    bool Running() const { return m_running; }

private:
    MeterConnection& m_connection;
    RelayPrompt& m_prompt;
    QThread m_thread;
    std::unique_ptr<QObject> m_context;  // lives on m_thread: work is posted to it
    bool m_running = false;
};
