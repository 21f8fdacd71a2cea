// ladograf-cli with bad input and a refusing meter: every failure says what failed on
// stderr, and bad values are usage errors before anything is sent.
#include "MeterProcess.h"
#include "model/ConfigFile.h"
#include "model/ConfigModel.h"
#include "rules/RulesMessages.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Expected end of stderr for any refused --baud value. Rows compare the end of stderr with this
// text, so a change in the program's wording must be copied here. The rejected values include
// "9600.0" and "+9600", so only the exact listed spellings pass.
const QString kRate = QStringLiteral("usage: --baud takes one of 110, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, "
                                     "57600, 115200");
// Expected for every refused --timeout value. The rejected rows include "1.5", "+5", " 5" and
// "-1", so signs, spaces and fractions are refused along with out-of-range numbers.
const QString kTimeout = QStringLiteral("usage: --timeout takes whole seconds from 1 to 3600");
// Expected for every refused --retries value, the empty string included.
const QString kRetries = QStringLiteral("usage: --retries takes a whole number from 0 to 5");

// Builds the refusal expected when decoding a file of the given size. QString::arg fills both %1
// places, so Code(511) names "{dir}/511.bin" and "размер файла 511". {dir} is left for Expand to
// fill when the row runs.
QString Code(int size)
{
    return QStringLiteral("error: Файл {dir}/%1.bin не является блоком управляющего кода: размер файла %1, а блок "
                          "занимает ровно 512 байт.")
        .arg(size);
}

} // namespace

// Runs the built command-line program once per row, with or without a meter-sim process. It
// compares the exit code and the end of stderr. All rows share one fixture folder.
class CliRefusalsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void failures_data();
    void failures();

private:
    QString Expand(QString text, quint16 port) const
    {
        return text.replace(QLatin1String("{dir}"), m_dir.path())
            .replace(QLatin1String("{tcp}"), QStringLiteral("127.0.0.1:%1").arg(port));
    }
    // Created with the test object and kept for all rows, so the fixtures written in initTestCase
    // stay in place until the object is destroyed.
    QTemporaryDir m_dir;
};

// Writes the fixtures once before any row. These are blocks of 0, 511, 512 and 513 bytes of 0xFF,
// two config files and a rules text.
void CliRefusalsTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (int size : {0, 511, 512, 513}) {
        QFile file(m_dir.filePath(QStringLiteral("%1.bin").arg(size)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A size of 0 writes nothing; the open alone creates the empty "0.bin".
        QCOMPARE(file.write(QByteArray(size, '\xFF')), qint64(size));
    }
    ConfigModel other = NewConfigModel();
    // The only change from a new model, so a.cfg and b.cfg differ in the connection address alone
    // and diff must report them different.
    other.connection_address = 17;
    QString error;
    QVERIFY2(SaveConfigFile(m_dir.filePath(QStringLiteral("a.cfg")), NewConfigModel(), &error), qPrintable(error));
    QVERIFY2(SaveConfigFile(m_dir.filePath(QStringLiteral("b.cfg")), other, &error), qPrintable(error));
    QFile rules(m_dir.filePath(QStringLiteral("bad.txt")));
    QVERIFY(rules.open(QIODevice::WriteOnly));
    // This text is also handed over as a dictionary in a later row, to show that a file that is no
    // database counts as not found.
    rules.write("Если ЩЩЩ > 5 то ВЫХ1 = 1.");
}

void CliRefusalsTest::failures_data()
{
    // The meter's arguments (none: no meter), the command line, the exit code and how
    // stderr ends ("": stderr stays empty). {dir} is a folder of fixtures, {tcp} the meter.
    QTest::addColumn<QStringList>("meter");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("errEnd");

    // The simulator is asked for port 0, so the system picks a free one. The real port is read
    // back through TcpPort after Start.
    const QStringList tcp{QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")};
    const QStringList login{QStringLiteral("--address"), QStringLiteral("1"), QStringLiteral("--level"), QStringLiteral("2"),
                            QStringLiteral("--password"), QStringLiteral("2222")};
    // Link and login arguments reused by every TCP row. {tcp} is only replaced when the row runs.
    const QStringList overTcp = QStringList{QStringLiteral("--tcp"), QStringLiteral("{tcp}")} + login;
    const QStringList identify = QStringList{QStringLiteral("identify")} + overTcp;
    // Meter arguments with one --fault spec, passed to meter-sim unchanged.
    auto fault = [&tcp](const char* f) { return tcp + QStringList{QStringLiteral("--fault"), QString::fromLatin1(f)}; };
    // A read of one page over TCP that saves into {dir}/read.cfg.
    auto read = [&overTcp](const char* page) {
        return QStringList{QStringLiteral("read"), QString::fromLatin1(page)} + overTcp
               + QStringList{QStringLiteral("--cfg"), QStringLiteral("{dir}/read.cfg")};
    };
    auto decode = [](const char* file) { return QStringList{QStringLiteral("decode"), QStringLiteral("{dir}/") + QLatin1String(file)}; };
    // Takes the list by value, so the base list such as identify is left unchanged for the
    // following rows.
    auto withOption = [](QStringList args, const char* option, const char* value) {
        return args << QString::fromLatin1(option) << QString::fromLatin1(value);
    };

    // A control code is a whole block, and decoding needs the whole dictionary.
    QTest::newRow("decode 511 bytes") << QStringList() << decode("511.bin") << 2 << Code(511);
    // 513 bytes is refused just as 511 is. The 512-byte file passes the size check in the
    // dictionary rows below, which fail for another reason with exit code 1.
    QTest::newRow("decode 513 bytes") << QStringList() << decode("513.bin") << 2 << Code(513);
    QTest::newRow("decode an empty file") << QStringList() << decode("0.bin") << 2 << Code(0);
    // The expected path keeps {dir}. Expand in failures() replaces it inside the expected text
    // too, so the comparison uses the real folder.
    QTest::newRow("decode without the dictionary")
        << QStringList() << withOption(decode("512.bin"), "--dictionary", "{dir}/absent.dat") << 1
        << QStringLiteral("notice: ") + msg::DictionaryNotFound(QStringLiteral("{dir}/absent.dat"));
    QTest::newRow("decode with a dictionary that is no database")
        << QStringList() << withOption(decode("512.bin"), "--dictionary", "{dir}/bad.txt") << 1
        << QStringLiteral("notice: ") + msg::DictionaryNotFound(QStringLiteral("{dir}/bad.txt"));

    // Failures the engine keeps quiet about get a closing line with the meter's status.
    QTest::newRow("read refused with status 2")
        << fault("status=2@0x10*-1") << read("groups") << 1
        << QStringLiteral("error: read groups: прибор отказал, статус 2 (команда 0x10/0x01).");
    // The command in the expected message is printed in lower-case hex ("0x0b"), so the text must
    // match that case.
    QTest::newRow("read refused with status 3")
        << fault("status=3@0x0B*-1") << read("archive") << 1
        << QStringLiteral("error: read archive: прибор отказал, статус 3 (команда 0x0b/0x01).");
    // A whole-meter read names the refusal of the page it stopped at, as a single page does.
    QTest::newRow("read all refused with status 2")
        << fault("status=2@0x10*-1") << read("all") << 1
        << QStringLiteral("error: Чтение всех страниц прервано: страница 'Группы' не считана: прибор отказал, статус 2 "
                          "(команда 0x10/0x01).");
    // A wrong password against a working meter. The exit code is 1 and stderr names status and
    // command, with no second attempt expected.
    QTest::newRow("wrong password, no retry")
        << tcp << (QStringList{QStringLiteral("identify"), QStringLiteral("--tcp"), QStringLiteral("{tcp}"),
                               QStringLiteral("--address"), QStringLiteral("1"), QStringLiteral("--password"),
                               QStringLiteral("9999")})
        << 1 << QStringLiteral("error: identify: прибор отказал, статус 17 (команда 0x0e/0x81).");
    // The compile fails on bad.txt with no meter involved. Only the closing line of stderr is
    // checked.
    QTest::newRow("rules that do not compile")
        << QStringList()
        << QStringList{QStringLiteral("compile"), QStringLiteral("{dir}/bad.txt"), QStringLiteral("--out"),
                       QStringLiteral("{dir}/bad.bin")}
        << 1 << QStringLiteral("error: compile: команда не выполнена.");
    // For diff, 1 is the answer "different", not a failure.
    QTest::newRow("diff of different files")
        << QStringList() << QStringList{QStringLiteral("diff"), QStringLiteral("{dir}/a.cfg"), QStringLiteral("{dir}/b.cfg")}
        << 1 << QString();

    // Link values: whole seconds 1..3600, the connection page's rates.
    for (const char* seconds : {"0", "3601", "85899346", "1.5", "-1", "+5", " 5", "ten"})
        QTest::newRow(qPrintable(QStringLiteral("--timeout \"%1\"").arg(QLatin1String(seconds))))
            << QStringList() << withOption(identify, "--timeout", seconds) << 2 << kTimeout;
    // A value inside the range against a running meter must give exit code 0 and a silent stderr.
    QTest::newRow("--timeout 1") << tcp << withOption(identify, "--timeout", "1") << 0 << QString();
    // Resends: 0..5.
    for (const char* retries : {"6", "-1", "1.5", "two", ""})
        QTest::newRow(qPrintable(QStringLiteral("--retries \"%1\"").arg(QLatin1String(retries))))
            << QStringList() << withOption(identify, "--retries", retries) << 2 << kRetries;
    // Both ends of the 0..5 range are accepted.
    QTest::newRow("--retries 0") << tcp << withOption(identify, "--retries", "0") << 0 << QString();
    QTest::newRow("--retries 5") << tcp << withOption(identify, "--retries", "5") << 0 << QString();
    QTest::newRow("--no-reply-check") << tcp << (identify + QStringList{QStringLiteral("--no-reply-check")}) << 0 << QString();
    // Appends to the temporary list read() returns. The expected text ends with the read command's
    // synopsis lines.
    QTest::newRow("read --verify") << QStringList() << (read("groups") << QStringLiteral("--verify")) << 2
                                   << QStringLiteral("usage: unknown option --verify\nladograf-cli read PAGE LINK --cfg FILE\n"
                                                     "PAGE = setpoints | groups | archive | limits | pulse | all");
    // Every try garbled: the line's message, once.
    QTest::newRow("garbled every time")
        << fault("corrupt@0x10*-1") << read("groups") << 1
        << QStringLiteral("error: Не удалось установить соединение.\nВозможно, что:\n- на выбранной скорости обмена,\n"
                          "  возникает большое число ошибок.");
    // Two garbled replies and the read still succeeds with the default --retries.
    QTest::newRow("garbled twice, resent twice") << fault("corrupt@0x10*2") << read("groups") << 0 << QString();
    // A single garbled reply with resends switched off fails with the same message as a line that
    // is garbled every time.
    QTest::newRow("garbled once, no resends")
        << fault("corrupt@0x10") << withOption(read("groups"), "--retries", "0") << 1
        << QStringLiteral("error: Не удалось установить соединение.\nВозможно, что:\n- на выбранной скорости обмена,\n"
                          "  возникает большое число ошибок.");
    // A serial port that is not there is named with the reason.
    QTest::newRow("no such serial device")
        << QStringList()
        << (QStringList{QStringLiteral("identify"), QStringLiteral("--serial"), QStringLiteral("{dir}/ttyUSB9")} + login)
        << 1 << QStringLiteral("error: Не удалось установить соединение\n{dir}/ttyUSB9: нет такого устройства.");
    QTest::newRow("--timeout 3600") << tcp << withOption(identify, "--timeout", "3600") << 0 << QString();
    // Rejected rates start no meter. The refusal is expected before the serial device is opened.
    const QStringList serial = QStringList{QStringLiteral("identify"), QStringLiteral("--serial"), QStringLiteral("{dir}/tty")} + login;
    for (const char* rate : {"1234", "0", "9600.0", "+9600", "230400"})
        QTest::newRow(qPrintable(QStringLiteral("--baud \"%1\"").arg(QLatin1String(rate))))
            << QStringList() << withOption(serial, "--baud", rate) << 2 << kRate;
    // Meter arguments for the accepted-rate rows. Expand with port 0 fills only {dir} here.
    const QStringList pty{QStringLiteral("--pty"), QStringLiteral("{dir}/tty")};
    QTest::newRow("--baud 9600") << pty << withOption(serial, "--baud", "9600") << 0 << QString();
    QTest::newRow("--baud 110") << pty << withOption(serial, "--baud", "110") << 0 << QString();
}

// Starts the meter if the row asks for one, expands the placeholders, runs the program and checks
// the exit code and stderr.
void CliRefusalsTest::failures()
{
    QFETCH(QStringList, meter);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, errEnd);

    MeterProcess process;
    // Rows without a meter may still carry {tcp}, for example the rejected --timeout values. It is
    // filled from the unstarted process, and those rows expect a refusal before any connection.
    if (!meter.isEmpty()) {
        for (QString& a : meter)
            a = Expand(a, 0);
        QVERIFY(process.Start(meter));
    }
    for (QString& a : args)
        a = Expand(a, process.TcpPort());
    QString out, err;
    QCOMPARE(RunProgram(QStringLiteral(LADOGRAF_CLI_PATH), args, &out, &err), exitCode);
    // An empty errEnd means stderr must be wholly empty, not merely end with nothing.
    if (errEnd.isEmpty())
        QCOMPARE(err, QString());
    else
        QVERIFY2(err.endsWith(Expand(errEnd, process.TcpPort()) + QLatin1Char('\n')), qPrintable(err));
}

QTEST_GUILESS_MAIN(CliRefusalsTest)
#include "tst_cli_refusals.moc"
