/*
 * Drives the configuration report through the print, preview and page-setup dialogs, and builds
 * the full report for its own preview and PDF save. Print and preview call Prepare first, which
 * stamps the print time and stores the pages. They then draw through Paint with the document's
 * model, path, that time and its ratio list. One printer is made on first use and shared by every
 * dialog, so page-setup choices carry over.
 */
#include "ReportPrinting.h"

#include "common/SaveFile.h"
#include "common/UserPrompt.h"
#include "document/ConfigDoc.h"
#include "report/FullReport.h"
#include "report/ReportContent.h"
#include "report/ReportPainter.h"
#include "rules/RulesMessages.h"
#include "rules/TermDictionary.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QToolBar>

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
    // The job name is set again on each call, so a document renamed since the last print prints
    // under its current title.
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
    // The dialog offers only the report's pages. A page range the user picks replaces the default
    // of printing all of them.
    dialog.setMinMax(1, kReportPageCount);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Prepare runs only after the dialog is accepted, so a cancelled print stamps no time and
    // stores no pages.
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
    // The preview is prepared before the dialog opens, so every repaint it asks for draws with the
    // same print time.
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

FullReportContent CReportPrinting::FullContent()
{
    Prepare();
    const ConfigModel& model = m_document.Model();
    // A dictionary that cannot be read leaves the rules unchecked; the report says so.
    const QString dictionaryPath = TermDictionary::DefaultPath();
    // The dictionary loads through a SilentPrompt, not the window's prompt. If it fails to load,
    // the verdict becomes a single not-found line naming the path.
    SilentPrompt quiet;
    TermDictionary dictionary;
    const QStringList verdict = dictionary.Load(dictionaryPath, quiet) ? RulesVerdict(model, dictionary)
                                                                        : QStringList{msg::DictionaryNotFound(dictionaryPath)};
    CaptionSources sources;
    sources.ratioEntries = m_document.State().RatioEntries();
    // The full report stamps its own current time, not the print time that Prepare set.
    return FullReport(model, m_document.PathName(), QDateTime::currentDateTime(), verdict, sources);
}

bool CReportPrinting::SaveFullReportPdf(const FullReportContent& content, const QString& path)
{
    const QByteArray pdf = FullReportPdf(content, m_document.PathName());
    QString reason;
    // An empty PDF also counts as a failure. The reason then stays empty, and trimmed() drops the
    // trailing space from the message.
    if (pdf.isEmpty() || !SaveFileBytes(path, pdf, &reason)) {
        m_prompt.Error(QStringLiteral("Не удалось записать файл %1. %2").arg(path, reason).trimmed());
        return false;
    }
    return true;
}

void CReportPrinting::FullReportPreview()
{
    // The content is built once and captured by reference. That holds because the dialog and its
    // lambdas live only until exec returns within this call.
    const FullReportContent content = FullContent();
    QPrintPreviewDialog dialog(&Printer(), m_window);
    dialog.setObjectName(QStringLiteral("fullReportPreview"));
    dialog.setWindowTitle(QStringLiteral("Полный отчёт"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&content](QPrinter* printer) { PaintFullReport(*printer, content); });
    if (auto* toolbar = dialog.findChild<QToolBar*>()) {
        toolbar->addSeparator();
        QAction* save = toolbar->addAction(QStringLiteral("Сохранить в PDF..."));
        save->setObjectName(QStringLiteral("saveFullReportPdf"));
        QObject::connect(save, &QAction::triggered, &dialog, [this, &content, &dialog] {
            const QFileInfo document(m_document.PathName());
            // An unsaved document has no file name, so the PDF is offered as отчёт.pdf. Otherwise
            // the complete base name is used, so station.v2.cfg proposes station.v2.pdf.
            const QString proposed = document.fileName().isEmpty() ? QStringLiteral("отчёт.pdf")
                                                                  : document.completeBaseName() + QStringLiteral(".pdf");
            const QString path = m_askPdf ? m_askPdf(proposed)
                                          : QFileDialog::getSaveFileName(&dialog, QStringLiteral("Сохранить в PDF"), proposed,
                                                                         QStringLiteral("PDF (*.pdf)"));
            if (!path.isEmpty())
                SaveFullReportPdf(content, path);
        });
    }
    dialog.exec();
}
