/*
 * Builds the main window around one document and its page host. The constructor fills in the
 * prompt, document, view, hidden frame log and printing, then builds the actions from one command
 * table, then the menus, toolbar and status bar from lists of command ids. Device-work signals
 * from the view disable every command and save its earlier enabled state; the finish signal puts
 * that state back. File commands go to the document, which first gives the user a chance to save
 * changes. The recent-files list follows the document's path, and dropped local files open like
 * File Open.
 */
#include "MainFrame.h"

#include "AboutBox.h"
#include "ConfigView.h"
#include "FrameLogDock.h"
#include "RecentFiles.h"
#include "ReportPrinting.h"
#include "common/CellFont.h"
#include "common/UserPrompt.h"
#include "document/ConfigDoc.h"
#include "ui/widgets/GuiPrompt.h"
#include "ui/widgets/HelpWindow.h"
#include "ui/widgets/ToolbarIcons.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTextStream>
#include <QToolBar>

#include <optional>
#include <vector>

namespace {

const QString kAppTitle = QStringLiteral("Ладограф");
const QString kFileFilter = QStringLiteral("Файлы конфигуратора cfg (*.cfg)");
// Maximum length of a tool tip; longer prompts are cut off at this length.
constexpr int kTooltipMax = 80;

// In the menu and toolbar lists: a separator, and the frame log's show/hide command (the
// dock's own action, not one of the numbered commands).
constexpr int kSeparator = 0;
constexpr int kFrameLogEntry = -1;

// A command of the menus and the toolbar.
struct CommandRow {
    enum Kind { Command, Toggle, Placeholder };
    int id;
    const char16_t* text;       // the menu text, with the shortcut's name after a tab
    const char* shortcut;       // null: the key is the focused control's own (Edit)
    std::optional<ToolbarIconKind> icon;
    const char16_t* prompt;     // the status prompt; the tool tip is its first 80 characters
    // A Toggle is made checkable and wired by the toolbar or status bar code; a Placeholder is
    // created disabled.
    std::function<void()> run;  // null for toggles and the placeholder, wired on their own
    Kind kind = Command;
};

// The status prompt, the tool tip and, for a toolbar button that shows only its icon, the
// icon text a screen reader says (without it the reader would say the menu text with its
// shortcut).
void SetPrompt(QAction* action, const QString& prompt)
{
    action->setStatusTip(prompt);
    action->setToolTip(prompt.left(kTooltipMax));
    // Actions with an empty prompt keep their default icon text.
    if (!prompt.isEmpty())
        action->setIconText(action->toolTip());
}

struct MenuRow {
    const char16_t* title;
    std::vector<int> entries;
};

QElapsedTimer& StartupClock()
{
    // Function-local static, valid only after MarkStartupClock has started it; event() checks
    // isValid before reading it.
    static QElapsedTimer clock;
    return clock;
}

} // namespace

void CMainFrame::MarkStartupClock()
{
    StartupClock().start();
}

CMainFrame::CMainFrame(const Options& options)
    : m_keepRecent(options.recentFiles)
{
    // A prompt passed in by the caller is used, and only the caller keeps it; otherwise the window
    // creates its own and owns it.
    if (options.prompt) {
        m_prompt = options.prompt;
    } else {
        m_ownPrompt = std::make_unique<GuiPrompt>(this);
        m_prompt = m_ownPrompt.get();
    }
    m_uiFont = CellHeightFont(QStringLiteral("Arial"), 16);

    // The document must exist before the view, which keeps a reference to it.
    m_document = new CConfigDoc(*m_prompt, this);
    m_view = new CConfigView(*m_document, *m_prompt, this);
    if (!options.settingsPath.isEmpty())
        m_view->SetSettingsPath(options.settingsPath);
    setCentralWidget(m_view);
    // The log keeps the run's frames whether it shows or not.
    m_frameLog = new CFrameLogDock(*m_prompt, this);
    addDockWidget(Qt::BottomDockWidgetArea, m_frameLog);
    m_frameLog->hide();
    m_view->Processor().SetFrameObserver(&m_frameLog->Observer());

    // Printing stores every page into the model through the view before it reads the model.
    m_printing = std::make_unique<CReportPrinting>(*m_document, [this] { return m_view->CollectPages(); }, *m_prompt,
                                                   this);
    // Order matters: menus and toolbar look up the actions, CreateMenus creates m_recent (used
    // below and by the PathChanged handler), and SetStatusPanes needs the panes made by
    // CreateStatusBar.
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    m_view->SetStatusPanes(m_messagePane, m_connectionPane);

    // An empty function installs the default save dialog.
    SetSaveAsAsker({});
    m_askOpen = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(), kFileFilter);
    };
    connect(m_view, &CConfigView::CurrentTabChanged, this, &CMainFrame::UpdateDeviceCommands);
    connect(m_view, &CConfigView::DeviceWorkStarted, this, &CMainFrame::OnDeviceWorkStarted);
    connect(m_view, &CConfigView::DeviceWorkFinished, this, &CMainFrame::OnDeviceWorkFinished);
    connect(m_document, &CConfigDoc::DocumentReplaced, m_view, &CConfigView::OnInitialUpdate);
    connect(m_document, &CConfigDoc::PathChanged, this, [this](const QString& path) {
        // Paths are added to the recent list only when not empty; the title is updated in every
        // case.
        if (!path.isEmpty())
            m_recent->Add(path);
        UpdateTitle();
    });
    // Until the first tab change, the read and write commands show the connection page's texts.
    UpdateDeviceCommands(PageId::Connection);
    m_recent->Load();
    UpdateTitle();
    setAcceptDrops(true);
    resize(1000, 700);
}

CMainFrame::~CMainFrame()
{
    // The page host goes first: it stores its settings while the window still stands.
    m_view->Processor().SetFrameObserver(nullptr);
    delete m_view;
    m_view = nullptr;
}

void CMainFrame::SetSaveAsAsker(std::function<QString(const QString&)> ask)
{
    if (!ask) {
        ask = [this](const QString& proposed) {
            return QFileDialog::getSaveFileName(this, QString(), proposed, kFileFilter);
        };
    }
    m_document->SetSaveAsAsker(std::move(ask));
}

void CMainFrame::CreateActions()
{
    using namespace command;
    using Icon = ToolbarIconKind;
    // Each id is the action's key in m_actions and part of its object name, "command<id>".
    const CommandRow rows[] = {
        {kFileNew, u"Новый\tCtrl+N", "Ctrl+N", Icon::New, u"Создать новый документ", [this] { OnFileNew(); }},
        {kFileOpen, u"Открыть...\tCtrl+O", "Ctrl+O", Icon::Open, u"Открыть существующий документ", [this] { OnFileOpen(); }},
        {kFileSave, u"Сохранить\tCtrl+S", "Ctrl+S", Icon::Save, u"Сохранить активный документ", [this] { OnFileSave(); }},
        {kFileSaveAs, u"Сохранить Как...", nullptr, {}, u"Сохранить активный документ с новым именем",
         [this] { OnFileSaveAs(); }},
        {kFilePrint, u"Печать...\tCtrl+P", "Ctrl+P", Icon::Print, u"Печать отчета", [this] { m_printing->Print(); }},
        {kFilePrintPreview, u"Предварительный просмотр", nullptr, {}, u"Показать всю страницу",
         [this] { m_printing->Preview(); }},
        {kFileFullReport, u"Полный отчёт...", nullptr, {}, u"Показать отчёт обо всей конфигурации",
         [this] { m_printing->FullReportPreview(); }},
        {kFilePrintSetup, u"Настройка принтера...", nullptr, {}, u"Изменить настройки принтера и печати",
         [this] { m_printing->SetUpPrinter(); }},
        {kFileMru, u"Последний файл", nullptr, {}, u"Открыть этот документ", nullptr, CommandRow::Placeholder},
        {kAppExit, u"Выход", nullptr, {}, u"Выйти из приложения; предварительно сохранив документ", [this] { close(); }},
        {kEditCut, u"Вырезать\tCtrl+X", nullptr, Icon::Cut, u"Вырезать", [this] { m_view->OnEditCut(); }},
        {kEditCopy, u"Копировать\tCtrl+C", nullptr, Icon::Copy, u"Копировать", [this] { m_view->OnEditCopy(); }},
        {kEditPaste, u"Вставить\tCtrl+V", nullptr, Icon::Paste, u"Вставить", [this] { m_view->OnEditPaste(); }},
        // Text and prompt follow the tab showing.
        {kReadFromDevice, u"", nullptr, Icon::Read, u"", [this] { m_view->OnReadFromDevice(); }},
        {kWriteToDevice, u"", nullptr, Icon::Write, u"", [this] { m_view->OnWriteToDevice(); }},
        {kReadAll, u"Считать всё из прибора", nullptr, {}, u"Считать все страницы из прибора",
         [this] { m_view->OnReadAll(); }},
        {kWriteAll, u"Записать всё в прибор", nullptr, {}, u"Записать все страницы в прибор",
         [this] { m_view->OnWriteAll(); }},
        {kCompareWithMeter, u"Сравнить с прибором...", nullptr, {}, u"Сравнить документ с конфигурацией в приборе",
         [this] { m_view->OnCompareWithMeter(); }},
        {kCompareWithFile, u"Сравнить с файлом...", nullptr, {}, u"Сравнить документ с файлом конфигурации",
         [this] { m_view->OnCompareWithFile(); }},
        {kChangePassword, u"Сменить пароль", nullptr, {}, u"Смена пароля", [this] { m_view->OnChangePassword(); }},
        {kViewToolbar, u"Панель инструментов", nullptr, {}, u"Показать или скрыть панель инструментов", nullptr,
         CommandRow::Toggle},
        {kViewStatusBar, u"Панель состояния", nullptr, {}, u"Показать или скрыть панель состояния", nullptr,
         CommandRow::Toggle},
        // Help has no prompt of its own: the message pane stays idle over it.
        {kHelp, u"Справка", nullptr, {}, u"", [this] { ShowHelp(); }},
        {kAppAbout, u"&О программе...", nullptr, Icon::About, u"О программе...", [this] { ShowAbout(); }},
    };
    for (const CommandRow& row : rows) {
        auto* action = new QAction(QString::fromUtf16(row.text), this);
        action->setObjectName(QStringLiteral("command%1").arg(row.id));
        SetPrompt(action, QString::fromUtf16(row.prompt));
        if (row.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
        if (row.icon)
            action->setIcon(ToolbarIcon(*row.icon));
        // Only toggles are checkable; only the placeholder starts disabled.
        action->setCheckable(row.kind == CommandRow::Toggle);
        action->setEnabled(row.kind != CommandRow::Placeholder);
        if (row.run)
            connect(action, &QAction::triggered, this, row.run);
        m_actions.insert(row.id, action);
    }

    // The dock's own toggle action is not in m_actions, so device work does not disable it
    // directly; it is reached only through the menu bar, which OnDeviceWorkStarted disables.
    QAction* frameLog = m_frameLog->toggleViewAction();
    frameLog->setObjectName(QStringLiteral("viewFrameLog"));
    frameLog->setStatusTip(QStringLiteral("Показать или скрыть журнал обмена с прибором"));
}

QAction* CMainFrame::Entry(int id) const
{
    // Maps the log entry -1 to the dock's action and every other id to its numbered command.
    return id == kFrameLogEntry ? m_frameLog->toggleViewAction() : Action(id);
}

void CMainFrame::CreateMenus()
{
    using namespace command;
    const MenuRow menus[] = {
        {u"Файл", {kFileNew, kFileOpen, kFileSave, kFileSaveAs, kSeparator, kFilePrint, kFilePrintPreview,
                   kFileFullReport, kFilePrintSetup, kSeparator, kFileMru, kSeparator, kAppExit}},
        {u"Редактирование", {kEditCut, kEditCopy, kEditPaste}},
        {u"Действия", {kReadFromDevice, kWriteToDevice, kSeparator, kReadAll, kWriteAll, kSeparator, kCompareWithMeter,
                       kCompareWithFile, kSeparator, kChangePassword}},
        {u"Вид", {kViewToolbar, kViewStatusBar, kFrameLogEntry}},
        {u"Помощь", {kHelp, kAppAbout}},
    };
    QMenu* recentMenu = nullptr;
    for (const MenuRow& row : menus) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf16(row.title));
        for (int id : row.entries) {
            if (id == kSeparator)
                menu->addSeparator();
            else
                menu->addAction(Entry(id));
            // Stays null if no menu lists kFileMru; the File menu is the only one that lists it
            // here.
            if (id == kFileMru)
                recentMenu = menu;
        }
    }
    // The recently used files stand where the placeholder does.
    m_recent = new CRecentFiles(recentMenu, Action(kFileMru), m_keepRecent, this);
    connect(m_recent, &CRecentFiles::OpenRequested, this, &CMainFrame::OpenDocumentFile);
}

void CMainFrame::CreateToolBar()
{
    using namespace command;
    QToolBar* bar = addToolBar(QStringLiteral("Стандартная"));
    bar->setObjectName(QStringLiteral("toolBar"));
    bar->setIconSize(QSize(16, 16));
    bar->setAllowedAreas(Qt::AllToolBarAreas);
    for (int id : {kFileNew, kFileOpen, kFileSave, kSeparator, kEditCut, kEditCopy, kEditPaste, kSeparator,
                   kReadFromDevice, kWriteToDevice, kSeparator, kFilePrint, kAppAbout}) {
        if (id == kSeparator)
            bar->addSeparator();
        else
            bar->addAction(Action(id));
    }
    // The check and the bar are kept in step both ways, so hiding the bar by other means clears
    // the check.
    Action(kViewToolbar)->setChecked(true);
    connect(Action(kViewToolbar), &QAction::toggled, bar, &QToolBar::setVisible);
    connect(bar, &QToolBar::visibilityChanged, Action(kViewToolbar), &QAction::setChecked);
}

void CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    m_messagePane = new QLabel(QStringLiteral(" "), bar);
    m_messagePane->setObjectName(QStringLiteral("messagePane"));
    bar->addWidget(m_messagePane, 1);
    m_connectionPane = new QLabel(bar);
    m_connectionPane->setObjectName(QStringLiteral("connectionPane"));
    // Wide enough for a sample port and speed text, plus 8 pixels.
    m_connectionPane->setMinimumWidth(m_connectionPane->fontMetrics().horizontalAdvance(QStringLiteral("COM1:115200")) + 8);
    m_connectionPane->setAlignment(Qt::AlignCenter);
    bar->addPermanentWidget(m_connectionPane);
    Action(command::kViewStatusBar)->setChecked(true);
    // Only one direction is connected here: the action shows or hides the bar, and nothing
    // unchecks the action if the bar is hidden another way.
    connect(Action(command::kViewStatusBar), &QAction::toggled, bar, &QStatusBar::setVisible);
}

void CMainFrame::UpdateDeviceCommands(PageId tab)
{
    // Read and write get their text, prompt and enabled state from the descriptor of the given
    // tab. For example, a page that does not write leaves the write command disabled.
    const PageDescriptor& page = Page(tab);
    const auto show = [](QAction* action, const QString& text, bool enabled) {
        action->setText(text);
        SetPrompt(action, text);
        action->setEnabled(enabled);
    };
    show(Action(command::kReadFromDevice), page.ReadText(), page.Reads());
    show(Action(command::kWriteToDevice), page.WriteText(), page.Writes());
}

void CMainFrame::OnDeviceWorkStarted()
{
    // Records every numbered action's enabled state before disabling it, so that finishing
    // restores exactly that state.
    m_enabledBeforeWork.clear();
    for (QAction* action : m_actions) {
        m_enabledBeforeWork.insert(action, action->isEnabled());
        action->setEnabled(false);
    }
    menuBar()->setEnabled(false);
    setAcceptDrops(false);
}

void CMainFrame::OnDeviceWorkFinished()
{
    // Actions that were disabled before the work, such as the placeholder or a page command that
    // cannot run, stay disabled.
    for (auto it = m_enabledBeforeWork.cbegin(); it != m_enabledBeforeWork.cend(); ++it)
        it.key()->setEnabled(it.value());
    m_enabledBeforeWork.clear();
    menuBar()->setEnabled(true);
    setAcceptDrops(true);
}

void CMainFrame::UpdateTitle()
{
    setWindowTitle(m_document->Title() + QStringLiteral(" - ") + kAppTitle);
}

void CMainFrame::OnFileNew()
{
    // False means the user cancelled saving the changes, so the document stays as it is.
    if (!m_document->SaveModified())
        return;
    m_document->OnNewDocument();
}

void CMainFrame::OnFileOpen()
{
    const QString path = m_askOpen ? m_askOpen() : QString();
    if (path.isEmpty())
        return;
    OpenDocumentFile(path);
}

bool CMainFrame::OpenDocumentFile(const QString& path)
{
    if (!m_document->SaveModified())
        return false;
    // When the open fails, the path is removed from the recent list by its absolute form, the form
    // the list is matched on here.
    if (!m_document->OnOpenDocument(path)) {
        m_recent->Remove(QFileInfo(path).absoluteFilePath());
        return false;
    }
    return true;
}

void CMainFrame::OnFileSave()
{
    m_document->DoFileSave();
}

void CMainFrame::OnFileSaveAs()
{
    m_document->DoSaveAs();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // The work in progress ends first (its window can cancel it).
    if (m_view->DeviceWorkRunning() || !m_document->SaveModified()) {
        event->ignore();
        return;
    }
    m_recent->Save();
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Any URL is accepted while dragging; OpenDroppedFiles picks the local files on drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    if (OpenDroppedFiles(event->mimeData()->urls()))
        event->acceptProposedAction();
}

bool CMainFrame::OpenDroppedFiles(const QList<QUrl>& urls)
{
    // One document at a time: the first local file is opened like File Open.
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) {
            activateWindow();
            OpenDocumentFile(url.toLocalFile());
            // Returns true once a local file was found, even if the user cancels or the open
            // fails; the other URLs are ignored.
            return true;
        }
    }
    return false;
}

bool CMainFrame::event(QEvent* event)
{
    const bool handled = QMainWindow::event(event);
    // Reacts only to the first paint. The timing line is written only when the clock was started
    // and the environment variable is set. The base class's handled result is returned unchanged.
    if (event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        if (StartupClock().isValid() && qEnvironmentVariableIsSet("LADOGRAF_STARTUP_TIMING"))
            QTextStream(stderr) << "ladograf: main window painted " << StartupClock().elapsed()
                                << " ms after main() began, at epoch ms " << QDateTime::currentMSecsSinceEpoch() << "\n";
    }
    return handled;
}

void CMainFrame::ShowAbout()
{
    CAboutDlg dialog(this);
    dialog.exec();
}

void CMainFrame::ShowHelp()
{
    // A failed help launch ends in a notice rather than an error.
    if (!CHelpWindow::Show(this, 3))
        m_prompt->Notice(QStringLiteral("Failed to launch help."));
}
