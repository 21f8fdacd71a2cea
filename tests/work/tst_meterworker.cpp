// Device work on the engine's own thread: what it asks and tells the user, its frames and its
// page hooks arrive on the thread that started it, that thread keeps turning its event loop
// meanwhile, and a cancel lets the exchange in flight end and stops the next one unheard.
#include "MemoryLink.h"
#include "MeterSim.h"
#include "device/MeterConnection.h"
#include "device/ProcessCommand.h"
#include "work/CancelToken.h"
#include "work/MeterWorker.h"
#include "work/RelayPrompt.h"
#include "work/Relays.h"

#include <QTest>
#include <QThread>
#include <QTimer>

namespace {

// Records what it is shown and on which thread; logs in at the first level.
class ThreadPrompt final : public UserPrompt {
public:
    void Message(MessageKind, const QString& text) override { Note(text); }
    bool Ask(QuestionKind, const QString& text, QuestionIcon) override
    {
        Note(text);
        return true;
    }
    std::optional<Credentials> Authenticate() override
    {
        Note(QStringLiteral("auth"));
        return Credentials{1, "1111"};
    }

    QStringList texts;
    QList<QThread*> threads;

private:
    void Note(const QString& text)
    {
        texts << text;
        threads << QThread::currentThread();
    }
};

class FrameThreads final : public FrameObserver {
public:
    void OnFrame(const FrameEvent& event) override
    {
        directions << event.direction;
        threads << QThread::currentThread();
    }
    QList<FrameEvent::Direction> directions;
    QList<QThread*> threads;
};

struct Bench {
    MeterSim meter;
    MemoryLink link{meter};
    ThreadPrompt prompt;
    RelayPrompt relay{prompt};
    MeterConnection connection{relay};
    MeterWorker worker{connection, relay};

    Bench()
    {
        connection.SubstituteLink(LinkKind::Ethernet, &link);
        ConnectionSettings settings;
        settings.link = LinkKind::Ethernet;
        settings.host = QStringLiteral("127.0.0.1");
        settings.tcpPort = 5555;
        settings.deviceAddress = 1;
        connection.Apply(settings);
    }
    CProcessCommand& Engine() { return connection.Engine(); }
};

} // namespace

class MeterWorkerTest : public QObject {
    Q_OBJECT
private slots:
    void theWorkRunsElsewhereAndTheUserIsAskedHere()
    {
        Bench b;
        QThread* workThread = nullptr;
        DeviceIdentity identity;
        bool identified = false;
        QVERIFY(b.worker.Run([&] {
            workThread = QThread::currentThread();
            identified = b.Engine().TestLink() && b.Engine().Login(QByteArray()) && b.Engine().Identify(&identity);
            b.Engine().Prompt().Warning(QStringLiteral("done"));
        }));
        QVERIFY(identified);
        QVERIFY(workThread && workThread != QThread::currentThread());
        QCOMPARE(identity.serial, QByteArray("12345"));
        QCOMPARE(b.prompt.texts, (QStringList{QStringLiteral("auth"), QStringLiteral("done")}));
        QCOMPARE(b.prompt.threads, (QList<QThread*>{QThread::currentThread(), QThread::currentThread()}));
        QVERIFY(!b.worker.Running());
    }

    void framesAndHooksArriveHereInOrder()
    {
        Bench b;
        FrameThreads frames;
        b.Engine().SetFrameObserver(&frames);
        HookRelay hooks;
        QList<QThread*> hookThreads;
        const std::function<int(int)> twice = hooks.Wrap(std::function<int(int)>([&](int n) {
            hookThreads << QThread::currentThread();
            return 2 * n;
        }));
        int doubled = 0;
        QVERIFY(b.worker.Run([&] {
            b.Engine().TestLink();
            doubled = twice(21);
        }));
        QCOMPARE(doubled, 42);
        QCOMPARE(hookThreads, QList<QThread*>{QThread::currentThread()});
        QCOMPARE(frames.directions, (QList<FrameEvent::Direction>{FrameEvent::Direction::Sent, FrameEvent::Direction::Received}));
        QCOMPARE(frames.threads, (QList<QThread*>{QThread::currentThread(), QThread::currentThread()}));
        // The observer is the engine's own again.
        QCOMPARE(b.Engine().Observer(), &frames);
    }

    void theEventLoopTurnsWhileTheWorkRuns()
    {
        Bench b;
        int ticks = 0;
        QTimer timer;
        timer.setInterval(5);
        connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
        timer.start();
        QVERIFY(b.worker.Run([] { QThread::msleep(300); }));
        QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
        // Work that is running takes no second piece of work.
        bool nested = true;
        QVERIFY(b.worker.Run([&] {
            QMetaObject::invokeMethod(
                &timer, [&] { nested = b.worker.Run([] {}); }, Qt::BlockingQueuedConnection);
        }));
        QVERIFY(!nested);
    }

    void aCancelEndsTheWorkAtItsNextExchangeUnheard()
    {
        Bench b;
        CancelToken cancel;
        bool first = false;
        bool second = true;
        QVERIFY(b.worker.Run(
            [&] {
                first = b.Engine().TestLink();
                cancel.Cancel();
                second = b.Engine().TestLink();
            },
            &cancel));
        QVERIFY(first);
        QVERIFY(!second);
        // The failed exchange's message is not news to the user, and the meter saw one frame.
        QVERIFY(b.prompt.texts.isEmpty());
        QCOMPARE(b.link.OpenCount(), 1);
        // The next piece of work talks again, and is heard again.
        QVERIFY(b.worker.Run([&] { b.Engine().Prompt().Error(QStringLiteral("heard")); }));
        QCOMPARE(b.prompt.texts, QStringList{QStringLiteral("heard")});
        QVERIFY(b.worker.Run([&] { second = b.Engine().TestLink(); }));
        QVERIFY(second);
    }
};

QTEST_GUILESS_MAIN(MeterWorkerTest)
#include "tst_meterworker.moc"
