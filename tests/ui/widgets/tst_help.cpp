// F1 opens the help at the topic of the page or dialog that has the focus, and every topic
// the program names is in the book with the pictures it shows.
#include "ScriptedPrompt.h"
#include "WindowFixture.h"
#include "pages/PageTable.h"
#include "ui/selection/DialogListElements.h"
#include "ui/widgets/HelpWindow.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTreeWidget>

namespace {

// The top-level widgets are searched first, then every widget, so a visible help window that is
// not top-level is found too; null when none is visible.
CHelpWindow* ShownHelp()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* help = dynamic_cast<CHelpWindow*>(w); help && help->isVisible())
            return help;
    }
    for (QWidget* w : QApplication::allWidgets()) {
        if (auto* help = dynamic_cast<CHelpWindow*>(w); help && help->isVisible())
            return help;
    }
    return nullptr;
}

// Focuses the widget, sends it F1 and returns the fragment of the help window's source, i.e. the
// anchor it opened at. The window is closed afterwards so a second press in the same test finds
// only its own window, not the one before.
QString PressF1(QWidget* focus)
{
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_F1);
    CHelpWindow* help = ShownHelp();
    if (!help)
        return QStringLiteral("(no help window)");
    const QString fragment = help->source().fragment();
    help->close();
    return fragment;
}

} // namespace

class HelpTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Test mode sends QStandardPaths to test locations, keeping the user's real settings and
        // data out of the run.
        QStandardPaths::setTestModeEnabled(true);
        // F1 handling is installed on the application once, before any test presses F1.
        CHelpWindow::InstallF1(*qApp);
    }

    // Each row pairs a page's index in the tabs with the anchor F1 must open there; some pages
    // have named anchors, others numbered topics.
    void f1OpensThePagesTopic_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("anchor");
        QTest::newRow("connection") << PageIndex(PageId::Connection) << "topic3";
        QTest::newRow("setpoints") << PageIndex(PageId::Setpoints) << "setpoints";
        QTest::newRow("groups") << PageIndex(PageId::Groups) << "topic1";
        QTest::newRow("archive") << PageIndex(PageId::Archive) << "archive";
        QTest::newRow("limits") << PageIndex(PageId::Limits) << "limits";
        QTest::newRow("pulse") << PageIndex(PageId::Pulse) << "topic2";
        QTest::newRow("terminal") << PageIndex(PageId::Terminal) << "terminal";
    }

    void f1OpensThePagesTopic()
    {
        QFETCH(int, page);
        QFETCH(QString, anchor);
        QTemporaryDir dir;
        ScriptedPrompt prompt;
        // Each row builds its own window with its settings file in a fresh temporary directory, so
        // rows share no state.
        auto frame = MakeTestWindow(prompt, dir.filePath(QStringLiteral("Ладограф.ini")));
        frame->View().Tabs()->setCurrentIndex(page);
        // A control deep inside the page, as a user tabbing through it has it.
        QWidget* pageWidget = frame->View().Page(PageAt(page));
        // The first focusable child visible within the page takes the focus; if there is none, the
        // page itself keeps it.
        QWidget* focus = pageWidget;
        for (QWidget* child : pageWidget->findChildren<QWidget*>()) {
            if (child->focusPolicy() != Qt::NoFocus && child->isVisibleTo(pageWidget)) {
                focus = child;
                break;
            }
        }
        QCOMPARE(PressF1(focus), anchor);
        // The tab bar lies outside every page, so F1 there opens the contents.
        QCOMPARE(PressF1(frame->View().Tabs()->tabBar()), QStringLiteral("contents"));
    }

    void f1InADialogOpensItsTopic()
    {
        CDialogListElements dialog(50);
        dialog.show();
        QCOMPARE(PressF1(dialog.Tree()), QStringLiteral("topic4"));
    }

    // Every anchor the program opens is in the book, and every picture there loads.
    void bookHasEveryTopicAndPicture()
    {
        // The book is read as UTF-8 and searched for each anchor as a literal <a name="..."> tag;
        // the list holds the anchors the tests above expect and several more.
        QFile file(CHelpWindow::HelpFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString book = QString::fromUtf8(file.readAll());
        for (const char* anchor : {"contents", "topic1", "topic2", "topic3", "topic4", "setpoints", "archive", "limits",
                                   "terminal", "passwords", "rename-group", "new-ratio", "frame-log"})
            QVERIFY2(book.contains(QStringLiteral("<a name=\"%1\">").arg(QLatin1String(anchor))), anchor);
        // The browser is given the book's contents as its source before any picture is loaded,
        // since each src is passed to loadResource as written in the book.
        CHelpWindow browser;
        browser.setSource(CHelpWindow::AnchorUrl(QStringLiteral("contents")));
        // Captures each img src up to its closing quote; globalMatch walks every occurrence in the
        // book in order.
        QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("<img src=\"([^\"]+)\"")).globalMatch(book);
        int pictures = 0;
        while (it.hasNext()) {
            const QString src = it.next().captured(1);
            const QVariant image = browser.loadResource(QTextDocument::ImageResource, QUrl(src));
            // A picture passes only when loadResource gives a valid value with non-empty bytes;
            // the src names the failure.
            QVERIFY2(image.isValid() && !image.toByteArray().isEmpty(), qPrintable(src));
            ++pictures;
        }
        // A floor of six pictures makes a book that lost its images (no matches at all) fail
        // instead of passing with nothing checked.
        QVERIFY(pictures >= 6);
    }
};

QTEST_MAIN(HelpTest)
#include "tst_help.moc"
