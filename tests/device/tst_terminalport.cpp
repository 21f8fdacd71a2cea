// The terminal's port against a real pseudo-terminal: the test plays the device on the
// master side and the port opens the slave side.
#include "PtyReader.h"
#include "device/SerialPort.h"
#include "device/TerminalPort.h"

#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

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
