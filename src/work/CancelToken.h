#pragma once
// A request to stop a piece of device work, set from the window's thread and read by the
// work between its exchanges.
#include <atomic>

class CancelToken {
public:
    void Cancel() { m_cancelled.store(true); }
    bool Cancelled() const { return m_cancelled.load(); }

private:
    std::atomic<bool> m_cancelled{false};
};
