#include "ReportPrinting.h"

#include "document/ConfigDoc.h"
#include "report/ReportContent.h"
#include "report/ReportPainter.h"

#include <QDateTime>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

CReportPrinting::CReportPrinting(CConfigDoc& document, std::function<StoreResult()> collectPages, UserPrompt& prompt,
                                 QWidget* window)
    : m_document(document)
    , m_collectPages(std::move(collectPages))
    , m_prompt(prompt)
    , m_window(window)
{
}

CReportPrinting::~CReportPrinting() = default;

QPrinter& CReportPrinting::Printer()
{
    if (!m_printer) {
        // The report is laid out in the dots of a 600 dpi page, on paper as in the preview.
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setResolution(600);
    }
    m_printer->setDocName(ReportJobName(m_document.Title()));
    return *m_printer;
}

void CReportPrinting::Prepare()
{
    m_printTime = ReportPrintTime(QDateTime::currentDateTime());
    m_collectPages();
}

ReportPage CReportPrinting::PageContent(int page, int width, int height) const
{
    return ReportPageContent(m_document.Model(), m_document.PathName(), m_printTime, page, width, height,
                             m_document.State().RatioEntries());
}

void CReportPrinting::Paint(QPagedPaintDevice& device, int first, int last) const
{
    PaintReport(device, m_document.Model(), m_document.PathName(), m_printTime, first, last,
                m_document.State().RatioEntries());
}

void CReportPrinting::Print()
{
    QPrinter& printer = Printer();
    QPrintDialog dialog(&printer, m_window);
    dialog.setMinMax(1, kReportPageCount);
    if (dialog.exec() != QDialog::Accepted)
        return;
    Prepare();
    int first = 1;
    int last = kReportPageCount;
    if (printer.printRange() == QPrinter::PageRange) {
        first = printer.fromPage();
        last = printer.toPage();
    }
    Paint(printer, first, last);
}

void CReportPrinting::Preview()
{
    Prepare();
    QPrintPreviewDialog dialog(&Printer(), m_window);
    dialog.setObjectName(QStringLiteral("reportPreview"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [this](QPrinter* printer) { Paint(*printer, 1, kReportPageCount); });
    dialog.exec();
}

void CReportPrinting::SetUpPrinter()
{
    QPageSetupDialog dialog(&Printer(), m_window);
    dialog.exec();
}
