// ladograf-cli and meter-sim against each other at the edges: a whole-meter write that a page
// would refuse sends nothing, files that carry the passwords are their owner's alone, the
// virtual meter listens exactly where it is told, and a record it cannot write ends its run.
#include "MeterProcess.h"

#include "device/Frame.h"
#include "model/ConfigFile.h"
#include "model/ConfigModel.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

using Edit = std::function<void(ConfigModel&)>;

QStringList Link(quint16 port)
{
    return {QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("--address"), QStringLiteral("1"),
            QStringLiteral("--level"), QStringLiteral("2"), QStringLiteral("--password"), QStringLiteral("2222")};
}

QStringList Lines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The permission bits a file has for its owner, group and others.
QFileDevice::Permissions Mode(const QString& path)
{
    return QFile::permissions(path)
        & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

} // namespace

class MeterEdgesTest : public QObject {
    Q_OBJECT

private slots:
    void writeAllChecksEveryPageFirst_data();
    void writeAllChecksEveryPageFirst();
    void traceAndRecordAreTheOwners();
    void meterListensWhereItIsTold_data();
    void meterListensWhereItIsTold();
    void recordThatCannotBeWrittenEndsTheRun();
};

void MeterEdgesTest::writeAllChecksEveryPageFirst_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("page");
    QTest::newRow("rules that do not compile")
        << Edit([](ConfigModel& m) { m.pulse_rules_text = "\xC5\xF1\xEB\xE8 \xD9\xD9\xD9 > 5 \xF2\xEE \xC2\xDB\xD5" "1 = 1."; })
        << QStringLiteral("Ошибка лексики : неопределённый идентификатор 'ЩЩЩ'") << QStringLiteral("Импульсные входы/выходы");
    QTest::newRow("a threshold the page refuses")
        << Edit([](ConfigModel& m) { m.rvc_threshold_phase = 0.5f; })
        << QStringLiteral("error: rvc_threshold_phase: 0.5 вне диапазона 1..60") << QStringLiteral("Уставки");
    QTest::newRow("a steady-state limit the page refuses")
        << Edit([](ConfigModel& m) { m.line_limits.dev[3][0] = 150; })
        << QStringLiteral("error: line_limits.dev[3][0]: 150 вне диапазона -100..100") << QStringLiteral("Уставки");
}

void MeterEdgesTest::writeAllChecksEveryPageFirst()
{
    // Before, the setpoints, groups, archive and limits went out and the pulse page failed
    // after them: a meter half written.
    QFETCH(Edit, edit);
    QFETCH(QString, message);
    QFETCH(QString, page);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ConfigModel model = NewConfigModel();
    edit(model);
    const QString file = dir.filePath(QStringLiteral("f.cfg"));
    QString error;
    QVERIFY2(SaveConfigFile(file, model, &error), qPrintable(error));
    const QString record = dir.filePath(QStringLiteral("record.txt"));
    MeterProcess meter;
    QVERIFY(meter.Start({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--record"), record}));

    QString out, err;
    const QStringList args = QStringList{QStringLiteral("write"), QStringLiteral("all")} + Link(meter.TcpPort())
        + QStringList{QStringLiteral("--cfg"), file};
    QCOMPARE(RunProgram(QStringLiteral(LADOGRAF_CLI_PATH), args, &out, &err), 1);
    QVERIFY2((out + err).contains(message), qPrintable(out + err));
    QVERIFY2(err.endsWith(QStringLiteral("error: Запись всех страниц не начата: страница '%1' не может быть записана.\n").arg(page)),
             qPrintable(err));
    // Nothing beyond what a connection check sends reached the meter.
    for (const QString& line : Lines(record)) {
        if (!line.startsWith(QLatin1String("RX ")))
            continue;
        const QByteArray frame = QByteArray::fromHex(line.mid(3).toLatin1());
        QVERIFY(frame.size() > frame::kSubCommandOffset);
        const std::uint8_t command = std::uint8_t(frame[frame::kCommandOffset]);
        const std::uint8_t sub = std::uint8_t(frame[frame::kSubCommandOffset]);
        QVERIFY2(command == frame::kCmdLinkTest || command == frame::kCmdPassword
                     || (command == frame::kCmdClock && sub == frame::kSubIdentify),
                 qPrintable(line));
    }
}

void MeterEdgesTest::traceAndRecordAreTheOwners()
{
    // Both carry the login frame with the password: new files are readable by their owner
    // alone, files that exist keep the mode they have.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileDevice::Permissions shared = owner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    for (const bool exists : {false, true}) {
        const QString record = dir.filePath(QStringLiteral("record-%1.txt").arg(exists));
        const QString trace = dir.filePath(QStringLiteral("trace-%1.txt").arg(exists));
        if (exists) {
            for (const QString& path : {record, trace}) {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                QVERIFY(file.setPermissions(shared));
            }
        }
        {
            MeterProcess meter;
            QVERIFY(meter.Start({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--record"), record}));
            const QStringList args = QStringList{QStringLiteral("identify")} + Link(meter.TcpPort())
                + QStringList{QStringLiteral("--trace"), trace};
            QCOMPARE(RunProgram(QStringLiteral(LADOGRAF_CLI_PATH), args, nullptr, nullptr), 0);
        }
        QVERIFY(!Lines(record).isEmpty());
        QVERIFY(!Lines(trace).isEmpty());
        QCOMPARE(Mode(record), exists ? shared : owner);
        QCOMPARE(Mode(trace), exists ? shared : owner);
    }
}

void MeterEdgesTest::meterListensWhereItIsTold_data()
{
    // --tcp HOST:PORT, and how the ready line starts ("" when meter-sim refuses with 2).
    QTest::addColumn<QString>("tcp");
    QTest::addColumn<QString>("ready");
    QTest::newRow("address") << "127.0.0.1:0" << "meter-sim ready: tcp 127.0.0.1:";
    QTest::newRow("loopback name") << "localhost:0" << "meter-sim ready: tcp 127.0.0.1:";
    QTest::newRow("IPv6 in brackets") << "[::1]:0" << "meter-sim ready: tcp ::1:";
    QTest::newRow("empty host") << ":0" << "";
    QTest::newRow("name that does not resolve") << "no-such-host.invalid:0" << "";
    QTest::newRow("no port") << "localhost" << "";
    QTest::newRow("port beyond 16 bits") << "127.0.0.1:65536" << "";
}

void MeterEdgesTest::meterListensWhereItIsTold()
{
    // Before, a name or an empty host listened on every interface (0.0.0.0).
    QFETCH(QString, tcp);
    QFETCH(QString, ready);
    if (ready.isEmpty()) {
        QString err;
        QCOMPARE(RunProgram(QStringLiteral(METER_SIM_PATH), {QStringLiteral("--tcp"), tcp}, nullptr, &err), 2);
        QVERIFY(err.startsWith(QStringLiteral("meter-sim: ")));
        return;
    }
    MeterProcess meter;
    const bool started = meter.Start({QStringLiteral("--tcp"), tcp});
    if (!started && tcp.startsWith(QLatin1Char('[')))
        QSKIP("this machine has no IPv6 loopback");
    QVERIFY(started);
    QVERIFY2(meter.ReadyLine().startsWith(ready), qPrintable(meter.ReadyLine()));
}

void MeterEdgesTest::recordThatCannotBeWrittenEndsTheRun()
{
    // Before, the frames were lost without a word. Now the reply due still goes out, then the
    // meter stops with 1 and says why.
    QProcess sim;
    sim.start(QStringLiteral(METER_SIM_PATH),
              {QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--record"), QStringLiteral("/dev/full")});
    QVERIFY(sim.waitForReadyRead(10000));
    const QString ready = QString::fromUtf8(sim.readLine());
    const quint16 port = quint16(ready.section(QLatin1Char(':'), -1).trimmed().toUInt());
    QVERIFY2(port != 0, qPrintable(ready));
    RunProgram(QStringLiteral(LADOGRAF_CLI_PATH), QStringList{QStringLiteral("identify")} + Link(port), nullptr, nullptr);
    QVERIFY(sim.waitForFinished(10000));
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.exitCode(), 1);
    QVERIFY(QString::fromUtf8(sim.readAllStandardError()).contains(QStringLiteral("meter-sim: cannot write /dev/full: ")));
}

QTEST_GUILESS_MAIN(MeterEdgesTest)
#include "tst_meter_edges.moc"
