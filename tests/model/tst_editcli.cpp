// ladograf-cli diff and set, run as the real program.
#include "MeterProcess.h"
#include "TestFiles.h"

#include "model/ConfigFile.h"
#include "model/ConfigModel.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <QLocale>

#include <functional>

namespace {

using Edit = std::function<void(ConfigModel&)>;

// What one run of the program gave: exit code, stdout and stderr.
struct Run { int exitCode = -1; QString out, err; };

// Runs the program built at the path macro with the given arguments; RunProgram's result becomes
// exitCode, and stdout and stderr are collected as text.
Run Cli(const QStringList& args)
{
    Run run;
    run.exitCode = RunProgram(QStringLiteral(LADOGRAF_CLI_PATH), args, &run.out, &run.err);
    return run;
}

// The value at a path of keys and array indices inside a dump.
QJsonValue At(QJsonValue value, const QStringList& path)
{
    // A step that parses as an integer indexes an array; any other step is an object key, so
    // {"phase_limits", "dev", "7", "2"} reaches one limit slot. A missing key or index yields an
    // undefined QJsonValue, which compares unequal to every expected value.
    for (const QString& step : path) {
        bool isIndex = false;
        const int index = step.toInt(&isIndex);
        value = isIndex ? value.toArray().at(index) : value.toObject().value(step);
    }
    return value;
}

// Lower-case hex without separators, the form in which diff shows raw bytes.
QByteArray Hex(const QByteArray& bytes)
{
    return bytes.toHex();
}

// What a field's page can hold, from the pages themselves: the lowest and highest value and
// the step just beyond them; a text's longest length; or no range at all (a check box pair
// stored as a bool, a raw section, a text without a limit).
struct PageRange {
    // Lowest accepted value; ignored for texts and kNone.
    double min = 0;
    double max = 0;
    // Subtracted from min or added to max to get the first refused value; Text and kNone set it to
    // 0 because they are never stepped.
    double step = 1;
    // Nonzero marks a text field; then only the length is tested.
    int length = 0;
    // When set, the element is skipped at every edge.
    bool none = false;
};

// Numeric range with step; the step defaults to 1 for integer fields.
PageRange Values(double min, double max, double step = 1) { return PageRange{min, max, step, 0, false}; }
PageRange Text(int length) { return PageRange{0, 0, 0, length, false}; }
// For fields with no edge to test: raw sections, flags, texts without a limit.
const PageRange kNone{0, 0, 0, 0, true};

// By dump name; an array's row covers every element, "limits.*" both limit sets.
const QHash<QString, PageRange>& PageRanges()
{
    // Built once on first call. Keys match Element::range, and setTakesExactlyWhatThePagesHold
    // requires every dump element to have a key here and every key to be used, so a field added to
    // or removed from the dump needs its entry changed here as well.
    static const QHash<QString, PageRange> ranges = {
        {"connection_address", Values(0, 65535)},  // digits only, tested as 1..65535, 0 shown empty
        {"modification", kNone},
        {"firmware_version", kNone},
        {"u_nom_phase", Values(0, 4294967.295, 0.001)},  // unsigned millivolts in the meter
        {"u_nom_line", Values(0, 4294967.295, 0.001)},
        {"ratio_index", Values(0, 20)},  // 21 ratios in the list
        {"wiring_scheme", Values(0, 1)},
        {"input_type", Values(0, 1)},
        {"reference_nominal", kNone},
        {"limits.dip_level", Values(-100, 100, 0.01)},  // the steady-state page's store
        {"limits.swell_level", Values(-100, 100, 0.01)},
        {"limits.interruption_level", Values(-100, 100, 0.01)},
        {"limits.dev[][0]", Values(-100, 100, 0.01)},
        {"limits.dev[][1]", Values(-327.68, 327.67, 0.01)},  // signed hundredths in the meter
        {"limits.dev[][2]", Values(-327.68, 327.67, 0.01)},
        {"ku_max", Values(0, 65535)},  // "%.2f" of any 16-bit value reads back
        {"ku_normal", Values(0, 65535)},
        {"k2u_max", Values(0, 65535)},
        {"k2u_normal", Values(0, 65535)},
        {"k0u_max", Values(0, 65535)},
        {"k0u_normal", Values(0, 65535)},
        {"harm_normal", Values(0, 65535)},
        {"harm_max", Values(0, 65535)},
        {"iharm_normal", Values(0, 65535)},
        {"iharm_max", Values(0, 65535)},
        {"coeff_auto", Values(0, 1)},
        {"f_nom", Values(0, 65535)},
        {"df_max_up", Values(-32768, 32767)},
        {"df_normal_up", Values(-32768, 32767)},
        {"df_max_down", Values(-32768, 32767)},
        {"df_normal_down", Values(-32768, 32767)},
        {"pst_max", Values(0, 655.35, 0.01)},  // unsigned hundredths in the meter
        {"pst_normal", Values(0, 655.35, 0.01)},
        {"plt_max", Values(0, 655.35, 0.01)},
        {"plt_normal", Values(0, 655.35, 0.01)},
        {"summer_month", Values(1, 12)},
        {"summer_day", Values(1, 31)},
        {"set_year", Values(2000, 2255)},  // the clock's date picker
        {"set_month", Values(1, 12)},
        {"set_day", Values(1, 31)},
        {"set_second", Values(0, 59)},
        {"set_minute", Values(0, 59)},
        {"set_hour", Values(0, 23)},
        {"load_period_minute", Values(0, 59)},
        {"load_period_hour", Values(0, 23)},
        {"winter_month", Values(1, 12)},
        {"winter_day", Values(1, 31)},
        {"auto_correction_s", Values(-8, 8)},
        {"soft_correction_s", Values(-20, 20)},
        {"week_start_day", Values(0, 6)},
        {"day_start_hour", Values(0, 23)},
        {"time_zone", Values(0, 12)},  // "UTC+00" ... "UTC+12"
        {"summer_auto", Values(0, 1)},
        {"winter_auto", Values(0, 1)},
        {"dst_mode", Values(0, 2)},
        {"use_pc_time", Values(0, 1)},
        {"write_time", Values(0, 1)},
        {"clear_archive_three_wire", Values(0, 1)},
        {"device_mode", Values(0, 4)},
        {"rs232_mode_ext", Values(0, 1)},
        {"rs232_mode", Values(0, 2)},
        {"rs232_baud", Values(1, 11)},  // eleven rates counted from 1
        {"modem_rings", Values(0, 255)},
        {"sys_byte4", Values(0, 255)},
        {"rs485_mode", Values(0, 1)},
        {"rs485_baud", Values(1, 11)},
        {"calc_opt_a", Values(0, 1)},
        {"calc_opt_b", Values(0, 1)},
        {"groups", kNone},
        {"archive_mask", kNone},
        {"pulse_rules_text", kNone},
        {"deviation_limits", kNone},
        {"gprs_wait_a", Values(15, 60)},
        {"gprs_wait_b", Values(15, 60)},
        {"gprs_apn", Text(50)},
        {"gprs_extra", Text(45)},
        {"device_address", Values(1, 65535)},
        {"identity_block", kNone},
        {"calc_flags", Values(0, 65535)},
        {"calc_choice", Values(1, 2)},
        {"calc_spare", Values(0, 255)},
        {"rvc_threshold_phase", Values(1, 60, 0.01)},
        {"rvc_hysteresis_phase", Values(20, 80, 0.01)},
        {"rvc_threshold_line", Values(1, 60, 0.01)},
        {"rvc_hysteresis_line", Values(20, 80, 0.01)},
        {"f_avg_period", Values(0, 1)},
    };
    return ranges;
}

// One element of the dump: the name set takes, where the dump shows it, and its range's key.
struct Element {
    // The text set takes before '=', e.g. harm_max[48].
    QString name;
    // Keys and indices for At inside the dump.
    QStringList path;
    // Key into PageRanges; all elements of one array share it, and both limit sets share the
    // limits.* keys.
    QString range;
};

// Expands a dump into settable elements. Each object-valued member is taken as a voltage limit
// set, giving 3 levels and an 8 × 3 dev table; each array member gives one element per index; any
// other member is a single element. E.g. key phase_limits, slot 7, column 2 gives name
// phase_limits.dev[7][2], path phase_limits/dev/7/2 and range limits.dev[][2].
QList<Element> DumpElements(const QJsonObject& dump)
{
    QList<Element> elements;
    for (auto it = dump.begin(); it != dump.end(); ++it) {
        const QString key = it.key();
        if (it->isObject()) {
            for (const char* level : {"dip_level", "swell_level", "interruption_level"})
                elements << Element{key + u'.' + QLatin1String(level), {key, QLatin1String(level)},
                                    QStringLiteral("limits.") + QLatin1String(level)};
            // Fixed counts matching the indices set accepts, dev[0..7][0..2].
            for (int slot = 0; slot < 8; ++slot)
                for (int column = 0; column < 3; ++column)
                    elements << Element{QStringLiteral("%1.dev[%2][%3]").arg(key).arg(slot).arg(column),
                                        {key, QStringLiteral("dev"), QString::number(slot), QString::number(column)},
                                        QStringLiteral("limits.dev[][%1]").arg(column)};
        } else if (it->isArray()) {
            // harm_max, with 49 elements, gives harm_max[0] … harm_max[48], all under the range
            // key harm_max.
            for (int i = 0; i < it->toArray().size(); ++i)
                elements << Element{QStringLiteral("%1[%2]").arg(key).arg(i), {key, QString::number(i)}, key};
        } else {
            elements << Element{key, {key}, key};
        }
    }
    return elements;
}

QString Number(double value)
{
    // Shortest text that reads back as the same double, so 4294967.295 prints in full; the default
    // 'g' precision of six digits would give 4.29497e+06 and set a different value.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

class TestEditCli : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void diffReportsEachDifference_data();
    void diffReportsEachDifference();
    void diffJsonParses();
    void diffWithCaptions();
    void diffUsageAndFileErrors();
    void setThenDumpShowsTheValue_data();
    void setThenDumpShowsTheValue();
    void setRefusesAndLeavesTheFile_data();
    void setRefusesAndLeavesTheFile();
    void setUsageAndFileErrors();
    void setTakesExactlyWhatThePagesHold();

private:
    // Writes model under name in the temporary directory, overwriting any earlier file of that
    // name, and returns the path even when saving failed; the failure is only logged, so it shows
    // up later as an error from the program.
    QString Save(const QString& name, const ConfigModel& model);

    // Removed, with the files in it, when the test object is destroyed.
    QTemporaryDir m_dir;
    // Path of the saved new configuration, the left side of every diff below.
    QString m_new;
};

void TestEditCli::initTestCase()
{
    // Every later slot writes its files into this directory.
    QVERIFY(m_dir.isValid());
    m_new = Save(QStringLiteral("new.cfg"), NewConfigModel());
}

QString TestEditCli::Save(const QString& name, const ConfigModel& model)
{
    const QString path = m_dir.filePath(name);
    QString error;
    if (!SaveConfigFile(path, model, &error))
        qWarning() << error;
    return path;
}

void TestEditCli::diffReportsEachDifference_data()
{
    // Each row edits a new configuration and gives diff's exact stdout when the new one is
    // compared with the edited one.
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("expected");

    // No edit: empty output, and exit code 0 in diffReportsEachDifference.
    QTest::newRow("same file") << Edit([](ConfigModel&) {}) << QString();
    // Lines follow diff's own field order, not the order of the edits: phase_limits comes before
    // harm_max. Old values are the new configuration's defaults, e.g. harm_max[9] is order 11's
    // 525 and phase_limits.dev[5][0] is -5.
    QTest::newRow("one field in each section")
        << Edit([](ConfigModel& m) {
               m.connection_address = 12345;
               m.harm_max[9] = 600;
               m.phase_limits.dev[5][0] = -4.5;
               m.gprs_apn[1] = "\xE8\xED\xF2";   // "инт"
               m.device_address = 17;
               m.calc_choice[3] = 1;
               m.rvc_hysteresis_line = 40.5f;
           })
        << QStringLiteral("connection_address: 0 -> 12345\n"
                          "phase_limits.dev[5][0]: -5 -> -4.5\n"
                          "harm_max[9]: 525 -> 600\n"
                          "gprs_apn[1]: \"internet\" -> \"инт\"\n"
                          "device_address: 0 -> 17\n"
                          "calc_choice[3]: 2 -> 1\n"
                          "rvc_hysteresis_line: 50 -> 40.5\n");
    // The file keeps the sign of a zero; a comparison by value would hide it.
    QTest::newRow("negative zero") << Edit([](ConfigModel& m) { m.pst_max = 0.0; m.plt_max = -0.0; })
                                   << QStringLiteral("pst_max: 1.38 -> 0\nplt_max: 1 -> -0\n");
    // The swapped groups are both empty and differ only in name, yet each whole record is shown on
    // its line.
    QTest::newRow("group order")
        << Edit([](ConfigModel& m) { std::swap(m.groups[4], m.groups[5]); })
        << QStringLiteral("groups[4]: {\"count\": 0, \"name\": \"Группа 5\", \"parameters\": []} -> "
                          "{\"count\": 0, \"name\": \"Группа 6\", \"parameters\": []}\n"
                          "groups[5]: {\"count\": 0, \"name\": \"Группа 6\", \"parameters\": []} -> "
                          "{\"count\": 0, \"name\": \"Группа 5\", \"parameters\": []}\n");
    // Cutting the count from 24 to 2 while changing the second entry gives one line for the group,
    // listing only the entries within each side's count.
    QTest::newRow("group parameter")
        << Edit([](ConfigModel& m) { m.groups[2].parameters[1] = ParameterId{10, 2, 0}; m.groups[2].count = 2; })
        << QStringLiteral("groups[2]: {\"count\": 24, \"name\": \"Гармоники\", \"parameters\": [[9, 0], [9, 1], [9, 2], "
                          "[9, 3], [9, 4], [9, 5], [11, 0], [11, 1], [11, 2], [11, 3], [11, 4], [11, 5], [13, 0], [13, 1], "
                          "[13, 2], [13, 3], [13, 4], [13, 5], [15, 0], [15, 1], [15, 2], [15, 3], [15, 4], [15, 5]]} -> "
                          "{\"count\": 2, \"name\": \"Гармоники\", \"parameters\": [[9, 0], [10, 2]]}\n");
    // A byte after the name's zero means nothing to the meter but is in the file.
    QTest::newRow("group hidden byte")
        << Edit([](ConfigModel& m) { m.groups[5].name[15] = 'x'; })
        << QStringLiteral("groups[5]: {\"count\": 0, \"name\": \"Группа 6\", \"parameters\": [], \"bytes\": \"%1\"} -> "
                          "{\"count\": 0, \"name\": \"Группа 6\", \"parameters\": [], \"bytes\": \"%2\"}\n")
               .arg(QString::fromLatin1(Hex(NewConfigModel().groups[5].ToBytes())),
                    QString::fromLatin1(Hex(NewConfigModel().groups[5].ToBytes().replace(17, 1, "x"))));
    // archive_mask is reported record by record: byte 7 is the last of the 8-byte minute record
    // and byte 55 the last of the 16-byte daily record, so each edit changes the final two hex
    // digits of its own record.
    QTest::newRow("archive records")
        << Edit([](ConfigModel& m) { m.archive_mask[7] = 0x7F; m.archive_mask[40 + 15] = 0x00; })
        << QStringLiteral("archive_mask.minute: \"ffffffffffffffff\" -> \"ffffffffffffff7f\"\n"
                          "archive_mask.daily: \"ffffffffffffffffffffffffffffffff\" -> \"ffffffffffffffffffffffffffffff00\"\n");
    // deviation_limits holds 10-byte slots, so slot 3 starts at byte 30; the new configuration's
    // 0xFF fill shows as 255 with null limits.
    QTest::newRow("limit slot")
        << Edit([](ConfigModel& m) {
               // Slot 3: code 9, phase 1, upper 1.5, lower -0.25.
               const char slot[] = "\x09\x01\x00\x00\xC0\x3F\x00\x00\x80\xBE";
               // Exactly 10 bytes are copied; the literal's terminating zero stays out of the
               // block.
               std::copy(slot, slot + 10, m.deviation_limits.begin() + 30);
           })
        << QStringLiteral("deviation_limits[3]: {\"code\": 255, \"phase\": 255, \"upper\": null, \"lower\": null} -> "
                          "{\"code\": 9, \"phase\": 1, \"upper\": 1.5, \"lower\": -0.25}\n");
}

void TestEditCli::diffReportsEachDifference()
{
    QFETCH(Edit, edit);
    QFETCH(QString, expected);
    ConfigModel b = NewConfigModel();
    edit(b);
    // Each row overwrites the same b.cfg.
    const QString other = Save(QStringLiteral("b.cfg"), b);

    const Run run = Cli({QStringLiteral("diff"), m_new, other});
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    QCOMPARE(run.out, expected);
    // Exit code 1 means differences were found and 0 means none; stderr stays empty either way.
    QCOMPARE(run.exitCode, expected.isEmpty() ? 0 : 1);
}

void TestEditCli::diffJsonParses()
{
    // Four edits covering quoted text, a flag, a NaN and a swap of two groups; the swap yields two
    // entries, for five in all.
    ConfigModel b = NewConfigModel();
    b.modification = "\xCF\xCA\xDD \"1.7\"";   // ПКЭ "1.7"
    b.reference_nominal = false;
    // JSON has no number for NaN; the JSON output gives null for it, as list[1] checks.
    b.u_nom_phase = std::numeric_limits<double>::quiet_NaN();
    std::swap(b.groups[0], b.groups[1]);
    const QString other = Save(QStringLiteral("json.cfg"), b);

    const Run run = Cli({QStringLiteral("diff"), m_new, other, QStringLiteral("--json")});
    QCOMPARE(run.exitCode, 1);
    QJsonParseError error;
    // array() of a document that failed to parse is just empty, so the parse error is checked on
    // its own.
    const QJsonArray list = QJsonDocument::fromJson(run.out.toUtf8(), &error).array();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(list.size(), 5);
    // The cp1251 text comes out as Unicode with its quotes escaped, so the document still parses.
    QCOMPARE(list[0].toObject(), (QJsonObject{{"field", "modification"}, {"a", ""}, {"b", "ПКЭ \"1.7\""}}));
    QCOMPARE(list[1].toObject(), (QJsonObject{{"field", "u_nom_phase"}, {"a", 220}, {"b", QJsonValue::Null}}));
    QCOMPARE(list[2].toObject(), (QJsonObject{{"field", "reference_nominal"}, {"a", true}, {"b", false}}));
    QCOMPARE(list[3].toObject().value("field").toString(), QStringLiteral("groups[0]"));
    QCOMPARE(list[3].toObject().value("b").toObject().value("name").toString(), QStringLiteral("ПКЭ"));
    QCOMPARE(list[3].toObject().value("b").toObject().value("parameters").toArray().size(), 34);

    // With no differences JSON mode still prints an empty array, and the exit code is 0.
    const Run same = Cli({QStringLiteral("diff"), m_new, m_new, QStringLiteral("--json")});
    QCOMPARE(same.exitCode, 0);
    QCOMPARE(same.out, QStringLiteral("[]\n"));
}

void TestEditCli::diffWithCaptions()
{
    ConfigModel b = NewConfigModel();
    b.f_nom = 60000;
    b.device_mode = 0;
    // Lowering the count from 24 to 23 drops the last entry; the captioned line shows a dash as
    // its new value, and in JSON b is null.
    b.groups[2].count = 23;
    const QString other = Save(QStringLiteral("captions.cfg"), b);

    const Run run = Cli({QStringLiteral("diff"), m_new, other, QStringLiteral("--captions")});
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    QCOMPARE(run.exitCode, 1);
    // Each line gives page, subpage and caption, then old and new values as the page shows them
    // rather than as stored numbers.
    QCOMPARE(run.out, QStringLiteral("Уставки / Частота / Номинальная частота, Гц: 50.00 -> 60.00\n"
                                     "Уставки / Системные / Режим работы прибора: Стоп -> Пуск\n"
                                     "Группы / Группа 3 «Гармоники»: Коэффициент гармоники 9 фазы CA: № 24 -> —\n"));

    const Run json = Cli({QStringLiteral("diff"), m_new, other, QStringLiteral("--json"), QStringLiteral("--captions")});
    QCOMPARE(json.exitCode, 1);
    QJsonParseError error;
    const QJsonArray list = QJsonDocument::fromJson(json.out.toUtf8(), &error).array();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(list.size(), 3);
    // Every entry must carry these five keys; subpage is checked only for f_nom.
    for (const QJsonValue& item : list) {
        for (const char* key : {"field", "page", "caption", "a", "b"})
            QVERIFY2(item.toObject().contains(QLatin1String(key)), key);
    }
    QCOMPARE(list[0].toObject().value("field").toString(), QStringLiteral("f_nom"));
    QCOMPARE(list[0].toObject().value("subpage").toString(), QStringLiteral("Частота"));
    QCOMPARE(list[2].toObject().value("page").toString(), QStringLiteral("Группы"));
    QVERIFY(list[2].toObject().value("b").isNull());

    // In text mode with captions, no differences print nothing at all, unlike JSON's [].
    const Run same = Cli({QStringLiteral("diff"), m_new, m_new, QStringLiteral("--captions")});
    QCOMPARE(same.exitCode, 0);
    QCOMPARE(same.out, QString());
}

void TestEditCli::diffUsageAndFileErrors()
{
    // Never created, so diff must fail to open it.
    const QString missing = m_dir.filePath(QStringLiteral("missing.cfg"));
    const QString cut = m_dir.filePath(QStringLiteral("cut.cfg"));
    // The new file cut to its first 100 bytes, too short to read as a configuration.
    QFile file(cut);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(FileBytes(m_new).left(100));
    file.close();

    // One file, three files, a misspelt option, a missing file and a cut file: each must exit 2
    // with output on stderr only.
    for (const QStringList& args : {QStringList{m_new}, QStringList{m_new, m_new, m_new},
                                    QStringList{m_new, m_new, QStringLiteral("--jsn")}, QStringList{m_new, missing},
                                    QStringList{cut, m_new}}) {
        const Run run = Cli(QStringList{QStringLiteral("diff")} + args);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY(!run.err.isEmpty());
    }
    // The cut file has its own message, apart from the generic failure.
    QVERIFY(Cli({QStringLiteral("diff"), cut, m_new}).err.contains(QStringLiteral("Unexpected file format.")));
}

void TestEditCli::setThenDumpShowsTheValue_data()
{
    QTest::addColumn<QString>("assignment");
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QJsonValue>("expected");

    // Group 4's record begins at 218 × 4, and + 2 skips its count; the 8 bytes written are the
    // name followed by three zeros.
    QByteArray groups = GroupsToBytes(NewConfigModel().groups);
    groups.replace(218 * 4 + 2, 8, "Zapas\0\0\0", 8);
    // 56 zero bytes as 112 hex digits: the whole archive_mask.
    const QString mask = QStringLiteral("00").repeated(56);

    // Every i32 field holds a page's list, picker or edit: the top of the address edit.
    QTest::newRow("i32") << "connection_address=65535" << QStringList{"connection_address"} << QJsonValue(65535);
    QTest::newRow("u16 top") << "ku_max=65535" << QStringList{"ku_max"} << QJsonValue(65535);
    QTest::newRow("i16 bottom") << "df_max_down=-32768" << QStringList{"df_max_down"} << QJsonValue(-32768);
    // A byte no page shows keeps its whole range.
    QTest::newRow("u8") << "calc_spare=255" << QStringList{"calc_spare"} << QJsonValue(255);
    QTest::newRow("bool") << "reference_nominal=false" << QStringList{"reference_nominal"} << QJsonValue(false);
    // A decimal that is not exact in binary must come back unchanged from the dump.
    QTest::newRow("f64") << "u_nom_phase=57.735" << QStringList{"u_nom_phase"} << QJsonValue(57.735);
    QTest::newRow("array element") << "harm_max[48]=7" << QStringList{"harm_max", "48"} << QJsonValue(7);
    QTest::newRow("limit level") << "line_limits.swell_level=12.5" << QStringList{"line_limits", "swell_level"}
                                 << QJsonValue(12.5);
    QTest::newRow("limit slot") << "phase_limits.dev[7][2]=4.5" << QStringList{"phase_limits", "dev", "7", "2"}
                                << QJsonValue(4.5);
    QTest::newRow("plain text") << "modification=ПКЭ-1.7" << QStringList{"modification"} << QJsonValue("ПКЭ-1.7");
    // A value in quotes is read as a JSON string, so \" and \n become a quote and a newline.
    QTest::newRow("json text") << "gprs_extra[0]=\"a\\\"b\\n\"" << QStringList{"gprs_extra", "0"} << QJsonValue("a\"b\n");
    // 50 characters, the longest gprs_apn text set accepts.
    QTest::newRow("longest name") << "gprs_apn[1]=" + QString(50, QLatin1Char('n')) << QStringList{"gprs_apn", "1"}
                                  << QJsonValue(QString(50, QLatin1Char('n')));
    QTest::newRow("address bottom") << "device_address=1" << QStringList{"device_address"} << QJsonValue(1);
    QTest::newRow("threshold top") << "rvc_threshold_line=60" << QStringList{"rvc_threshold_line"} << QJsonValue(60);
    QTest::newRow("hysteresis bottom") << "rvc_hysteresis_phase=20" << QStringList{"rvc_hysteresis_phase"}
                                       << QJsonValue(20);
    QTest::newRow("correction") << "soft_correction_s=-20" << QStringList{"soft_correction_s"} << QJsonValue(-20);
    QTest::newRow("raw") << "archive_mask=" + mask << QStringList{"archive_mask"} << QJsonValue(mask);
    // Quoted upper-case hex is accepted, and the dump prints it in lower case: 29 bytes, 58
    // digits.
    QTest::newRow("raw quoted, upper case") << "identity_block=\"" + QStringLiteral("0A").repeated(29) + '"'
                                            << QStringList{"identity_block"} << QJsonValue(QStringLiteral("0a").repeated(29));
    // The whole groups block, 1308 bytes, goes as one hex string.
    QTest::newRow("groups") << "groups=" + QString::fromLatin1(groups.toHex()) << QStringList{"groups"}
                            << QJsonValue(QString::fromLatin1(groups.toHex()));
}

void TestEditCli::setThenDumpShowsTheValue()
{
    QFETCH(QString, assignment);
    QFETCH(QStringList, path);
    QFETCH(QJsonValue, expected);
    // A fresh new file for each row, so earlier rows leave nothing behind.
    const QString file = Save(QStringLiteral("set.cfg"), NewConfigModel());

    // set writes the file in place; its stderr must be empty.
    const Run set = Cli({QStringLiteral("set"), file, assignment});
    QVERIFY2(set.err.isEmpty(), qPrintable(set.err));
    QCOMPARE(set.exitCode, 0);
    const Run dump = Cli({QStringLiteral("dump"), file});
    QCOMPARE(dump.exitCode, 0);
    const QJsonObject json = QJsonDocument::fromJson(dump.out.toUtf8()).object();
    QCOMPARE(At(json, path), expected);
    // Nothing else moved.
    const Run diff = Cli({QStringLiteral("diff"), m_new, file});
    // Each diff line must start with the path's first step, e.g. archive_mask.minute for the raw
    // row or groups[4] for the groups row.
    for (const QString& line : diff.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        QVERIFY2(line.startsWith(path.front()), qPrintable(line));
}

void TestEditCli::setRefusesAndLeavesTheFile_data()
{
    // Each row gives the assignments passed in one call and a piece of the error text expected on
    // stderr.
    QTest::addColumn<QStringList>("assignments");
    QTest::addColumn<QString>("message");

    const auto row = [](const char* name, const QStringList& assignments, const QString& message) {
        QTest::newRow(name) << assignments << message;
    };
    row("u16 above", {"ku_max=65536"}, "ku_max: 65536 вне диапазона 0..65535");
    row("i16 below", {"df_max_up=-32769"}, "df_max_up: -32769 вне диапазона -32768..32767");
    row("u8 negative", {"calc_spare=-1"}, "calc_spare: -1 вне диапазона 0..255");
    // 50.0 is refused for an integer field even though its value is whole.
    row("not an integer", {"f_nom=50.0"}, "f_nom: «50.0» не целое число");
    row("address zero", {"device_address=0"}, "device_address: 0 вне диапазона 1..65535");
    row("threshold", {"rvc_threshold_phase=0.5"}, "rvc_threshold_phase: 0.5 вне диапазона 1..60");
    row("hysteresis", {"rvc_hysteresis_line=80.5"}, "rvc_hysteresis_line: 80.5 вне диапазона 20..80");
    row("automatic correction", {"auto_correction_s=9"}, "auto_correction_s: 9 вне диапазона -8..8");
    row("programmed correction", {"soft_correction_s=-21"}, "soft_correction_s: -21 вне диапазона -20..20");
    row("f32 overflow", {"rvc_threshold_line=1e39"}, "rvc_threshold_line: 1e39 не помещается в число f32");
    row("not finite", {"pst_max=inf"}, "pst_max: «inf» не число");
    row("bool", {"reference_nominal=1"}, "reference_nominal: нужно true или false");
    row("misspelt", {"devise_address=5"}, "devise_address: такого поля нет (похожие: device_address)");
    // The trailing newline pins the end of the message, so nothing follows the suggestion.
    row("misspelt member", {"phase_limits.dip_levl=1"}, "phase_limits.dip_levl: такого поля нет (похожие: phase_limits.dip_level)\n");
    // ConfigModel has this member, but set refuses it as an unknown name.
    row("not stored", {"address_write_flag=1"}, "address_write_flag: такого поля нет");
    // harm_max has 49 elements, indices 0..48.
    row("index", {"harm_max[49]=1"}, "harm_max[49]: индекс вне диапазона: harm_max[0..48]");
    row("no index", {"calc_choice=1"}, "calc_choice: укажите элемент: calc_choice[0..8]");
    row("limit slot", {"line_limits.dev[7][3]=1"}, "индекс вне диапазона: line_limits.dev[0..7][0..2]");
    row("not cp1251", {"pulse_rules_text=€ ok ✓"}, "pulse_rules_text: в тексте есть символы, которых нет в cp1251");
    row("text too long", {"gprs_extra[1]=" + QString(46, QLatin1Char('x'))}, "gprs_extra[1]: текст длиннее 45 символов");
    row("raw short", {"identity_block=0a0a"}, "identity_block: нужно ровно 58 шестнадцатеричных цифр (29 байт)");
    row("raw not hex", {"archive_mask=" + QStringLiteral("fg").repeated(56)}, "archive_mask: нужно ровно 112");
    row("no value", {"ku_max"}, "ku_max: нужно ИМЯ=ЗНАЧЕНИЕ");
    // One unknown name refuses the whole call: the two valid assignments are not written either,
    // as the unchanged file shows.
    row("one bad of three", {"ku_max=1300", "ku_mx=1", "harm_max[9]=600"},
        "ku_mx: такого поля нет (похожие: ku_max, k2u_max, k0u_max)");
}

void TestEditCli::setRefusesAndLeavesTheFile()
{
    QFETCH(QStringList, assignments);
    QFETCH(QString, message);
    // The modification text makes refuse.cfg differ from the new configuration saved in m_new.
    ConfigModel model = NewConfigModel();
    model.modification = "\xCF\xCA\xDD";
    const QString file = Save(QStringLiteral("refuse.cfg"), model);
    // Taken before the call; a refused set must leave the bytes identical, not just equal in
    // value.
    const QByteArray before = FileBytes(file);

    const Run run = Cli(QStringList{QStringLiteral("set"), file} + assignments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(run.err.startsWith(QStringLiteral("error: ")));
    // Byte comparison, so even a rewrite of equal values would be caught.
    QCOMPARE(FileBytes(file), before);
}

void TestEditCli::setUsageAndFileErrors()
{
    // No assignment, or an unknown option, is a usage error with exit code 2.
    QCOMPARE(Cli({QStringLiteral("set"), m_new}).exitCode, 2);
    QCOMPARE(Cli({QStringLiteral("set"), m_new, QStringLiteral("--force"), QStringLiteral("ku_max=1")}).exitCode, 2);

    const QString missing = m_dir.filePath(QStringLiteral("none.cfg"));
    // A file that cannot be read gives exit code 1, and set must not create it.
    const Run run = Cli({QStringLiteral("set"), missing, QStringLiteral("ku_max=1")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.err.startsWith(QStringLiteral("error: ")));
    QVERIFY(!QFile::exists(missing));
}

void TestEditCli::setTakesExactlyWhatThePagesHold()
{
    // Every element of the dump, through the real program: its page's lowest and highest
    // value (or longest text) is taken, one step beyond is refused with the field and its
    // range named, and a refused set leaves the file as it was.
    const QString file = Save(QStringLiteral("ranges.cfg"), NewConfigModel());
    // The element list comes from dumping a new configuration, so it follows the program's dump
    // rather than this file's table.
    const QList<Element> elements = DumpElements(QJsonDocument::fromJson(Cli({QStringLiteral("dump"), file}).out.toUtf8()).object());
    QSet<QString> used;
    for (const Element& e : elements) {
        // Each element must have a range here, and the count of used keys must equal the table's
        // size, so no entry goes stale.
        QVERIFY2(PageRanges().contains(e.range), qPrintable(QStringLiteral("no page range for ") + e.name));
        used << e.range;
    }
    QCOMPARE(used.size(), PageRanges().size());

    enum Edge { Lowest, Highest, Below, Above };
    // Four passes, each a single set call covering every element: Lowest and Highest must be
    // accepted and read back from the dump, while Below and Above must be refused.
    for (const Edge edge : {Lowest, Highest, Below, Above}) {
        QStringList assignments;
        QStringList messages;
        QList<std::pair<Element, QJsonValue>> shown;
        for (const Element& e : elements) {
            const PageRange r = PageRanges().value(e.range);
            // kNone elements are skipped. Texts have no lower edge to cross, so they skip Below;
            // at Lowest and Highest they get their full length.
            if (r.none || (r.length > 0 && edge == Below))
                continue;
            // The last two RS-232 modes need the extended list: tested below.
            if (e.name == QLatin1String("rs232_mode_ext") && edge == Highest)
                continue;
            if (r.length > 0) {
                // Above adds one character, e.g. 46 for gprs_extra, whose limit is 45.
                const QString text(edge == Above ? r.length + 1 : r.length, QLatin1Char('n'));
                assignments << e.name + u'=' + text;
                // Only used when the edge is refused; the accepted passes ignore messages.
                messages << QStringLiteral("error: %1: текст длиннее %2 символов").arg(e.name).arg(r.length);
                shown.append({e, QJsonValue(text)});
                continue;
            }
            // For device_address (1..65535, step 1): Lowest 1, Highest 65535, Below 0, Above
            // 65536; for u_nom_phase, Above is 4294967.295 + 0.001.
            const double value = edge == Lowest ? r.min : edge == Highest ? r.max : edge == Below ? r.min - r.step : r.max + r.step;
            assignments << e.name + u'=' + Number(value);
            // E.g. "error: device_address: 0 вне диапазона 1..65535", with the numbers printed by
            // Number as in the assignment.
            messages << QStringLiteral("error: %1: %2 вне диапазона %3..%4").arg(e.name, Number(value), Number(r.min), Number(r.max));
            shown.append({e, QJsonValue(value)});
        }
        const QByteArray before = FileBytes(file);
        const Run run = Cli(QStringList{QStringLiteral("set"), file} + assignments);
        // Every refusal must be reported on its own line, not only the first one, and the file
        // must stay byte for byte as it was.
        if (edge == Below || edge == Above) {
            QCOMPARE(run.exitCode, 2);
            for (const QString& message : std::as_const(messages))
                QVERIFY2(run.err.contains(message + u'\n'), qPrintable(message));
            QCOMPARE(FileBytes(file), before);
            continue;
        }
        // An accepted pass must show each value in the dump exactly as set; the Highest pass
        // overwrites what Lowest wrote.
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
        QCOMPARE(run.exitCode, 0);
        const QJsonObject dump = QJsonDocument::fromJson(Cli({QStringLiteral("dump"), file}).out.toUtf8()).object();
        for (const auto& [e, value] : std::as_const(shown))
            QVERIFY2(At(dump, e.path) == value, qPrintable(e.name));
    }

    // rs232_mode_ext and rs232_mode are set together in one call, which must be accepted.
    const Run extended = Cli({QStringLiteral("set"), file, QStringLiteral("rs232_mode_ext=1"), QStringLiteral("rs232_mode=1")});
    QCOMPARE(extended.exitCode, 0);
    QCOMPARE(At(QJsonDocument::fromJson(Cli({QStringLiteral("dump"), file}).out.toUtf8()).object(), {QStringLiteral("rs232_mode_ext")}),
             QJsonValue(1));
}

QTEST_GUILESS_MAIN(TestEditCli)
#include "tst_editcli.moc"
