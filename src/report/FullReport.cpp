/*
 * Builds a report of the whole configuration and renders it three ways. FullReport gathers the
 * title block, one section per run of captioned values sharing a page and subpage, and a final
 * section with the rules verdict. FullReportPages lays that content out as fixed-size pages of
 * positioned text boxes and rules, FullReportHtml writes it as one HTML document, and FieldsCsv
 * exports the captioned values with their field names. Layout depends only on the caller's
 * text-width function.
 */
#include "FullReport.h"

#include "common/Cp1251.h"
#include "common/Csv.h"
#include "common/Version.h"
#include "rules/RuleCompiler.h"
#include "rules/RulesMessages.h"

#include <QDir>

#include <algorithm>

namespace {

// Column starts of a table, as parts of the page's width: caption, value, unit.
constexpr int kValueColumn = 58;  // per cent
// With width 1000 the value column starts at 580 and the unit column at 860, leaving 28 per cent
// for values; the HTML styles use the same 58 and 28 per cent.
constexpr int kUnitColumn = 86;

// The text in lines no wider than width: broken between words, a word wider than a line
// between its characters.
QStringList Wrapped(const QString& text, int width, const ReportTextWidth& textWidth)
{
    QStringList lines;
    QString line;
    const auto fits = [&](const QString& candidate) { return textWidth(candidate) <= width; };
    for (const QString& word : text.split(QLatin1Char(' '))) {
        const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (fits(joined)) {
            line = joined;
            continue;
        }
        // A word that does not fit after the current line starts a new line; filling it character
        // by character splits it only when the word alone is wider than width.
        if (!line.isEmpty())
            lines << line;
        line.clear();
        for (const QChar c : word) {
            // The first character of a line is always taken, so a character wider than width still
            // gets a line of its own.
            if (!line.isEmpty() && !fits(line + c)) {
                lines << line;
                line.clear();
            }
            line += c;
        }
    }
    // Empty text yields one empty line, so every cell takes at least one line in the layout.
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}

QString Escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

QStringList RulesVerdict(const ConfigModel& model, const TermDictionary& dictionary)
{
    QByteArray text = model.pulse_rules_text;
    // Blank or whitespace-only rules give a single line and are not compiled.
    if (text.trimmed().isEmpty())
        return {QStringLiteral("Правила не заданы")};
    QByteArray block = EmptyControlCode();
    QStringList messages;
    // On a compile failure only the compiler's messages are returned, with no size line.
    if (!RuleCompiler(dictionary).Compile(text, block, messages))
        return messages;
    qsizetype size = block.size();
    // Trailing 0xFF bytes are not counted as code; e.g. a block whose last 40 bytes are 0xFF
    // reports 40 less than its length.
    while (size > 0 && quint8(block[size - 1]) == 0xFF)
        --size;
    messages << QStringLiteral("Размер кода: %1 байт из %2").arg(size).arg(kControlCodeSize);
    return messages;
}

FullReportContent FullReport(const ConfigModel& model, const QString& filePath, const QDateTime& time,
                             const QStringList& rulesVerdict, const CaptionSources& sources)
{
    FullReportContent content;
    content.title = QStringLiteral("Полный отчёт о настройке измерителя \"Ворант-ПКЭ\"");
    content.source = ReportSource(model, filePath);
    content.printTime = ReportPrintTime(time);
    content.titleBlock = {
        {QStringLiteral("Заводской номер измерителя"), QString::number(model.connection_address), {}},
        {QStringLiteral("Модификация"), cp1251::Decode(model.modification), {}},
        {QStringLiteral("Версия ПО"), cp1251::Decode(model.firmware_version), {}},
        {QStringLiteral("Файл"), filePath.isEmpty() ? QStringLiteral("новая конфигурация")
                                                    : QDir::toNativeSeparators(filePath), {}},
        {QStringLiteral("Отчёт составлен"), content.printTime, {}},
        {QStringLiteral("Программа"), QStringLiteral("Ладограф %1").arg(QLatin1String(kProgramVersion)), {}},
    };
    for (const CaptionedValue& value : CaptionedValues(model, sources)) {
        // Values with the same page and subpage that come one after another share a section; the
        // same heading later in the list opens another section.
        const QString heading = value.subPage.isEmpty() ? value.page : value.page + QStringLiteral(" / ") + value.subPage;
        if (content.sections.isEmpty() || content.sections.last().heading != heading)
            content.sections.append({heading, {}});
        content.sections.last().rows.append({value.caption, value.value, value.unit});
    }
    FullReportSection verdict{QStringLiteral("Проверка правил компилятором"), {}};
    for (const QString& line : rulesVerdict)
        verdict.rows.append({line, {}, {}});
    content.sections.append(verdict);
    return content;
}

QString FullReportFooter(const FullReportContent& content, int page, int pageCount)
{
    return content.source + QStringLiteral("    ") + content.printTime
        + QStringLiteral("    страница %1 из %2").arg(page).arg(pageCount);
}

std::vector<ReportPage> FullReportPages(const FullReportContent& content, int width, int height, int lineHeight,
                                        const ReportTextWidth& textWidth)
{
    // Worked example with lineHeight 20 and height 1000: line is 24, footerTop 968, gap 10, and
    // rules are max(1, 20/20) = 1 high.
    const int line = lineHeight * 6 / 5;
    const int footerTop = height - lineHeight - line / 2;
    const int valueX = width * kValueColumn / 100;
    const int unitX = width * kUnitColumn / 100;
    const int gap = lineHeight / 2;
    std::vector<ReportPage> pages(1);
    int y = 0;
    const auto newPage = [&] {
        pages.emplace_back();
        y = 0;
    };
    // A row in as many lines as its longest cell needs; the lines of one row stay together.
    const auto row = [&](const FullReportRow& r, bool bold) {
        const struct {
            int left;
            int right;
            QStringList lines;
        } cells[] = {{0, valueX - gap, Wrapped(r.caption, valueX - gap, textWidth)},
                     {valueX, unitX - gap, Wrapped(r.value, unitX - gap - valueX, textWidth)},
                     {unitX, width, Wrapped(r.unit, width - unitX, textWidth)}};
        ReportPage& page = pages.back();
        qsizetype height = 1;
        for (const auto& cell : cells) {
            for (qsizetype i = 0; i < cell.lines.size(); ++i)
                page.texts.push_back({{cell.left, y + int(i) * line, cell.right, y + int(i + 1) * line}, cell.lines[i], false, bold});
            height = std::max(height, cell.lines.size());
        }
        // The row advances by the tallest cell's line count: a three-line caption beside
        // single-line cells moves y by three lines.
        y += int(height) * line;
    };
    const auto rowHeight = [&](const FullReportRow& r) {
        // Measures a row with the same wrapping as row, so the page-break test matches what row
        // will draw.
        return line * int(std::max({Wrapped(r.caption, valueX - gap, textWidth).size(),
                                    Wrapped(r.value, unitX - gap - valueX, textWidth).size(),
                                    Wrapped(r.unit, width - unitX, textWidth).size()}));
    };
    // A table's heading, its column names and a rule under them.
    const auto heading = [&](const QString& text) {
        ReportPage& page = pages.back();
        page.texts.push_back({{0, y, width, y + line}, text, false, true});
        y += line;
        row({QStringLiteral("Параметр"), QStringLiteral("Значение"), QStringLiteral("Единица")}, true);
        page.rules.push_back({0, y, width, y + std::max(1, lineHeight / 20)});
        y += gap / 2;
    };

    // The title takes two lines at the top of the first page; the title block follows, each
    // caption with a colon and its value spanning to the right edge.
    pages.back().texts.push_back({{0, y, width, y + 2 * line}, content.title, true, true});
    y += 2 * line;
    for (const FullReportRow& r : content.titleBlock) {
        pages.back().texts.push_back({{0, y, valueX - gap, y + line}, r.caption + QLatin1Char(':'), false, false});
        pages.back().texts.push_back({{valueX, y, width, y + line}, r.value, false, false});
        y += line;
    }
    for (const FullReportSection& section : content.sections) {
        // A blank line separates sections; the test then reserves four lines, enough for the
        // heading, the column names and a one-line row when each takes one line.
        y += line;
        // A heading and at least one row together, or both on the next page.
        if (y + 4 * line > footerTop)
            newPage();
        heading(section.heading);
        for (const FullReportRow& r : section.rows) {
            // A row that would cross footerTop moves to a new page, which repeats the heading with
            // "(продолжение)" and the column names.
            if (y + rowHeight(r) > footerTop) {
                newPage();
                heading(section.heading + QStringLiteral(" (продолжение)"));
            }
            row(r, false);
        }
    }
    // Footers are added after layout, since the page count is only known then; each page gets a
    // rule two units above footerTop and its numbered footer below it.
    const int count = int(pages.size());
    for (int i = 0; i < count; ++i) {
        pages[i].rules.push_back({0, footerTop - 2, width, footerTop - 2 + std::max(1, lineHeight / 20)});
        pages[i].texts.push_back({{0, footerTop + line / 4, width, height}, FullReportFooter(content, i + 1, count), false, false});
    }
    return pages;
}

QByteArray FullReportHtml(const FullReportContent& content)
{
    QString html;
    // Column widths 58% and 28% match kValueColumn and the distance to kUnitColumn; thead repeats
    // and rows avoid breaks when printed, as the paged layout keeps rows whole.
    html += QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n<style>\n"
        "body { font-family: sans-serif; font-size: 10pt; margin: 1.5em; }\n"
        "h1 { font-size: 14pt; text-align: center; }\n"
        "h2 { font-size: 11pt; margin: 1.2em 0 0.3em; break-after: avoid; page-break-after: avoid; }\n"
        "table { border-collapse: collapse; width: 100%; }\n"
        "th, td { text-align: left; padding: 1px 6px; vertical-align: top; border-bottom: 1px solid #ccc; }\n"
        "th { border-bottom: 1px solid #000; }\n"
        "td:nth-child(1) { width: 58%; } td:nth-child(2) { width: 28%; }\n"
        "table.title td { border: none; }\n"
        "tr { break-inside: avoid; page-break-inside: avoid; }\n"
        "thead { display: table-header-group; }\n"
        "footer { margin-top: 2em; font-size: 9pt; border-top: 1px solid #000; }\n"
        "@page { size: A4; margin: 12mm; }\n"
        "</style>\n</head>\n<body>\n<h1>%1</h1>\n<table class=\"title\">\n")
                .arg(Escaped(content.title));
    // Every caption, value and heading passes through Escaped, so markup characters in
    // configuration text show as text.
    for (const FullReportRow& r : content.titleBlock)
        html += QStringLiteral("<tr><td>%1:</td><td>%2</td></tr>\n").arg(Escaped(r.caption), Escaped(r.value));
    html += QStringLiteral("</table>\n");
    for (const FullReportSection& section : content.sections) {
        html += QStringLiteral("<h2>%1</h2>\n<table>\n<thead><tr><th>Параметр</th><th>Значение</th><th>Единица</th></tr></thead>\n<tbody>\n")
                    .arg(Escaped(section.heading));
        for (const FullReportRow& r : section.rows)
            html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>\n")
                        .arg(Escaped(r.caption), Escaped(r.value), Escaped(r.unit));
        html += QStringLiteral("</tbody>\n</table>\n");
    }
    // The HTML footer has the source and print time but no page numbers.
    html += QStringLiteral("<footer>%1    %2</footer>\n</body>\n</html>\n").arg(Escaped(content.source), Escaped(content.printTime));
    return html.toUtf8();
}

QByteArray FieldsCsv(const ConfigModel& model, const CaptionSources& sources)
{
    QList<QStringList> rows{{QStringLiteral("Страница"), QStringLiteral("Подстраница"), QStringLiteral("Параметр"),
                             QStringLiteral("Значение"), QStringLiteral("Единица"), QStringLiteral("Поле")}};
    // One row per captioned value, in the order the report uses, with the field's name decoded
    // from UTF-8 in the last column.
    for (const CaptionedValue& value : CaptionedValues(model, sources))
        rows.append({value.page, value.subPage, value.caption, value.value, value.unit, QString::fromUtf8(value.field)});
    return CsvDocument(rows);
}
