// Sending a file through the terminal's port against a real pseudo-terminal: whole and
// byte-identical, a line at a time with a pause, held by CTS, and cancelled.
#include "PtyReader.h"
#include "device/TerminalFileSender.h"
#include "device/TerminalPort.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <memory>

class TerminalFileSenderTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<Pty> m_pty;

private slots:
    void init()
    {
        m_pty = std::make_unique<Pty>();
        QString error;
        QVERIFY2(m_pty->Create(QString(), &error), qPrintable(error));
    }
    void cleanup() { m_pty.reset(); }

    void lineLength_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("length");
        QTest::newRow("LF") << QByteArray("ab\ncd") << 0 << 3;
        QTest::newRow("CR LF is one end") << QByteArray("ab\r\ncd") << 0 << 4;
        QTest::newRow("lone CR") << QByteArray("ab\rcd") << 0 << 3;
        QTest::newRow("CR at the end") << QByteArray("ab\r") << 0 << 3;
        QTest::newRow("last line without an end") << QByteArray("ab\ncd") << 3 << 2;
        QTest::newRow("empty line") << QByteArray("\n\n") << 1 << 1;
    }
    void lineLength()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, from);
        QFETCH(int, length);
        QCOMPARE(TerminalFileSender::LineLength(bytes, from), qsizetype(length));
    }

    void pauseBetweenLines()
    {
        TerminalPort port;
        QCOMPARE(port.Open(m_pty->SlavePath(), 115200), TerminalPort::OpenResult::Opened);
        TerminalFileSender sender(port);
        QSignalSpy finished(&sender, &TerminalFileSender::Finished);
        constexpr int kPauseMs = 100;
        sender.Start("AT\r\nATZ\rATI", kPauseMs);
        // Each line arrives alone, the pause after the one before.
        QList<QByteArray> lines;
        QList<qint64> times;
        QElapsedTimer clock;
        clock.start();
        char buffer[64];
        while (lines.size() < 3 && clock.elapsed() < 5000) {
            const long n = m_pty->ReadSome(buffer, sizeof buffer);
            if (n > 0) {
                lines << QByteArray(buffer, int(n));
                times << clock.elapsed();
            } else {
                QTest::qWait(2);
            }
        }
        QCOMPARE(lines, (QList<QByteArray>{"AT\r\n", "ATZ\r", "ATI"}));
        // Without the pause they would come a millisecond apart; a loaded machine may notice
        // one line late, and the next in time.
        QVERIFY2(times[1] - times[0] >= kPauseMs / 2, qPrintable(QString::number(times[1] - times[0])));
        QVERIFY2(times[2] - times[1] >= kPauseMs / 2, qPrintable(QString::number(times[2] - times[1])));
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), true);
    }

    // The device holds CTS low: nothing goes, the progress stays at nought, and a cancel
    // drops the file; once CTS rises nothing of it is left to go.
    void heldByCtsAndCancelled()
    {
        TerminalPort port;
        ModemLines lines;
        port.SetModemLineReader([&lines] { return std::optional<ModemLines>(lines); });
        SerialLineSettings line;
        line.flow = SerialLineSettings::Flow::RtsCts;
        QCOMPARE(port.Open(m_pty->SlavePath(), 115200, line), TerminalPort::OpenResult::Opened);
        TerminalFileSender sender(port);
        QSignalSpy finished(&sender, &TerminalFileSender::Finished);
        sender.Start(QByteArray(1000, 'x'), 0);
        QCOMPARE(ReadFromPty(*m_pty, 1, 30), QByteArray());
        QVERIFY(sender.IsSending());
        QCOMPARE(sender.Sent(), 0);
        sender.Cancel();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), false);
        QVERIFY(!sender.IsSending());
        lines.clearToSend = true;
        QCOMPARE(ReadFromPty(*m_pty, 1, 30), QByteArray());

        // A port that closes ends the send as incomplete.
        lines.clearToSend = false;
        sender.Start("more", 0);
        port.Close();
        QCOMPARE(finished.size(), 2);
        QCOMPARE(finished.last().first().toBool(), false);
    }

    void wholeFileByteIdentical()
    {
        TerminalPort port;
        QCOMPARE(port.Open(m_pty->SlavePath(), 115200), TerminalPort::OpenResult::Opened);
        TerminalFileSender sender(port);
        QSignalSpy progress(&sender, &TerminalFileSender::Progress);
        QSignalSpy finished(&sender, &TerminalFileSender::Finished);
        QByteArray file(64 * 1024, Qt::Uninitialized);
        QRandomGenerator random(26);
        for (char& byte : file)
            byte = char(random.bounded(256));
        sender.Start(file, 0);
        QCOMPARE(ReadFromPty(*m_pty, file.size(), 20000), file);
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), true);
        qint64 last = -1;
        for (const QList<QVariant>& step : std::as_const(progress)) {
            QVERIFY(step[0].toLongLong() >= last);
            last = step[0].toLongLong();
            QCOMPARE(step[1].toLongLong(), qint64(file.size()));
        }
        QCOMPARE(last, qint64(file.size()));
    }
};

QTEST_MAIN(TerminalFileSenderTest)
#include "tst_terminalfilesender.moc"
