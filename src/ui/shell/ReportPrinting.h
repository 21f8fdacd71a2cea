#pragma once
// The configuration report on paper: "Печать..." through the print dialog (pages 1..5),
// "Предварительный просмотр" in the preview window, and "Настройка принтера..." for the
// printer both use. Print and preview first store every page into the model, so the report
// shows what the pages show (a value a page refused without a word is told first).
// "Полный отчёт..." previews the full report of the configuration, to print or to save as a
// PDF.
#include "common/ModelExchange.h"

#include <QString>

#include <functional>
#include <memory>

class CConfigDoc;
class QPagedPaintDevice;
class QPrinter;
class QWidget;
class UserPrompt;
struct ReportPage;
struct FullReportContent;

class CReportPrinting {
public:
    CReportPrinting(CConfigDoc& document, std::function<StoreResult()> collectPages, UserPrompt& prompt,
                    QWidget* window);
    ~CReportPrinting();

    void Print();
    void Preview();
    void SetUpPrinter();
    void FullReportPreview();

    // The full report of the document as it stands (the pages stored first): its model and
    // file, the rule compiler's verdict with the installed dictionary, the ratio list.
    FullReportContent FullContent();
    // Writes the full report's PDF to path; false (the user told why) when it cannot.
    bool SaveFullReportPdf(const FullReportContent& content, const QString& path);
    // Where "Сохранить в PDF..." saves: the file dialog unless a test sets an asker; an empty
    // answer saves nothing.
    void SetPdfAsker(std::function<QString(const QString&)> ask) { m_askPdf = std::move(ask); }

    // The printer the report prints on, made on first use: finding the default printer can
    // take a while.
    QPrinter& Printer();
    // The print time of the last print or preview ("14:05:09 31/12/2012").
    const QString& PrintTime() const { return m_printTime; }
    // One page as print and preview draw it: the document's model and file, the last print
    // time and the document's ratio list (a ratio typed in this run prints too).
    ReportPage PageContent(int page, int width, int height) const;

private:
    // Stamps the print time and stores the pages.
    void Prepare();
    void Paint(QPagedPaintDevice& device, int first, int last) const;

    CConfigDoc& m_document;
    std::function<StoreResult()> m_collectPages;
    UserPrompt& m_prompt;
    QWidget* m_window;
    std::unique_ptr<QPrinter> m_printer;
    QString m_printTime;
    std::function<QString(const QString&)> m_askPdf;
};
