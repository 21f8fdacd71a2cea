#pragma once
// The full configuration report: everything a configuration sets, in tab order, for a
// commissioning record. A title block (the meter, the file, when and by what the report was
// made), then one table per page and sub-page with every value's caption, the value as the
// page shows it and its unit (the field captions, so the report reads like the pages), the
// pulse rules followed by what the rule compiler says of them. The same content lays out on
// paged devices (tables that run over a page repeat their heading, every page has a footer
// "страница N из M"), as one HTML file, and as a CSV table of the fields.
#include "ReportContent.h"
#include "captions/FieldCaptions.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TermDictionary;

struct FullReportRow {
    QString caption;
    QString value;
    QString unit;
};

// One page or sub-page ("Уставки / Напряжение"), or the compiler's verdict.
struct FullReportSection {
    QString heading;
    QList<FullReportRow> rows;
};

struct FullReportContent {
    QString title;
    QList<FullReportRow> titleBlock;  // label and value
    QList<FullReportSection> sections;
    QString source;     // the footer's "Файл: <path>" or "Прибор № <n>"
    QString printTime;  // as the footer shows it
};

// What the compiler makes of the configuration's rules: "Код управления успешно создан",
// then the code's size, or the compiler's lines ending in its error. No rules: one line
// that says so.
QStringList RulesVerdict(const ConfigModel& model, const TermDictionary& dictionary);

// filePath empty: a configuration without a file ("новая конфигурация").
FullReportContent FullReport(const ConfigModel& model, const QString& filePath, const QDateTime& time,
                             const QStringList& rulesVerdict, const CaptionSources& sources = {});

// "<source>    <time>    страница N из M".
QString FullReportFooter(const FullReportContent& content, int page, int pageCount);

// How wide a text is drawn, in device units.
using ReportTextWidth = std::function<int(const QString&)>;

// The content on pages of width x height device units whose text lines are lineHeight high;
// a cell's text wider than its column goes on in further lines.
std::vector<ReportPage> FullReportPages(const FullReportContent& content, int width, int height, int lineHeight,
                                        const ReportTextWidth& textWidth);

// One self-contained UTF-8 HTML document (styles inline, no external files) that prints
// with its table headings repeated.
QByteArray FullReportHtml(const FullReportContent& content);

// Страница;Подстраница;Параметр;Значение;Единица;Поле, one row per captioned value, as
// Csv.h writes files.
QByteArray FieldsCsv(const ConfigModel& model, const CaptionSources& sources = {});
