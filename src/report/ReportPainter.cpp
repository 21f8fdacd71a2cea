#include "ReportPainter.h"

#include "FullReport.h"
#include "ReportContent.h"
#include "common/CellFont.h"
#include "setpoints/TransformerRatios.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace {

QRect ToRect(const ReportRect& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// The device's own font family, its lines no higher than the title page's 110-unit rows and
// small enough that the widest label of that page ends before its value column (1100), at
// any resolution the device has.
QFont ReportFont(QPaintDevice& device)
{
    QFont font;
    for (int line = 110; line > 20; line -= 2) {
        font = CellHeightFont(QFont(), line, &device);
        if (QFontMetrics(font, &device).horizontalAdvance(QStringLiteral("Заводской номер измерителя:")) < 980)
            break;
    }
    return font;
}

} // namespace

void PaintReportPage(QPainter& painter, const ReportPage& page)
{
    painter.save();
    painter.setPen(Qt::black);
    for (const ReportRect& rule : page.rules)
        painter.fillRect(ToRect(rule), Qt::black);
    const QFont font = painter.font();
    QFont bold = font;
    bold.setBold(true);
    for (const ReportText& text : page.texts) {
        const QRect rect = ToRect(text.rect);
        painter.setFont(text.bold ? bold : font);
        painter.setClipRect(rect);
        painter.drawText(rect, (text.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop | Qt::TextSingleLine,
                         text.text);
    }
    painter.restore();
}

bool PaintReport(QPagedPaintDevice& device, const ConfigModel& model, const QString& filePath,
                 const QString& printTime, int first, int last, const QStringList& ratioEntries)
{
    const QStringList& entries = ratioEntries.isEmpty() ? TransformerRatioEntries() : ratioEntries;
    first = std::max(first, 1);
    last = std::min(last, kReportPageCount);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setFont(ReportFont(device));
    for (int page = first; page <= last; ++page) {
        if (page > first && !device.newPage())
            return false;
        PaintReportPage(painter, ReportPageContent(model, filePath, printTime, page, device.width(), device.height(),
                                                   entries));
    }
    return painter.end();
}

namespace {

// A document of 600 dpi A4 pages, in memory, that paint draws on; empty when paint fails.
template <typename Paint>
QByteArray A4Pdf(const QString& filePath, Paint paint)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(600);
        // A printer's usual unprintable edge, so the PDF looks like the paper.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter));
        writer.setCreator(QStringLiteral("Ладограф"));
        if (!filePath.isEmpty())
            writer.setTitle(ReportJobName(QFileInfo(filePath).fileName()));
        if (!paint(writer))
            return QByteArray();
    }
    return pdf;
}

} // namespace

QByteArray ReportPdf(const ConfigModel& model, const QString& filePath, const QString& printTime)
{
    return A4Pdf(filePath, [&](QPdfWriter& writer) { return PaintReport(writer, model, filePath, printTime); });
}

bool PaintFullReport(QPagedPaintDevice& device, const FullReportContent& content)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Text of about 9 points, whatever the device's resolution; the tables keep a margin
    // inside the printable area.
    const int lineHeight = std::max(8, device.logicalDpiY() * 9 / 72 * 5 / 4);
    painter.setFont(CellHeightFont(QFont(), lineHeight, &device));
    const int margin = device.logicalDpiX() / 4;
    painter.translate(margin, margin);
    // Measured in bold, which is the wider.
    QFont bold = painter.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold, &device);
    const std::vector<ReportPage> pages =
        FullReportPages(content, device.width() - 2 * margin, device.height() - 2 * margin, lineHeight,
                        [&](const QString& text) { return metrics.horizontalAdvance(text); });
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0 && !device.newPage())
            return false;
        PaintReportPage(painter, pages[i]);
    }
    return painter.end();
}

QByteArray FullReportPdf(const FullReportContent& content, const QString& filePath)
{
    return A4Pdf(filePath, [&](QPdfWriter& writer) { return PaintFullReport(writer, content); });
}
