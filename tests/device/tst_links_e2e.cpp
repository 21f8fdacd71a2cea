// End to end: the real links against the meter-sim program over TCP loopback and a
// pseudo-terminal, and the command-line tool against it.
#include "MeterProcess.h"
#include "ScriptedPrompt.h"
#include "device/DeviceMessages.h"
#include "device/EthernetPort.h"
#include "device/ProcessCommand.h"
#include "device/SerialPort.h"
#include "model/ConfigModel.h"
#include "setpoints/SetpointBlocks.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Bytes step by 7 modulo 256 starting at 3, so neighbouring bytes always differ and a shifted or
// dropped byte shows up in the comparison.
QByteArray Pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + 3) & 0xFF);
    return bytes;
}

// An engine on a link, as the pages set it up before their exchanges.
struct Engine {
    // Declared before engine, which is built with a reference to it; members are initialised in
    // declaration order.
    ScriptedPrompt prompt;
    CProcessCommand engine{prompt};
    Engine(CSerial& link, const QString& port, std::uint32_t parameter)
    {
        // Set before any exchange; the link parameter is the TCP port on the Ethernet link and the
        // baud rate on the serial one, as the callers below pass.
        engine.SetTransport(&link);
        engine.SetPortName(port);
        engine.SetLinkParameter(parameter);
        engine.SetDeviceAddress(1);
    }
};

// Identification, a 1308-byte block write and its read-back over one link.
void IdentifyWriteRead(CSerial& link, const QString& port, std::uint32_t parameter)
{
    Engine e(link, port, parameter);
    ScriptedPrompt& prompt = e.prompt;
    CProcessCommand& engine = e.engine;
    // On failure the prompt's texts go into the message, so the reason the engine gave shows in
    // the log.
    QVERIFY2(engine.TestLink(), qPrintable(prompt.texts().join('|')));
    prompt.LoginNext(2, "2222");
    QVERIFY(engine.Login(QByteArray()));
    DeviceIdentity id;
    QVERIFY(engine.Identify(&id));
    QCOMPARE(id.version, QByteArray("1.7.0 / 2.1.3"));
    QCOMPARE(id.serial, QByteArray("12345"));

    const QByteArray groups = Pattern(1308);
    std::uint8_t status = 99;
    QVERIFY(engine.WriteBlock(0x10, 0x81, reinterpret_cast<const std::uint8_t*>(groups.constData()), 1308, &status));
    QCOMPARE(status, 0);
    QByteArray back(1308, '\0');
    std::uint16_t length = 1308;
    QVERIFY(engine.ReadBlock(0x10, 0x01, reinterpret_cast<std::uint8_t*>(back.data()), &length));
    // The returned length exceeds the 1308 data bytes by two, as it exceeds the four of the 4-byte
    // read further down by two.
    QCOMPARE(length, 1310);
    QCOMPARE(back, groups);
    QVERIFY(prompt.shown().size() == 1);  // only the login dialog
    // The engine leaves the link closed after its exchanges.
    QVERIFY(!link.IsOpen());
}

} // namespace

class LinksEndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void tcp()
    {
        MeterProcess meter;
        // Port 0 lets the simulator choose a free port, which TcpPort then reports.
        QVERIFY(meter.Start({"--tcp", "127.0.0.1:0"}));
        CEthernetPort link;
        IdentifyWriteRead(link, QStringLiteral("127.0.0.1"), meter.TcpPort());
    }

    void pseudoTerminal()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("meter"));
        MeterProcess meter;
        QVERIFY(meter.Start({"--pty", path}));
        SilentPrompt silent;
        CSerialPort link(silent);
        IdentifyWriteRead(link, path, 115200);

        // An open port answers Open with true and keeps its name, and nobody else gets it.
        QVERIFY(link.Open(path, 9600));
        QVERIFY(link.Open(QStringLiteral("/dev/null-port"), 300));
        QCOMPARE(link.PortName(), path);
        // The port is not available to others while this link holds it, and is available again
        // after Close.
        QVERIFY(!PortExists(path));
        link.Close();
        QVERIFY(PortExists(path));
    }

    void serialOpenFailures()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("meter"));
        MeterProcess meter;
        QVERIFY(meter.Start({"--pty", path}));
        ScriptedPrompt prompt;
        CSerialPort link(prompt);
        // A missing device fails without a message, while an unsupported rate is shown once as
        // information.
        QVERIFY(!link.Open(dir.filePath(QStringLiteral("nothing")), 9600));
        QVERIFY(prompt.shown().isEmpty());
        QVERIFY(!link.Open(path, 100000000));
        QCOMPARE(prompt.texts(), QStringList{msg::kRateNotSupported});
        QCOMPARE(prompt.kinds(), QStringList{QStringLiteral("information")});
        QVERIFY(!link.IsOpen());
        QVERIFY(PortExists(path));
    }

    void tcpOpenFailures()
    {
        CEthernetPort link;
        link.SetWaitCount(25);
        QVERIFY(!link.Open(QStringLiteral("localhost"), 80));  // names are not resolved
        QVERIFY(!link.IsOpen());
        MeterProcess meter;
        QVERIFY(meter.Start({"--tcp", "127.0.0.1:0"}));
        const quint16 port = meter.TcpPort();
        // Any port but the simulator's, so nothing listens there; the login's open fails and the
        // engine reports it naming the host.
        Engine e(link, QStringLiteral("127.0.0.1"), port == 1 ? 2 : 1);  // nobody listens there
        ScriptedPrompt& prompt = e.prompt;
        CProcessCommand& engine = e.engine;
        prompt.LoginNext(1, "1111");
        QVERIFY(!engine.Login(QByteArray()));
        QCOMPARE(prompt.texts().last(), msg::OpenFailure(QStringLiteral("127.0.0.1")));
    }

    void lateReplyNeverReachesTheNextExchange()
    {
        MeterProcess meter;
        // Replies to command 0x16 are held back 1.5 s, longer than the 1 s wait set below.
        QVERIFY(meter.Start({"--tcp", "127.0.0.1:0", "--fault", "delay=1500@0x16"}));
        CEthernetPort link;
        link.SetWaitCount(50);  // a 1 s time-out
        Engine e(link, QStringLiteral("127.0.0.1"), meter.TcpPort());
        ScriptedPrompt& prompt = e.prompt;
        CProcessCommand& engine = e.engine;
        prompt.LoginNext(1, "1111");
        std::uint8_t block[4] = {1, 2, 3, 4};
        std::uint16_t length = 4;
        // The first read times out and the engine reports a bad reply.
        QVERIFY(!engine.ReadBlock(0x16, 0x01, block, &length));
        QCOMPARE(prompt.texts().last(), msg::kBadReply);
        // 700 ms outlasts the remaining half second of the delay.
        QTest::qWait(700);  // the late reply is sent now, into a closed connection
        length = 4;
        // Success here shows the late bytes were not taken as this exchange's reply.
        QVERIFY(engine.ReadBlock(0x16, 0x01, block, &length));
        QCOMPARE(length, 6);
        // The meter's own block (a new configuration's), not the late reply's bytes.
        QCOMPARE(QByteArray(reinterpret_cast<char*>(block), 4), setpoints::EncodeRvcBlock(NewConfigModel()));
    }

    void peerClosingEarlyEndsTheRead()
    {
        MeterProcess meter;
        // Replies to command 0x10 stop after 30 bytes: the 24-byte header and six data bytes.
        QVERIFY(meter.Start({"--tcp", "127.0.0.1:0", "--fault", "short=30@0x10"}));
        CEthernetPort link;
        Engine e(link, QStringLiteral("127.0.0.1"), meter.TcpPort());
        ScriptedPrompt& prompt = e.prompt;
        CProcessCommand& engine = e.engine;
        // The short reply is taken, as the protocol's first program took it.
        engine.SetReplyCheck(false);
        // No retries, so the one short reply is the one taken.
        engine.SetRetries(0);
        prompt.LoginNext(1, "1111");
        QByteArray back(1308, 'x');
        std::uint16_t length = 1308;
        QVERIFY(engine.ReadBlock(0x10, 0x01, reinterpret_cast<std::uint8_t*>(back.data()), &length));
        // Six data bytes arrived; the returned length is one more.
        QCOMPARE(length, 7);
        // The six data bytes that came, then zeros.
        QCOMPARE(back, GroupsToBytes(NewConfigModel().groups).left(6) + QByteArray(1302, '\0'));
    }

    void commandLine()
    {
        MeterProcess meter;
        // --serial and --firmware set what identify reports; the JSON shows the firmware with
        // spaces around the slash.
        QVERIFY(meter.Start({"--tcp", "127.0.0.1:0", "--serial", "4660", "--firmware", "1.7.4/2.2.0"}));
        const QString tcp = QStringLiteral("127.0.0.1:%1").arg(meter.TcpPort());
        const QString cli = QStringLiteral(LADOGRAF_CLI_PATH);
        QString out, err;
        QCOMPARE(RunProgram(cli, {"identify", "--tcp", tcp, "--address", "1", "--password", "1111"}, &out, &err), 0);
        QCOMPARE(out, QStringLiteral("{\"serial\": \"4660\", \"version\": \"1.7.4 / 2.2.0\", \"modification\": \"Ворант-ПКЭ-1.7\"}\n"));

        // Addresses 0 and 65536 lie just outside the accepted range; both exit with 1 and the
        // range notice.
        for (const char* address : {"0", "65536"}) {
            QCOMPARE(RunProgram(cli, {"identify", "--tcp", tcp, "--address", address, "--password", "1111"}, &out, &err), 1);
            QCOMPARE(err, QStringLiteral("notice: ") + msg::kAddressRangePage + '\n');
        }
        // Without an address and password the tool exits with 2, a different code from a refused
        // value.
        QCOMPARE(RunProgram(cli, {"identify", "--tcp", tcp}, &out, &err), 2);

        // Changing the level-2 password and then logging in with the new one shows the change
        // reached the meter.
        QCOMPARE(RunProgram(cli, {"passwd", "--tcp", tcp, "--address", "1", "--level", "2", "--old", "2222", "--new", "Ab3"},
                            &out, &err),
                 0);
        QCOMPARE(err, QStringLiteral("notice: Пароль второго уровня изменён.\n"));
        QCOMPARE(RunProgram(cli, {"identify", "--tcp", tcp, "--address", "1", "--level", "2", "--password", "Ab3"}, &out, &err), 0);
        // A Cyrillic password is refused with exit code 1 and the bad-characters notice.
        QCOMPARE(RunProgram(cli, {"passwd", "--tcp", tcp, "--address", "1", "--level", "1", "--old", "1111", "--new", "пароль"},
                            &out, &err),
                 1);
        QCOMPARE(err, QStringLiteral("notice: ") + msg::kPasswordBadCharacters + '\n');
        // The new password is checked first, as the dialog does before the address is read.
        QCOMPARE(RunProgram(cli, {"passwd", "--tcp", tcp, "--address", "0", "--level", "1", "--old", "1111", "--new", "a-b"},
                            &out, &err),
                 1);
        QCOMPARE(err, QStringLiteral("notice: ") + msg::kPasswordBadCharacters + '\n');
    }

    // write --verify against a meter that keeps one byte wrong: the command fails naming the
    // page and the block, and a read afterwards shows what the meter really holds.
    void verifiedWriteFromTheCommandLine()
    {
        QTemporaryDir dir;
        const QString cli = QStringLiteral(LADOGRAF_CLI_PATH);
        const QString file = dir.filePath(QStringLiteral("t.cfg"));
        const QString back = dir.filePath(QStringLiteral("back.cfg"));
        QString out, err;
        QCOMPARE(RunProgram(cli, {"new", file}, &out, &err), 0);
        // Fresh simulators for each pass: the faulty one first, then a healthy one that must
        // accept the same file.
        for (const bool healthy : {false, true}) {
            MeterProcess meter;
            QStringList arguments{"--tcp", "127.0.0.1:0"};
            if (!healthy)
                arguments << "--fault" << "misstore=5@0x09/0x82";
            QVERIFY(meter.Start(arguments));
            const QStringList link{"--tcp", QStringLiteral("127.0.0.1:%1").arg(meter.TcpPort()), "--address", "1",
                                   "--level", "2", "--password", "2222", "--yes"};
            const int exitCode = RunProgram(cli, QStringList{"write", "all"} + link + QStringList{"--cfg", file, "--verify"},
                                            &out, &err);
            if (healthy) {
                QCOMPARE(exitCode, 0);
                QCOMPARE(err, QString());
                continue;
            }
            QCOMPARE(exitCode, 1);
            QVERIFY2(err.startsWith(QStringLiteral("error: Запись не подтверждена: страница 'Уставки', блок 'уставки, "
                                                   "напряжение' (09/02): прибор хранит не то, что записано (байт 5: ")),
                     qPrintable(err));
            QVERIFY2(err.endsWith(QStringLiteral("error: Запись всех страниц прервана: страница 'Уставки' не "
                                                 "записана.\n")),
                     qPrintable(err));
            // The read goes into a copy of the file so diff can set what was written against what
            // the meter holds; diff exits with 1 when they differ.
            QVERIFY(QFile::copy(file, back));
            QCOMPARE(RunProgram(cli, QStringList{"read", "setpoints"} + link + QStringList{"--cfg", back}, &out, &err), 0);
            QCOMPARE(RunProgram(cli, {"diff", file, back}, &out, &err), 1);
            QVERIFY2(out.contains(QStringLiteral("\nphase_limits.dev[0][0]: 10 -> 7.44")), qPrintable(out));
        }
    }
};

QTEST_GUILESS_MAIN(LinksEndToEndTest)
#include "tst_links_e2e.moc"
