// The main window and the page host: menus and toolbar, the commands that follow the tab,
// the document's life cycle with the save prompt, the settings file at start and exit,
// the port scan, the layout rule, the splash and the progress indicator.
#include "ScriptedPrompt.h"
#include "TestFiles.h"
#include "common/ModelExchange.h"
#include "device/DeviceMessages.h"
#include "device/EthernetPort.h"
#include "device/PortScan.h"
#include "document/AppSettings.h"
#include "document/ConfigDoc.h"
#include "model/ConfigFile.h"
#include "model/ModelChanged.h"
#include "setpoints/VoltageRules.h"
#include "ui/connection/ConnectionPage.h"
#include "ui/setpoints/SetpointsPage.h"
#include "ui/setpoints/SystemPage.h"
#include "ui/setpoints/VoltageDeviationLimits.h"
#include "ui/setpoints/VoltageDeviationPage.h"
#include "ui/shell/AboutBox.h"
#include "ui/shell/ConfigApp.h"
#include "ui/shell/ConfigView.h"
#include "ui/shell/MainFrame.h"
#include "ui/shell/RecentFiles.h"
#include "ui/shell/ReportPrinting.h"
#include "ui/shell/Splash.h"
#include "ui/terminal/TerminalPage.h"
#include "ui/widgets/HelpWindow.h"
#include "ui/widgets/ProgressBar.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QProgressBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTranslator>

namespace {

// Port probes for the scan: none at all, or three names where "COM1" is missing but "COM10" begins
// with it.
QStringList NoPorts() { return {}; }
QStringList SomePorts() { return {QStringLiteral("ttyS0"), QStringLiteral("COM10"), QStringLiteral("COM11")}; }

// A main window answering its boxes from a script, with its own settings file.
struct Window {
    // Each Window has its own temporary folder, so the settings files of two windows never meet.
    QTemporaryDir dir;
    ScriptedPrompt prompt;
    std::unique_ptr<CMainFrame> frame;

    explicit Window(CPortScan::Probe probe = &NoPorts) { Create(probe); }
    // The settings file lies under VX/Ладограф in the temporary folder. It is not there until a
    // window has been destroyed.
    QString SettingsPath() const { return dir.filePath(QStringLiteral("VX/Ладограф/Ладограф.ini")); }
    // Can be called again after frame.reset() to start a new window on the same settings file, as
    // a second program start would.
    void Create(CPortScan::Probe probe = &NoPorts)
    {
        CMainFrame::Options options;
        options.prompt = &prompt;
        options.settingsPath = SettingsPath();
        frame = std::make_unique<CMainFrame>(options);
        // The probe is set after the window is built; the scan it drives finishes later, which is
        // why tests wait for it with QTRY.
        frame->View().PortScan().SetProbe(probe);
        frame->Document().OnNewDocument();
    }
    CConfigDoc& Doc() { return frame->Document(); }
    CConfigView& View() { return frame->View(); }
    // A line edit on the connection page by object name, or nullptr if there is none.
    QLineEdit* Edit(const char* name) { return View().ConnectionPage()->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QString File(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

// Separators become "|" and hidden items are left out. This is how the recent-file placeholder
// drops out once files fill its place.
QStringList MenuTexts(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            out << QStringLiteral("|");
        else if (a->isVisible())
            out << a->text();
    }
    return out;
}

} // namespace

class MainFrameTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // The change flag is one shared object, not a window's, so each test starts with it cleared.
    void init() { modelChanged().Clear(); }

    void menusToolbarAndStatusBar();
    void deviceCommandsFollowTheTab_data();
    void deviceCommandsFollowTheTab();
    void sevenTabsInOrder();
    void firstStartShowsTheDefaultsAndExitWritesEveryKey();
    void savedTcpLinkComesBack();
    void portScanSelectsTheSavedPort();

    void newAsksToSaveChanges();
    void saveAndOpenClearTheChangeFlag();
    void droppedFileOpensLikeFileOpen();
    void commandLineFileIsTheStartDocument();
    void brokenFileLeavesTheDocumentAsItWas();
    void failedSaveKeepsTheOldFileAndTheFlag();
    void closingWithChangesAsks();
    void recentFilesKeepFour();

    void refusedValuesKeepThePreviousOnes_data();
    void refusedValuesKeepThePreviousOnes();
    void addressNoticeStopsBothCommands();
    void terminalTabDisablesBothCommands();

    void layoutKeepsItsShapeBelowTheMinimum();
    void progressIndicatorLayout();
    void splashClosesOnKeyAndSwallowsIt();
    void splashClosesByItself();
    void aboutBox();
    void helpOpensAtItsTopic();
    void installedHelpIsPreferred();
    void toolkitButtonsAreRussian();
};

// Clears the "VX"/"Ладограф" store, which holds the recent-file list, so entries from earlier runs
// do not appear.
void MainFrameTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QSettings(QStringLiteral("VX"), QStringLiteral("Ладограф")).clear();
}

void MainFrameTest::menusToolbarAndStatusBar()
{
    Window w;
    const QList<QAction*> menus = w.frame->menuBar()->actions();
    QStringList titles;
    for (QAction* m : menus)
        titles << m->text();
    // Five menus in this order. The item texts below carry their shortcuts after a tab, and
    // separators show as "|".
    QCOMPARE(titles, (QStringList{"Файл", "Редактирование", "Действия", "Вид", "Помощь"}));
    QCOMPARE(MenuTexts(menus[0]->menu()),
             (QStringList{"Новый\tCtrl+N", "Открыть...\tCtrl+O", "Сохранить\tCtrl+S", "Сохранить Как...", "|",
                          "Печать...\tCtrl+P", "Предварительный просмотр", "Полный отчёт...", "Настройка принтера...", "|",
                          "Последний файл", "|", "Выход"}));
    QCOMPARE(MenuTexts(menus[1]->menu()), (QStringList{"Вырезать\tCtrl+X", "Копировать\tCtrl+C", "Вставить\tCtrl+V"}));
    QCOMPARE(MenuTexts(menus[2]->menu()),
             (QStringList{"Считать информацию о приборе", "Записать данные в прибор", "|", "Считать всё из прибора",
                          "Записать всё в прибор", "|", "Сравнить с прибором...", "Сравнить с файлом...", "|",
                          "Сменить пароль"}));
    QCOMPARE(MenuTexts(menus[3]->menu()), (QStringList{"Панель инструментов", "Панель состояния", "Журнал обмена"}));
    QCOMPARE(MenuTexts(menus[4]->menu()), (QStringList{"Справка", "&О программе..."}));

    QCOMPARE(w.frame->Action(command::kFileNew)->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    QCOMPARE(w.frame->Action(command::kFileOpen)->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    QCOMPARE(w.frame->Action(command::kFileSave)->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    QCOMPARE(w.frame->Action(command::kFilePrint)->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));

    // Toolbar: buttons in order with their tooltips (which are also the status prompts).
    auto* bar = w.frame->findChild<QToolBar*>(QStringLiteral("toolBar"));
    // Toolbar items in order, separators as "|" and buttons by their tooltips.
    QStringList tips;
    for (QAction* a : bar->actions())
        tips << (a->isSeparator() ? QStringLiteral("|") : a->toolTip());
    QCOMPARE(tips, (QStringList{"Создать новый документ", "Открыть существующий документ", "Сохранить активный документ", "|",
                                "Вырезать", "Копировать", "Вставить", "|", "Считать информацию о приборе",
                                "Записать данные в прибор", "|", "Печать отчета", "О программе..."}));
    for (QAction* a : bar->actions()) {
        // Each tooltip doubles as the status prompt. Each button's accessible name is its tooltip,
        // since the button shows only an icon.
        QCOMPARE(a->statusTip(), a->toolTip());
        // An icon-only button: a screen reader says what it does.
        if (!a->isSeparator())
            QCOMPARE(QAccessible::queryAccessibleInterface(bar->widgetForAction(a))->text(QAccessible::Name),
                     a->toolTip());
    }
    QCOMPARE(w.frame->Action(command::kChangePassword)->statusTip(), QStringLiteral("Смена пароля"));
    QCOMPARE(w.frame->Action(command::kAppExit)->statusTip(),
             QStringLiteral("Выйти из приложения; предварительно сохранив документ"));
    QVERIFY(w.frame->Action(command::kHelp)->statusTip().isEmpty());

    QCOMPARE(w.frame->MessagePane()->text(), QStringLiteral(" "));
    // NoPorts leaves the port empty, so the pane shows only ":" and the baud rate.
    QCOMPARE(w.frame->ConnectionPane()->text(), QStringLiteral(":115200"));
    QCOMPARE(w.frame->windowTitle(), QStringLiteral("Untitled - Ладограф"));
}

void MainFrameTest::deviceCommandsFollowTheTab_data()
{
    // One row per tab, index 0 to 6, with the expected texts of the read and write commands and
    // whether each is enabled.
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("readText");
    QTest::addColumn<bool>("readEnabled");
    QTest::addColumn<QString>("writeText");
    QTest::addColumn<bool>("writeEnabled");
    QTest::newRow("connection") << 0 << "Считать информацию о приборе" << true << "Записать данные в прибор" << false;
    QTest::newRow("setpoints") << 1 << "Считать 'Уставки'" << true << "Записать 'Уставки'" << true;
    QTest::newRow("groups") << 2 << "Считать 'Группы'" << true << "Записать 'Группы'" << true;
    QTest::newRow("archive") << 3 << "Считать 'Архивируемые данные'" << true << "Записать 'Архивируемые данные'" << true;
    QTest::newRow("limits") << 4 << "Считать 'Отклонения'" << true << "Записать 'Отклонения'" << true;
    QTest::newRow("pulse") << 5 << "Считать 'Импульсные входы/выходы'" << true << "Записать 'Импульсные входы/выходы'" << true;
    QTest::newRow("terminal") << 6 << "Считать данные из прибора" << false << "Записать данные в прибор" << false;
}

void MainFrameTest::deviceCommandsFollowTheTab()
{
    QFETCH(int, tab);
    QFETCH(QString, readText);
    QFETCH(bool, readEnabled);
    QFETCH(QString, writeText);
    QFETCH(bool, writeEnabled);
    Window w;
    // Clicking the tab, as the user does.
    w.View().Tabs()->setCurrentIndex(tab == 0 ? 1 : 0);
    // Another tab is chosen first so this call is a real change. Setting a tab that is already
    // current emits no change signal, and the commands would not be retitled.
    w.View().Tabs()->setCurrentIndex(tab);
    QAction* read = w.frame->Action(command::kReadFromDevice);
    QAction* write = w.frame->Action(command::kWriteToDevice);
    QCOMPARE(read->text(), readText);
    QCOMPARE(read->toolTip(), readText);
    QCOMPARE(read->statusTip(), readText);
    QCOMPARE(read->isEnabled(), readEnabled);
    QCOMPARE(write->text(), writeText);
    QCOMPARE(write->toolTip(), writeText);
    QCOMPARE(write->isEnabled(), writeEnabled);
}

void MainFrameTest::sevenTabsInOrder()
{
    Window w;
    QTabWidget* tabs = w.View().Tabs();
    const QStringList captions = {"Настройки соединения", "Уставки", "Группы", "Архивируемые данные",
                                  "Отклонения", "Импульсные входы/выходы", "Терминал"};
    const QStringList classes = {"CFirstView", "CSecondView", "CGroupView", "CArhiveView",
                                 "CLimitView", "CPortView", "CTerminalView"};
    // Seven tabs. Each page's object name is checked beside its caption, and the connection tab is
    // current at start.
    QCOMPARE(tabs->count(), 7);
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(tabs->tabText(i), captions[i]);
        QCOMPARE(tabs->widget(i)->objectName(), classes[i]);
    }
    QCOMPARE(w.View().CurrentTab(), PageId::Connection);
}

void MainFrameTest::firstStartShowsTheDefaultsAndExitWritesEveryKey()
{
    Window w;
    // On a first start no settings file exists, and the page shows the defaults: serial link,
    // address 1, 115200 baud and a time-out of 10.
    QVERIFY(!QFile::exists(w.SettingsPath()));
    CFirstView* page = w.View().ConnectionPage();
    QCOMPARE(page->LinkChoiceValue(), int(CFirstView::SerialLink));
    QCOMPARE(w.Edit("serialAddress")->text(), QStringLiteral("1"));
    QCOMPARE(page->findChild<QComboBox*>(QStringLiteral("baudList"))->currentText(), QStringLiteral("115200"));
    QCOMPARE(w.Edit("timeout")->text(), QStringLiteral("10"));
    QCOMPARE(w.View().TerminalPage()->BaudText(), QStringLiteral("115200"));
    QCOMPARE(w.Doc().Model().connection_address, 1);
    // Filling in the defaults does not mark the document changed.
    QVERIFY(!modelChanged().IsSet());

    // Destroying the window writes the settings. Every key named below must be in the file, even
    // those the user never touched.
    w.frame.reset();
    const AppSettings stored = ReadSettings(w.SettingsPath());
    QCOMPARE(stored.number, QStringLiteral("1"));
    QCOMPARE(stored.type, QStringLiteral("0"));
    QCOMPARE(stored.comBaud, QStringLiteral("115200"));
    QCOMPARE(stored.ethernetTimeout, QStringLiteral("10"));
    QCOMPARE(stored.termBaud, QStringLiteral("115200"));
    const QByteArray text = FileBytes(w.SettingsPath());
    for (const char* key : {"Number=", "Type=", "Telephon=", "TelephonString=", "Timeout=", "Port="})
        QVERIFY2(text.contains(key), key);
}

void MainFrameTest::savedTcpLinkComesBack()
{
    Window w;
    w.View().ConnectionPage()->SetLinkChoice(CFirstView::EthernetLink);
    w.Edit("ethernetAddress")->setText(QStringLiteral("42"));
    w.Edit("serialAddress")->setText(QStringLiteral("7"));
    w.Edit("host")->setText(QStringLiteral("127.0.0.1"));
    w.Edit("tcpPort")->setText(QStringLiteral("5555"));
    w.frame.reset();
    // With the Ethernet link chosen, the stored number is the Ethernet address 42, not the serial
    // 7.
    QCOMPARE(ReadSettings(w.SettingsPath()).number, QStringLiteral("42"));

    // A second window on the same file gets back the link, the address and the host.
    w.Create();
    QCOMPARE(w.View().ConnectionPage()->LinkChoiceValue(), int(CFirstView::EthernetLink));
    QCOMPARE(w.Edit("ethernetAddress")->text(), QStringLiteral("42"));
    QCOMPARE(w.Edit("host")->text(), QStringLiteral("127.0.0.1"));
    QCOMPARE(w.frame->ConnectionPane()->text(), QStringLiteral("127.0.0.1"));
    // The next command hands the saved 10 s time-out to the Ethernet link.
    w.View().Connection().Apply(w.View().ConnectionPage()->CurrentSettings());
    // Applying the page's settings hands the stored time-out of 10 to the Ethernet link as a wait
    // count of 500.
    QCOMPARE(w.View().Connection().EthernetLink().WaitCount(), 500u);
}

void MainFrameTest::portScanSelectsTheSavedPort()
{
    Window w(&SomePorts);
    auto* list = w.View().ConnectionPage()->findChild<QComboBox*>(QStringLiteral("portList"));
    // The scan runs after the window is shown, so the test waits until the list fills.
    QTRY_COMPARE(list->count(), 3);
    // The saved "COM1" is not there; COM10 begins with it.
    QCOMPARE(list->currentText(), QStringLiteral("COM10"));
    QCOMPARE(w.View().TerminalPage()->PortText(), QStringLiteral("COM10"));
    // The refresh button comes back once the scan is over, on both the connection page and the
    // terminal page.
    QTRY_VERIFY(w.View().ConnectionPage()->findChild<QWidget*>(QStringLiteral("refreshPorts"))->isEnabled());
    QVERIFY(w.View().TerminalPage()->RefreshEnabled());
    QCOMPARE(w.frame->ConnectionPane()->text(), QStringLiteral("COM10:115200"));
}

void MainFrameTest::newAsksToSaveChanges()
{
    Window w;
    w.Edit("serialAddress")->setText(QStringLiteral("99"));
    modelChanged().Set();
    // Cancel leaves everything as it was: the typed "99" stays and the flag stays set.
    w.prompt.AnswerNextYesNoCancel(YesNoCancel::Cancel);
    w.frame->OnFileNew();
    QCOMPARE(w.prompt.texts(), QStringList{QStringLiteral("Save changes to Untitled?")});
    QCOMPARE(w.Edit("serialAddress")->text(), QStringLiteral("99"));
    QVERIFY(modelChanged().IsSet());

    // No discards the edits and starts a new document.
    w.prompt.AnswerNextYesNoCancel(YesNoCancel::No);
    w.frame->OnFileNew();
    QVERIFY(!modelChanged().IsSet());
    // A new document has connection address 0: the edit shows nothing.
    QCOMPARE(w.Doc().Model().connection_address, 0);
    QCOMPARE(w.Edit("serialAddress")->text(), QString());
}

void MainFrameTest::saveAndOpenClearTheChangeFlag()
{
    Window w;
    const QString path = w.File("a.cfg");
    // An untitled document's Save goes to Save As, which proposes "Config.cfg".
    w.frame->SetSaveAsAsker([&](const QString& proposed) {
        // QCOMPARE contains a plain return, which cannot compile in a lambda that returns a
        // QString, so it runs inside a void lambda. A failure there is recorded, and the outer
        // lambda still returns the path.
        [&] { QCOMPARE(proposed, QStringLiteral("Config.cfg")); }();
        return path;
    });
    w.Edit("serialAddress")->setText(QStringLiteral("321"));
    modelChanged().Set();
    w.frame->OnFileSave();
    QVERIFY(QFile::exists(path));
    QVERIFY(!modelChanged().IsSet());
    QCOMPARE(w.Doc().Model().connection_address, 321);  // the pages were collected first
    QCOMPARE(w.frame->windowTitle(), QStringLiteral("a.cfg - Ладограф"));

    // Edited values on a page give way to the file's when it is opened.
    w.Edit("serialAddress")->setText(QStringLiteral("5"));
    modelChanged().Set();
    // No to the save prompt; the open then replaces the page's "5" with the file's 321 and clears
    // the flag.
    w.prompt.AnswerNextYesNoCancel(YesNoCancel::No);
    w.frame->SetOpenFileAsker([&] { return path; });
    w.frame->OnFileOpen();
    QCOMPARE(w.Edit("serialAddress")->text(), QStringLiteral("321"));
    QVERIFY(!modelChanged().IsSet());
    // The document keeps the absolute path of the opened file.
    QCOMPARE(w.Doc().PathName(), QFileInfo(path).absoluteFilePath());

    // Yes to the prompt saves under the document's own file.
    w.Edit("serialAddress")->setText(QStringLiteral("654"));
    modelChanged().Set();
    // Yes saves under the document's own path, which the prompt names in full. Re-reading the file
    // finds 654.
    w.prompt.AnswerNextYesNoCancel(YesNoCancel::Yes);
    w.frame->OnFileNew();
    QCOMPARE(w.prompt.texts().last(), QStringLiteral("Save changes to %1?").arg(QFileInfo(path).absoluteFilePath()));
    ConfigModel reread;
    QVERIFY(LoadConfigFile(path, reread, w.prompt, nullptr));
    QCOMPARE(reread.connection_address, 654);
}

void MainFrameTest::droppedFileOpensLikeFileOpen()
{
    Window w;
    const QString path = w.File("dropped.cfg");
    // A file with address 4242, then a new document at address 0, so the drop can be seen to load
    // it.
    w.Doc().Model().connection_address = 4242;
    QVERIFY(SaveConfigFile(path, w.Doc().Model(), nullptr));
    w.frame->OnFileNew();
    QCOMPARE(w.Doc().Model().connection_address, 0);

    w.Edit("serialAddress")->setText(QStringLiteral("9"));
    modelChanged().Set();
    w.prompt.AnswerNextYesNoCancel(YesNoCancel::No);
    QVERIFY(w.frame->acceptDrops());
    // The first URL is not a local file and is passed over; the second is opened after one save
    // prompt.
    QVERIFY(w.frame->OpenDroppedFiles({QUrl(QStringLiteral("https://example.org/x.cfg")), QUrl::fromLocalFile(path)}));
    QCOMPARE(w.prompt.kinds(), QStringList{QStringLiteral("yesnocancel")});
    QCOMPARE(w.Doc().Model().connection_address, 4242);
    QCOMPARE(w.Edit("serialAddress")->text(), QStringLiteral("4242"));
    QCOMPARE(w.Doc().PathName(), QFileInfo(path).absoluteFilePath());
    QVERIFY(!modelChanged().IsSet());
}

void MainFrameTest::commandLineFileIsTheStartDocument()
{
    QTemporaryDir dir;
    ScriptedPrompt prompt;
    CMainFrame::Options options;
    options.prompt = &prompt;
    options.settingsPath = dir.filePath(QStringLiteral("s.ini"));
    // recentFiles off keeps this test away from the shared recent-file store.
    options.recentFiles = false;
    ConfigModel model;
    ApplyNewDocumentDefaults(model);
    model.connection_address = 808;
    const QString path = dir.filePath(QStringLiteral("start.cfg"));
    QVERIFY(SaveConfigFile(path, model, nullptr));
    {
        CMainFrame frame(options);
        frame.View().PortScan().SetProbe(&NoPorts);
        // A file from the command line becomes the start document. The view is set up with its
        // values and path.
        QVERIFY(CConfigApp::OpenStartDocument(frame, {path}));
        QVERIFY(frame.View().IsInitialised());
        QCOMPARE(frame.Document().PathName(), QFileInfo(path).absoluteFilePath());
        QCOMPARE(frame.View().ConnectionPage()->findChild<QLineEdit*>(QStringLiteral("serialAddress"))->text(),
                 QStringLiteral("808"));
    }
    {
        // A file that cannot be opened ends the start after its report.
        CMainFrame frame(options);
        // A missing file gives false, one notice and a view that is never set up. The first block
        // asked nothing, so the shared prompt holds only this notice.
        QVERIFY(!CConfigApp::OpenStartDocument(frame, {dir.filePath(QStringLiteral("missing.cfg"))}));
        QCOMPARE(prompt.kinds(), QStringList{QStringLiteral("notice")});
        QVERIFY(!frame.View().IsInitialised());
    }
}

void MainFrameTest::brokenFileLeavesTheDocumentAsItWas()
{
    Window w;
    const QString good = w.File("good.cfg");
    w.frame->SetSaveAsAsker([&](const QString&) { return good; });
    // The good file is saved with a version set, so a model restored wrongly would be seen.
    w.Doc().Model().firmware_version = "1.7.0 / 2.1.3";
    w.frame->OnFileSaveAs();
    const QString broken = w.File("broken.cfg");
    {
        QFile f(broken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A 37-byte file the reader must refuse as a bad format.
        f.write(QByteArray(37, '\x07'));
    }
    w.Edit("serialAddress")->setText(QStringLiteral("77"));
    // A copy of the model taken before the failed open; it must come back unchanged. The page's
    // unsaved "77" must stay too.
    const ConfigModel before = w.Doc().Model();
    w.prompt.clear();
    w.frame->SetOpenFileAsker([&] { return broken; });
    w.frame->OnFileOpen();
    QCOMPARE(w.prompt.kinds(), QStringList{QStringLiteral("notice")});
    QCOMPARE(w.prompt.texts(), QStringList{QStringLiteral("Unexpected file format.")});
    QVERIFY(w.Doc().Model() == before);
    QCOMPARE(w.Doc().PathName(), QFileInfo(good).absoluteFilePath());
    QCOMPARE(w.Edit("serialAddress")->text(), QStringLiteral("77"));
    // The title keeps naming the good file.
    QCOMPARE(w.frame->windowTitle(), QStringLiteral("good.cfg - Ладограф"));

    // A device without an end is refused at once, not read until the memory runs out.
    if (QFile::exists(QStringLiteral("/dev/zero"))) {
        // /dev/zero reports no size, so it is refused by the 1048576-byte limit message instead of
        // being read without end.
        w.prompt.clear();
        w.frame->SetOpenFileAsker([] { return QStringLiteral("/dev/zero"); });
        w.frame->OnFileOpen();
        QCOMPARE(w.prompt.texts(), QStringList{QStringLiteral("Файл слишком велик для конфигурации (больше 1048576 байт).")});
        QVERIFY(w.Doc().Model() == before);
        QCOMPARE(w.Doc().PathName(), QFileInfo(good).absoluteFilePath());
    }
}

void MainFrameTest::failedSaveKeepsTheOldFileAndTheFlag()
{
    Window w;
    const QString good = w.File("keep.cfg");
    w.frame->SetSaveAsAsker([&](const QString&) { return good; });
    w.frame->OnFileSaveAs();
    const QByteArray oldBytes = FileBytes(good);

    w.Edit("serialAddress")->setText(QStringLiteral("4321"));
    modelChanged().Set();
    w.prompt.clear();
    // A path inside folders that do not exist, so the save fails.
    w.frame->SetSaveAsAsker([&](const QString&) { return w.File("no/such/folder/x.cfg"); });
    w.frame->OnFileSaveAs();
    QCOMPARE(w.prompt.kinds(), QStringList{QStringLiteral("notice")});
    QVERIFY(w.prompt.texts().first().startsWith(QStringLiteral("Failed to save document.")));
    // After a failed save the flag stays set, the path stays the old file, and the old file's
    // bytes are untouched.
    QVERIFY(modelChanged().IsSet());
    QCOMPARE(w.Doc().PathName(), QFileInfo(good).absoluteFilePath());
    QCOMPARE(FileBytes(good), oldBytes);
}

void MainFrameTest::closingWithChangesAsks()
{
    Window w;
    w.frame->show();
    modelChanged().Set();
    w.prompt.AnswerNextYesNoCancel(YesNoCancel::Cancel);
    // Cancel makes close() return false and keeps the window shown; No lets it close.
    QVERIFY(!w.frame->close());
    QVERIFY(w.frame->isVisible());
    QCOMPARE(w.prompt.kinds(), QStringList{QStringLiteral("yesnocancel")});
    w.prompt.AnswerNextYesNoCancel(YesNoCancel::No);
    QVERIFY(w.frame->close());

    // Without changes nothing is asked.
    Window quiet;
    quiet.frame->show();
    QVERIFY(quiet.frame->close());
    QVERIFY(quiet.prompt.shown().isEmpty());
}

void MainFrameTest::recentFilesKeepFour()
{
    Window w;
    QStringList paths;
    for (int i = 0; i < 5; ++i) {
        paths << QFileInfo(w.File(qPrintable(QStringLiteral("f%1.cfg").arg(i)))).absoluteFilePath();
        // The asker captures the list by reference and returns the newest path. The five saves go
        // to f0 through f4.
        w.frame->SetSaveAsAsker([&](const QString&) { return paths.last(); });
        w.frame->OnFileSaveAs();
    }
    // Newest first, four at most: f4, f3, f2 and f1, with f0 dropped. They are stored as File1
    // (newest) to File4.
    QCOMPARE(w.frame->RecentFiles().Files(), (QStringList{paths[4], paths[3], paths[2], paths[1]}));
    QSettings store(QStringLiteral("VX"), QStringLiteral("Ладограф"));
    QCOMPARE(store.value(QStringLiteral("Recent File List/File1")).toString(), paths[4]);
    QCOMPARE(store.value(QStringLiteral("Recent File List/File4")).toString(), paths[1]);
    // The menu lists them where the placeholder stood.
    QMenu* file = w.frame->menuBar()->actions().first()->menu();
    // Menu entries are numbered "&1 " onward, and the placeholder item is hidden once files are
    // listed.
    QVERIFY(MenuTexts(file).contains(QStringLiteral("&1 ") + paths[4]));
    QVERIFY(!MenuTexts(file).contains(QStringLiteral("Последний файл")));
}

void MainFrameTest::refusedValuesKeepThePreviousOnes_data()
{
    QTest::addColumn<QString>("typed");      // "limit" (refused silently), "address" (told) or nothing
    QTest::addColumn<QString>("operation");  // "save" or "preview"
    QTest::addColumn<QStringList>("told");
    QTest::newRow("steady limit 150, save") << "limit" << "save" << QStringList();
    QTest::newRow("steady limit 150, preview") << "limit" << "preview" << QStringList();
    QTest::newRow("address 70000, save") << "address" << "save"
                                         << QStringList{"Адрес прибора не в диапазоне от 1 до 65535.\nАдрес не будет изменён."};
    QTest::newRow("all in range, save") << "" << "save" << QStringList();
}

// A value a page refused keeps its previous one in the file and the report; the pages that
// tell of a refusal tell it once, the window adds nothing of its own.
void MainFrameTest::refusedValuesKeepThePreviousOnes()
{
    QFETCH(QString, typed);
    QFETCH(QString, operation);
    QFETCH(QStringList, told);
    Window w;
    CSecondView* setpoints = w.View().SetpointPage();
    // The steady-state page's edit with id 1016, whose model value the last check reads.
    QLineEdit* limit = setpoints->DeviationPage()->SteadyPage()->Edit(1016);
    if (typed == QLatin1String("limit")) {
        // 150 is refused by the page without a word. The model's limit stays 10.0.
        limit->setText(QStringLiteral("150"));
    } else if (typed == QLatin1String("address")) {
        // Address 70000 is above 65535: the page refuses it with one notice.
        setpoints->SystemPage()->AddressBox()->setChecked(true);
        setpoints->SystemPage()->AddressEdit()->setText(QStringLiteral("70000"));
    }
    w.prompt.clear();
    const QString path = w.File("told.cfg");
    if (operation == QLatin1String("save")) {
        w.frame->SetSaveAsAsker([&](const QString&) { return path; });
        w.frame->OnFileSaveAs();
        QVERIFY(QFile::exists(path));
    } else {
        bool previewed = false;
        // Runs once the preview's modal dialog is up. It closes the dialog so Preview() returns;
        // previewed proves a dialog appeared.
        QTimer::singleShot(0, [&previewed] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                previewed = true;
                dialog->reject();
            }
        });
        w.frame->Printing().Preview();
        QVERIFY(previewed);
    }
    QCOMPARE(w.prompt.texts(), told);
    // Each told text came as a notice, and nothing else was shown.
    QCOMPARE(w.prompt.kinds(), QStringList(told.size(), QStringLiteral("notice")));
    // What the file or the report got: the limit as it was, whatever the page shows.
    using namespace setpoints;
    // In every row the stored limit is 10.0, the value before any edit on the page.
    QCOMPARE(LimitValue(w.Doc().Model().phase_limits, Limit::i_max_up, VoltageKind::Phase, VoltageLimitSet::steady), 10.0);
}

void MainFrameTest::addressNoticeStopsBothCommands()
{
    Window w;
    w.View().SetCurrentTab(PageId::Setpoints);
    // 65536 and 0 both fall outside 1 to 65535.
    for (const char* address : {"65536", "0"}) {
        w.Edit("serialAddress")->setText(QString::fromLatin1(address));
        w.prompt.clear();
        w.View().OnReadFromDevice();
        w.View().OnWriteToDevice();
        // Read and write each show the address notice once, as a plain box, and stop there.
        QCOMPARE(w.prompt.texts(), QStringList(2, msg::kAddressRangePage));
        QCOMPARE(w.prompt.kinds(), QStringList(2, QStringLiteral("plain")));
        // The indicator is gone and the pane shows its idle text again.
        QCOMPARE(w.frame->MessagePane()->text(), QStringLiteral(" "));
        // The progress bar is removed from the pane once the command stops.
        QVERIFY(w.frame->MessagePane()->findChildren<QProgressBar*>().isEmpty());
    }
}

void MainFrameTest::terminalTabDisablesBothCommands()
{
    Window w;
    w.View().SetCurrentTab(PageId::Terminal);
    // Address 0 would bring the address notice, so an empty prompt list shows that the disabled
    // action and both direct calls did nothing.
    w.Edit("serialAddress")->setText(QStringLiteral("0"));
    w.frame->Action(command::kReadFromDevice)->trigger();
    w.View().OnReadFromDevice();
    w.View().OnWriteToDevice();
    QVERIFY(w.prompt.shown().isEmpty());
}

void MainFrameTest::layoutKeepsItsShapeBelowTheMinimum()
{
    Window w;
    CConfigView& view = w.View();
    w.frame->show();
    // At 900 by 700 the tabs fill the view.
    w.frame->resize(900, 700);
    QTRY_COMPARE(view.Tabs()->size(), view.size());
    const QSize big = view.size();
    // Below both limits the last layout stays.
    const QSize chrome = w.frame->size() - view.size();
    // Chrome is the window size minus the view size. Adding it sets the view to exactly 700 by
    // 390, below both minimum sizes, and the tabs keep their last size.
    w.frame->resize(QSize(700, 390) + chrome);
    QTRY_COMPARE(view.size(), QSize(700, 390));
    QCOMPARE(view.Tabs()->size(), big);
    // As soon as one limit is reached the layout follows the window again.
    w.frame->resize(QSize(714, 390) + chrome);
    // At width 714 the width limit is reached, though the height 390 is still below its limit, and
    // the tabs follow the view again.
    QTRY_COMPARE(view.size(), QSize(714, 390));
    QCOMPARE(view.Tabs()->size(), QSize(714, 390));
}

void MainFrameTest::progressIndicatorLayout()
{
    QLabel pane(QStringLiteral(" "));
    pane.resize(400, 20);
    {
        // The pane shows the message while the progress bar exists. The message's width plus four
        // spaces gives the bar's left edge.
        CProgressBar progress(&pane, QStringLiteral("Чтение..."), 40, 150, true, QStringLiteral(" "));
        QCOMPARE(pane.text(), QStringLiteral("Чтение..."));
        const QFontMetrics metrics(pane.font());
        const int left = metrics.horizontalAdvance(QStringLiteral("Чтение...")) + 4 * metrics.horizontalAdvance(QLatin1Char(' '));
        const QRect bar = progress.Bar()->geometry();
        QCOMPARE(bar.left(), left);
        // The bar's right edge moves left by 60 % of what the message leaves.
        const int remaining = 400 - left;
        // For example, with left at 100 the remaining width is 300, so the right edge is 399 − 180
        // = 219.
        QCOMPARE(bar.right(), 399 - 60 * remaining / 100);
        QCOMPARE(bar.top(), 2);
        QCOMPARE(progress.Maximum(), 150);
        // A range of 0 to 10 with a step of 3: two steps give 6.
        progress.SetRange(0, 10);
        progress.SetStep(3);
        progress.StepIt();
        progress.StepIt();
        QCOMPARE(progress.Value(), 6);
    }
    // Destroying the progress bar restores the idle text and removes the bar from the pane.
    QCOMPARE(pane.text(), QStringLiteral(" "));
    QVERIFY(pane.findChildren<QProgressBar*>().isEmpty());
}

void MainFrameTest::splashClosesOnKeyAndSwallowsIt()
{
    QLineEdit owner;
    owner.show();
    owner.setFocus();
    // The splash is shown over a focused edit that receives the key presses.
    CSplashWnd::ShowSplashScreen(&owner);
    QPointer<CSplashWnd> splash = CSplashWnd::Current();
    QVERIFY(splash);
    QCOMPARE(splash->size(), QSize(412, 289));
    // A key press sent to the owner closes the splash: Current() clears at once, and the window
    // itself goes later.
    QTest::keyClick(&owner, Qt::Key_A);
    QVERIFY(!CSplashWnd::Current());
    QTRY_VERIFY(!splash);
    QVERIFY(owner.text().isEmpty());  // the key press that closed it never arrived
    QTest::keyClick(&owner, Qt::Key_B);
    // The next key reaches the edit as usual.
    QCOMPARE(owner.text(), QStringLiteral("b"));
}

void MainFrameTest::splashClosesByItself()
{
    QWidget owner;
    owner.show();
    QElapsedTimer clock;
    clock.start();
    CSplashWnd::ShowSplashScreen(&owner);
    QVERIFY(CSplashWnd::Current());
    // Waits up to 3 s. The splash must not close before kShowMs, allowing 20 ms for timer slack.
    QTRY_VERIFY_WITH_TIMEOUT(!CSplashWnd::Current(), 3000);
    QVERIFY(clock.elapsed() >= CSplashWnd::kShowMs - 20);
}

void MainFrameTest::aboutBox()
{
    CAboutDlg about;
    QCOMPARE(about.windowTitle(), QStringLiteral("О программе..."));
    // The build label and the five painted lines, with the description's place given in window
    // coordinates.
    QCOMPARE(about.findChild<QLabel*>(QStringLiteral("build"))->text(), QStringLiteral("4.0.20"));
    const auto& lines = CAboutDlg::Lines();
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[0].text, QStringLiteral("Ладограф"));
    QCOMPARE(lines[1].text, QStringLiteral("Версия 4.0"));
    QCOMPARE(lines[2].text, QStringLiteral("Программа предназначена\nдля настройки измерителей\n\"Ворант-ПКЭ-1.7\""));
    QCOMPARE(lines[2].rect, QRect(QPoint(45, 45), QPoint(279, 99)));
    // Painted in its own colours.
    about.resize(about.size());
    const QImage image = about.grab().toImage();
    // Pixel (5, 5) has the background colour. Then a pixel of the text colour is searched for in x
    // 45 to 279, y 6 to 23.
    QCOMPARE(image.pixelColor(5, 5), CAboutDlg::BackgroundColour());
    bool inked = false;
    for (int x = 45; x < 280 && !inked; ++x)
        for (int y = 6; y < 24 && !inked; ++y)
            inked = image.pixelColor(x, y) == CAboutDlg::TextColour();
    QVERIFY(inked);
}

void MainFrameTest::helpOpensAtItsTopic()
{
    QWidget owner;
    // Topic 3 opens at the fragment "topic3" of the help page.
    QVERIFY(CHelpWindow::Show(&owner, 3));
    auto* help = owner.findChild<CHelpWindow*>();
    QVERIFY(help);
    QCOMPARE(help->source().fragment(), QStringLiteral("topic3"));
    QVERIFY(help->toPlainText().contains(QStringLiteral("Связь с прибором")));
}

void MainFrameTest::installedHelpIsPreferred()
{
    // Laid out as an installed program's data folder: <bin>/../share/ladograf/help.
    QCOMPARE(CHelpWindow::HelpFile(), QStringLiteral(":/help/ladograf.html"));
    const QString folder = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/ladograf/help"));
    QVERIFY(QDir().mkpath(folder));
    const QString installed = folder + QStringLiteral("/ladograf.html");
    QFile file(installed);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<h2 id=\"topic2\">installed</h2>");
    file.close();
    const QString shown = CHelpWindow::HelpFile();
    const QUrl url = CHelpWindow::TopicUrl(2);
    // The folder is removed before the comparisons, since a failing QCOMPARE returns at once and
    // would leave it behind.
    QDir(QDir::cleanPath(folder + QStringLiteral("/../.."))).removeRecursively();
    QCOMPARE(shown, installed);
    // The installed file wins, and a topic becomes the file's URL with "#topic2".
    QCOMPARE(url, QUrl(QUrl::fromLocalFile(installed).toString() + QStringLiteral("#topic2")));
    // Once the folder is gone, the resource is used again.
    QCOMPARE(CHelpWindow::HelpFile(), QStringLiteral(":/help/ladograf.html"));
}

void MainFrameTest::toolkitButtonsAreRussian()
{
    // Skips the test when the toolkit's translations cannot be installed.
    if (!InstallToolkitTranslations(*qApp))
        QSKIP("the Qt translations (qt6-translations-l10n) are not installed");
    {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Ладограф"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // The '&' of a mnemonic is removed before comparing. Afterwards the translators on the
        // application are deleted so later tests see untranslated buttons.
        QCOMPARE(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Да"));
        QCOMPARE(box.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Нет"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Отмена"));
    }
    // The other tests of this program see the toolkit as it was.
    qDeleteAll(qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly));
}

QTEST_MAIN(MainFrameTest)
#include "tst_mainframe.moc"
