// The terminal's port against a real pseudo-terminal: the test plays the device on the
// master side and the port opens the slave side.
#include "PtyReader.h"
#include "TtyLine.h"
#include "device/SerialPort.h"
#include "device/TerminalPort.h"

#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Parity = SerialLineSettings::Parity;
using StopBits = SerialLineSettings::StopBits;
using Flow = SerialLineSettings::Flow;

Q_DECLARE_METATYPE(SerialLineSettings)

class TerminalPortTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<Pty> m_pty;

    QString Device() const { return m_pty->SlavePath(); }
    // What the port sent, waiting until count bytes have come.
    QByteArray Received(int count, int tries = 200) { return ReadFromPty(*m_pty, count, tries); }

private slots:
    void init()
    {
        m_pty = std::make_unique<Pty>();
        QString error;
        QVERIFY2(m_pty->Create(QString(), &error), qPrintable(error));
    }
    void cleanup() { m_pty.reset(); }

    void carriesBytesBothWays()
    {
        TerminalPort port;
        QSignalSpy received(&port, &TerminalPort::DataReceived);
        QCOMPARE(port.Open(Device(), 9600), TerminalPort::OpenResult::Opened);
        QVERIFY(port.IsOpen());
        QVERIFY(!PortExists(Device()));  // nobody else gets it meanwhile
        QCOMPARE(m_pty->WriteAll("\x41\x00\x42", 3), 3L);
        QTRY_VERIFY(!received.isEmpty());
        QByteArray data;
        for (const QList<QVariant>& signal : std::as_const(received))
            data += signal.first().toByteArray();
        QCOMPARE(data, QByteArray("\x41\x00\x42", 3));

        port.Write("AT\r");
        port.Write(QByteArray());
        QCOMPARE(Received(3), QByteArray("AT\r"));
        // A pseudo-terminal has no modem lines: setting them is no failure and sends nothing.
        port.SetDataTerminalReady(true);
        port.SetRequestToSend(true);
        QVERIFY(port.IsOpen());

        port.Close();
        QVERIFY(!port.IsOpen());
        QVERIFY(PortExists(Device()));
        // Closed, nothing goes out.
        port.Write("X");
        QCOMPARE(Received(1, 20), QByteArray());
    }

    void modemLinesAreReportedWhenTheyChange()
    {
        TerminalPort port;
        QSignalSpy lines(&port, &TerminalPort::ModemLinesChanged);
        port.PollModemLines();  // closed: nothing to look at
        QCOMPARE(lines.size(), 0);
        QCOMPARE(port.Open(Device(), 115200), TerminalPort::OpenResult::Opened);
        port.PollModemLines();
        port.PollModemLines();
        QCOMPARE(lines.size(), 1);  // the first look after the open, then no change
        QCOMPARE(lines.first().first().value<ModemLines>(), ModemLines{});
        // The timer looks on its own while the port is open, and again reports after a reopen.
        QCOMPARE(port.Open(Device(), 115200), TerminalPort::OpenResult::Opened);
        QTRY_COMPARE(lines.size(), 2);
    }

    void openFailures_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<quint32>("baud");
        QTest::addColumn<int>("result");
        QTest::newRow("held by another program") << "held" << 9600u << int(TerminalPort::OpenResult::Busy);
        QTest::newRow("no such device") << "missing" << 9600u << int(TerminalPort::OpenResult::Busy);
        // The meter link refuses the same rate: one line set-up for both.
        QTest::newRow("rate above every port's") << "device" << 100000000u << int(TerminalPort::OpenResult::RateNotSupported);
    }
    void openFailures()
    {
        QFETCH(QString, what);
        QFETCH(quint32, baud);
        QFETCH(int, result);
        QSerialPort holder(Device());
        if (what == QLatin1String("held"))
            QVERIFY(holder.open(QIODevice::ReadWrite));
        QTemporaryDir dir;
        const QString path = what == QLatin1String("missing") ? dir.filePath(QStringLiteral("nothing")) : Device();
        TerminalPort port;
        QCOMPARE(int(port.Open(path, baud)), result);
        QVERIFY(!port.IsOpen());
        holder.close();
        QVERIFY(PortExists(Device()));  // a failed open leaves the device free
    }

    // What the terminal itself says of its line (tcgetattr) and what the port reports. A
    // pseudo-terminal keeps stop bits and flow control; data bits and parity it keeps at 8
    // and none (see lineAPseudoTerminalCannotHave).
    void lineSettingsReachThePort_data()
    {
        QTest::addColumn<SerialLineSettings>("line");
        QTest::addColumn<bool>("twoStopBits");  // the terminal's CSTOPB
        QTest::newRow("8N1, the meter's") << SerialLineSettings() << false;
        QTest::newRow("8N2") << SerialLineSettings{8, Parity::None, StopBits::Two, Flow::None} << true;
        QTest::newRow("8N1 RTS/CTS") << SerialLineSettings{8, Parity::None, StopBits::One, Flow::RtsCts} << false;
        QTest::newRow("8N1 XON/XOFF") << SerialLineSettings{8, Parity::None, StopBits::One, Flow::XonXoff} << false;
        QTest::newRow("8N2 XON/XOFF") << SerialLineSettings{8, Parity::None, StopBits::Two, Flow::XonXoff} << true;
    }
    void lineSettingsReachThePort()
    {
        QFETCH(SerialLineSettings, line);
        QFETCH(bool, twoStopBits);
        const auto check = [&](TerminalPort& port) {
            QVERIFY(port.LineInUse() == line);
            const std::optional<TtyLine> tty = ReadTtyLine(m_pty->SlaveFd());
            QVERIFY(tty);
            QCOMPARE(tty->twoStopBits, twoStopBits);
            QCOMPARE(tty->rtsCts, line.flow == Flow::RtsCts);
            QCOMPARE(tty->xonXoff, line.flow == Flow::XonXoff);
        };
        {
            TerminalPort port;
            QCOMPARE(port.Open(Device(), 9600, line), TerminalPort::OpenResult::Opened);
            check(port);
        }
        // Applied at once to a port opened 8N1, and the bytes still go.
        TerminalPort port;
        QCOMPARE(port.Open(Device(), 9600), TerminalPort::OpenResult::Opened);
        QVERIFY(port.SetLineSettings(line));
        QVERIFY(port.LineSettings() == line);
        check(port);
        port.Write("AT\r");
        QCOMPARE(Received(3), QByteArray("AT\r"));
    }

    // A line the device cannot have is refused, not pretended: at the open (the port is left
    // closed and free) and when applied to an open port.
    void lineAPseudoTerminalCannotHave()
    {
        const SerialLineSettings sevenEvenOne{7, Parity::Even, StopBits::One, Flow::None};
        TerminalPort port;
        QCOMPARE(port.Open(Device(), 9600, sevenEvenOne), TerminalPort::OpenResult::LineRefused);
        QVERIFY(!port.IsOpen());
        QVERIFY(PortExists(Device()));
        QCOMPARE(port.Open(Device(), 9600), TerminalPort::OpenResult::Opened);
        QVERIFY(!port.SetLineSettings(sevenEvenOne));
        QVERIFY(ReadTtyLine(m_pty->SlaveFd())->dataBits == 8);
    }

    void rtsCtsHoldsSendingWhileCtsIsLow()
    {
        TerminalPort port;
        ModemLines lines;  // the device holds CTS low
        port.SetModemLineReader([&lines] { return std::optional<ModemLines>(lines); });
        QCOMPARE(port.Open(Device(), 115200, SerialLineSettings{8, Parity::None, StopBits::One, Flow::RtsCts}),
                 TerminalPort::OpenResult::Opened);
        QSignalSpy sent(&port, &TerminalPort::DataSent);
        port.Write("AT");
        port.Write("\r");
        QCOMPARE(Received(3, 30), QByteArray());
        QCOMPARE(port.PendingOutput(), 3);
        QVERIFY(sent.isEmpty());
        // CTS rises: what waited goes, in order.
        lines.clearToSend = true;
        QCOMPARE(Received(3), QByteArray("AT\r"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().first().toByteArray(), QByteArray("AT\r"));

        // Held bytes can be dropped; and without flow control CTS does not matter.
        lines.clearToSend = false;
        port.PollModemLines();
        port.Write("dropped");
        port.DiscardOutput();
        QCOMPARE(port.PendingOutput(), 0);
        QVERIFY(port.SetLineSettings(SerialLineSettings()));
        port.Write("X");
        QCOMPARE(Received(1), QByteArray("X"));
        QCOMPARE(Received(1, 20), QByteArray());
    }

    // The lines are watched only where there are any, and slowly while nothing changes.
    void modemLinesAreWatchedOnlyWhereThereAreAny()
    {
        TerminalPort port;
        QSignalSpy changed(&port, &TerminalPort::ModemLinesChanged);
        int looks = 0;
        std::optional<ModemLines> lines;  // none
        port.SetModemLineReader([&] {
            ++looks;
            return lines;
        });
        QCOMPARE(port.Open(Device(), 115200), TerminalPort::OpenResult::Opened);
        QTRY_COMPARE(changed.size(), 1);
        QTest::qWait(4 * TerminalPort::kModemPollMs);
        QCOMPARE(looks, 1);

        lines = ModemLines{};
        QCOMPARE(port.Open(Device(), 115200), TerminalPort::OpenResult::Opened);
        QTRY_COMPARE(changed.size(), 2);
        lines->carrierDetect = true;
        lines->ring = true;
        QTRY_COMPARE(changed.size(), 3);
        QCOMPARE(changed.last().first().value<ModemLines>(), (ModemLines{false, false, true, true}));
        const int before = looks;
        QTest::qWait(5 * TerminalPort::kModemPollMs);
        QVERIFY2(looks - before >= 1 && looks - before <= 6, qPrintable(QString::number(looks - before)));
        QCOMPARE(changed.size(), 3);
    }

    void lossOfTheDeviceClosesThePort()
    {
        TerminalPort port;
        QSignalSpy lost(&port, &TerminalPort::DeviceLost);
        QCOMPARE(port.Open(Device(), 115200), TerminalPort::OpenResult::Opened);
        m_pty.reset();  // the device goes away
        QTRY_COMPARE(lost.size(), 1);
        QVERIFY(!port.IsOpen());
    }
};

QTEST_MAIN(TerminalPortTest)
#include "tst_terminalport.moc"
