#include "MeterWorker.h"

#include "CancelToken.h"
#include "RelayPrompt.h"
#include "Relays.h"
#include "device/CSerial.h"
#include "device/MeterConnection.h"
#include "device/SerialPort.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <atomic>

namespace {

// The link of a cancellable piece of work: once cancelled it opens no more.
class CancellableLink final : public CSerial {
public:
    CancellableLink(CSerial& link, const CancelToken& cancel) : m_link(link), m_cancel(cancel) {}

    bool Open(const QString& portName, std::uint32_t parameter) override
    {
        return !m_cancel.Cancelled() && m_link.Open(portName, parameter);
    }
    void Close() override { m_link.Close(); }
    bool IsOpen() const override { return m_link.IsOpen(); }
    std::uint32_t Write(const std::uint8_t* buffer, std::uint32_t count) override { return m_link.Write(buffer, count); }
    std::uint32_t Read(std::uint8_t* buffer, std::uint32_t count) override { return m_link.Read(buffer, count); }
    bool ClearTransmitQueue() override { return m_link.ClearTransmitQueue(); }
    bool ClearReceiveQueue() override { return m_link.ClearReceiveQueue(); }

private:
    CSerial& m_link;
    const CancelToken& m_cancel;
};

} // namespace

MeterWorker::MeterWorker(MeterConnection& connection, RelayPrompt& prompt)
    : m_connection(connection)
    , m_prompt(prompt)
{
    m_thread.setObjectName(QStringLiteral("meter"));
    m_context = std::make_unique<QObject>();
    m_context->moveToThread(&m_thread);
    m_thread.start();
}

MeterWorker::~MeterWorker()
{
    m_thread.quit();
    m_thread.wait();
    // The context belongs to the stopped thread; deleting it here is safe now.
    m_context.reset();
}

bool MeterWorker::Run(const std::function<void()>& work, const CancelToken* cancel)
{
    if (m_running)
        return false;
    m_running = true;
    CProcessCommand& engine = m_connection.Engine();
    CSerial* link = engine.Transport();
    std::unique_ptr<CancellableLink> guard;
    if (cancel && link) {
        guard = std::make_unique<CancellableLink>(*link, *cancel);
        engine.SetTransport(guard.get());
    }
    FrameObserver* observer = engine.Observer();
    std::unique_ptr<FrameRelay> frames;
    if (observer) {
        frames = std::make_unique<FrameRelay>(*observer);
        engine.SetFrameObserver(frames.get());
    }
    m_prompt.SetCancelToken(cancel);
    // The serial port's object goes with the work to its thread and comes back after it.
    QThread* home = QThread::currentThread();
    m_connection.SerialLink().MoveToThread(&m_thread);

    QEventLoop loop;
    std::atomic<bool> finished{false};
    QMetaObject::invokeMethod(
        m_context.get(),
        [&] {
            work();
            // A link the work left open is closed where it was opened.
            if (CSerial* used = engine.Transport(); used && used->IsOpen())
                used->Close();
            m_connection.SerialLink().MoveToThread(home);
            finished.store(true);
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    loop.exec();
    // A loop told to quit from elsewhere (the program closing) still waits for the work, which
    // may be waiting for an answer from this thread.
    while (!finished.load())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    m_prompt.SetCancelToken(nullptr);
    engine.SetFrameObserver(observer);
    engine.SetTransport(link);
    m_running = false;
    return true;
}
