// The fleet's list, how its meters are grouped by line, what a check leaves out of the
// comparison, and how results are reported.
#include "RulesFixture.h"
#include "fleet/FleetList.h"
#include "fleet/FleetReport.h"
#include "fleet/FleetRun.h"
#include "model/ConfigDiff.h"
#include "model/ConfigModel.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace fleet;

namespace {

// The environment most tests hand the parser. An empty password field takes LADOGRAF_PASSWORD
// ("2222"), env:FEEDER reads "f33d", and EMPTY exists but holds an empty string.
const QHash<QString, QString> kEnvironment = {
    {QStringLiteral("LADOGRAF_PASSWORD"), QStringLiteral("2222")},
    {QStringLiteral("FEEDER"), QStringLiteral("f33d")},
    {QStringLiteral("EMPTY"), QString()},
};

// Absent names give nullopt, while present names give their value even when it is empty. This lets
// the tests reach both the "variable not set" refusal and the "variable empty" refusal.
std::optional<QString> Lookup(const QHash<QString, QString>& environment, const QString& name)
{
    if (!environment.contains(name))
        return std::nullopt;
    return environment.value(name);
}

// Runs ParseFleetList with a lookup over the given hash instead of the process environment.
// Passing {} leaves every variable unset.
QList<FleetListError> Parse(const QByteArray& text, QList<FleetMeter>* meters,
                            const QHash<QString, QString>& environment = kEnvironment)
{
    return ParseFleetList(text, [&environment](const QString& name) { return Lookup(environment, name); }, meters);
}

// Joins each error's Describe() line, so a failed check prints all the parser's complaints at
// once.
QString Errors(const QList<FleetListError>& errors)
{
    QStringList lines;
    for (const FleetListError& e : errors)
        lines << e.Describe();
    return lines.join(QLatin1Char('\n'));
}

// Sets only the two fields FleetWires is tested on; every other field keeps its default.
FleetMeter Meter(const QString& name, const QString& wire)
{
    FleetMeter m;
    m.name = name;
    m.wire = wire;
    return m;
}

} // namespace

namespace {

// One differing row of a check, as the captions name it.
CaptionedDifference Row(const char* field, const char* subPage, const char* caption, const char* a, const char* b)
{
    // The page is fixed to "Уставки", so every reported row begins "Уставки / subPage / caption".
    // differs is set because a check lists only differing rows.
    CaptionedDifference row;
    row.field = field;
    row.page = QStringLiteral("Уставки");
    row.subPage = QString::fromUtf8(subPage);
    row.caption = QString::fromUtf8(caption);
    row.a = QString::fromUtf8(a);
    row.b = QString::fromUtf8(b);
    row.differs = true;
    return row;
}

} // namespace

// Tests the fleet list parser, the grouping of meters into lines, the alignment that precedes a
// check, and the text and JSON reports. Each test builds its own input, and none depends on
// another.
class FleetListTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a list and, in file order, the name, wire, address and password expected for
    // each meter.
    void acceptsWellFormedLists_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("wires");
        QTest::addColumn<QList<int>>("addresses");
        QTest::addColumn<QList<QByteArray>>("passwords");

        // The first meter's empty password takes LADOGRAF_PASSWORD. The serial wire drops the
        // "@9600" rate, so the rate is not part of the wire.
        QTest::newRow("semicolons, the variable's password")
            << QByteArray("name;link;address;level;password\n"
                          "feeder-1;tcp:10.0.0.21:5555;1;2;\n"
                          "Фидер 2;serial:/dev/ttyS7@9600;17;1;1111\n")
            << QStringList{"feeder-1", "Фидер 2"} << QStringList{"tcp:10.0.0.21:5555", "serial:/dev/ttyS7"}
            << QList<int>{1, 17} << QList<QByteArray>{"2222", "1111"};
        // The byte-order mark and CRLF endings are accepted. The blank line and the all-empty row
        // ";;;;;;" yield no meter. 65535 is the highest address, and an empty timeout field is
        // allowed.
        QTest::newRow("byte-order mark, CRLF, blank rows, optional columns")
            << QByteArray("\xEF\xBB\xBFname;link;address;level;password;timeout;retries\r\n"
                          "\r\n"
                          "a;tcp:127.0.0.1:1;65535;1;env:FEEDER;3600;0\r\n"
                          ";;;;;;\r\n"
                          "b;tcp:127.0.0.1:2;1;1;x;;5\r\n")
            << QStringList{"a", "b"} << QStringList{"tcp:127.0.0.1:1", "tcp:127.0.0.1:2"} << QList<int>{65535, 1}
            << QList<QByteArray>{"f33d", "x"};
        // Header names match regardless of letter case and in any order. Here the comma is the
        // separator, so the quoted "m; 1" keeps its semicolon. Blanks outside quotes are dropped,
        // and a doubled quote inside quotes reads as one quote.
        QTest::newRow("commas, quoted fields, columns in another order, blanks around fields")
            << QByteArray("Password,Level,Name,Address,Link\n"
                          "\"a,\"\"b\",2,  \"m; 1\" , 3 ,tcp:192.168.1.10:502\n")
            << QStringList{"m; 1"} << QStringList{"tcp:192.168.1.10:502"} << QList<int>{3}
            << QList<QByteArray>{"a,\"b"};
        // The same port at 115200 and 9600 gives the same wire "serial:COM3", so both meters sit
        // on one bus.
        QTest::newRow("one serial bus, several addresses")
            << QByteArray("name;link;address;level;password\n"
                          "a;serial:COM3@115200;1;1;p\n"
                          "b;serial:COM3@9600;2;1;p\n")
            << QStringList{"a", "b"} << QStringList{"serial:COM3", "serial:COM3"} << QList<int>{1, 2}
            << QList<QByteArray>{"p", "p"};
    }
    void acceptsWellFormedLists()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, names);
        QFETCH(QStringList, wires);
        QFETCH(QList<int>, addresses);
        QFETCH(QList<QByteArray>, passwords);
        QList<FleetMeter> meters;
        const QList<FleetListError> errors = Parse(text, &meters);
        // On failure, prints every error the parser reported.
        QVERIFY2(errors.isEmpty(), qPrintable(Errors(errors)));
        QCOMPARE(meters.size(), names.size());
        for (int i = 0; i < meters.size(); ++i) {
            QCOMPARE(meters[i].name, names[i]);
            QCOMPARE(meters[i].wire, wires[i]);
            QCOMPARE(meters[i].address, addresses[i]);
            QCOMPARE(meters[i].password, passwords[i]);
        }
    }

    // Checks the fields that the data-driven test does not compare, for one serial meter and one
    // TCP meter.
    void keepsEveryValueOfALine()
    {
        QList<FleetMeter> meters;
        QVERIFY(Parse("name;link;address;level;password;timeout;retries\n"
                      "s;serial:/dev/ttyUSB0@4800;9;2;env:FEEDER;;3\n"
                      "t;tcp:10.0.0.1:80;10;1;q;7;\n",
                      &meters)
                    .isEmpty());
        QCOMPARE(meters.size(), 2);
        const FleetMeter& s = meters[0];
        QCOMPARE(s.link, LinkKind::Serial);
        QCOMPARE(s.serialPort, QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(s.baud, 4800u);
        QCOMPARE(s.level, 2);
        QCOMPARE(s.retries, std::optional<int>(3));
        // An empty timeout field stays unset rather than becoming zero.
        QCOMPARE(s.timeoutSeconds, std::optional<int>());
        QCOMPARE(s.line, 2);
        // linkText keeps the link as written, rate included, while wire drops the rate.
        QCOMPARE(s.linkText, QStringLiteral("serial:/dev/ttyUSB0@4800"));
        const FleetMeter& t = meters[1];
        QCOMPARE(t.link, LinkKind::Ethernet);
        QCOMPARE(t.host, QStringLiteral("10.0.0.1"));
        QCOMPARE(t.tcpPort, 80u);
        QCOMPARE(t.timeoutSeconds, std::optional<int>(7));
        QCOMPARE(t.retries, std::optional<int>());

        // The meter's address becomes deviceAddress (10), and its timeout of 7 carries over as an
        // unsigned value.
        const ConnectionSettings settings = FleetConnectionSettings(t);
        QCOMPARE(settings.link, LinkKind::Ethernet);
        QCOMPARE(settings.host, QStringLiteral("10.0.0.1"));
        QCOMPARE(settings.tcpPort, 80u);
        QCOMPARE(settings.timeoutSeconds, 7u);
        QCOMPARE(settings.deviceAddress, 10);
    }

    // Each row names the line and column of the first error, and a piece of its text. Column 0
    // marks an error that belongs to a whole line or to the list rather than to one field.
    void refusesABadFieldByLineAndColumn_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("says");

        const QByteArray head = "name;link;address;level;password\n";
        const QByteArray good = "ok;tcp:127.0.0.1:5555;1;1;p\n";
        QTest::newRow("TCP without a port") << head + good + "m;tcp:127.0.0.1;1;1;p\n" << 3 << 2 << "tcp:HOST:PORT";
        // Only IPv4 literals are taken, so a host name is refused rather than resolved.
        QTest::newRow("host name") << head + "m;tcp:meter.local:5555;1;1;p\n" << 2 << 2 << "IPv4";
        // Leading zeros read as octal elsewhere: 010.0.0.1 would reach 8.0.0.1.
        QTest::newRow("octet with a leading zero") << head + "m;tcp:010.0.0.1:5555;1;1;p\n" << 2 << 2 << "IPv4";
        // A port of 0 is refused, so a valid TCP port runs from 1.
        QTest::newRow("TCP port 0") << head + "m;tcp:127.0.0.1:0;1;1;p\n" << 2 << 2 << "порт TCP";
        QTest::newRow("other scheme") << head + "m;udp:127.0.0.1:5;1;1;p\n" << 2 << 2 << "serial:PORT@BAUD";
        QTest::newRow("serial without a rate") << head + "m;serial:/dev/ttyS0;1;1;p\n" << 2 << 2 << "serial:PORT@BAUD";
        QTest::newRow("serial rate") << head + "m;serial:/dev/ttyS0@1234;1;1;p\n" << 2 << 2 << "скорость";
        QTest::newRow("address 0") << head + "m;tcp:127.0.0.1:5;0;1;p\n" << 2 << 3 << "адрес";
        // 65536 is one past the highest address accepted.
        QTest::newRow("address 65536") << head + "m;tcp:127.0.0.1:5;65536;1;p\n" << 2 << 3 << "адрес";
        // "+1" is refused even though its value, 1, is in range.
        QTest::newRow("address with a sign") << head + "m;tcp:127.0.0.1:5;+1;1;p\n" << 2 << 3 << "адрес";
        QTest::newRow("level 3") << head + "m;tcp:127.0.0.1:5;1;3;p\n" << 2 << 4 << "уровень";
        QTest::newRow("variable not set") << head + "m;tcp:127.0.0.1:5;1;1;env:NOPE\n" << 2 << 5 << "NOPE";
        // A variable that is set but empty is refused as well, rather than giving an empty
        // password.
        QTest::newRow("variable empty") << head + "m;tcp:127.0.0.1:5;1;1;env:EMPTY\n" << 2 << 5 << "EMPTY";
        // A variable name starting with a digit is refused.
        QTest::newRow("variable name") << head + "m;tcp:127.0.0.1:5;1;1;env:1A\n" << 2 << 5 << "env:";
        // The failure here is the meter's encoding, not UTF-8: the expected text names the code
        // page.
        QTest::newRow("password not in the meter's code page")
            << head + "m;tcp:127.0.0.1:5;1;1;\xE5\xAF\x86\n" << 2 << 5 << "кодировке";
        QTest::newRow("name with a slash") << head + "a/m;tcp:127.0.0.1:5;1;1;p\n" << 2 << 1 << "«/»";
        QTest::newRow("name with a dot first") << head + ".m;tcp:127.0.0.1:5;1;1;p\n" << 2 << 1 << "точки";
        QTest::newRow("empty name") << head + ";tcp:127.0.0.1:5;1;1;p\n" << 2 << 1 << "не указано";
        QTest::newRow("one name twice, letter case aside")
            << head + good + "OK;tcp:127.0.0.1:6;1;1;p\n" << 3 << 1 << "строке 2";
        // The same link and address under another name is one meter listed twice. The error points
        // at the address column (3).
        QTest::newRow("one meter twice") << head + good + "other;tcp:127.0.0.1:5555;1;1;p\n" << 3 << 3 << "строке 2";
        // With three fields, the error points at column 4, the first one missing, and its text
        // gives the count.
        QTest::newRow("too few fields") << head + "m;tcp:127.0.0.1:5;1\n" << 2 << 4 << "полей 3";
        // With six fields, the error points at column 6, the first extra field.
        QTest::newRow("too many fields") << head + "m;tcp:127.0.0.1:5;1;1;p;x\n" << 2 << 6 << "полей 6";
        QTest::newRow("timeout 0") << QByteArray("name;link;address;level;password;timeout\nm;tcp:127.0.0.1:5;1;1;p;0\n")
                                   << 2 << 6 << "тайм-аут";
        QTest::newRow("retries 6") << QByteArray("name;link;address;level;password;retries\nm;tcp:127.0.0.1:5;1;1;p;6\n")
                                   << 2 << 6 << "повторов";
        QTest::newRow("unknown column") << QByteArray("name;link;address;level;password;retires\n") << 1 << 6
                                        << "неизвестный столбец";
        QTest::newRow("column twice") << QByteArray("name;link;address;level;password;name\n") << 1 << 6 << "дважды";
        // A missing column is no single field, so the column is 0.
        QTest::newRow("missing column") << QByteArray("name;link;address;level\nm;tcp:127.0.0.1:5;1;1\n") << 1 << 0
                                        << "password";
        // A header with no meter rows is refused as an empty fleet.
        QTest::newRow("header only") << head << 1 << 0 << "ни одного прибора";
        // Empty input has no header at all.
        QTest::newRow("nothing at all") << QByteArray() << 1 << 0 << "заголовка";
        QTest::newRow("open quote") << head + good + "\"m;tcp:127.0.0.1:5;1;1;p\n" << 3 << 1 << "кавычка";
        QTest::newRow("text after a closing quote") << head + "\"m\"x;tcp:127.0.0.1:5;1;1;p\n" << 2 << 1 << "кавычки";
        // Bytes that are not UTF-8 fault the whole line, so the column is 0.
        QTest::newRow("not UTF-8") << head + good + "m\xFF;tcp:127.0.0.1:5;1;1;p\n" << 3 << 0 << "UTF-8";
        // A line break inside quotes is one more line: the lines below it keep their numbers.
        QTest::newRow("line break in a name") << head + "\"a\nb\";tcp:127.0.0.1:5;1;1;p\nc;tcp:127.0.0.1:6;0;1;p\n"
                                              << 2 << 1 << "\\x0a";
    }
    // Any refusal must leave meters empty, even when other lines parsed well: there is no partial
    // fleet.
    void refusesABadFieldByLineAndColumn()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QString, says);
        QList<FleetMeter> meters;
        const QList<FleetListError> errors = Parse(text, &meters, kEnvironment);
        QVERIFY(!errors.isEmpty());
        QVERIFY(meters.isEmpty());
        QCOMPARE(errors.first().line, line);
        QCOMPARE(errors.first().column, column);
        QVERIFY2(errors.first().text.contains(says), qPrintable(Errors(errors)));
    }

    void namesEveryBadLineAndTheColumnsName()
    {
        QList<FleetMeter> meters;
        const QList<FleetListError> errors = Parse("name;link;address;level;password\n"
                                                   "a;tcp:127.0.0.1:5;0;1;p\n"
                                                   "b;tcp:127.0.0.1:6;1;1;p\n"
                                                   "\"a\nb\";tcp:127.0.0.1:5;1;1;p\n"
                                                   "c;tcp:127.0.0.1:7;1;9;p\n",
                                                   &meters);
        QCOMPARE(errors.size(), 3);
        // Describe reads "строка N, столбец C (column name): text".
        QCOMPARE(errors[0].Describe(), QStringLiteral("строка 2, столбец 3 (address): адрес прибора — число от 1 до 65535"));
        QCOMPARE(errors[1].line, 4);
        QCOMPARE(errors[2].line, 6);
        QCOMPARE(errors[2].columnName, QStringLiteral("level"));
    }

    // With an empty environment, an empty password field has no variable to fall back on. The
    // single error names LADOGRAF_PASSWORD.
    void anEmptyPasswordNeedsTheVariable()
    {
        QList<FleetMeter> meters;
        const QList<FleetListError> errors
            = Parse("name;link;address;level;password\nm;tcp:127.0.0.1:5;1;1;\n", &meters, {});
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().text.contains(QStringLiteral("LADOGRAF_PASSWORD")), qPrintable(Errors(errors)));
    }

    // Meters that would share a physical line must land in one group of list indices.
    void groupsMetersByTheLineTheyShare()
    {
        QTemporaryDir dir;
        const QString device = dir.filePath(QStringLiteral("ttyUSB0"));
        QFile file(device);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QString byId = dir.filePath(QStringLiteral("usb-bridge-port0"));
        // byId is a symbolic link to device, so d must group with b and f, which name the device
        // directly.
        QVERIFY(QFile::link(device, byId));

        // Two names of one port are one bus; two addresses behind one gateway are one line.
        const QList<FleetMeter> meters = {
            Meter("a", WireOf(LinkKind::Ethernet, "10.0.0.1", 502)),
            Meter("b", WireOf(LinkKind::Serial, device, 0)),
            Meter("c", WireOf(LinkKind::Ethernet, "10.0.0.2", 502)),
            Meter("d", WireOf(LinkKind::Serial, byId, 0)),
            Meter("e", WireOf(LinkKind::Ethernet, "10.0.0.1", 503)),
            Meter("f", WireOf(LinkKind::Serial, device, 0)),
            Meter("g", WireOf(LinkKind::Ethernet, "10.0.0.2", 502)),
        };
        const QList<QList<int>> expected = {{1, 3, 5}, {2, 6}, {0}, {4}};
        QCOMPARE(FleetWires(meters), expected);
    }

    // A check first aligns the two models and then diffs them. The clock values and rules that
    // differ only in spacing must not count as differences.
    void aCheckComparesSettingsOnly()
    {
        const TermDictionary dictionary = fixture::Dictionary();
        ConfigModel file = NewConfigModel();
        file.pulse_rules_text = fixture::Text("Если A > 5 то R = 1.");
        ConfigModel meter = file;
        meter.set_year = 2031;
        meter.set_second = 59;
        meter.firmware_version = "1.7.0 / 2.1.3";
        meter.modification = fixture::Text("Ворант-ПКЭ-1.7");
        // These rules differ from the file's only in doubled spaces and a CRLF break, so with the
        // dictionary they count as equal.
        meter.pulse_rules_text = fixture::Text("Если  A > 5\r\n то R  =  1.");
        // DiffConfigs runs after AlignForCheck; without the alignment, the differences set above
        // would be listed.
        AlignForCheck(file, meter, &dictionary);
        const QList<FieldDifference> none = DiffConfigs(file, meter);
        QVERIFY2(none.isEmpty(), DifferencesText(none).constData());

        // What the file says stays compared: its identity, and rules that do something else.
        file.firmware_version = "1.7.0 / 2.1.2";
        meter.firmware_version = "1.7.0 / 2.1.3";
        meter.modification = fixture::Text("Ворант-ПКЭ-1.7");
        meter.pulse_rules_text = fixture::Text("Если A > 6 то R = 1.");
        AlignForCheck(file, meter, &dictionary);
        QStringList fields;
        for (const FieldDifference& d : DiffConfigs(file, meter))
            fields << QString::fromUtf8(d.field);
        // The fields are listed in the order DiffConfigs returns them. Rules with another
        // threshold (A > 6) still differ.
        QCOMPARE(fields.join(" "), QStringLiteral("modification firmware_version pulse_rules_text"));
    }

    void reportsEachMeterAndTheRun()
    {
        QList<FleetMeter> meters;
        QVERIFY(Parse("name;link;address;level;password\n"
                      "m1;tcp:127.0.0.1:1;1;1;p\nm2;tcp:127.0.0.1:2;1;1;p\nm3;tcp:127.0.0.1:3;1;1;p\n"
                      "m4;tcp:127.0.0.1:4;1;1;p\n",
                      &meters)
                    .isEmpty());
        QList<MeterResult> results(4);
        // The fields are, in order: meter index, outcome, seconds, messages and differences.
        results[0] = {0, MeterOutcome::Ok, 2.414, {}, {}};
        results[1] = {1, MeterOutcome::Different, 3.0, {},
                      {Row("harm_max[9]", "Коэффициенты", "KU(n)пред,% n = 11", "5.00", "6.00"),
                       Row("freq_period", "Частота", "Период усреднения", "10", "20")}};
        results[2] = {2, MeterOutcome::Failed, 0.5, {"Не удалось установить соединение.\nВозможно, что:\n- прибор выключен.", "Чтение прервано."}, {}};
        results[3] = {3, MeterOutcome::NotDone, 0, {}, {}};

        // Seconds are printed with two decimals: 2.414 becomes "2.41".
        QCOMPARE(ResultText(meters[0], results[0]), QStringLiteral("m1: ok 2.41 s\n"));
        QCOMPARE(ResultText(meters[1], results[1]),
                 QStringLiteral("m2: отличается (2 параметра)\n  Уставки / Коэффициенты / KU(n)пред,% n = 11: 5.00 -> 6.00\n"
                                "  Уставки / Частота / Период усреднения: 10 -> 20\n"));
        // In the text line, line breaks become spaces and messages are joined with a space:
        // "Возможно, что:\n- прибор" becomes "Возможно, что: - прибор".
        QCOMPARE(ResultText(meters[2], results[2]),
                 QStringLiteral("m3: ошибка: Не удалось установить соединение. Возможно, что: - прибор выключен. Чтение прервано.\n"));
        // A meter that was not done reads "прервано", with no time shown.
        QCOMPARE(ResultText(meters[3], results[3]), QStringLiteral("m4: прервано\n"));
        // 12.3456 s prints as 12.35. Each outcome gets its own count, and the names of meters not
        // done follow on a line of their own.
        QCOMPARE(SummaryText(meters, results, 12.3456),
                 QStringLiteral("итого: 4 прибора за 12.35 s: ok 1, отличается 1, ошибка 1, не выполнено 1\n"
                                "не выполнены: m4\n"));

        const QJsonDocument json = QJsonDocument::fromJson(ReportJson(FleetCommand::Check, meters, results, 12.3456));
        QVERIFY(json.isObject());
        const QJsonObject run = json.object();
        QCOMPARE(run.value("command").toString(), QStringLiteral("check"));
        QCOMPARE(run.value("not_done").toInt(), 1);
        const QJsonArray list = run.value("meters").toArray();
        QCOMPARE(list.size(), 4);
        QCOMPARE(list[1].toObject().value("result").toString(), QStringLiteral("different"));
        const QJsonObject first = list[1].toObject().value("differences").toArray()[0].toObject();
        QCOMPARE(first.value("field").toString(), QStringLiteral("harm_max[9]"));
        QCOMPARE(first.value("caption").toString(), QStringLiteral("KU(n)пред,% n = 11"));
        QCOMPARE(first.value("b").toString(), QStringLiteral("6.00"));
        QCOMPARE(list[2].toObject().value("result").toString(), QStringLiteral("error"));
        // The JSON message keeps the line breaks that ResultText folds away.
        QVERIFY(list[2].toObject().value("message").toString().startsWith(QStringLiteral("Не удалось установить соединение.\n")));
        // The JSON link is the link text as written in the list.
        QCOMPARE(list[3].toObject().value("link").toString(), QStringLiteral("tcp:127.0.0.1:4"));
    }

    // The noun follows Russian plural rules. 1 and 21 take "параметр", and 3 and 104 take
    // "параметра". 5, 11 and 12 take "параметров", since 11 to 14 are exceptions despite their
    // last digit.
    void agreesTheCountWithItsNoun_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << 1 << "1 параметр";
        QTest::newRow("3") << 3 << "3 параметра";
        QTest::newRow("5") << 5 << "5 параметров";
        QTest::newRow("11") << 11 << "11 параметров";
        QTest::newRow("12") << 12 << "12 параметров";
        QTest::newRow("21") << 21 << "21 параметр";
        QTest::newRow("104") << 104 << "104 параметра";
    }
    void agreesTheCountWithItsNoun()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        FleetMeter meter;
        meter.name = QStringLiteral("m");
        MeterResult result;
        result.outcome = MeterOutcome::Different;
        // Fills in count identical rows, because only their number reaches the heading.
        result.differences.resize(count, Row("f", "Частота", "f", "1", "2"));
        QVERIFY(ResultText(meter, result).startsWith(QStringLiteral("m: отличается (%1)\n").arg(text)));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(FleetListTest)
#include "tst_fleetlist.moc"
