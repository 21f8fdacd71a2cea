// Not a test: how much processor time the program takes with the terminal tab open on an
// idle port, and how soon a modem-line change shows. Opens a pseudo-terminal, shows
// "Терминал" on it and sits for the given number of seconds (10 unless told), then prints
// the share of one core used meanwhile.
//
//   bench_terminal_idle [SECONDS] [--lines] [--steady-cursor] [--changes N]
//
// A pseudo-terminal has no modem lines, so the program stops looking at them after the
// first look. --lines gives the port lines that never change, so the watch runs as on a
// serial port with modem lines. --changes N (after the idle time) flips CTS N times at
// uneven moments and prints how long each change took to show in the "CTS" box.
// --steady-cursor stops the text cursor's blinking (a desktop setting; each blink repaints),
// which leaves what the terminal itself costs.
#include "Pty.h"
#include "ScriptedPrompt.h"
#include "TerminalWindow.h"
#include "device/TerminalPort.h"
#include "ui/terminal/TerminalPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <sys/resource.h>

namespace {

double CpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Flips CTS at uneven moments and notes when the box shows each flip.
class ChangeProbe : public QObject {
public:
    ChangeProbe(ModemLines& lines, QCheckBox& box, int changes, std::function<void()> done)
        : m_lines(lines)
        , m_box(box)
        , m_left(changes)
        , m_done(std::move(done))
    {
        connect(&m_box, &QCheckBox::toggled, this, [this] {
            m_delays << double(m_clock.nsecsElapsed()) / 1e6;
            Next();
        });
        m_clock.start();
        Next();
    }
    const QList<double>& Delays() const { return m_delays; }

private:
    void Next()
    {
        if (m_left-- == 0) {
            m_done();
            return;
        }
        QTimer::singleShot(50 + QRandomGenerator::global()->bounded(200), this, [this] {
            m_lines.clearToSend = !m_lines.clearToSend;
            m_clock.restart();
        });
    }

    ModemLines& m_lines;
    QCheckBox& m_box;
    int m_left;
    std::function<void()> m_done;
    QElapsedTimer m_clock;
    QList<double> m_delays;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    int seconds = 10;
    bool lines = false;
    int changes = 0;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--lines"))
            lines = true;
        else if (args[i] == QLatin1String("--steady-cursor"))
            QApplication::setCursorFlashTime(0);
        else if (args[i] == QLatin1String("--changes") && i + 1 < args.size())
            changes = args[++i].toInt();
        else
            seconds = args[i].toInt();
    }
    Pty pty;
    QString error;
    if (!pty.Create(QString(), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QTemporaryDir dir;
    ScriptedPrompt prompt;
    const std::unique_ptr<CMainFrame> window = TerminalWindow(prompt, dir.filePath(QStringLiteral("settings.ini")));
    CMainFrame& frame = *window;
    CTerminalView* page = frame.View().TerminalPage();
    ModemLines modemLines;
    if (lines || changes > 0)
        page->Port().SetModemLineReader([&modemLines] { return std::optional<ModemLines>(modemLines); });
    std::unique_ptr<ChangeProbe> probe;
    QTimer::singleShot(500, [&] {
        page->SetPortList({pty.SlavePath()}, pty.SlavePath());
        frame.View().SetCurrentTab(PageId::Terminal);
        std::printf("port %s open: %s, modem lines: %s\n", qPrintable(pty.SlavePath()), page->IsPortOpen() ? "yes" : "no",
                    lines || changes > 0 ? "yes" : "none");
        const double cpuStart = CpuSeconds();
        auto* clock = new QElapsedTimer;
        clock->start();
        QTimer::singleShot(seconds * 1000, [&, cpuStart, clock] {
            const double used = CpuSeconds() - cpuStart;
            const double wall = double(clock->elapsed()) / 1000.0;
            std::printf("idle terminal: %.3f s of processor time in %.1f s: %.2f %% of one core\n", used, wall,
                        100.0 * used / wall);
            std::fflush(stdout);
            delete clock;
            if (changes == 0) {
                app.quit();
                return;
            }
            auto* box = page->findChild<QCheckBox*>(QStringLiteral("cts"));
            probe = std::make_unique<ChangeProbe>(modemLines, *box, changes, [&] {
                QList<double> delays = probe->Delays();
                std::sort(delays.begin(), delays.end());
                const double mean = std::accumulate(delays.begin(), delays.end(), 0.0) / double(delays.size());
                std::printf("modem line to box, %lld changes: mean %.1f ms, median %.1f ms, max %.1f ms\n",
                            qlonglong(delays.size()), mean, delays[delays.size() / 2], delays.last());
                QTimer::singleShot(0, &app, &QApplication::quit);
            });
        });
    });
    return app.exec();
}
