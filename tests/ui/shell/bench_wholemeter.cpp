// "Считать всё из прибора" against the virtual meter: how long it takes beside the command
// line's read all, and the longest stretch the window's event loop went without a turn (a
// 1 ms timer that notes every firing). For comparison, the same read run in place on the
// window's thread, as the commands ran before, and the loop doing nothing for as long (on a
// busy machine the scheduler alone leaves gaps). Not a test: run it by hand.
//   bench_wholemeter [COUNT]
#include "MeterProcess.h"
#include "ScriptedPrompt.h"
#include "WindowFixture.h"
#include "pages/AllPages.h"
#include "ui/widgets/FormPage.h"
#include "ui/shell/ConfigView.h"
#include "ui/shell/MainFrame.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// The longest time between two firings of a 1 ms timer while run() runs, and run()'s time.
struct Measured {
    double totalMs = 0;
    double longestGapMs = 0;
    double longestGapEndMs = 0;  // when the longest gap ended, from the start
    double longestBusyMs = 0;    // the longest stretch between waking up and waiting again
};

template <class Run>
Measured Measure(Run run)
{
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    qint64 longestEnd = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (now - last > longest) {
            longest = now - last;
            longestEnd = now;
        }
        last = now;
    });
    // How long the loop worked at a time, whatever the scheduler did meanwhile.
    qint64 awake = -1;
    qint64 busy = 0;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    const auto woke = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&] {
        if (awake < 0)
            awake = clock.nsecsElapsed();
    });
    const auto blocks = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&] {
        if (awake >= 0)
            busy = std::max(busy, clock.nsecsElapsed() - awake);
        awake = -1;
    });
    clock.start();
    timer.start();
    run();
    QObject::disconnect(woke);
    QObject::disconnect(blocks);
    const qint64 total = clock.nsecsElapsed();
    if (total - last > longest) {
        longest = total - last;
        longestEnd = total;
    }
    if (awake >= 0)
        busy = std::max(busy, total - awake);
    return {total / 1e6, longest / 1e6, longestEnd / 1e6, busy / 1e6};
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir dir;
    MeterProcess meter;
    if (!meter.Start({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")})) {
        std::fprintf(stderr, "meter-sim did not start\n");
        return 1;
    }
    ScriptedPrompt prompt;
    auto frame = MakeTestWindow(prompt, dir.filePath(QStringLiteral("settings.ini")));
    PointAtMeter(*frame->View().ConnectionPage(), meter.TcpPort());

    const QString cli = QStringLiteral(LADOGRAF_CLI_PATH);
    const QStringList cliArgs{QStringLiteral("read"),    QStringLiteral("all"),    QStringLiteral("--tcp"),
                              QStringLiteral("127.0.0.1:%1").arg(meter.TcpPort()), QStringLiteral("--address"),
                              QStringLiteral("1"),       QStringLiteral("--level"), QStringLiteral("1"),
                              QStringLiteral("--password"), QStringLiteral("1111"), QStringLiteral("--cfg"),
                              dir.filePath(QStringLiteral("cli.cfg"))};
    double windowSum = 0;
    double cliSum = 0;
    double placeSum = 0;
    double worstGap = 0;
    double worstIdleGap = 0;
    double worstBusy = 0;
    QList<double> gaps;
    for (int i = 0; i < count; ++i) {
        // Each read logs in, as the command line's does.
        prompt.LoginNext(1, "1111");
        const Measured window = Measure([&] { frame->Action(command::kReadAll)->trigger(); });
        QElapsedTimer clock;
        clock.start();
        const int exit = RunProgram(cli, cliArgs, nullptr, nullptr);
        const double cliMs = clock.nsecsElapsed() / 1e6;
        // As before: the engine on the window's thread.
        prompt.LoginNext(1, "1111");
        const Measured inPlace = Measure([&] {
            ConfigModel model = frame->Document().Model();
            NullProgress progress;
            PageContext context{frame->View().Connection().Apply(frame->View().ConnectionPage()->CurrentSettings()),
                                frame->View().Processor(), model, progress, frame->Prompt(), {}};
            PageHooks hooks;
            frame->View().Page(PageId::Pulse)->ContributeHooks(hooks, model);
            ReadAllPages(context, PageHooks{{}, {}, {}, {}, {}, hooks.dictionary, {}, {}});
        });
        std::printf("read all: window %.0f ms (longest loop gap %.1f ms, ending at %.0f ms; longest busy stretch %.1f ms), "
                    "command line %.0f ms (exit %d), in place %.0f ms (longest loop gap %.0f ms)\n",
                    window.totalMs, window.longestGapMs, window.longestGapEndMs, window.longestBusyMs, cliMs, exit,
                    inPlace.totalMs, inPlace.longestGapMs);
        const Measured idle = Measure([&] {
            QEventLoop loop;
            QTimer::singleShot(int(window.totalMs), &loop, &QEventLoop::quit);
            loop.exec();
        });
        std::printf("          idle loop for as long: longest gap %.1f ms\n", idle.longestGapMs);
        worstIdleGap = std::max(worstIdleGap, idle.longestGapMs);
        gaps << window.longestGapMs;
        worstBusy = std::max(worstBusy, window.longestBusyMs);
        windowSum += window.totalMs;
        cliSum += cliMs;
        placeSum += inPlace.totalMs;
        worstGap = std::max(worstGap, window.longestGapMs);
    }
    std::sort(gaps.begin(), gaps.end());
    std::printf("mean: window %.0f ms, command line %.0f ms (window/command line %.1f %%), in place %.0f ms; "
                "longest loop gap in the window: median %.1f ms, worst %.1f ms (idle loop worst %.1f ms); longest busy "
                "stretch %.1f ms\n",
                windowSum / count, cliSum / count, 100.0 * windowSum / cliSum, placeSum / count, gaps[gaps.size() / 2],
                worstGap, worstIdleGap, worstBusy);
    // Every read asked for its login and nothing else.
    for (const ScriptedPrompt::Shown& shown : prompt.shown()) {
        if (shown.kind != QLatin1String("auth"))
            std::printf("  %s: %s\n", qPrintable(shown.kind), qPrintable(shown.text));
    }
    return 0;
}
