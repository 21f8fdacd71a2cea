#pragma once
// The configuration report on paper: "Печать..." through the print dialog (pages 1..5),
// "Предварительный просмотр" in the preview window, and "Настройка принтера..." for the
// printer both use. Print and preview first store every page into the model, so the report
// shows what the pages show (a value a page refused without a word is told first).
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

class CReportPrinting {
public:
    CReportPrinting(CConfigDoc& document, std::function<StoreResult()> collectPages, UserPrompt& prompt,
                    QWidget* window);
    ~CReportPrinting();

    void Print();
    void Preview();
    void SetUpPrinter();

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
};
