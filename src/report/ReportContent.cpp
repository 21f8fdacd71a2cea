/*
 * Builds the five fixed pages of the printed configuration report as lists of positioned texts and
 * horizontal rules, in absolute device units. ReportPageContent starts every page with the footer
 * and a rule above it, then picks the body by page number: the title page, the voltage page, or a
 * single heading for pages 3 to 5. The footer joins ReportSource, a print time the caller formats
 * with ReportPrintTime, and the page number. Rows step down the page with Moved. The voltage
 * page's ratio list is passed in, or the short overload takes TransformerRatioEntries.
 */
#include "ReportContent.h"

#include "common/CFormat.h"
#include "common/Cp1251.h"
#include "model/ConfigModel.h"
#include "setpoints/TransformerRatios.h"

#include <QDir>

namespace {

// Maker line of the title page.
const QString kMakerLine = QStringLiteral("VX, 2012");

// Shifts a rectangle down by dy and keeps its height; r is a copy, so the caller's rectangle is
// unchanged. For example, {0, 200, w, 310} moved by 150 gives {0, 350, w, 460}.
ReportRect Moved(ReportRect r, int dy)
{
    r.top += dy;
    r.bottom += dy;
    return r;
}

// The ratio the voltage page shows for ratio_index, or nothing for an index beyond its list.
QString RatioText(const ConfigModel& model, const QStringList& entries)
{
    // A negative index, or one at or past the list's end, gives an empty string, and the caller
    // then draws no value. An entry that is not a number converts to 0 and shows as "0.00".
    if (model.ratio_index < 0 || model.ratio_index >= entries.size())
        return QString();
    return FormatC("%.2f", entries[model.ratio_index].toDouble());
}

void TitlePage(const ConfigModel& model, int width, ReportPage& page)
{
    // The three title lines are centred across the full width, each 110 units high, with tops at
    // 200, 350 and 500.
    ReportRect r{0, 200, width, 310};
    page.texts.push_back({r, QStringLiteral("Отчёт о настройке измерителя \"Ворант-ПКЭ\""), true});
    r = Moved(r, 150);
    page.texts.push_back({r, QStringLiteral("\"Ладограф\" Версия 4.0"), true});
    r = Moved(r, 150);
    page.texts.push_back({r, kMakerLine, true});
    page.rules.push_back({100, 800, width, 801});

    // Rows are 120 units apart at fixed tops. Labels start at x 100 and values at x 1100.
    const struct {
        int top;
        QString label;
        QString value;
    } rows[] = {
        {900, QStringLiteral("Заводской номер измерителя:"),
         model.connection_address != 0 ? QString::number(model.connection_address) : QString()},
        {1020, QStringLiteral("Модификация:"), cp1251::Decode(model.modification)},
        {1140, QStringLiteral("Версия ПО:"), cp1251::Decode(model.firmware_version)},
    };
    for (const auto& row : rows) {
        page.texts.push_back({{100, row.top, width, row.top + 110}, row.label, false});
        // An empty value (connection address 0, or an empty decoded string) draws nothing in the
        // value column; the label is still drawn.
        if (!row.value.isEmpty())
            page.texts.push_back({{1100, row.top, width, row.top + 110}, row.value, false});
    }
    page.rules.push_back({100, 1440, width, 1441});
}

void VoltagePage(const ConfigModel& model, int width, const QStringList& ratioEntries, ReportPage& page)
{
    // Every value on this page starts at x 2600, except the second feeder heading at 3600.
    constexpr int kValueX = 2600;
    ReportRect r{100, 100, width, 210};
    const auto value = [&](const ReportRect& row, int x, const QString& text) {
        page.texts.push_back({{x, row.top, width, row.bottom}, text, false});
    };
    page.texts.push_back({r, QStringLiteral("1. Напряжение"), false});
    // The two feeder headings share the section heading's row and appear only when
    // firmware_version begins with '2'.
    if (model.firmware_version.startsWith('2')) {
        value(r, kValueX, QStringLiteral("Фидер 1"));
        value(r, 3600, QStringLiteral("Фидер 2"));
    }
    // A 200-unit step separates the heading from the first row; the rows after it step by 120.
    r = Moved(r, 200);
    page.texts.push_back({r, QStringLiteral("Коэффициент трансформации:"), false});
    // The ratio appears only when input_type is 1 and ratio_index falls inside the list.
    if (model.input_type == 1) {
        const QString ratio = RatioText(model, ratioEntries);
        if (!ratio.isEmpty())
            value(r, kValueX, ratio);
    }
    r = Moved(r, 120);
    page.texts.push_back({r, QStringLiteral("Номинальное фазное напряжение:"), false});
    // Three decimals, for example 57.735.
    value(r, kValueX, FormatC("%0.3f", model.u_nom_phase));
    r = Moved(r, 120);
    page.texts.push_back({r, QStringLiteral("Номинальное междуфазное напряжение:"), false});
    value(r, kValueX, FormatC("%0.3f", model.u_nom_line));
    r = Moved(r, 120);
    page.texts.push_back({r, QStringLiteral("Схема включения:"), false});
}

} // namespace

QString ReportJobName(const QString& documentTitle)
{
    return QStringLiteral("Ладограф — ") + documentTitle;
}

QString ReportPrintTime(const QDateTime& time)
{
    // Zero-padded hours, minutes and seconds, then day/month/four-digit year.
    return time.toString(QStringLiteral("HH:mm:ss dd/MM/yyyy"));
}

QString ReportSource(const ConfigModel& model, const QString& filePath)
{
    // With no file the meter's connection_address stands in, and 0 prints as "Прибор № 0". A path
    // is shown with the platform's separators.
    return filePath.isEmpty() ? QStringLiteral("Прибор № %1").arg(model.connection_address)
                              : QStringLiteral("Файл: ") + QDir::toNativeSeparators(filePath);
}

QString ReportFooter(const ConfigModel& model, const QString& filePath, const QString& printTime, int page)
{
    // The page count is always kReportPageCount, even when only some pages are printed.
    return ReportSource(model, filePath) + QStringLiteral("    ") + printTime
        + QStringLiteral("    страница %1 из %2").arg(page).arg(kReportPageCount);
}

ReportPage ReportPageContent(const ConfigModel& model, const QString& filePath, const QString& printTime, int page,
                             int width, int height)
{
    return ReportPageContent(model, filePath, printTime, page, width, height, TransformerRatioEntries());
}

ReportPage ReportPageContent(const ConfigModel& model, const QString& filePath, const QString& printTime, int page,
                             int width, int height, const QStringList& ratioEntries)
{
    ReportPage content;
    // The footer takes the bottom 100 units. The rule is a 1-unit-high rectangle just above it;
    // with height 6600 the footer spans 6500 to 6600 and the rule 6495 to 6496.
    content.texts.push_back({{0, height - 100, width, height}, ReportFooter(model, filePath, printTime, page), false});
    content.rules.push_back({0, height - 105, width, height - 104});
    const ReportRect heading{100, 100, width, 210};
    // Any page number outside 1 to 5 falls to default and gets only the footer and its rule.
    switch (page) {
    case 1:
        TitlePage(model, width, content);
        break;
    case 2:
        VoltagePage(model, width, ratioEntries, content);
        break;
    case 3:
        content.texts.push_back({heading, QStringLiteral("6. Коэффициенты гармонической составляющей"), false});
        break;
    case 4:
        content.texts.push_back({heading, QStringLiteral("6.2 Предельно допустимые значения коэффициентов"), false});
        break;
    case 5:
        content.texts.push_back({heading, QStringLiteral("7. Частота"), false});
        break;
    default:
        break;
    }
    return content;
}
