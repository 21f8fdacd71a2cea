/*
 * Sets up the application object and its start sequence. The constructor names the application,
 * sets its themed icon, and installs the Russian toolkit translations, the accessible controls and
 * the F1 help. InitInstance then parses the command line, creates the main window and opens the
 * start document. It then applies an optional --meter target, shows the window maximized, and
 * shows the splash unless --nosplash is given. When the start document fails to open, it returns
 * false before any window is shown.
 */
#include "ConfigApp.h"

#include "ConfigView.h"
#include "MainFrame.h"
#include "Splash.h"
#include "document/ConfigDoc.h"
#include "ui/connection/ConnectionPage.h"
#include "ui/widgets/AccessibleControls.h"
#include "ui/widgets/HelpWindow.h"

#include <QCommandLineParser>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// "--meter HOST:PORT" points the Ethernet link at a meter for this run (the run script
// uses it with the virtual meter), without changing what a normal first start shows.
void PointEthernetAt(CFirstView& page, const QString& target)
{
    // The split is at the last colon, so "h:1" gives host "h" and port "1"; a target with no
    // colon, or one that starts with a colon, is ignored.
    const int colon = target.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return;
    page.PointEthernetAt(target.left(colon), target.mid(colon + 1));
}

} // namespace

bool InstallToolkitTranslations(QCoreApplication& app)
{
    // The translator is parented to the application so it lives as long as the application does;
    // on a failed load it is deleted at once, because it was never installed.
    auto* translator = new QTranslator(&app);
    // QTranslator looks in Qt's translations directory for "qtbase" followed by "_" and the
    // Russian locale's name, falling back from the most specific name, such as qtbase_ru_RU, to
    // qtbase_ru.
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return app.installTranslator(translator);
}

CConfigApp::CConfigApp(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setOrganizationName(QStringLiteral("VX"));
    setApplicationName(QStringLiteral("Ладограф"));
    setApplicationDisplayName(QStringLiteral("Ладограф"));
    // The icon of the installed theme (hicolor); none when the program runs from the build tree.
    setWindowIcon(QIcon::fromTheme(QStringLiteral("ladograf")));
    InstallToolkitTranslations(*this);
    InstallAccessibleControls();
    CHelpWindow::InstallF1(*this);
}

CConfigApp::~CConfigApp() = default;

bool CConfigApp::OpenStartDocument(CMainFrame& frame, const QStringList& files)
{
    CConfigDoc& document = frame.Document();
    return files.isEmpty() ? document.OnNewDocument() : document.OnOpenDocument(files.first());
}

bool CConfigApp::InitInstance()
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("a .cfg file to open"));
    const QCommandLineOption noSplash(QStringLiteral("nosplash"), QStringLiteral("start without the splash"));
    const QCommandLineOption meter(QStringLiteral("meter"), QStringLiteral("Ethernet link to HOST:PORT for this run"),
                                   QStringLiteral("HOST:PORT"));
    parser.addOption(noSplash);
    parser.addOption(meter);
    parser.addHelpOption();
    // process() handles --help and unknown options itself, printing a message and ending the
    // program.
    parser.process(*this);

    m_frame = std::make_unique<CMainFrame>();
    // The document is opened before the window is shown, so a file that cannot be opened ends the
    // run without a window ever appearing.
    if (!OpenStartDocument(*m_frame, parser.positionalArguments()))
        return false;
    if (parser.isSet(meter))
        PointEthernetAt(*m_frame->View().ConnectionPage(), parser.value(meter));
    m_frame->showMaximized();
    if (!parser.isSet(noSplash))
        CSplashWnd::ShowSplashScreen(m_frame.get());
    return true;
}
