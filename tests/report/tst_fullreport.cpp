// The full report of a configuration with every section filled: its content section by
// section, its pages (headings repeated, footers numbered), and what the command line writes
// of it as PDF, HTML and CSV.
#include "LimitSlots.h"
#include "MeterProcess.h"
#include "TestFiles.h"
#include "captions/FieldCaptions.h"
#include "common/Cp1251.h"
#include "common/UserPrompt.h"
#include "model/ConfigFile.h"
#include "model/ConfigModel.h"
#include "report/FullReport.h"
#include "rules/TermDictionary.h"
#include "selection/ParameterCatalogue.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Rule text stored in CP1251 like a real configuration; both rules are expected to compile.
const QByteArray kRules = cp1251::Encode(QStringLiteral("Если UA > 253 то ВЫХ1 = 1, иначе ВЫХ1 = 0.\nЕсли ВХ1 = 1 то ИМП2."));
// The second rule names ИМП7, which rulesVerdict expects the compiler to refuse, with the error
// naming ИМП7.
const QByteArray kWrongRules = cp1251::Encode(QStringLiteral("Если UA > 253 то ВЫХ1 = 1.\nЕсли ВХ1 = 1 то ИМП7."));
// A group name a CSV field must quote.
const QString kQuotedName = QStringLiteral("Щит \"А\"; ввод");

// Six full groups, all 50 limits, rules.
ConfigModel Filled()
{
    ConfigModel m = NewConfigModel();
    // content_data expects this value under the meter's serial number caption in the title block.
    m.connection_address = 4321;
    const QList<ParameterId> leaves = ParameterTreeLeaves();
    for (int n = 0; n < kGroupCount; ++n) {
        ParameterGroupRecord& group = m.groups[std::size_t(n)];
        // Group 1 gets the name with quotes and a semicolon; the others get a numbered name.
        group.SetNameText(n == 0 ? cp1251::Encode(kQuotedName) : cp1251::Encode(QStringLiteral("Группа учёта %1").arg(n + 1)));
        group.count = ParameterGroupRecord::kMaxParameters;
        for (int i = 0; i < ParameterGroupRecord::kMaxParameters; ++i)
            group.parameters[std::size_t(i)] = leaves[(n * 7 + i) % leaves.size()];
    }
    QList<ParameterId> limited;
    for (const ParameterId& id : leaves) {
        // Only codes below 0xFF fit the quint8 that PutSlot takes, and no more than kLimitSlots
        // are taken.
        if (id.code < 0xFF && limited.size() < kLimitSlots)
            limited << id;
    }
    for (int slot = 0; slot < limited.size(); ++slot)
        PutSlot(m.deviation_limits.data(), slot, quint8(limited[slot].code), limited[slot].phase, 10.5f + slot, -1.25f - slot);
    // Sets every archive bit, so each archive tick is shown marked.
    m.archive_mask.fill(0xFF);
    m.pulse_rules_text = kRules;
    return m;
}

TermDictionary Dictionary()
{
    TermDictionary dictionary;
    // Loading the term dictionary goes through a prompt that never asks the user anything.
    SilentPrompt quiet;
    dictionary.Load(TermDictionary::DefaultPath(), quiet);
    return dictionary;
}

bool HasRow(const FullReportContent& content, const QString& heading, const QString& caption, const QString& value)
{
    for (const FullReportSection& section : content.sections) {
        if (!section.heading.startsWith(heading))
            continue;
        for (const FullReportRow& row : section.rows) {
            if (row.caption.contains(caption) && row.value.contains(value))
                return true;
        }
    }
    return false;
}

// RFC 4180 with ";" between fields, as a spreadsheet reads the file.
QList<QStringList> ParseCsv(const QByteArray& bytes)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    const QString text = QString::fromUtf8(bytes);
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u';') {
            row << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            row << field;
            rows << row;
            row.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    return rows;
}

int Cli(const QStringList& args, QString* err = nullptr)
{
    QString out;
    QString error;
    const int code = RunProgram(QStringLiteral(LADOGRAF_CLI), args, &out, &error);
    if (err)
        *err = error;
    return code;
}

} // namespace

class TestFullReport : public QObject {
    Q_OBJECT

private slots:
    void content_data();
    void content();
    void rulesVerdict();
    void pages();
    void cliPdfAndHtml();
    void cliCsv();
    void cliRefusals();
};

void TestFullReport::content_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("value");
    QTest::newRow("serial number") << QString() << QStringLiteral("Заводской номер измерителя") << QStringLiteral("4321");
    QTest::newRow("new configuration") << QString() << QStringLiteral("Файл") << QStringLiteral("новая конфигурация");
    QTest::newRow("program") << QString() << QStringLiteral("Программа") << QStringLiteral("Ладограф ");
    QTest::newRow("group name") << QStringLiteral("Группы") << QStringLiteral("Группа 1: название") << kQuotedName;
    QTest::newRow("group parameter") << QStringLiteral("Группы") << QStringLiteral("Группа 6 «Группа учёта 6»: ")
                                     << QStringLiteral("№ 50");
    QTest::newRow("archive tick") << QString() << QStringLiteral("Фаза A") << kCaptionMarked;
    QTest::newRow("limit upper") << QString() << QStringLiteral(": верхний предел") << QStringLiteral("59.50");
    QTest::newRow("limit lower") << QString() << QStringLiteral(": нижний предел") << QStringLiteral("-50.25");
    QTest::newRow("limit count") << QString() << QStringLiteral("Выбрано параметров") << QStringLiteral("50");
    QTest::newRow("rules line") << QString() << QStringLiteral("Правила, строка 2") << QStringLiteral("ИМП2");
    QTest::newRow("verdict") << QStringLiteral("Проверка правил") << QStringLiteral("Размер кода: ") << QString();
}

void TestFullReport::content()
{
    QFETCH(QString, heading);
    QFETCH(QString, caption);
    QFETCH(QString, value);
    const ConfigModel model = Filled();
    const FullReportContent content = FullReport(model, QString(), QDateTime(QDate(2026, 3, 1), QTime(9, 5, 7)),
                                                 RulesVerdict(model, Dictionary()));
    bool found = false;
    // The title block is checked only for rows with no heading: the caption must match exactly and
    // the value only at its start.
    for (const FullReportRow& row : content.titleBlock)
        found = found || (heading.isEmpty() && row.caption == caption && row.value.startsWith(value));
    // The failure message names the caption and value that were not found.
    QVERIFY2(found || HasRow(content, heading, caption, value), qPrintable(caption + u' ' + value));
    // Every page's section comes in tab order, the verdict last.
    QCOMPARE(content.sections.last().heading, QStringLiteral("Проверка правил компилятором"));
    // The print time is written as hours:minutes:seconds, then day/month/year with leading zeros.
    QCOMPARE(content.printTime, QStringLiteral("09:05:07 01/03/2026"));
}

void TestFullReport::rulesVerdict()
{
    ConfigModel model = Filled();
    const TermDictionary dictionary = Dictionary();
    const QStringList compiled = RulesVerdict(model, dictionary);
    QCOMPARE(compiled.first(), QStringLiteral("Анализ текста ..."));
    QVERIFY(compiled.contains(QStringLiteral("Код управления успешно создан")));
    // The last line must report a code size of at least one byte.
    QVERIFY(QRegularExpression(QStringLiteral("^Размер кода: [1-9]\\d* байт из \\d+$")).match(compiled.last()).hasMatch());

    model.pulse_rules_text = kWrongRules;
    const QStringList failed = RulesVerdict(model, dictionary);
    QVERIFY(!failed.contains(QStringLiteral("Код управления успешно создан")));
    QVERIFY2(failed.last().startsWith(QStringLiteral("Ошибка")) && failed.last().contains(QStringLiteral("ИМП7")),
             qPrintable(failed.join(u'|')));

    model.pulse_rules_text.clear();
    // With no rule text the verdict is that one line and nothing else.
    QCOMPARE(RulesVerdict(model, dictionary), QStringList{QStringLiteral("Правила не заданы")});
}

void TestFullReport::pages()
{
    const ConfigModel model = Filled();
    const FullReportContent content = FullReport(model, QStringLiteral("/tmp/a.cfg"), QDateTime(QDate(2026, 3, 1), QTime(9, 5, 7)),
                                                 RulesVerdict(model, Dictionary()));
    // Every character 40 units wide: a caption over 57 characters takes two lines.
    const std::vector<ReportPage> pages =
        FullReportPages(content, 4000, 6000, 80, [](const QString& text) { return int(text.size()) * 40; });
    const int count = int(pages.size());
    QVERIFY(count > 5);
    int continued = 0;
    for (int i = 0; i < count; ++i) {
        const std::vector<ReportText>& texts = pages[std::size_t(i)].texts;
        // The footer is the last text on every page, carrying the file path, the print time and
        // "page i of count" numbered from 1.
        QCOMPARE(texts.back().text, QStringLiteral("Файл: /tmp/a.cfg    09:05:07 01/03/2026    страница %1 из %2").arg(i + 1).arg(count));
        for (const ReportText& text : texts)
            QVERIFY2(text.rect.bottom <= 6000 && text.rect.right <= 4000, qPrintable(text.text));
        // A table carried over starts the page with its heading and its column names.
        if (i > 0 && texts.front().text.endsWith(QStringLiteral(" (продолжение)"))) {
            ++continued;
            QCOMPARE(texts[1].text, QStringLiteral("Параметр"));
            QVERIFY(texts.front().bold);
        }
    }
    // The group page's 300 parameter rows do not fit on one page.
    QVERIFY(continued > 0);
    // A long caption goes on in a second line under the first, nothing cut off.
    const ReportPage& first = pages.front();
    const auto wrapped = std::find_if(first.texts.begin(), first.texts.end(), [](const ReportText& t) {
        return t.text.startsWith(QStringLiteral("Очищать список"));
    });
    QVERIFY(wrapped != first.texts.end());
    // The first line of the wrapped caption fits the width of its own rectangle at 40 units a
    // character.
    QVERIFY(wrapped->text.size() * 40 <= wrapped->rect.right - wrapped->rect.left);
    // The continuation line starts where the first ends and at the same left edge.
    QCOMPARE(std::next(wrapped)->rect.top, wrapped->rect.bottom);
    QCOMPARE(std::next(wrapped)->rect.left, wrapped->rect.left);
}

void TestFullReport::cliPdfAndHtml()
{
    QTemporaryDir dir;
    const QString cfg = dir.filePath(QStringLiteral("meter.cfg"));
    QVERIFY(SaveConfigFile(cfg, Filled(), nullptr));
    const QString pdf = dir.filePath(QStringLiteral("full.pdf"));
    const QString html = dir.filePath(QStringLiteral("full.html"));
    QString err;
    QCOMPARE(Cli({QStringLiteral("report"), cfg, QStringLiteral("--full"), QStringLiteral("--pdf"), pdf}, &err), 0);
    QCOMPARE(err, QString());
    QCOMPARE(Cli({QStringLiteral("report"), cfg, QStringLiteral("--full"), QStringLiteral("--html"), html}, &err), 0);

    QString text;
    QCOMPARE(RunProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, &text, &err), 0);
    QString info;
    QCOMPARE(RunProgram(QStringLiteral("pdfinfo"), {pdf}, &info, &err), 0);
    // Reads the page count that pdfinfo reports, so the footers can be checked against the real
    // PDF.
    const int pageCount = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
    QVERIFY(pageCount > 5);
    // One footer per page, and the last reads "page N of N".
    QCOMPARE(text.count(QStringLiteral("страница ")), pageCount);
    QVERIFY(text.contains(QStringLiteral("страница %1 из %1").arg(pageCount)));
    QVERIFY(info.contains(QStringLiteral("A4")));

    const QString page = QString::fromUtf8(FileBytes(html));
    QVERIFY(page.startsWith(QStringLiteral("<!DOCTYPE html>")));
    QVERIFY(page.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    // The HTML page must not load or link anything from outside itself.
    QVERIFY(!page.contains(QStringLiteral("src=")) && !page.contains(QStringLiteral("href=")));
    // A sample from every page, in both.
    const QStringList samples = {
        QStringLiteral("Заводской номер измерителя"), QStringLiteral("4321"), QStringLiteral("meter.cfg"),
        QStringLiteral("Группа учёта 6"), QStringLiteral("верхний предел"), QStringLiteral("-50.25"),
        QStringLiteral("Правила, строка 2"), QStringLiteral("Код управления успешно создан"),
    };
    for (const QString& sample : samples) {
        QVERIFY2(text.contains(sample), qPrintable(sample));
        // Samples are escaped before the search, since the HTML writes quotes and other special
        // characters as entities.
        QVERIFY2(page.contains(sample.toHtmlEscaped()), qPrintable(sample));
    }
    const QList<CaptionedValue> values = CaptionedValues(Filled());
    for (const CaptionedValue& value : values) {
        QVERIFY2(page.contains(value.caption.toHtmlEscaped()), qPrintable(value.caption));
        // In the PDF text only the captions on the same page as the first value are checked; the
        // HTML is checked for all of them.
        if (value.page != values.first().page)
            continue;
        QVERIFY2(text.contains(value.caption), qPrintable(value.caption));
    }
    QVERIFY(page.contains(QStringLiteral("Щит &quot;А&quot;; ввод")));
}

void TestFullReport::cliCsv()
{
    QTemporaryDir dir;
    const QString cfg = dir.filePath(QStringLiteral("meter.cfg"));
    const ConfigModel model = Filled();
    QVERIFY(SaveConfigFile(cfg, model, nullptr));
    const QString csv = dir.filePath(QStringLiteral("fields.csv"));
    QCOMPARE(Cli({QStringLiteral("export"), cfg, QStringLiteral("--csv"), csv}), 0);
    const QByteArray bytes = FileBytes(csv);
    // The file starts with a UTF-8 byte order mark and a header row of six columns ended by CRLF.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF" "Страница;Подстраница;Параметр;Значение;Единица;Поле\r\n"));
    QVERIFY(bytes.endsWith("\r\n"));
    // Every line feed belongs to a CRLF, so no row ends with a bare LF.
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    // The group name is quoted because it holds a semicolon, and its quotes are doubled.
    QVERIFY(bytes.contains(";\"Щит \"\"А\"\"; ввод\";"));

    // The three bytes of the byte order mark are cut off before parsing.
    const QList<QStringList> rows = ParseCsv(bytes.mid(3));
    const QList<CaptionedValue> values = CaptionedValues(model);
    QCOMPARE(rows.size(), values.size() + 1);
    for (qsizetype i = 0; i < values.size(); ++i) {
        const CaptionedValue& v = values[i];
        // Each data row holds the six fields of its captioned value, in the order the header names
        // them.
        QCOMPARE(rows[i + 1], (QStringList{v.page, v.subPage, v.caption, v.value, v.unit, QString::fromUtf8(v.field)}));
    }
}

void TestFullReport::cliRefusals()
{
    QTemporaryDir dir;
    const QString cfg = dir.filePath(QStringLiteral("meter.cfg"));
    QVERIFY(SaveConfigFile(cfg, Filled(), nullptr));
    const QByteArray before = FileBytes(cfg);
    // Writing the output over the input configuration is refused with exit code 2, for both export
    // and report, and the file stays byte for byte the same.
    QCOMPARE(Cli({QStringLiteral("export"), cfg, QStringLiteral("--csv"), cfg}), 2);
    QCOMPARE(Cli({QStringLiteral("report"), cfg, QStringLiteral("--full"), QStringLiteral("--html"), cfg}), 2);
    QCOMPARE(FileBytes(cfg), before);
    // HTML is only the full report's; --pdf and --html together are one too many.
    QCOMPARE(Cli({QStringLiteral("report"), cfg, QStringLiteral("--html"), dir.filePath(QStringLiteral("a.html"))}), 2);
    QCOMPARE(Cli({QStringLiteral("report"), cfg, QStringLiteral("--full"), QStringLiteral("--pdf"), dir.filePath(QStringLiteral("a.pdf")),
                  QStringLiteral("--html"), dir.filePath(QStringLiteral("a.html"))}),
             2);
    // A new configuration exports too.
    QCOMPARE(Cli({QStringLiteral("export"), QStringLiteral("new"), QStringLiteral("--csv"), dir.filePath(QStringLiteral("new.csv"))}), 0);
}

QTEST_MAIN(TestFullReport)
#include "tst_fullreport.moc"
