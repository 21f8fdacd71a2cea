// The printed configuration report: its page texts, the footer, the PDF of the command line
// and the preview window.
#include "MeterProcess.h"
#include "ScriptedPrompt.h"
#include "WindowFixture.h"
#include "device/PortScan.h"
#include "document/ConfigDoc.h"
#include "model/ConfigFile.h"
#include "model/ConfigModel.h"
#include "report/ReportContent.h"
#include "report/ReportPainter.h"
#include "setpoints/TransformerRatios.h"
#include "ui/shell/ConfigView.h"
#include "ui/shell/MainFrame.h"
#include "ui/shell/ReportPrinting.h"
#include "ui/setpoints/SetpointsPage.h"
#include "ui/setpoints/VoltagePage.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// A fixed print time, passed to the content functions so that footers can be compared exactly;
// printTime shows a QDateTime turned into this form.
const QString kTime = QStringLiteral("14:05:09 31/12/2012");

QStringList Texts(const ReportPage& page)
{
    QStringList out;
    // Keeps the texts in the order the page holds them, which sectionPagesHoldOnlyTheirHeading
    // compares exactly.
    for (const ReportText& t : page.texts)
        out << t.text;
    return out;
}

// The value drawn at a given x on the row whose label is `label`; null when there is none.
QString ValueBeside(const ReportPage& page, const QString& label, int x)
{
    int top = -1;
    // If the label appears more than once, the last one's top is used.
    for (const ReportText& t : page.texts) {
        if (t.text == label)
            top = t.rect.top;
    }
    for (const ReportText& t : page.texts) {
        // A value must share the label's top exactly and start exactly at x; overlapping rects do
        // not count.
        if (t.rect.top == top && t.rect.left == x)
            return t.text;
    }
    return QString();
}

// The exit code and stderr of one ladograf-cli run; stdout is dropped.
struct Run {
    int exitCode = -1;
    QString err;
};

Run Cli(const QStringList& args)
{
    Run run;
    QString out;
    // stdout goes into a local that is thrown away, because the tests only look at the exit code,
    // stderr and the files written.
    run.exitCode = RunProgram(QStringLiteral(LADOGRAF_CLI_PATH), args, &out, &run.err);
    return run;
}

// The text of a PDF as poppler reads it; null when pdftotext is not installed.
QString PdfText(const QString& path)
{
    // A null result makes commandLinePdf skip its text checks instead of failing.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        return QString();
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    // The result of the wait is not checked, so after 30 seconds whatever stdout has arrived is
    // returned.
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The handler that was installed before RecordWarnings; it must be set before RecordWarnings runs,
// because every message is passed on to it.
QtMessageHandler g_previous = nullptr;
QStringList g_warnings;
void RecordWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // The offscreen platform's own remarks are not the report's.
    if (type >= QtWarningMsg && !text.contains(QLatin1String("XDG_RUNTIME_DIR"))
        && !text.contains(QLatin1String("propagateSizeHints")))
        g_warnings << text;
    g_previous(type, context, text);
}

// A serial-port probe that finds nothing, so the window never depends on the ports of the machine
// running the test.
QStringList NoPorts() { return {}; }

// A main window with a new document, its settings in dir and no serial ports.
std::unique_ptr<CMainFrame> NewDocumentWindow(ScriptedPrompt& prompt, const QTemporaryDir& dir)
{
    CMainFrame::Options options;
    options.prompt = &prompt;
    // The settings file lives in the temporary directory, so the window never reads or writes the
    // user's own settings.
    options.settingsPath = dir.filePath(QStringLiteral("Ладограф.ini"));
    auto frame = std::make_unique<CMainFrame>(options);
    frame->View().PortScan().SetProbe(&NoPorts);
    frame->Document().OnNewDocument();
    return frame;
}

} // namespace

class ReportTest : public QObject {
    Q_OBJECT
private slots:
    // A null path means an unsaved configuration, whose footer names the meter address; a path
    // puts "Файл:" and the path in the footer instead; either way the report has 5 pages.
    void footer_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("footer");
        QTest::newRow("unsaved new configuration")
            << QString() << 1 << 1 << "Прибор № 1    14:05:09 31/12/2012    страница 1 из 5";
        QTest::newRow("opened file") << "/home/engineer/meter 7.cfg" << 1 << 5
                                     << "Файл: /home/engineer/meter 7.cfg    14:05:09 31/12/2012    страница 5 из 5";
    }
    void footer()
    {
        QFETCH(QString, path);
        QFETCH(int, address);
        QFETCH(int, page);
        QFETCH(QString, footer);
        ConfigModel m = NewConfigModel();
        m.connection_address = address;
        // 4800 by 6800 is the page size in the report's units; the same size is used in every
        // content test, so the expected rects and x positions below depend on it.
        const ReportPage content = ReportPageContent(m, path, kTime, page, 4800, 6800);
        // The footer is the first text of every page and the first rule sits just above it.
        QCOMPARE(content.texts.front().text, footer);
        QCOMPARE(content.texts.front().rect, (ReportRect{0, 6700, 4800, 6800}));
        QCOMPARE(content.rules.front(), (ReportRect{0, 6695, 4800, 6696}));
    }

    void printTime()
    {
        // Worked example: 31 December 2012 at 14:05:09 prints the time first, then day/month/year:
        // "14:05:09 31/12/2012".
        QCOMPARE(ReportPrintTime(QDateTime(QDate(2012, 12, 31), QTime(14, 5, 9))), kTime);
    }

    void titlePage_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("serial");
        QTest::newRow("with an address") << 12345 << "12345";
        // Address 0 leaves no text in the value column, so ValueBeside returns a null string.
        QTest::newRow("address 0 prints no value") << 0 << QString();
    }
    void titlePage()
    {
        QFETCH(int, address);
        QFETCH(QString, serial);
        ConfigModel m = NewConfigModel();
        m.connection_address = address;
        m.firmware_version = "1.7.0 / 2.1.3";
        const ReportPage p = ReportPageContent(m, QString(), kTime, 1, 4800, 6800);
        // 1100 is the left edge of the title page's value column; page 2 uses 2600.
        QCOMPARE(ValueBeside(p, QStringLiteral("Заводской номер измерителя:"), 1100), serial);
        QCOMPARE(ValueBeside(p, QStringLiteral("Версия ПО:"), 1100), QStringLiteral("1.7.0 / 2.1.3"));
        QVERIFY(Texts(p).contains(QStringLiteral("Отчёт о настройке измерителя \"Ворант-ПКЭ\"")));
        // The title page draws three rules, one of them the footer's.
        QCOMPARE(p.rules.size(), size_t(3));
    }

    void voltagePage_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<int>("inputType");
        QTest::addColumn<int>("ratioIndex");
        QTest::addColumn<bool>("feeders");
        QTest::addColumn<QString>("ratio");
        // Only firmware 2.0.1 expects feeder rows; indices 4 and 9 of the fixed ratio list print
        // with two decimals, as 100.00 and 157.50.
        QTest::newRow("version 2, ratio 100") << QByteArray("2.0.1 / 2.1.3") << 1 << 4 << true << "100.00";
        QTest::newRow("version 1, ratio 157.5") << QByteArray("1.7.0 / 2.1.3") << 1 << 9 << false << "157.50";
        // Direct input (type 0) prints no ratio even with a valid index; index 21 lies past the 21
        // fixed entries (0 to 20), and -1 means nothing was chosen, so those rows print nothing
        // either.
        QTest::newRow("direct input: no ratio") << QByteArray("1.7.0 / 2.1.3") << 0 << 4 << false << QString();
        QTest::newRow("index beyond the list") << QByteArray("1.7.0 / 2.1.3") << 1 << 21 << false << QString();
        QTest::newRow("no selection") << QByteArray() << 1 << -1 << false << QString();
    }
    void voltagePage()
    {
        QFETCH(QByteArray, version);
        QFETCH(int, inputType);
        QFETCH(int, ratioIndex);
        QFETCH(bool, feeders);
        QFETCH(QString, ratio);
        ConfigModel m = NewConfigModel();
        m.firmware_version = version;
        m.input_type = inputType;
        m.ratio_index = ratioIndex;
        const ReportPage p = ReportPageContent(m, QString(), kTime, 2, 4800, 6800);
        QCOMPARE(Texts(p).contains(QStringLiteral("Фидер 1")), feeders);
        QCOMPARE(Texts(p).contains(QStringLiteral("Фидер 2")), feeders);
        QCOMPARE(ValueBeside(p, QStringLiteral("Коэффициент трансформации:"), 2600), ratio);
        // The nominal phase voltage of a new model prints with three decimals on every row.
        QCOMPARE(ValueBeside(p, QStringLiteral("Номинальное фазное напряжение:"), 2600), QStringLiteral("220.000"));
    }

    // A ratio typed in this run sits after the fixed entries of the voltage page's list.
    void typedRatioPrints()
    {
        ConfigModel m = NewConfigModel();
        m.input_type = 1;
        m.ratio_index = 21;
        // The 21 fixed entries plus one typed entry, so index 21 names "420", which prints as
        // 420.00.
        const QStringList entries = TransformerRatioEntries() + QStringList{QStringLiteral("420")};
        const ReportPage p = ReportPageContent(m, QString(), kTime, 2, 4800, 6800, entries);
        QCOMPARE(ValueBeside(p, QStringLiteral("Коэффициент трансформации:"), 2600), QStringLiteral("420.00"));
    }

    // The same ratio typed on the voltage page of the window: the document keeps it for the
    // run, and the window's report takes it from there, for the next document too.
    void typedRatioReachesTheWindowsReport()
    {
        // Test mode makes QStandardPaths use test locations, so no user data is touched.
        QStandardPaths::setTestModeEnabled(true);
        QTemporaryDir dir;
        ScriptedPrompt prompt;
        const std::unique_ptr<CMainFrame> window = MakeTestWindow(prompt, dir.filePath(QStringLiteral("Ладограф.ini")));
        CMainFrame& frame = *window;
        CDataDeltaDialog* voltage = frame.View().SetpointPage()->VoltagePage();
        // Returns 420 at once instead of asking the user.
        voltage->SetRatioAsker([] { return QStringLiteral("420"); });
        // With no entry chosen, switching to transformer input has to ask for a ratio.
        voltage->RatioList()->setCurrentIndex(-1);
        voltage->InputButtons()->button(1)->click();  // transformer: no ratio chosen, so it asks
        // The document appends the typed ratio after the fixed entries.
        QCOMPARE(frame.Document().State().RatioEntries(), TransformerRatioEntries() + QStringList{QStringLiteral("420")});

        // Moves the page values into the model; the typed ratio ends up as index 21.
        frame.View().CollectPages();
        QCOMPARE(frame.Document().Model().ratio_index, 21);
        const auto printed = [&frame] {
            // Reads the window's own page 2, so the entries it resolves come from the document
            // state, not from the caller.
            return ValueBeside(frame.Printing().PageContent(2, 4800, 6800), QStringLiteral("Коэффициент трансформации:"),
                               2600);
        };
        QCOMPARE(printed(), QStringLiteral("420.00"));

        frame.Document().OnNewDocument();
        // A new document keeps the typed entry: 21 fixed plus 1.
        QCOMPARE(voltage->RatioList()->count(), 22);
        frame.Document().Model().input_type = 1;
        // Choosing index 21 again in the new model still prints 420.00.
        frame.Document().Model().ratio_index = 21;
        QCOMPARE(printed(), QStringLiteral("420.00"));
    }

    void sectionPagesHoldOnlyTheirHeading()
    {
        const ConfigModel m = NewConfigModel();
        const ReportPage p = ReportPageContent(m, QString(), kTime, 3, 4800, 6800);
        // A section page has only its footer and its heading, and its single rule is the footer's.
        QCOMPARE(Texts(p), (QStringList{ReportFooter(m, QString(), kTime, 3),
                                        QStringLiteral("6. Коэффициенты гармонической составляющей")}));
        QCOMPARE(p.rules.size(), size_t(1));
    }

    // The PDF of the command line holds the five pages with their texts.
    void commandLinePdf()
    {
        QTemporaryDir dir;
        const QString cfg = dir.filePath(QStringLiteral("meter.cfg"));
        ConfigModel m = NewConfigModel();
        // Firmware 2 makes "Фидер 2" appear and address 4321 is printed on the title page, both
        // checked in the PDF text below.
        m.firmware_version = "2.0.1 / 2.1.3";
        m.connection_address = 4321;
        QString error;
        QVERIFY(SaveConfigFile(cfg, m, &error));
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        const Run run = Cli({QStringLiteral("report"), cfg, QStringLiteral("--pdf"), pdf});
        QCOMPARE(run.exitCode, 0);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Every PDF file begins with the bytes "%PDF", and this check runs even when pdftotext is
        // missing.
        QVERIFY(bytes.startsWith("%PDF"));
        const QString text = PdfText(pdf);
        if (text.isNull())
            QSKIP("pdftotext (poppler-utils) is not installed");
        // Because a file was given, the footer names its path rather than the meter address.
        QVERIFY(text.contains(QStringLiteral("Файл: ") + cfg));
        QVERIFY(text.contains(QStringLiteral("страница 5 из 5")));
        QVERIFY(text.contains(QStringLiteral("4321")));
        QVERIFY(text.contains(QStringLiteral("Фидер 2")));
        QVERIFY(text.contains(QStringLiteral("7. Частота")));
    }

    void commandLineFailures()
    {
        QTemporaryDir dir;
        const QString broken = dir.filePath(QStringLiteral("broken.cfg"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Three bytes that cannot be read as a configuration: the command fails with exit 1,
        // prints "error: " and writes no PDF.
        file.write(QByteArray("\x05\x00\x00", 3));
        file.close();
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        Run run = Cli({QStringLiteral("report"), broken, QStringLiteral("--pdf"), pdf});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.startsWith(QStringLiteral("error: ")));
        QVERIFY(!QFile::exists(pdf));

        const QString unwritable = dir.filePath(QStringLiteral("no/such/folder/out.pdf"));
        // "new" reports a new configuration; writing into a folder that does not exist fails with
        // exit 1 and a message that names the failed write.
        run = Cli({QStringLiteral("report"), QStringLiteral("new"), QStringLiteral("--pdf"), unwritable});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains(QStringLiteral("Не удалось записать файл")));

        // Without --pdf the command is refused with exit code 2.
        QCOMPARE(Cli({QStringLiteral("report"), QStringLiteral("new")}).exitCode, 2);
    }

    // The preview opens on the offscreen platform without a warning and shows five pages.
    void previewShowsFivePages()
    {
        QStandardPaths::setTestModeEnabled(true);
        QTemporaryDir dir;
        ScriptedPrompt prompt;
        const std::unique_ptr<CMainFrame> window = NewDocumentWindow(prompt, dir);
        CMainFrame& frame = *window;

        int pages = -1;
        // A zero-delay timer fires inside the modal loop of the preview dialog, after Preview has
        // opened it; the callback counts the pages and rejects the dialog so that Preview returns,
        // and without a dialog pages stays -1 and the test fails.
        QTimer::singleShot(0, [&pages] {
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            if (auto* preview = dialog->findChild<QPrintPreviewWidget*>()) {
                // Lays the pages out before they are counted.
                preview->updatePreview();
                pages = preview->pageCount();
            }
            dialog->reject();
        });
        g_warnings.clear();
        // The recorder is installed only around Preview and removed right after it.
        g_previous = qInstallMessageHandler(RecordWarnings);
        frame.Printing().Preview();
        qInstallMessageHandler(g_previous);
        QCOMPARE(pages, 5);
        // The printer works in the report's 600 dpi units, so the value column of page 2 lies
        // well inside the printable width.
        QCOMPARE(frame.Printing().Printer().resolution(), 600);
        // More than 3600 pixels at 600 dpi is more than 6 inches, enough to hold the value column
        // that starts at 2600.
        QVERIFY(frame.Printing().Printer().width() > 3600);
        QCOMPARE(g_warnings, QStringList());
        // Opening the preview stamps a print time.
        QVERIFY(!frame.Printing().PrintTime().isEmpty());

        // The queue (or a PDF printer's file name) shows the document.
        QCOMPARE(frame.Printing().Printer().docName(), QStringLiteral("Ладограф — Untitled"));
        const QString path = dir.filePath(QStringLiteral("meter.cfg"));
        // Saving and reopening gives the document a file name, which the printer's document name
        // then shows.
        QVERIFY(frame.Document().OnSaveDocument(path));
        QVERIFY(frame.Document().OnOpenDocument(path));
        QCOMPARE(frame.Printing().Printer().docName(), QStringLiteral("Ладограф — meter.cfg"));
    }

    // File menu "Полный отчёт...": a preview of the full report's pages, whose "Сохранить в
    // PDF..." writes the report where the user says.
    void fullReportFromTheFileMenu()
    {
        QStandardPaths::setTestModeEnabled(true);
        QTemporaryDir dir;
        ScriptedPrompt prompt;
        const std::unique_ptr<CMainFrame> window = NewDocumentWindow(prompt, dir);
        CMainFrame& frame = *window;
        // The report's proposed PDF name comes from the open file: meter.cfg gives meter.pdf.
        QVERIFY(frame.Document().OnSaveDocument(dir.filePath(QStringLiteral("meter.cfg"))));
        QVERIFY(frame.Document().OnOpenDocument(dir.filePath(QStringLiteral("meter.cfg"))));
        const QString pdf = dir.filePath(QStringLiteral("отчёт.pdf"));
        QString proposed;
        // Replaces the file dialog: it records the proposed name and returns the target path.
        frame.Printing().SetPdfAsker([&](const QString& name) {
            proposed = name;
            return pdf;
        });

        // Menu actions carry the object name "command" followed by their command id.
        auto* action = frame.findChild<QAction*>(QStringLiteral("command%1").arg(command::kFileFullReport));
        QVERIFY(action);
        QCOMPARE(action->text(), QStringLiteral("Полный отчёт..."));
        int pages = -1;
        QTimer::singleShot(0, [&pages] {
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            // The object name makes sure this is the full report's preview and not another modal
            // dialog.
            if (!dialog || dialog->objectName() != QLatin1String("fullReportPreview"))
                return;
            if (auto* preview = dialog->findChild<QPrintPreviewWidget*>()) {
                preview->updatePreview();
                pages = preview->pageCount();
            }
            // The PDF is saved from inside the dialog, before it is closed.
            if (auto* save = dialog->findChild<QAction*>(QStringLiteral("saveFullReportPdf")))
                save->trigger();
            dialog->reject();
        });
        action->trigger();
        // The full report has more pages than the five-page report.
        QVERIFY(pages > 5);
        QCOMPARE(proposed, QStringLiteral("meter.pdf"));
        QString text;
        QString err;
        // pdftotext must be installed here: its exit code has to be 0, with no skip.
        QCOMPARE(RunProgram(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &text, &err), 0);
        QVERIFY(text.contains(QStringLiteral("Полный отчёт о настройке измерителя")));
        // The PDF is A4; the preview's printer may have other paper, and so other pages.
        QVERIFY(QRegularExpression(QStringLiteral("страница (\\d+) из \\1")).match(text).hasMatch());
    }
};

// A full application is created because the test opens windows and print preview dialogs.
QTEST_MAIN(ReportTest)
#include "tst_report.moc"
