// ladograf-cli fleet against meter-sim serving several meters: over TCP in parallel, on one
// pseudo-terminal one after another, with a failing meter, a changed meter, a bad list and a
// run that is told to stop.
#include "MeterProcess.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The CLI binary's path is built in through the LADOGRAF_CLI_PATH macro. Every Cli call and every
// QProcess here runs this one program.
const QString kCli = QStringLiteral(LADOGRAF_CLI_PATH);
// The column order is the one the meter lists below follow: name, link, address, level, password,
// separated by semicolons.
const QByteArray kHeader = "name;link;address;level;password\n";

struct Result {
    // This stays -1 until RunProgram sets it.
    int exitCode = -1;
    QString out;
    QString err;
};

// RunProgram runs the CLI to the end, filling the exit code, stdout and stderr.
Result Cli(const QStringList& args)
{
    Result r;
    r.exitCode = RunProgram(kCli, args, &r.out, &r.err);
    return r;
}

QString Describe(const Result& r)
{
    // This is used as the failure message, so a failing check shows both output streams.
    return QStringLiteral("exit %1\nstdout:\n%2\nstderr:\n%3").arg(r.exitCode).arg(r.out, r.err);
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // The file is truncated before writing. The result is false if it cannot be opened or fewer
    // bytes are written than given.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// One line per meter m1, m2, ... at the meter-sim's TCP ports, device address 1.
QByteArray TcpList(const QList<quint16>& ports, const QByteArray& levelAndPassword = "1;1111")
{
    QByteArray list = kHeader;
    for (int i = 0; i < ports.size(); ++i)
        list += "m" + QByteArray::number(i + 1) + ";tcp:127.0.0.1:" + QByteArray::number(ports[i]) + ";1;"
            + levelAndPassword + "\n";
    return list;
}

// diff's lines between two files, less the meter's running clock, which two reads never
// catch at the same second.
QStringList SettingDifferences(const QString& a, const QString& b)
{
    QString out;
    QString err;
    // Exit codes 0 and 1 both pass. Only a code above 1 is taken as diff failing, and the error is
    // returned as a one-line list so a comparison with an empty list prints it.
    if (RunProgram(kCli, {QStringLiteral("diff"), a, b}, &out, &err) > 1)
        return {QStringLiteral("diff failed: ") + err};
    QStringList lines;
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Lines are filtered by prefix, so every diff line starting with "set_" is dropped.
        if (!line.startsWith(QLatin1String("set_")))
            lines << line;
    }
    return lines;
}

QStringList FilesIn(const QString& dir)
{
    // Hidden files are listed too, so a stray file left in the folder shows up. Sorting by name
    // makes comparisons with fixed lists stable.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QJsonObject MeterInReport(const QString& path, int index)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // This gives an empty object when the file cannot be opened or the index is past the end of
    // "meters". The comparisons on its fields then fail instead of crashing.
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("meters")).toArray().at(index).toObject();
}

} // namespace

// Each test starts its own meter-sim through MeterProcess. All tests share one temporary folder,
// m_dir, so a file name reused by two tests is simply overwritten.
class FleetE2eTest : public QObject {
    Q_OBJECT
private slots:
    // This runs before each test and stops it early if the temporary folder could not be made.
    void init() { QVERIFY(m_dir.isValid()); }

    void tenMetersReadLikeTenSingleReads()
    {
        MeterProcess sim;
        // Port 0 lets the simulator choose free ports, which TcpPorts reports as one per meter.
        QVERIFY(sim.Start({"--tcp", "127.0.0.1:0", "--meters", "10"}));
        QCOMPARE(sim.TcpPorts().size(), 10);
        const QString list = Path("ten.csv");
        QVERIFY(WriteFile(list, TcpList(sim.TcpPorts())));

        const Result r = Cli({"fleet", "read", "--meters", list, "--dir", Path("fleet")});
        QVERIFY2(r.exitCode == 0, qPrintable(Describe(r)));
        // Each meter must print exactly one line like "m7: ok 1.23 s": its name, "ok" and the time
        // with two decimals.
        QCOMPARE(r.out.count(QRegularExpression(QStringLiteral("^m\\d+: ok \\d+\\.\\d\\d s$"),
                                                QRegularExpression::MultilineOption)),
                 10);
        // The summary line gives the meter count and the number that ended ok.
        QVERIFY2(r.out.contains(QStringLiteral("итого: 10 приборов за ")) && r.out.contains(QStringLiteral(": ok 10, ")),
                 qPrintable(r.out));

        // The same ten meters, each with a read all of its own (at the same time, to save time;
        // each into a folder of its own, as a new file's lock is its folder's).
        QList<QProcess*> singles;
        for (int i = 0; i < 10; ++i) {
            const QString folder = Path(QStringLiteral("single-m%1").arg(i + 1));
            QVERIFY(QDir().mkpath(folder));
            // Each process is parented to the test object so it is deleted with it. All ten are
            // started before any is waited on.
            auto* p = new QProcess(this);
            p->start(kCli, {"read", "all", "--tcp", QStringLiteral("127.0.0.1:%1").arg(sim.TcpPorts()[i]), "--address", "1",
                            "--password", "1111", "--cfg", folder + QStringLiteral("/m%1.cfg").arg(i + 1)});
            singles << p;
        }
        for (QProcess* p : singles) {
            QVERIFY(p->waitForFinished(60000));
            QCOMPARE(p->exitCode(), 0);
        }
        // Each fleet file is compared with its single-read twin. An empty list means the settings
        // match apart from the set_ lines.
        for (int i = 1; i <= 10; ++i) {
            const QString name = QStringLiteral("m%1.cfg").arg(i);
            QCOMPARE(SettingDifferences(Path("fleet/" + name), Path(QStringLiteral("single-m%1/").arg(i) + name)),
                     QStringList());
        }
    }

    void aFailingMeterIsNamedWhileTheOthersComplete()
    {
        MeterProcess sim;
        // The fault is given for the second meter only, which is the one this test expects to
        // fail.
        QVERIFY(sim.Start({"--tcp", "127.0.0.1:0", "--meters", "3", "--fault", "2:status=16@0x10"}));
        const QString list = Path("three.csv");
        QVERIFY(WriteFile(list, TcpList(sim.TcpPorts())));

        const Result r = Cli({"fleet", "read", "--meters", list, "--dir", Path("out"), "--json", Path("report.json")});
        // Exit code 1 means the run finished but at least one meter did not end ok. Usage errors
        // give 2, as tested further below.
        QVERIFY2(r.exitCode == 1, qPrintable(Describe(r)));
        QVERIFY2(r.out.contains(QRegularExpression(QStringLiteral("^m1: ok "), QRegularExpression::MultilineOption))
                     && r.out.contains(QRegularExpression(QStringLiteral("^m3: ok "), QRegularExpression::MultilineOption)),
                 qPrintable(r.out));
        // The meter's line gives the error with its code and names the page that was not read.
        QVERIFY2(r.out.contains(QStringLiteral("m2: ошибка: Не удалось установить соединение. Код ошибки 16 "))
                     && r.out.contains(QStringLiteral("страница 'Группы' не считана")),
                 qPrintable(r.out));
        // The summary counts are ok, different, error and not done.
        QVERIFY2(r.out.contains(QStringLiteral(": ok 2, отличается 0, ошибка 1, не выполнено 0\n")), qPrintable(r.out));
        // A meter's failure is reported on stdout; stderr must stay empty.
        QCOMPARE(r.err, QString());
        // The meter that failed leaves no file.
        QCOMPARE(FilesIn(Path("out")), (QStringList{"m1.cfg", "m3.cfg"}));

        // Index 1 is m2, since the report keeps the meters in the list's order.
        const QJsonObject failed = MeterInReport(Path("report.json"), 1);
        QCOMPARE(failed.value("name").toString(), QStringLiteral("m2"));
        QCOMPARE(failed.value("result").toString(), QStringLiteral("error"));
        QVERIFY(failed.value("message").toString().contains(QStringLiteral("Код ошибки 16")));
        QCOMPARE(MeterInReport(Path("report.json"), 2).value("result").toString(), QStringLiteral("ok"));
    }

    void aCheckNamesTheChangedMeterAndField()
    {
        MeterProcess sim;
        QVERIFY(sim.Start({"--tcp", "127.0.0.1:0", "--meters", "3"}));
        const QString list = Path("three.csv");
        // The higher level and its password are used for both the read and the write.
        QVERIFY(WriteFile(list, TcpList(sim.TcpPorts(), "2;2222")));
        const Result read = Cli({"fleet", "read", "--meters", list, "--dir", Path("approved")});
        QVERIFY2(read.exitCode == 0, qPrintable(Describe(read)));

        // Commission meter 2 with one setpoint changed, from a copy of the approved files.
        QVERIFY(QDir().mkpath(Path("changed")));
        // Every approved file is copied, so the fleet write sends all three meters and only m2
        // differs.
        for (const QString& name : FilesIn(Path("approved")))
            QVERIFY(QFile::copy(Path("approved/" + name), Path("changed/" + name)));
        // `set` edits the file offline. The 777 written to harm_max[9] later shows in check's text
        // as 7.77 under "n = 11".
        const Result set = Cli({"set", Path("changed/m2.cfg"), "harm_max[9]=777"});
        QVERIFY2(set.exitCode == 0, qPrintable(Describe(set)));
        const Result write = Cli({"fleet", "write", "--meters", list, "--dir", Path("changed")});
        QVERIFY2(write.exitCode == 0, qPrintable(Describe(write)));

        // The meters are checked against the approved folder, which m2 no longer matches.
        const Result check = Cli({"fleet", "check", "--meters", list, "--dir", Path("approved"), "--json", Path("check.json")});
        QVERIFY2(check.exitCode == 1, qPrintable(Describe(check)));
        const QStringList lines = check.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines.filter(QRegularExpression(QStringLiteral("^m[13]: ok "))).size() == 2, qPrintable(check.out));
        const qsizetype at = lines.indexOf(QStringLiteral("m2: отличается (1 параметр)"));
        // The line after the meter's heading names the page, group and field and ends with "old ->
        // new".
        QVERIFY2(at >= 0 && lines.value(at + 1).startsWith(QStringLiteral("  Уставки / Коэффициенты / KU(n)пред,% n = 11: "))
                     && lines.value(at + 1).endsWith(QStringLiteral(" -> 7.77")),
                 qPrintable(check.out));
        QVERIFY2(check.out.contains(QStringLiteral(": ok 2, отличается 1, ошибка 0, не выполнено 0\n")), qPrintable(check.out));
        const QJsonObject different = MeterInReport(Path("check.json"), 1);
        QCOMPARE(different.value("result").toString(), QStringLiteral("different"));
        const QJsonArray differences = different.value("differences").toArray();
        QCOMPARE(differences.size(), 1);
        // The JSON names the field the way `set` does, not the way the text report shows it. "b"
        // holds the meter's value.
        QCOMPARE(differences[0].toObject().value("field").toString(), QStringLiteral("harm_max[9]"));
        QCOMPARE(differences[0].toObject().value("page").toString(), QStringLiteral("Уставки"));
        QCOMPARE(differences[0].toObject().value("b").toString(), QStringLiteral("7.77"));

        // What was written is what the meters hold.
        const Result same = Cli({"fleet", "check", "--meters", list, "--dir", Path("changed")});
        QVERIFY2(same.exitCode == 0, qPrintable(Describe(same)));
    }

    // --verify reads each page back after writing it: the meter that keeps another byte is
    // named with the page and block, the healthy one passes. The list's retries column reaches
    // the engine: a reply garbled once is taken on the resend, and with "0" it fails the meter.
    void aWriteIsVerifiedAndTheListsRetriesAreUsed()
    {
        MeterProcess sim;
        QVERIFY(sim.Start({"--tcp", "127.0.0.1:0", "--meters", "2", "--fault", "2:misstore=5@0x10"}));
        const QString list = Path("two.csv");
        QVERIFY(WriteFile(list, TcpList(sim.TcpPorts(), "2;2222")));
        const Result read = Cli({"fleet", "read", "--meters", list, "--dir", Path("approved")});
        QVERIFY2(read.exitCode == 0, qPrintable(Describe(read)));
        const Result write = Cli({"fleet", "write", "--meters", list, "--dir", Path("approved"), "--verify"});
        // Exit 1 here means m1 verified and m2's read-back was refused.
        QVERIFY2(write.exitCode == 1, qPrintable(Describe(write)));
        QVERIFY2(write.out.contains(QRegularExpression(QStringLiteral("^m1: ok "), QRegularExpression::MultilineOption))
                     && write.out.contains(QStringLiteral("m2: ошибка: Запись не подтверждена: страница 'Группы'")),
                 qPrintable(write.out));
        const Result refused = Cli({"fleet", "read", "--meters", list, "--dir", Path("approved"), "--verify"});
        // --verify is only accepted for a write; with read it is a usage error.
        QCOMPARE(refused.exitCode, 2);

        MeterProcess garbling;
        QVERIFY(garbling.Start({"--tcp", "127.0.0.1:0", "--meters", "2", "--fault", "corrupt@0x09*1"}));
        const QList<quint16> ports = garbling.TcpPorts();
        const QByteArray withRetries = "name;link;address;level;password;retries\n"
                                       "m1;tcp:127.0.0.1:" + QByteArray::number(ports[0]) + ";1;1;1111;\n"
                                       "m2;tcp:127.0.0.1:" + QByteArray::number(ports[1]) + ";1;1;1111;0\n";
        QVERIFY(WriteFile(list, withRetries));
        const Result garbled = Cli({"fleet", "read", "--meters", list, "--dir", Path("garbled")});
        QVERIFY2(garbled.exitCode == 1, qPrintable(Describe(garbled)));
        QVERIFY2(garbled.out.contains(QRegularExpression(QStringLiteral("^m1: ok "), QRegularExpression::MultilineOption))
                     && garbled.out.contains(QStringLiteral("m2: ошибка: ")),
                 qPrintable(garbled.out));
    }

    void metersOnOneBusGoOneAfterAnother()
    {
        MeterProcess sim;
        const QString bus = Path("bus");
        // The simulator serves all three addresses on one pseudo-terminal and logs every frame to
        // the record file.
        QVERIFY(sim.Start({"--pty", bus, "--meters", "3", "--record", Path("bus.record")}));
        QVERIFY2(sim.ReadyLine().endsWith(QStringLiteral("(addresses 1-3)")), qPrintable(sim.ReadyLine()));
        QByteArray list = kHeader;
        for (int address = 1; address <= 3; ++address)
            list += "b" + QByteArray::number(address) + ";serial:" + bus.toUtf8() + "@115200;" + QByteArray::number(address)
                + ";1;1111\n";
        QVERIFY(WriteFile(Path("bus.csv"), list));

        const Result r = Cli({"fleet", "read", "--meters", Path("bus.csv"), "--dir", Path("bus-out")});
        QVERIFY2(r.exitCode == 0, qPrintable(Describe(r)));
        QCOMPARE(FilesIn(Path("bus-out")), (QStringList{"b1.cfg", "b2.cfg", "b3.cfg"}));

        // On the line: each request answered before the next one, and each meter's frames in
        // one run (the order the list gives).
        QFile record(Path("bus.record"));
        QVERIFY(record.open(QIODevice::ReadOnly));
        QString last;
        QList<int> addresses;
        for (const QByteArray& line : record.readAll().split('\n')) {
            if (line.isEmpty())
                continue;
            // Each record line is a two-character direction, one separator, then the frame in hex.
            const QString direction = QString::fromLatin1(line.left(2));
            // Directions must alternate, so no request is sent before the previous one is
            // answered.
            QVERIFY2(direction != last, "two frames in one direction");
            last = direction;
            const QByteArray bytes = QByteArray::fromHex(line.mid(3));
            // The code reads the address from bytes 8 and 9, low byte first. Runs of the same
            // address are collapsed, so interleaved meters would give a list like {1, 2, 1}
            // instead of {1, 2, 3}.
            const int address = std::uint8_t(bytes[8]) | std::uint8_t(bytes[9]) << 8;
            if (addresses.isEmpty() || addresses.last() != address)
                addresses << address;
        }
        QCOMPARE(addresses, (QList<int>{1, 2, 3}));
    }

    void aBadListOrUsageSendsNothing_data()
    {
        // "{port}" in a list and "{list}" in the extra arguments are filled in by the test itself.
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("says");
        const QByteArray good = "a;tcp:127.0.0.1:{port};1;1;1111\n";
        QTest::newRow("bad address on line 3")
            << kHeader + good + "b;tcp:127.0.0.1:{port};0;1;1111\n" << QStringList()
            << QStringLiteral("строка 3, столбец 3 (address): адрес прибора — число от 1 до 65535");
        QTest::newRow("no password anywhere") << kHeader + good + "b;tcp:127.0.0.1:{port};2;1;\n" << QStringList()
                                              << QStringLiteral("строка 3, столбец 5 (password)");
        QTest::newRow("jobs 0") << kHeader + good << QStringList{"--jobs", "0"}
                                << QStringLiteral("usage: --jobs takes a number from 1 to 256");
        // Naming the list as the report path must be refused, since it would write over the list.
        QTest::newRow("report over the list") << kHeader + good << QStringList{"--json", "{list}"}
                                              << QStringLiteral("указывают на один и тот же файл");
    }
    void aBadListOrUsageSendsNothing()
    {
        QFETCH(QByteArray, list);
        QFETCH(QStringList, extra);
        QFETCH(QString, says);
        MeterProcess sim;
        // An empty record file at the end shows that nothing reached the meter.
        QVERIFY(sim.Start({"--tcp", "127.0.0.1:0", "--record", Path("bad.record")}));
        const QString listPath = Path("bad.csv");
        // QByteArray::replace changes the fetched list in place, and that filled-in text is what
        // gets written.
        QVERIFY(WriteFile(listPath, list.replace("{port}", QByteArray::number(sim.TcpPort()))));
        extra.replaceInStrings(QStringLiteral("{list}"), listPath);

        QProcess cli;
        // LADOGRAF_PASSWORD is removed from the child's environment so the "no password anywhere"
        // row holds whatever the caller's environment contains.
        cli.setProcessEnvironment([] {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.remove(QStringLiteral("LADOGRAF_PASSWORD"));
            return env;
        }());
        cli.start(kCli, QStringList{"fleet", "read", "--meters", listPath, "--dir", Path("bad-out")} + extra);
        QVERIFY(cli.waitForFinished(30000));
        const QString err = QString::fromUtf8(cli.readAllStandardError());
        // Exit 2 with empty stdout shows the run was refused before any meter was started.
        QCOMPARE(cli.exitCode(), 2);
        QVERIFY2(err.contains(says), qPrintable(err));
        QCOMPARE(cli.readAllStandardOutput(), QByteArray());
        QFile record(Path("bad.record"));
        QVERIFY(record.open(QIODevice::ReadOnly));
        QCOMPARE(record.readAll(), QByteArray());
        // The output folder must not even be created.
        QVERIFY(!QFileInfo::exists(Path("bad-out")));
    }

    void aStoppedRunFinishesTheExchangeAndSavesNothingHalfDone()
    {
        MeterProcess sim;
        QVERIFY(sim.Start({"--tcp", "127.0.0.1:0", "--meters", "3"}));
        QVERIFY(WriteFile(Path("stop.csv"), TcpList(sim.TcpPorts())));
        QProcess cli;
        // With one job the meters go strictly in turn, so m2 starts only after m1's line is
        // printed.
        cli.start(kCli, {"fleet", "read", "--meters", Path("stop.csv"), "--dir", Path("stop-out"), "--jobs", "1"});
        QVERIFY(cli.waitForStarted());
        QByteArray out;
        // Reading continues until the first full line, m1's, has arrived.
        while (!out.contains('\n') && cli.waitForReadyRead(30000))
            out += cli.readAllStandardOutput();
        QVERIFY2(out.startsWith("m1: ok "), out.constData());
        QTest::qWait(300);  // m2 is under way now
        // After terminate, the CLI must still end with a normal exit and code 1. That shows it
        // handled the request rather than being killed.
        cli.terminate();
        QVERIFY(cli.waitForFinished(30000));
        out += cli.readAllStandardOutput();
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QCOMPARE(cli.exitCode(), 1);
        QVERIFY2(out.contains("m2: прервано\n"), out.constData());
        // m2 counts as not done along with m3, and no file is kept for it.
        QVERIFY2(out.contains("не выполнено 2\nне выполнены: m2, m3\n"), out.constData());
        QCOMPARE(FilesIn(Path("stop-out")), QStringList{"m1.cfg"});
    }

private:
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    // A plain string name is taken as UTF-8, so Cyrillic file names work through this overload
    // too.
    QString Path(const char* name) const { return Path(QString::fromUtf8(name)); }
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(FleetE2eTest)
#include "tst_fleet_e2e.moc"
