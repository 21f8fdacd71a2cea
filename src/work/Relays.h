#pragma once
// What device work off the window's thread tells the window as it goes: the steps of a
// progress indicator and the frames of the exchange log, handed to the thread that made the
// relay (the window's) in the order they happened. The work does not wait for them.
#include "device/FrameObserver.h"
#include "device/PageRoutine.h"
#include "device/ProgressSink.h"

#include <QObject>
#include <QThread>

#include <functional>
#include <type_traits>

class ProgressRelay final : public ProgressSink {
public:
    // target lives on this thread and outlasts the work.
    explicit ProgressRelay(ProgressSink& target) : m_target(target) {}

    void SetRange(int minimum, int maximum) override;
    void SetStep(int step) override;
    void StepIt() override;
    void SetPosition(int position) override;
    // The pauses stay on the working thread, which has nothing else to do.
    void Pause(int milliseconds) override { m_target.Pause(milliseconds); }

private:
    template <class Call>
    void Post(Call call);

    ProgressSink& m_target;
    QObject m_home;
};

class FrameRelay final : public FrameObserver {
public:
    explicit FrameRelay(FrameObserver& target) : m_target(target) {}
    void OnFrame(const FrameEvent& event) override;

private:
    FrameObserver& m_target;
    QObject m_home;
};

// A page's hooks (PageRoutine.h) reach into its controls; called from the work's thread they
// run on the thread that made this relay (the window's) while the work waits, and return
// what the page returned.
class HookRelay {
public:
    PageHooks Wrap(const PageHooks& hooks);

    template <class R, class... Args>
    std::function<R(Args...)> Wrap(const std::function<R(Args...)>& call)
    {
        if (!call)
            return {};
        return [this, call](Args... args) -> R {
            if (QThread::currentThread() == m_home.thread())
                return call(args...);
            if constexpr (std::is_void_v<R>) {
                QMetaObject::invokeMethod(&m_home, [&] { call(args...); }, Qt::BlockingQueuedConnection);
            } else {
                R result{};
                QMetaObject::invokeMethod(&m_home, [&] { result = call(args...); }, Qt::BlockingQueuedConnection);
                return result;
            }
        };
    }

private:
    QObject m_home;
};
