// The programs at the edges, run as the real programs: two paths naming one file, inputs
// without an end, output that cannot be written and values no page can hold are refused, and
// the file the command would have read or replaced stays byte for byte and inode for inode as
// it was. Two set commands at the same time on one file both keep their change. A save keeps
// the file's owner and mode and leaves no temporary file behind.
#include "MeterProcess.h"
#include "TestFiles.h"

#include "model/ConfigFile.h"
#include "model/ConfigModel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// program: "cli" or "sim"; stdoutFile: where standard output goes ("" for a pipe).
Run Start(const QString& program, const QStringList& args, const QString& stdoutFile = QString())
{
    QProcess process;
    if (!stdoutFile.isEmpty())
        process.setStandardOutputFile(stdoutFile);
    process.start(program == QLatin1String("sim") ? QStringLiteral(METER_SIM_PATH) : QStringLiteral(LADOGRAF_CLI_PATH),
                  args);
    Run run;
    // A program that takes a refused file would run for ever (meter-sim) or fill the memory.
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(3000);
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

Run Cli(const QStringList& args) { return Start(QStringLiteral("cli"), args); }

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What must not change: the bytes (by their digest) and the file itself (by its inode).
QString Fingerprint(const QString& path)
{
    QString inode;
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        inode = QString::number(quint64(st.st_ino));
#endif
    return QString::fromLatin1(QCryptographicHash::hash(FileBytes(path), QCryptographicHash::Sha256).toHex()) + u' '
        + inode;
}

QJsonObject Dump(const QString& path)
{
    return QJsonDocument::fromJson(Cli({QStringLiteral("dump"), path}).out.toUtf8()).object();
}

} // namespace

class TestCliEdges : public QObject {
    Q_OBJECT

private slots:
    void refusalsLeaveTheFile_data();
    void refusalsLeaveTheFile();
    void concurrentSetsKeepBothChanges();
    void saveKeepsOwnerAndModeAndCleansUp();
};

void TestCliEdges::refusalsLeaveTheFile_data()
{
    // The program, the meter's arguments (none: no meter), the command line, where standard
    // output goes, the exit code, the lines stderr must hold, and the file that must stay as
    // it was. {dir} is a fresh folder with f.cfg (a configuration), hard.cfg (a hard link to
    // it), link.cfg (a symbolic link to it), big.cfg (one byte beyond the bound) and
    // rules.txt; {tcp} is the meter.
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("meter");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("stdoutFile");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("kept");

    const QString file = QStringLiteral("{dir}/f.cfg");
    const QStringList link{QStringLiteral("--tcp"), QStringLiteral("{tcp}"), QStringLiteral("--address"), QStringLiteral("1"),
                           QStringLiteral("--level"), QStringLiteral("2"), QStringLiteral("--password"),
                           QStringLiteral("2222")};
    const QStringList meter{QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")};
    const auto cli = [&](const char* name, const QStringList& args, int exitCode, const QStringList& messages,
                         const QString& kept = QStringLiteral("{dir}/f.cfg")) {
        QTest::newRow(name) << QStringLiteral("cli") << QStringList() << args << QString() << exitCode << messages << kept;
    };
    const auto page = [&](const char* verb, const char* word, const QString& trace) {
        return QStringList{QString::fromLatin1(verb), QString::fromLatin1(word)} + link
            + QStringList{QStringLiteral("--cfg"), file, QStringLiteral("--trace"), trace};
    };
    const QString sameCfg = QStringLiteral("--cfg и --trace указывают на один и тот же файл");

    // One path in two roles: refused before anything is opened for writing (no meter runs:
    // nothing is sent either).
    cli("read all: --trace is --cfg", page("read", "all", file), 2, {sameCfg});
    cli("write all: --trace is --cfg", page("write", "all", file), 2, {sameCfg});
    cli("read setpoints: another spelling", page("read", "setpoints", QStringLiteral("{dir}/../{base}/./f.cfg")), 2, {sameCfg});
    cli("read groups: a hard link", page("read", "groups", QStringLiteral("{dir}/hard.cfg")), 2, {sameCfg});
    cli("write limits: a symbolic link", page("write", "limits", QStringLiteral("{dir}/link.cfg")), 2, {sameCfg});
    cli("report over its file", {QStringLiteral("report"), file, QStringLiteral("--pdf"), QStringLiteral("{dir}/link.cfg")}, 2,
        {QStringLiteral("FILE и --pdf указывают на один и тот же файл")});
    cli("compile over its rules",
        {QStringLiteral("compile"), QStringLiteral("{dir}/rules.txt"), QStringLiteral("--out"), QStringLiteral("{dir}/rules.txt")},
        2, {QStringLiteral("RULES и --out указывают на один и тот же файл")}, QStringLiteral("{dir}/rules.txt"));
    cli("compile over its dictionary",
        {QStringLiteral("compile"), QStringLiteral("{dir}/rules.txt"), QStringLiteral("--dictionary"), file,
         QStringLiteral("--out"), QStringLiteral("{dir}/hard.cfg")},
        2, {QStringLiteral("--dictionary и --out указывают на один и тот же файл")});
    QTest::newRow("meter-sim: --record is --config")
        << QStringLiteral("sim") << QStringList() << QStringList{QStringLiteral("--record"), file, QStringLiteral("--config"), file}
        << QString() << 2 << QStringList{QStringLiteral("--config and --record name the same file")} << file;
    QTest::newRow("meter-sim: --pty is --config")
        << QStringLiteral("sim") << QStringList()
        << QStringList{QStringLiteral("--config"), file, QStringLiteral("--pty"), QStringLiteral("{dir}/link.cfg")} << QString() << 2
        << QStringList{QStringLiteral("--config and --pty name the same file")} << file;

    // Inputs without an end or far beyond any configuration: refused before they are read.
    const QString tooLarge = QStringLiteral("Файл слишком велик для конфигурации (больше 1048576 байт).");
    cli("dump /dev/zero", {QStringLiteral("dump"), QStringLiteral("/dev/zero")}, 1, {tooLarge});
    cli("dump a file one byte too large", {QStringLiteral("dump"), QStringLiteral("{dir}/big.cfg")}, 1, {tooLarge},
        QStringLiteral("{dir}/big.cfg"));
    cli("set a file one byte too large", {QStringLiteral("set"), QStringLiteral("{dir}/big.cfg"), QStringLiteral("ku_max=1")}, 1,
        {tooLarge}, QStringLiteral("{dir}/big.cfg"));
    cli("set /dev/zero", {QStringLiteral("set"), QStringLiteral("/dev/zero"), QStringLiteral("ku_max=1")}, 1, {tooLarge});
    cli("diff with /dev/zero", {QStringLiteral("diff"), file, QStringLiteral("/dev/zero")}, 2, {tooLarge});
    cli("compile /dev/zero", {QStringLiteral("compile"), QStringLiteral("/dev/zero"), QStringLiteral("--out"), file}, 1,
        {QStringLiteral("Файл /dev/zero слишком велик для текста правил (больше 1048576 байт).")});
    cli("decode /dev/zero", {QStringLiteral("decode"), QStringLiteral("/dev/zero")}, 1,
        {QStringLiteral("Файл /dev/zero слишком велик для блока управляющего кода (больше 1048576 байт).")});
    QTest::newRow("meter-sim --config /dev/zero")
        << QStringLiteral("sim") << QStringList() << QStringList{QStringLiteral("--config"), QStringLiteral("/dev/zero")} << QString()
        << 2 << QStringList{tooLarge} << file;

    // Output that does not arrive fails the command, after its own work (diff: a file error).
    const QString fullOut = QStringLiteral("error: Не удалось записать стандартный вывод. No space left on device");
    QTest::newRow("dump > /dev/full") << QStringLiteral("cli") << QStringList() << QStringList{QStringLiteral("dump"), file}
                                      << QStringLiteral("/dev/full") << 1 << QStringList{fullOut} << file;
    QTest::newRow("diff --json A A > /dev/full")
        << QStringLiteral("cli") << QStringList() << QStringList{QStringLiteral("diff"), QStringLiteral("--json"), file, file}
        << QStringLiteral("/dev/full") << 2 << QStringList{fullOut} << file;
    QTest::newRow("--help > /dev/full") << QStringLiteral("cli") << QStringList() << QStringList{QStringLiteral("--help")}
                                        << QStringLiteral("/dev/full") << 1 << QStringList{fullOut} << file;
    QTest::newRow("write setpoints --trace /dev/full")
        << QStringLiteral("cli") << meter << page("write", "setpoints", QStringLiteral("/dev/full")) << QString() << 1
        << QStringList{QStringLiteral("error: Не удалось записать файл /dev/full. No space left on device")} << file;

    // Values no page can hold, with the field and its range named.
    cli("set: values no page shows",
        {QStringLiteral("set"), file, QStringLiteral("summer_month=300"), QStringLiteral("ratio_index=256"),
         QStringLiteral("pst_max=1000"), QStringLiteral("load_period_hour[0]=-1"), QStringLiteral("phase_limits.dev[0][0]=700")},
        2,
        {QStringLiteral("error: summer_month: 300 вне диапазона 1..12"), QStringLiteral("error: ratio_index: 256 вне диапазона 0..20"),
         QStringLiteral("error: pst_max: 1000 вне диапазона 0..655.35"),
         QStringLiteral("error: load_period_hour[0]: -1 вне диапазона 0..23"),
         QStringLiteral("error: phase_limits.dev[0][0]: 700 вне диапазона -100..100"),
         QStringLiteral("error: Файл {dir}/f.cfg не изменён.")});
    cli("set: a summer change on 30 February",
        {QStringLiteral("set"), file, QStringLiteral("summer_month=2"), QStringLiteral("summer_day=30")}, 2,
        {QStringLiteral("error: summer_day: 30 вне диапазона 1..29 (summer_month 2)")});
    cli("set: 29 February of a common year",
        {QStringLiteral("set"), file, QStringLiteral("set_year=2023"), QStringLiteral("set_month=2"), QStringLiteral("set_day=29")},
        2, {QStringLiteral("error: set_day: 29 вне диапазона 1..28 (set_month 2, set_year 2023)")});
    cli("set: an RS-232 mode beyond the list",
        {QStringLiteral("set"), file, QStringLiteral("rs232_mode_ext=1"), QStringLiteral("rs232_mode=2")}, 2,
        {QStringLiteral("error: rs232_mode: 2 вне диапазона 0..1 (rs232_mode_ext 1)")});
}

void TestCliEdges::refusalsLeaveTheFile()
{
    QFETCH(QString, program);
    QFETCH(QStringList, meter);
    QFETCH(QStringList, args);
    QFETCH(QString, stdoutFile);
    QFETCH(int, exitCode);
    QFETCH(QStringList, messages);
    QFETCH(QString, kept);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ConfigModel model = NewConfigModel();
    model.ku_max = 1300;
    const QString file = dir.filePath(QStringLiteral("f.cfg"));
    QString error;
    QVERIFY2(SaveConfigFile(file, model, &error), qPrintable(error));
    QVERIFY(QFile::link(file, dir.filePath(QStringLiteral("link.cfg"))));
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("rules.txt")), "Если ЩЩЩ > 5 то ВЫХ1 = 1."));
    QByteArray big = FileBytes(file);
    big.append(QByteArray(1024 * 1024 + 1 - big.size(), '\0'));
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("big.cfg")), big));
#ifdef Q_OS_UNIX
    QCOMPARE(::link(QFile::encodeName(file).constData(), QFile::encodeName(dir.filePath(QStringLiteral("hard.cfg"))).constData()),
             0);
#else
    QSKIP("hard links and /dev/zero are POSIX matters");
#endif

    MeterProcess process;
    if (!meter.isEmpty())
        QVERIFY(process.Start(meter));
    const auto expand = [&](QString text) {
        return text.replace(QLatin1String("{dir}"), dir.path())
            .replace(QLatin1String("{base}"), QFileInfo(dir.path()).fileName())
            .replace(QLatin1String("{tcp}"), QStringLiteral("127.0.0.1:%1").arg(process.TcpPort()));
    };
    for (QString& a : args)
        a = expand(a);
    kept = expand(kept);
    const QString before = Fingerprint(kept);
    const QStringList entries = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);

    const Run run = Start(program, args, stdoutFile);
    QCOMPARE(run.exitCode, exitCode);
    for (const QString& message : std::as_const(messages))
        QVERIFY2(run.err.contains(expand(message)), qPrintable(run.err));
    QCOMPARE(Fingerprint(kept), before);
    // Nothing was created beside it either (no temporary file, no trace).
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), entries);
}

void TestCliEdges::concurrentSetsKeepBothChanges()
{
    // Each run reads the file, changes its own field and saves the file whole: without a lock
    // the later save carries the older file and drops the other run's change.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("f.cfg"));
    for (int round = 0; round < 100; ++round) {
        QString error;
        QVERIFY2(SaveConfigFile(file, NewConfigModel(), &error), qPrintable(error));
        QProcess first;
        QProcess second;
        first.start(QStringLiteral(LADOGRAF_CLI_PATH), {QStringLiteral("set"), file, QStringLiteral("ku_max=%1").arg(1000 + round)});
        second.start(QStringLiteral(LADOGRAF_CLI_PATH),
                     {QStringLiteral("set"), file, QStringLiteral("harm_max[0]=%1").arg(2000 + round)});
        QVERIFY(first.waitForFinished(20000));
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(second.exitCode(), 0);
        const QJsonObject json = Dump(file);
        QCOMPARE(json.value(QStringLiteral("ku_max")).toInt(), 1000 + round);
        QCOMPARE(json.value(QStringLiteral("harm_max")).toArray().at(0).toInt(), 2000 + round);
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("f.cfg")});
}

void TestCliEdges::saveKeepsOwnerAndModeAndCleansUp()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("f.cfg"));
    QString error;
    QVERIFY2(SaveConfigFile(file, NewConfigModel(), &error), qPrintable(error));
    const QByteArray name = QFile::encodeName(file);
    QCOMPARE(::chmod(name.constData(), 0640), 0);
    // As root the file belongs to someone else; otherwise to its user, whose group a save
    // may keep as well.
    const bool root = ::geteuid() == 0;
    if (root)
        QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
    struct stat before {};
    QCOMPARE(::stat(name.constData(), &before), 0);

    // What a run killed while saving leaves, and files that only look like it.
    const QStringList stale{QStringLiteral("f.cfg.ladograf-Ab12Cd"), QStringLiteral("f.cfg.ladograf-000000")};
    const QStringList others{QStringLiteral("f.cfg.backup"), QStringLiteral("f.cfg.ladograf-Ab12C"),
                             QStringLiteral("f.cfg.ladograf-Ab12Cde"), QStringLiteral("g.cfg.ladograf-Ab12Cd")};
    for (const QString& n : stale + others)
        QVERIFY(WriteFile(dir.filePath(n), "x"));

    const Run run = Cli({QStringLiteral("set"), file, QStringLiteral("ku_max=1400")});
    QCOMPARE(run.exitCode, 0);
    struct stat after {};
    QCOMPARE(::stat(name.constData(), &after), 0);
    QVERIFY(after.st_ino != before.st_ino);  // replaced, not written in place
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(after.st_mode & 07777, mode_t(0640));
    QCOMPARE(Dump(file).value(QStringLiteral("ku_max")).toInt(), 1400);

    QStringList expected = others;
    expected << QStringLiteral("f.cfg");
    expected.sort();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), expected);
    if (!root)
        QSKIP("giving a file to another owner needs root; run the test as root to cover the owner");
#else
    QSKIP("owners and modes are POSIX matters");
#endif
}

QTEST_GUILESS_MAIN(TestCliEdges)
#include "tst_cli_edges.moc"
