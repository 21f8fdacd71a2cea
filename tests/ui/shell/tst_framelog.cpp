// "Журнал обмена": the dock behind "Вид" sees every frame of the main window's engine, one
// row each with its meaning and findings, keeps the last frames only, and copies and saves
// them as trace lines.
#include "MemoryLink.h"
#include "ScriptedPrompt.h"
#include "device/Frame.h"
#include "device/ProcessCommand.h"
#include "ui/shell/ConfigView.h"
#include "ui/shell/FrameLogDock.h"
#include "ui/shell/MainFrame.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMenuBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds an outgoing request as the engine would log it. It is stamped with the current time, and
// its bytes come from frame::BuildRequest with the given command and subcommand. The direction
// stays at FrameEvent's default, so the dock shows it as the request row.
FrameEvent Sent(std::uint8_t command, std::uint8_t subCommand)
{
    FrameEvent e;
    e.time = std::chrono::steady_clock::now();
    e.bytes = frame::BuildRequest(command, subCommand, 1, frame::kKindOther);
    return e;
}

// Builds the reply to a request. It reuses the request's parsed header, so the command and
// subcommand match, and sets only the length and status. With damage set, one bit of the first
// byte after the header is flipped so the frame's checksum no longer fits. request and awaited let
// the log name the command and tell a full reply from a cut one.
FrameEvent Reply(const FrameEvent& request, int status, QByteArrayView data, bool damage)
{
    frame::Header h;
    // The header of a frame made by Sent, so the reply answers the same command and subcommand.
    frame::ParseHeader(request.bytes, &h);
    h.length = std::uint16_t(data.size());
    h.status = std::uint16_t(status);
    FrameEvent e;
    e.direction = FrameEvent::Direction::Received;
    e.time = request.time;
    e.bytes = frame::Build(h, data);
    // Flips bit 0x10 of the byte at kHeaderSize, the first data byte, so the data and the checksum
    // built over it disagree.
    if (damage)
        e.bytes[frame::kHeaderSize] = char(e.bytes[frame::kHeaderSize] ^ 0x10);
    // The request's bytes let the log show the reply under its command even when the reply's own
    // header is cut short.
    e.request = request.bytes;
    // A complete reply waits for exactly as many bytes as it has. A test lowers bytes below
    // awaited to make a short reply.
    e.awaited = int(e.bytes.size());
    return e;
}

// Reads every column of one row as display text, so whole rows can be compared as string lists.
QStringList Row(const QAbstractItemModel& model, int row)
{
    QStringList cells;
    for (int c = 0; c < model.columnCount(); ++c)
        cells << model.index(row, c).data().toString();
    return cells;
}

// Finds an item by exact text in the top-level menu of the given title. It returns nullptr if
// either text is missing, which the caller's QVERIFY reports.
QAction* MenuAction(QMenuBar* bar, const QString& menu, const QString& text)
{
    for (QAction* top : bar->actions()) {
        if (top->text() != menu || !top->menu())
            continue;
        for (QAction* a : top->menu()->actions()) {
            if (a->text() == text)
                return a;
        }
    }
    return nullptr;
}

} // namespace

class FrameLogTest : public QObject {
    Q_OBJECT
private slots:
    // The real main window: the item under "Вид" shows the dock, and one link test through the
    // window's engine appears as two rows.
    void viewMenuShowsTheEnginesFrames()
    {
        ScriptedPrompt prompt;
        CMainFrame::Options options;
        options.prompt = &prompt;
        QTemporaryDir dir;
        // A settings file in the temporary folder, so the test never reads or writes the user's
        // settings.
        options.settingsPath = dir.filePath(QStringLiteral("Ладограф.ini"));
        options.recentFiles = false;
        CMainFrame frame(options);
        CFrameLogDock& dock = frame.FrameLog();
        // The dock starts hidden, and its log keeps 10000 frames unless told otherwise.
        QVERIFY(!dock.isVisibleTo(&frame));
        QCOMPARE(dock.Model().Log().Capacity(), 10000);
        QAction* show = MenuAction(frame.menuBar(), QStringLiteral("Вид"), QStringLiteral("Журнал обмена"));
        QVERIFY(show);
        show->trigger();
        QVERIFY(dock.isVisibleTo(&frame));

        MeterSim meter;
        MemoryLink link(meter);
        CProcessCommand& engine = frame.View().Processor();
        // The engine talks to a simulated meter in memory. A pause function that returns at once
        // keeps the test from waiting between frames.
        engine.SetTransport(&link);
        engine.SetPauseFunction([](int) {});
        engine.SetPortName(QStringLiteral("COM1"));
        engine.SetDeviceAddress(1);
        // The head of the reply only, as the protocol's first program read it.
        engine.SetReplyCheck(false);
        // One link test is one request and one reply, hence exactly two rows, request first.
        QVERIFY(engine.TestLink());
        const QAbstractItemModel& model = dock.Model();
        QCOMPARE(model.rowCount(), 2);
        // mid(1, 5) skips the first column and compares direction, command, status (empty for a
        // request), length and the hex bytes.
        QCOMPARE(Row(model, 0).mid(1, 5), QStringList({"передача", "00/00 проверка связи", "", "25",
                                                       "00 00 00 00 00 00 00 00 01 00 08 00 01 01 00 00 00 01 01 01 01 00 "
                                                       "00 00 c9"}));
        QCOMPARE(Row(model, 1).mid(1, 4), QStringList({"приём", "00/00 проверка связи", "0 (выполнено)", "25"}));
        // The last column holds findings. It is empty for a reply that arrived whole and intact.
        QCOMPARE(Row(model, 1).last(), QString());
    }

    void rowsNameWhatIsWrong()
    {
        ScriptedPrompt prompt;
        CFrameLogDock dock(prompt);
        FrameObserver& observer = dock.Observer();
        // One request and two answers to it: one whole but damaged, one cut to 10 of its 27 bytes.
        const FrameEvent read = Sent(0x10, 0x01);
        observer.OnFrame(read);
        const FrameEvent damaged = Reply(read, 0, "\x01\x02", true);
        observer.OnFrame(damaged);
        FrameEvent cut = Reply(read, 0, "\x01\x02", false);
        // Cutting to 10 bytes and awaiting 27 gives the "10 из 27 байт" finding and a length
        // column of 10.
        cut.bytes.truncate(10);
        cut.awaited = 27;
        observer.OnFrame(cut);
        const QAbstractItemModel& model = dock.Model();
        // The damaged reply still parses, so it shows its command, status and full length, with
        // the checksum finding last.
        QCOMPARE(Row(model, 1).mid(1),
                 QStringList({"приём", "10/01 чтение: группы параметров", "0 (выполнено)", "27",
                              frametrace::HexPairs(damaged.bytes), "контрольная сумма не совпадает"}));
        // Cut inside the header: shown under the request it answers.
        QCOMPARE(Row(model, 2).mid(1, 4), QStringList({"приём", "10/01 чтение: группы параметров", "", "10"}));
        QCOMPARE(Row(model, 2).last(), QStringLiteral("короткий ответ: 10 из 27 байт"));
        // Only rows with a finding get a background, so the intact request has none.
        QVERIFY(!model.index(0, 0).data(Qt::BackgroundRole).isValid());
        QVERIFY(model.index(1, 0).data(Qt::BackgroundRole).isValid());
        QVERIFY(model.index(2, 0).data(Qt::BackgroundRole).isValid());
    }

    // A log of capacity 3 fed five requests with subcommands 1 to 5 keeps the newest three: 3, 4
    // and 5, oldest first.
    void keepsTheLastFrames()
    {
        ScriptedPrompt prompt;
        CFrameLogDock dock(prompt, nullptr, 3);
        for (int sub = 1; sub <= 5; ++sub)
            dock.Observer().OnFrame(Sent(0x09, std::uint8_t(sub)));
        QCOMPARE(dock.Model().rowCount(), 3);
        QCOMPARE(dock.Model().index(0, CFrameLogModel::Command).data().toString(),
                 QStringLiteral("09/03 чтение: уставки, частота"));
        QCOMPARE(dock.Model().index(2, CFrameLogModel::Command).data().toString(),
                 QStringLiteral("09/05 чтение: уставки, гармоники"));
    }

    // Copying and saving both produce the log's trace lines. Lines(0, 1) covers rows 0 through 1,
    // two lines, the reply marked " RX ".
    void copyAndSaveTraceLines()
    {
        ScriptedPrompt prompt;
        CFrameLogDock dock(prompt);
        const FrameEvent read = Sent(0x0B, 0x01);
        dock.Observer().OnFrame(read);
        dock.Observer().OnFrame(Reply(read, 7, {}, false));
        const QString all = dock.Model().Log().Lines(0, 1);
        QCOMPARE(all.count(QLatin1Char('\n')), 2);
        QVERIFY(all.contains(QStringLiteral(" RX ")));

        // With nothing selected, Copy takes every row. With row 1 selected, it takes that row's
        // single line, ending in the status text.
        dock.OnCopy();
        QCOMPARE(QGuiApplication::clipboard()->text(), all);
        dock.Table()->selectionModel()->select(dock.Model().index(1, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        dock.OnCopy();
        QCOMPARE(QGuiApplication::clipboard()->text(), dock.Model().Log().Lines(1, 1));
        QVERIFY(QGuiApplication::clipboard()->text().endsWith(QStringLiteral("статус 7 (прибор занят)\n")));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("журнал.txt"));
        // The asker replaces the file dialog. It returns the chosen path, or an empty string for a
        // cancel.
        dock.SetSaveAsker([&path] { return path; });
        dock.OnSave();
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The file holds the same UTF-8 text as the copy. The permission check after it masks out
        // the current-user bits and expects owner read and write only, with nothing for group or
        // others.
        QCOMPARE(QString::fromUtf8(saved.readAll()), all);
        // It may hold the login's password: readable by its owner alone.
        QCOMPARE(saved.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        // Cancelled, nothing happens; a folder that is not there is reported.
        dock.SetSaveAsker([] { return QString(); });
        // An empty path from the asker saves nothing and shows nothing.
        dock.OnSave();
        QVERIFY(prompt.texts().isEmpty());
        // SaveTo fails on a missing folder and reports it in exactly one error box whose text
        // begins with the failure line.
        QVERIFY(!dock.SaveTo(dir.filePath(QStringLiteral("нет/такой/папки.txt"))));
        QCOMPARE(prompt.kinds(), QStringList{QStringLiteral("error")});
        QVERIFY(prompt.texts().first().startsWith(QStringLiteral("Не удалось сохранить журнал обмена.\n")));
    }
};

QTEST_MAIN(FrameLogTest)
#include "tst_framelog.moc"
