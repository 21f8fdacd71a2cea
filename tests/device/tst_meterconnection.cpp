// The meter connection: each command's settings choose the link and point the engine at the
// meter, for either kind of link, against the virtual meter in memory.
#include "MemoryLink.h"
#include "MeterSim.h"
#include "ScriptedPrompt.h"
#include "device/DeviceMessages.h"
#include "device/Frame.h"
#include "device/MeterConnection.h"
#include "device/SerialPort.h"

#include <QSerialPort>
#include <QTest>

#ifdef Q_OS_UNIX
#include "Pty.h"
#endif

namespace {

// Both kinds of link lead to their own in-memory meter.
struct Bench {
    MeterSim serialMeter;
    MeterSim ethernetMeter;
    MemoryLink serial{serialMeter};
    MemoryLink ethernet{ethernetMeter};
    ScriptedPrompt prompt;
    MeterConnection connection{prompt};

    Bench()
    {
        // Replaces the engine's pause with one that returns at once, so a test never waits out
        // real pauses between tries.
        connection.Engine().SetPauseFunction([](int) {});
        // From here on Apply hands the engine these memory links instead of the connection's own
        // ports; connection is declared last, so it is destroyed before the links it holds.
        connection.SubstituteLink(LinkKind::Serial, &serial);
        connection.SubstituteLink(LinkKind::Ethernet, &ethernet);
    }
};

ConnectionSettings Settings(LinkKind link, int address)
{
    ConnectionSettings settings;
    settings.link = link;
    settings.serialPort = QStringLiteral("ttyS3");
    settings.baud = 9600;
    settings.host = QStringLiteral("10.0.0.5");
    settings.tcpPort = 5555;
    settings.timeoutSeconds = 2;
    settings.deviceAddress = address;
    return settings;
}

// Reads the 16-bit device address out of a request frame, low byte first: bytes 0x02, 0x01 at the
// address offset give 0x0102, that is 258.
std::uint16_t AddressOf(const QByteArray& request)
{
    return std::uint16_t(std::uint8_t(request[frame::kAddressOffset]) | std::uint8_t(request[frame::kAddressOffset + 1]) << 8);
}

} // namespace

class MeterConnectionTest : public QObject {
    Q_OBJECT
private slots:
    // Each row is a sequence of commands; the mixed row checks that switching kinds between
    // commands leaves nothing of the previous choice behind.
    void eachCommandGoesWhereItsSettingsSay_data()
    {
        QTest::addColumn<QList<int>>("kinds");
        QTest::newRow("serial") << QList<int>{int(LinkKind::Serial)};
        QTest::newRow("Ethernet") << QList<int>{int(LinkKind::Ethernet)};
        QTest::newRow("serial, Ethernet, serial")
            << QList<int>{int(LinkKind::Serial), int(LinkKind::Ethernet), int(LinkKind::Serial)};
    }
    void eachCommandGoesWhereItsSettingsSay()
    {
        QFETCH(QList<int>, kinds);
        Bench b;
        // Raised before every command, so the first goes to address 2, the next to 3, and each
        // meter's single recorded request can be matched to the Apply that produced it.
        int address = 1;
        for (int kind : kinds) {
            const LinkKind link = LinkKind(kind);
            const bool serial = link == LinkKind::Serial;
            MemoryLink& used = serial ? b.serial : b.ethernet;
            MemoryLink& other = serial ? b.ethernet : b.serial;
            MeterSim& meter = serial ? b.serialMeter : b.ethernetMeter;
            // Snapshot of the unused link's open count, so the check after the exchange shows this
            // command never opened it.
            const int otherOpens = other.OpenCount();
            // Cleared so that only this round's link-test request is in the record.
            meter.ClearRequests();
            ++address;

            const LinkSettings target = b.connection.Apply(Settings(link, address));
            QCOMPARE(target.portName, serial ? QStringLiteral("ttyS3") : QStringLiteral("10.0.0.5"));
            QCOMPARE(target.linkParameter, serial ? 9600u : 5555u);
            QCOMPARE(target.deviceAddress, address);
            // The link test is what opens the chosen link, so the port name and parameter it was
            // opened with can be read back afterwards.
            QVERIFY(b.connection.Engine().TestLink());
            QCOMPARE(used.LastPortName(), target.portName);
            QCOMPARE(used.LastParameter(), target.linkParameter);
            QCOMPARE(other.OpenCount(), otherOpens);
            QCOMPARE(meter.Requests().size(), 1);
            QCOMPARE(AddressOf(meter.Requests().first()), std::uint16_t(address));
        }
        // No prompt appeared across all rounds: a successful switch of links and addresses is
        // silent.
        QVERIFY(b.prompt.shown().isEmpty());
    }

    // Each row pairs a time-out in seconds with the Ethernet link's wait count, 50 per second
    // here: 10 s gives 500.
    void timeOutGoesToTheEthernetLink_data()
    {
        QTest::addColumn<qulonglong>("seconds");
        QTest::addColumn<uint>("waitCount");
        QTest::newRow("10 s") << qulonglong(10) << 500u;
        QTest::newRow("none") << qulonglong(0) << 0u;
        // 85899345 × 50 = 4294967250 still fits in 32 bits; one second more would be 4294967300,
        // past the unsigned range.
        QTest::newRow("largest exact") << qulonglong(85899345) << 4294967250u;
        // Beyond the count the wait is the longest there is, never a wrapped short one.
        QTest::newRow("first beyond") << qulonglong(85899346) << 4294967250u;
    }
    void timeOutGoesToTheEthernetLink()
    {
        QFETCH(qulonglong, seconds);
        QFETCH(uint, waitCount);
        // A real connection with no substitute links, so the checks reach its own Ethernet and
        // serial ports; nothing is sent in this test.
        ScriptedPrompt prompt;
        MeterConnection connection(prompt);
        // Settings that name no time-out keep the link's own 5 s.
        connection.Apply(ConnectionSettings{});
        QCOMPARE(connection.EthernetLink().WaitCount(), CEthernetPort::kInitialWaitCount);
        ConnectionSettings settings;
        settings.link = LinkKind::Ethernet;
        settings.timeoutSeconds = seconds;
        connection.Apply(settings);
        QCOMPARE(connection.EthernetLink().WaitCount(), waitCount);
        // Applying Ethernet settings also points the engine's transport at the connection's
        // Ethernet link.
        QCOMPARE(connection.Engine().Transport(), static_cast<CSerial*>(&connection.EthernetLink()));
        // Without a substitute each kind has the connection's own link.
        settings.link = LinkKind::Serial;
        connection.Apply(settings);
        QCOMPARE(connection.Engine().Transport(), static_cast<CSerial*>(&connection.SerialLink()));
    }

    // An address beyond the 16-bit field would be wrapped round to another meter's: the
    // engine gets 0 instead and refuses with its notice, sending nothing.
    void addressBeyondTheFieldReachesNoMeter_data()
    {
        QTest::addColumn<int>("address");
        QTest::newRow("0") << 0;
        QTest::newRow("65536 (would be 0)") << 65536;
        QTest::newRow("65537 (would be 1)") << 65537;
    }
    // Rows 65536 and 65537 are the values whose low 16 bits are 0 and 1; row 0 is refused by the
    // same route.
    void addressBeyondTheFieldReachesNoMeter()
    {
        QFETCH(int, address);
        Bench b;
        const LinkSettings target = b.connection.Apply(Settings(LinkKind::Serial, address));
        // Only the engine's copy of the address is replaced by 0.
        QCOMPARE(target.deviceAddress, address);  // the page routines' address test sees it as given
        QCOMPARE(b.connection.Engine().DeviceAddress(), std::uint16_t(0));
        // Any command would do; with address 0 the engine refuses, shows the address notice once
        // and the serial meter records nothing.
        QVERIFY(!b.connection.Engine().ChangePassword(0, "1111", "2222"));
        QCOMPARE(b.prompt.texts(), QStringList{msg::kAddressRange});
        QVERIFY(b.serialMeter.Requests().isEmpty());
    }

    // Retries, reply check and write verification are taken from each Apply, not kept from the
    // previous command.
    void exchangeChecksComeWithTheSettings()
    {
        Bench b;
        CProcessCommand& engine = b.connection.Engine();
        ConnectionSettings settings = Settings(LinkKind::Serial, 1);
        settings.retries = 4;
        settings.replyCheck = false;
        settings.verifyWrites = true;
        b.connection.Apply(settings);
        QCOMPARE(engine.Retries(), 4);
        QVERIFY(!engine.ReplyCheck());
        QVERIFY(engine.WriteVerification());
        // A garbled reply marks the line noisy for the rest of the command only.
        b.connection.Apply(Settings(LinkKind::Serial, 1));
        QCOMPARE(engine.Retries(), CProcessCommand::kDefaultRetries);
        QVERIFY(engine.ReplyCheck());
        QVERIFY(!engine.WriteVerification());
        MeterFault corrupt;
        corrupt.kind = MeterFault::Kind::Corrupt;
        b.serialMeter.InjectFault(corrupt);
        // The link test still succeeds despite the garbled reply, yet the noisy mark is set.
        QVERIFY(engine.TestLink());
        QVERIFY(engine.NoisyLine());
        // A fresh Apply starts a new command and clears the mark.
        b.connection.Apply(Settings(LinkKind::Serial, 1));
        QVERIFY(!engine.NoisyLine());
        // Out of range is clamped, never more than five resends.
        settings.retries = 9;
        b.connection.Apply(settings);
        QCOMPARE(engine.Retries(), CProcessCommand::kMaxRetries);
    }

    // Why a serial port would not open: the device and the reason, on a line of its own.
    void openFailureLines_data()
    {
        // The error is kept as int in the table and cast back to QSerialPort::SerialPortError when
        // the facts are built.
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("accessible");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("line");
        const QString d = QStringLiteral("/dev/ttyUSB0");
        // A device that does not exist is reported missing whatever error the port gave, as the
        // next row shows with a permission error.
        QTest::newRow("missing") << int(QSerialPort::DeviceNotFoundError) << false << true << QString()
                                 << msg::PortMissing(d);
        QTest::newRow("gone, whatever the error") << int(QSerialPort::PermissionError) << false << true << QString()
                                                  << msg::PortMissing(d);
        QTest::newRow("no permission") << int(QSerialPort::PermissionError) << true << false << "dialout"
                                       << msg::PortNoPermission(d, QStringLiteral("dialout"));
        QTest::newRow("no permission, another group") << int(QSerialPort::PermissionError) << true << false << "uucp"
                                                      << msg::PortNoPermission(d, QStringLiteral("uucp"));
        // For a device whose group is root, the message names dialout rather than root.
        QTest::newRow("no permission, root's device") << int(QSerialPort::PermissionError) << true << false << "root"
                                                      << msg::PortNoPermission(d, QStringLiteral("dialout"));
        // A permission error on an existing device that is accessible means another program holds
        // it.
        QTest::newRow("held by another program") << int(QSerialPort::PermissionError) << true << true << "dialout"
                                                 << msg::PortBusy(d);
        // Any other error names the system's reason text, taken from the facts.
        QTest::newRow("anything else") << int(QSerialPort::OpenError) << true << true << "dialout"
                                       << msg::PortOtherFailure(d, QStringLiteral("Input/output error"));
    }
    void openFailureLines()
    {
        QFETCH(int, error);
        QFETCH(bool, exists);
        QFETCH(bool, accessible);
        QFETCH(QString, group);
        QFETCH(QString, line);
        // Built from the row in column order, with the same device path as the expected lines and
        // a fixed system reason text.
        PortOpenFacts facts{QStringLiteral("/dev/ttyUSB0"), QSerialPort::SerialPortError(error), exists, accessible,
                            group, QStringLiteral("Input/output error")};
        QCOMPARE(OpenFailureLine(facts), line);
    }

    void openFailureNamesTheDeviceAndTheReason()
    {
        ScriptedPrompt prompt;
        // No substitute links: the serial port really tries to open a device path that does not
        // exist.
        MeterConnection connection(prompt);
        ConnectionSettings settings = Settings(LinkKind::Serial, 1);
        const QString missing = QStringLiteral("/dev/ttyLadografMissing7");
        settings.serialPort = missing;
        connection.Apply(settings);
        // A read asks for a login first; LoginNext scripts the answer so the command gets as far
        // as opening the port.
        prompt.LoginNext(1, "1111");
        std::uint8_t buffer[4];
        std::uint16_t length = 4;
        QVERIFY(!connection.Engine().ReadBlock(0x16, 0x01, buffer, &length));
        QCOMPARE(prompt.kinds(), (QStringList{QStringLiteral("auth"), QStringLiteral("error")}));
        // On a read the failure is two lines: the general open-failure line for the device, then
        // the reason.
        QCOMPARE(prompt.texts().last(), msg::OpenFailure(missing) + QLatin1Char('\n') + msg::PortMissing(missing));
        prompt.clear();
        QVERIFY(!connection.Engine().TestLink());
        // The link test has its own first line before the same reason line.
        QCOMPARE(prompt.texts(), QStringList{QStringLiteral("Не удалось установить соединение\n") + msg::PortMissing(missing)});
#ifdef Q_OS_UNIX
        // A device another program holds.
        Pty pty;
        QString error;
        // The slave path is then held open by a second QSerialPort, so the engine's attempt meets
        // a device in use.
        QVERIFY2(pty.Create(QString(), &error), qPrintable(error));
        QSerialPort holder(pty.SlavePath());
        QVERIFY(holder.open(QIODevice::ReadWrite));
        settings.serialPort = pty.SlavePath();
        connection.Apply(settings);
        prompt.clear();
        // The prompt was cleared first, so only this attempt's lines are compared.
        QVERIFY(!connection.Engine().TestLink());
        QCOMPARE(prompt.texts(),
                 QStringList{QStringLiteral("Не удалось установить соединение\n") + msg::PortBusy(pty.SlavePath())});
#endif
    }
};

QTEST_MAIN(MeterConnectionTest)
#include "tst_meterconnection.moc"
