/*
 * Shows the program's HTML help in one shared browser window, opened at an anchor chosen by what
 * has the keyboard focus. Widgets carry their topic as a dynamic property that SetTopic writes.
 * TopicFor walks from the focused widget up through its parents to the first one with that
 * property. An application-wide event filter catches a plain F1 once and calls Show. Show builds a
 * URL to the installed help file or the built-in resource copy, creates the window on first use
 * and moves it to the anchor.
 */
#include "HelpWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>

namespace {
const QString kBuiltInHelp = QStringLiteral(":/help/ladograf.html");
// Name of the dynamic property that SetTopic writes and TopicFor reads; the two must agree.
const char kTopicProperty[] = "ladografHelpTopic";
// What F1 shows where nothing closer names a topic: the book's contents.
const QString kContents = QStringLiteral("contents");

class F1Filter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Installed on the application, the filter sees every object's events; non-widget objects
        // and non-key events pass through untouched.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // F1 with any modifier, such as Shift+F1, is left to the widget.
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        // The key reaches the focused control first, then each parent: open once.
        if (widget != QApplication::focusWidget() && QApplication::focusWidget())
            return false;
        CHelpWindow::Show(widget->window(), CHelpWindow::TopicFor(widget));
        // Returning true consumes the key, so the focused control never receives this F1.
        return true;
    }
};
}

QString CHelpWindow::HelpFile()
{
    // An installed program shows the book of its data folder; in the build tree, and when
    // that file is gone, it shows the copy it carries.
    const QString installed = QDir::cleanPath(QCoreApplication::applicationDirPath()
                                              + QStringLiteral("/../share/ladograf/help/ladograf.html"));
    // isFile rules out a directory of that name. Run from bin/, the program looks for
    // bin/../share/ladograf/help/ladograf.html and cleanPath folds the "..".
    return QFileInfo(installed).isFile() ? installed : kBuiltInHelp;
}

CHelpWindow::CHelpWindow(QWidget* parent)
    : QTextBrowser(parent)
{
    // Qt::Window makes the browser a top-level window with its own frame even though it has a
    // parent widget.
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Ладограф - Справка"));
    setOpenExternalLinks(true);
    resize(640, 520);
}

QUrl CHelpWindow::TopicUrl(int topic)
{
    return AnchorUrl(QStringLiteral("topic%1").arg(topic));
}

QUrl CHelpWindow::AnchorUrl(const QString& anchor)
{
    const QString file = HelpFile();
    // A resource path ":/help/ladograf.html" becomes "qrc:/help/ladograf.html", which QTextBrowser
    // loads from resources; a disk path becomes a file URL. The anchor becomes the fragment, e.g.
    // "#topic3".
    QUrl url = file.startsWith(QLatin1Char(':')) ? QUrl(QStringLiteral("qrc") + file) : QUrl::fromLocalFile(file);
    url.setFragment(anchor);
    return url;
}

bool CHelpWindow::Show(QWidget* owner, int topic)
{
    return Show(owner, QStringLiteral("topic%1").arg(topic));
}

bool CHelpWindow::Show(QWidget* owner, const QString& anchor)
{
    // One window shared by every caller. WA_DeleteOnClose deletes it when the user closes it; the
    // QPointer then reads null, so the next call builds a new window parented to that call's
    // owner.
    static QPointer<CHelpWindow> window;
    // QFile::exists understands resource paths, so this returns false only when the chosen file is
    // absent.
    if (!QFile::exists(HelpFile()))
        return false;
    if (!window) {
        window = new CHelpWindow(owner);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->setSource(AnchorUrl(anchor));
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

void CHelpWindow::SetTopic(QWidget* widget, const QString& anchor)
{
    widget->setProperty(kTopicProperty, anchor);
}

QString CHelpWindow::TopicFor(const QWidget* focus)
{
    // A control inside a dialog gets the dialog's topic unless it or a nearer parent has its own.
    // A null focus skips the loop and gives the contents.
    for (const QWidget* w = focus; w; w = w->parentWidget()) {
        const QString anchor = w->property(kTopicProperty).toString();
        if (!anchor.isEmpty())
            return anchor;
    }
    return kContents;
}

void CHelpWindow::InstallF1(QApplication& app)
{
    // The application is the filter's parent and owns it.
    app.installEventFilter(new F1Filter(&app));
}
