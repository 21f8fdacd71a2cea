// Every page's read and write from the command line against the meter-sim program over TCP
// loopback: what one configuration writes, a read brings back into another.
#include "MeterProcess.h"
#include "ScriptedPrompt.h"
#include "common/Cp1251.h"
#include "model/ConfigFile.h"
#include "model/ConfigModel.h"
#include "rules/RuleCompiler.h"
#include "rules/TermDictionary.h"
#include "setpoints/SetpointBlocks.h"

#include <QTemporaryDir>
#include <QTest>

using namespace setpoints;

namespace {

// A configuration that differs from a new one on every page.
ConfigModel Changed()
{
    // Starts from a new model and changes at least one field that each of the five pages carries
    // (setpoints, groups, archive, limits, pulse), so a page that is lost on the way still
    // compares equal to a new model but not to this one.
    ConfigModel m = NewConfigModel();
    m.u_nom_phase = 230.0;
    m.u_nom_line = 398.371;
    m.phase_limits.dev[5][VoltageLimitSet::steady] = -4.5;
    m.pst_max = 1.5;
    m.f_avg_period = 1;
    m.harm_normal[3] = 444;
    m.calc_flags = 0x0123;
    m.soft_correction_s = -7;
    m.rs232_baud = 5;
    m.rvc_threshold_phase = 3.5f;
    m.time_zone = 4;
    // Group 4 gets a CP1251-encoded name, a count of 1 and one filled parameter slot, so the
    // groups page differs from a new model in name, count and contents.
    m.groups[4].SetNameText(cp1251::Encode(u"Моя группа"));
    m.groups[4].count = 1;
    m.groups[4].parameters[0] = ParameterId{114, 2, 0};
    m.archive_mask[3] = 0x5A;
    // Every limit is first set to 0xFF and then the first two are given 9 and 0, so the whole
    // array, not only its head, is sent and compared.
    m.deviation_limits.fill(0xFF);
    m.deviation_limits[0] = 9;
    m.deviation_limits[1] = 0;
    // The rules are stored as CP1251 text; for the pulse page they are compared only after
    // CompiledRules turns them into the control block.
    m.pulse_rules_text = cp1251::Encode(u"Если UA > 253 то ВЫХ1 = 1, иначе ВЫХ1 = 0.\nЕсли ВХ1 = 1 то ИМП2.");
    return m;
}

QByteArray SetpointBytes(const ConfigModel& m)
{
    // Concatenates the twelve encoded blocks in the order a write sends them, so two models
    // compare equal exactly when the encoders produce the same bytes; a field that no encoder
    // carries never takes part in the comparison.
    return EncodeTimeBlock(m) + EncodeVoltageBlock(m) + EncodeFrequencyBlock(m) + EncodeAveragingBlock(m)
        + EncodeUnbalanceBlock(m) + EncodeHarmonicsBlock(m) + EncodeInterharmonicsBlock(m)
        + EncodeAutoCorrectionBlock(m) + EncodeSoftCorrectionBlock(m) + EncodeInterfacesBlock(m)
        + EncodeCalculationBlock(m) + EncodeRvcBlock(m);
}

QByteArray CompiledRules(const ConfigModel& m)
{
    // The dictionary is loaded from the built file, with a scripted prompt standing in for any
    // question the load asks.
    ScriptedPrompt prompt;
    TermDictionary dictionary;
    dictionary.Load(QStringLiteral(LADOGRAF_BUILT_DICTIONARY), prompt);
    // Compilation starts from the empty control code, so the rules' output is written into that
    // block.
    QByteArray block = EmptyControlCode();
    QStringList messages;
    // On failure the compiler's messages are returned in place of the block, so a failing QCOMPARE
    // prints why the rules did not compile instead of two opaque byte arrays.
    if (!RuleCompiler(dictionary).Compile(m.pulse_rules_text, block, messages))
        return QByteArray("does not compile: ") + messages.join(QLatin1Char(' ')).toUtf8();
    return block;
}

// What a page carries, in a form to compare.
QByteArray PageBytes(const QString& page, const ConfigModel& m)
{
    // Any name that none of these tests matches falls through to the compiled rules, which is how
    // the "pulse" rows are compared.
    if (page == QLatin1String("setpoints"))
        return SetpointBytes(m);
    if (page == QLatin1String("groups"))
        return GroupsToBytes(m.groups);
    // The archive mask and the deviation limits are compared as their raw array bytes,
    // kArchiveMaskSize and kDeviationLimitsSize long.
    if (page == QLatin1String("archive"))
        return QByteArray(reinterpret_cast<const char*>(m.archive_mask.data()), kArchiveMaskSize);
    if (page == QLatin1String("limits"))
        return QByteArray(reinterpret_cast<const char*>(m.deviation_limits.data()), kDeviationLimitsSize);
    return CompiledRules(m);
}

ConfigModel Load(const QString& path)
{
    ScriptedPrompt prompt;
    // Loading starts from a new model, so any field the file does not set keeps its default value.
    ConfigModel m = NewConfigModel();
    QString error;
    // A failed load only warns and still returns the model, so the test fails at the comparison
    // that follows, with the warning already in the log.
    if (!LoadConfigFile(path, m, prompt, &error))
        qWarning("cannot load %s: %s", qPrintable(path), qPrintable(error));
    return m;
}

} // namespace

// Each test function starts its own meter-sim process; all of them use one temporary directory and
// the file that initTestCase saves from Changed().
class PagesEndToEndTest : public QObject {
    Q_OBJECT
private:
    // Removed together with its files when the test object is destroyed; every .cfg file in this
    // test is created in it.
    QTemporaryDir m_dir;
    // Path of the file saved from Changed(); later tests write it to meters or start meters from
    // it, and none of them modifies it.
    QString m_written;

    QStringList Link(const MeterProcess& meter) const
    {
        // Points the command line at the meter's loopback port, and adds the address, level,
        // password and --yes options that every command here uses.
        return {QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(meter.TcpPort()), QStringLiteral("--address"),
                QStringLiteral("1"), QStringLiteral("--level"), QStringLiteral("2"), QStringLiteral("--password"),
                QStringLiteral("2222"), QStringLiteral("--yes")};
    }
    int Cli(const QStringList& arguments, QString* err = nullptr) const
    {
        QString out, errors;
        // Returns the program's exit code; standard output is collected but ignored.
        const int code = RunProgram(QStringLiteral(LADOGRAF_CLI_PATH), arguments, &out, &errors);
        // With err given, the caller checks the error text itself; otherwise any error text goes
        // to the log as a warning, so a call that passes still shows it.
        if (err)
            *err = errors;
        else if (!errors.isEmpty())
            qWarning("%s", qPrintable(errors));
        return code;
    }

    QStringList ReadOrWrite(const QString& verb, const QString& page, const MeterProcess& meter, const QString& file) const
    {
        // Builds "verb page <link> --cfg file".
        return QStringList{verb, page} + Link(meter) + QStringList{QStringLiteral("--cfg"), file};
    }
    // The fields diff names, but the meter's running clock, which each read takes afresh.
    QStringList DifferingFields(const QString& a, const QString& b) const
    {
        QString out;
        // The diff program's exit code and error output are ignored; only its standard output is
        // read, one line per difference.
        RunProgram(QStringLiteral(LADOGRAF_CLI_PATH), {QStringLiteral("diff"), a, b}, &out, nullptr);
        QStringList fields;
        for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // The text before the first colon is the field name; set_ fields hold the clock that
            // every read takes from the meter, so they differ between any two reads.
            const QString field = line.section(QLatin1Char(':'), 0, 0);
            if (!field.startsWith(QLatin1String("set_")))
                fields << line;
        }
        return fields;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_written = m_dir.filePath(QStringLiteral("written.cfg"));
        QString error;
        // QTest runs initTestCase before any test function, so every test can rely on m_written.
        QVERIFY2(SaveConfigFile(m_written, Changed(), &error), qPrintable(error));
    }

    void writeThenReadEveryPage_data()
    {
        QTest::addColumn<QString>("page");
        for (const char* page : {"setpoints", "groups", "archive", "limits", "pulse"})
            QTest::newRow(page) << QString::fromLatin1(page);
    }
    // Each row uses a fresh meter, so the only values the meter holds besides its factory ones
    // come from this row's write.
    void writeThenReadEveryPage()
    {
        QFETCH(QString, page);
        MeterProcess meter;
        // Port 0 lets the system choose a free port; Link reads the port back through TcpPort().
        QVERIFY(meter.Start({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")}));
        const QString read = m_dir.filePath(page + QStringLiteral("-read.cfg"));
        // The read must create a new file, so everything found in it comes from the meter or from
        // a new model.
        QVERIFY(!QFile::exists(read));

        QCOMPARE(Cli(QStringList{QStringLiteral("write"), page} + Link(meter) + QStringList{QStringLiteral("--cfg"), m_written}), 0);
        QCOMPARE(Cli(QStringList{QStringLiteral("read"), page} + Link(meter) + QStringList{QStringLiteral("--cfg"), read}), 0);

        const ConfigModel expected = Changed();
        const ConfigModel back = Load(read);
        QCOMPARE(PageBytes(page, back), PageBytes(page, expected));
        // The read adopted the meter's identity into the new file.
        QCOMPARE(back.firmware_version, QByteArray("1.7.0 / 2.1.3"));
        // A single-page read fills only its own page, so the other setpoints in the new file stay
        // those of a new model.
        if (page != QLatin1String("setpoints"))
            QCOMPARE(SetpointBytes(back), SetpointBytes(NewConfigModel()));
    }

    void readAllEqualsTheFiveSingleReads()
    {
        MeterProcess meter;
        // This meter starts with m_written already loaded, so both reads see the Changed() values.
        QVERIFY(meter.Start({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--config"), m_written}));
        const QString all = m_dir.filePath(QStringLiteral("all.cfg"));
        const QString single = m_dir.filePath(QStringLiteral("single.cfg"));
        QCOMPARE(Cli(ReadOrWrite(QStringLiteral("read"), QStringLiteral("all"), meter, all)), 0);
        // The five single reads go into the same file, the first creating it and each later one
        // adding its page, so together they must match one read of all pages.
        for (const char* page : {"setpoints", "groups", "archive", "limits", "pulse"})
            QCOMPARE(Cli(ReadOrWrite(QStringLiteral("read"), QString::fromLatin1(page), meter, single)), 0);
        // An empty list means the two files agree on every field apart from the clock.
        QCOMPARE(DifferingFields(all, single), QStringList());
        const ConfigModel back = Load(all);
        for (const char* page : {"setpoints", "groups", "archive", "limits", "pulse"})
            QCOMPARE(PageBytes(QString::fromLatin1(page), back), PageBytes(QString::fromLatin1(page), Changed()));
    }

    void writeAllThenReadAllGivesTheFileBack()
    {
        // The file as a meter keeps it (single-precision values, rules as decoded), then onto
        // a meter fresh from the factory and back.
        const QString kept = m_dir.filePath(QStringLiteral("kept.cfg"));
        {
            MeterProcess source;
            // The source meter stops when it goes out of scope at the closing brace; only the file
            // read from it is used after that.
            QVERIFY(source.Start({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--config"), m_written}));
            QCOMPARE(Cli(ReadOrWrite(QStringLiteral("read"), QStringLiteral("all"), source, kept)), 0);
        }
        MeterProcess meter;
        QVERIFY(meter.Start({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")}));
        const QString back = m_dir.filePath(QStringLiteral("back.cfg"));
        QString err;
        // The error text is captured so that the write's output does not reach the log.
        QCOMPARE(Cli(ReadOrWrite(QStringLiteral("write"), QStringLiteral("all"), meter, kept), &err), 0);
        QCOMPARE(Cli(ReadOrWrite(QStringLiteral("read"), QStringLiteral("all"), meter, back)), 0);
        QCOMPARE(DifferingFields(kept, back), QStringList());
        // The groups are also checked against Changed(), so that the round trip is not merely
        // consistent with itself.
        QCOMPARE(PageBytes(QStringLiteral("groups"), Load(back)), PageBytes(QStringLiteral("groups"), Changed()));
    }

    // A meter that refuses the third page: read all leaves FILE byte for byte as it was,
    // write all writes the pages before it and none after; both name the page and the
    // meter's status.
    void allStopsAtTheFailingPage_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        // Status 5 is sent in reply to read command 0x0B/0x01 or write command 0x0B/0x81, as the
        // expected messages state; the page named in them is the third of setpoints, groups,
        // archive, limits, pulse.
        QTest::newRow("read") << "read" << "status=5@0x0B/0x01"
                              << "error: Чтение всех страниц прервано: страница 'Архивируемые данные' не считана: "
                                 "прибор отказал, статус 5 (команда 0x0b/0x01).\n";
        QTest::newRow("write") << "write" << "status=5@0x0B/0x81"
                               << "error: Запись всех страниц прервана: страница 'Архивируемые данные' не записана: "
                                  "прибор отказал, статус 5 (команда 0x0b/0x81).\n";
    }
    void allStopsAtTheFailingPage()
    {
        QFETCH(QString, verb);
        QFETCH(QString, fault);
        QFETCH(QString, message);
        const QString path = m_dir.filePath(verb + QStringLiteral("-failing.cfg"));
        // A copy is removed first, because QFile::copy fails when the target already exists.
        QFile::remove(path);
        QVERIFY(QFile::copy(m_written, path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // These bytes are what the file must still hold after the failed command, whether it was a
        // read or a write.
        const QByteArray before = file.readAll();
        file.close();

        MeterProcess meter;
        QVERIFY(meter.Start({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--fault"), fault}));
        QString err;
        // Exit code 1 for both verbs; the message is matched at the end of the error text, so
        // anything printed before it is allowed.
        QCOMPARE(Cli(ReadOrWrite(verb, QStringLiteral("all"), meter, path), &err), 1);
        QVERIFY2(err.endsWith(message), qPrintable(err));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);

        // Groups come before the failing page and limits after it, so after a failed write the
        // meter must hold the new groups and still the factory limits.
        if (verb == QLatin1String("write")) {
            const QString read = m_dir.filePath(QStringLiteral("after-failing-write.cfg"));
            // Both reads go into one file, so a single load holds both pages.
            QCOMPARE(Cli(ReadOrWrite(QStringLiteral("read"), QStringLiteral("groups"), meter, read)), 0);
            QCOMPARE(Cli(ReadOrWrite(QStringLiteral("read"), QStringLiteral("limits"), meter, read)), 0);
            const ConfigModel back = Load(read);
            QCOMPARE(PageBytes(QStringLiteral("groups"), back), PageBytes(QStringLiteral("groups"), Changed()));
            QCOMPARE(PageBytes(QStringLiteral("limits"), back), PageBytes(QStringLiteral("limits"), NewConfigModel()));
        }
    }

    void meterStartedFromAConfiguration()
    {
        MeterProcess meter;
        QVERIFY(meter.Start({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--config"), m_written}));
        const QString read = m_dir.filePath(QStringLiteral("from-config.cfg"));
        // Only three of the five pages are read here; their values must be those of the
        // configuration the meter was started with.
        for (const char* page : {"setpoints", "groups", "pulse"})
            QCOMPARE(Cli(QStringList{QStringLiteral("read"), QString::fromLatin1(page)} + Link(meter) + QStringList{QStringLiteral("--cfg"), read}), 0);
        const ConfigModel back = Load(read);
        for (const char* page : {"setpoints", "groups", "pulse"})
            QCOMPARE(PageBytes(QString::fromLatin1(page), back), PageBytes(QString::fromLatin1(page), Changed()));
    }

    void anotherMetersConfigurationIsNotWritten()
    {
        ConfigModel other = Changed();
        // Firmware version and modification differ from those the meter reports, so the write must
        // be refused before anything is sent.
        other.firmware_version = "1.6.0 / 2.0.0";
        other.modification = cp1251::Encode(u"Ворант-ПКЭ-1.6");
        const QString path = m_dir.filePath(QStringLiteral("other.cfg"));
        QString error;
        QVERIFY(SaveConfigFile(path, other, &error));
        MeterProcess meter;
        QVERIFY(meter.Start({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")}));
        QString err;
        QCOMPARE(Cli(QStringList{QStringLiteral("write"), QStringLiteral("groups")} + Link(meter) + QStringList{QStringLiteral("--cfg"), path}, &err), 1);
        // The spaces before the line break are part of the expected text.
        QCOMPARE(err, QStringLiteral("error: Конфликт версий.     \nДанные не записаны.\n"));
        const QString read = m_dir.filePath(QStringLiteral("untouched.cfg"));
        QCOMPARE(Cli(QStringList{QStringLiteral("read"), QStringLiteral("groups")} + Link(meter) + QStringList{QStringLiteral("--cfg"), read}), 0);
        // The meter's groups are still those of a new model, which shows that nothing was written.
        QCOMPARE(GroupsToBytes(Load(read).groups), GroupsToBytes(NewConfigModel().groups));
    }

    void meterWithoutTheAveragingBlock()
    {
        MeterProcess meter;
        // Two faults: status 2 for the averaging block's write command 0x09/0x88 and status 3 for
        // its read command 0x09/0x08.
        QVERIFY(meter.Start({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--fault"),
                             QStringLiteral("status=2@0x09/0x88*-1"), QStringLiteral("--fault"),
                             QStringLiteral("status=3@0x09/0x08*-1")}));
        QString err;
        QCOMPARE(Cli(QStringList{QStringLiteral("write"), QStringLiteral("setpoints")} + Link(meter) + QStringList{QStringLiteral("--cfg"), m_written}, &err), 1);
        QCOMPARE(err, QStringLiteral("error: Не все данные были записаны!\n"));
        const QString read = m_dir.filePath(QStringLiteral("no-averaging.cfg"));
        QCOMPARE(Cli(QStringList{QStringLiteral("read"), QStringLiteral("setpoints")} + Link(meter) + QStringList{QStringLiteral("--cfg"), read}), 0);
        const ConfigModel back = Load(read);
        // A refused averaging read produces 0, as refusedOptionalBlocksGiveTheirDefaults shows
        // in-process, not the 1 that Changed() holds.
        QCOMPARE(int(back.f_avg_period), 0);
        QCOMPARE(back.u_nom_phase, 230.0);  // the other blocks went in
    }

    void stoppedMeterRequiredForSetpoints()
    {
        // A running meter that insists on the stop mode refuses every block with 18.
        MeterProcess meter;
        QVERIFY(meter.Start({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--require-stop")}));
        ConfigModel start = Changed();
        // Mode 0 makes the write send "start" after the blocks, so the first write leaves the
        // meter running.
        start.device_mode = 0;
        const QString path = m_dir.filePath(QStringLiteral("start.cfg"));
        QString error;
        QVERIFY(SaveConfigFile(path, start, &error));
        QString err;
        // The first write starts it (the blocks go in while it is stopped), the second is refused.
        QCOMPARE(Cli(QStringList{QStringLiteral("write"), QStringLiteral("setpoints")} + Link(meter) + QStringList{QStringLiteral("--cfg"), path}, &err), 0);
        // The same file is written again; the meter is now running, so each block is refused and
        // the exit code is 1.
        QCOMPARE(Cli(QStringList{QStringLiteral("write"), QStringLiteral("setpoints")} + Link(meter) + QStringList{QStringLiteral("--cfg"), path}, &err), 1);
        // err holds only the second call's text, because each call replaces it.
        QCOMPARE(err, QStringLiteral("error: Прибор должен быть в режиме СТОП.\nНе все данные были записаны!\n"));
    }
};

// QTEST_GUILESS_MAIN builds a main() that creates a QCoreApplication and runs every private slot
// of the class.
QTEST_GUILESS_MAIN(PagesEndToEndTest)
#include "tst_pages_e2e.moc"
