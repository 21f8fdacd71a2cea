#pragma once
// The main window: menus, toolbar and status bar from one table of commands,
// the document and the page host, the file commands, drops, the about box and help. The
// recently used files and the report's printing are classes of their own.
#include <QFont>
#include <QHash>
#include <QMainWindow>
#include <QStringList>
#include <QUrl>

#include "pages/PageTable.h"

#include <functional>
#include <memory>

class CConfigDoc;
class CConfigView;
class CFrameLogDock;
class CRecentFiles;
class CReportPrinting;
class QLabel;
class UserPrompt;

// Command numbers of the menu and toolbar (the numbers the help and old notes use).
namespace command {
constexpr int kFileNew = 57600;
constexpr int kFileOpen = 57601;
constexpr int kFileSave = 57603;
constexpr int kFileSaveAs = 57604;
constexpr int kFilePrintSetup = 57606;
constexpr int kFilePrint = 57607;
constexpr int kFilePrintPreview = 57609;
constexpr int kFileMru = 57616;
constexpr int kEditCopy = 57634;
constexpr int kEditCut = 57635;
constexpr int kEditPaste = 57637;
constexpr int kAppAbout = 57664;
constexpr int kAppExit = 57665;
constexpr int kHelp = 57667;
constexpr int kViewToolbar = 59392;
constexpr int kViewStatusBar = 59393;
constexpr int kWriteToDevice = 32772;
constexpr int kReadFromDevice = 32773;
constexpr int kChangePassword = 32781;
// The whole-meter commands and the comparisons.
constexpr int kReadAll = 32790;
constexpr int kWriteAll = 32791;
constexpr int kCompareWithMeter = 32792;
constexpr int kCompareWithFile = 32793;
constexpr int kFileFullReport = 32794;
} // namespace command

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    struct Options {
        UserPrompt* prompt = nullptr;  // message boxes when null
        QString settingsPath;          // the settings file when empty
        bool recentFiles = true;       // keep the recently used files in the user's store
    };

    explicit CMainFrame(const Options& options);
    CMainFrame() : CMainFrame(Options{}) {}
    ~CMainFrame() override;

    CConfigDoc& Document() { return *m_document; }
    CConfigView& View() { return *m_view; }
    // "Вид" -> "Журнал обмена": every frame of the run.
    CFrameLogDock& FrameLog() { return *m_frameLog; }
    UserPrompt& Prompt() { return *m_prompt; }
    QAction* Action(int commandId) const { return m_actions.value(commandId); }
    QLabel* MessagePane() const { return m_messagePane; }
    QLabel* ConnectionPane() const { return m_connectionPane; }
    const QFont& UiFont() const { return m_uiFont; }
    // "Печать...", "Предварительный просмотр", "Настройка принтера...", "Полный отчёт...".
    CReportPrinting& Printing() { return *m_printing; }
    // The File menu's recently used files.
    CRecentFiles& RecentFiles() { return *m_recent; }

    // File commands. Each asks to save a changed document first.
    void OnFileNew();
    void OnFileOpen();
    bool OpenDocumentFile(const QString& path);
    void OnFileSave();
    void OnFileSaveAs();
    // Files dropped on the window; false when none of them is a local file.
    bool OpenDroppedFiles(const QList<QUrl>& urls);

    // The file dialogs; tests replace them. Empty answers cancel.
    void SetOpenFileAsker(std::function<QString()> ask) { m_askOpen = std::move(ask); }
    void SetSaveAsAsker(std::function<QString(const QString&)> ask);

    void ShowAbout();
    void ShowHelp();

    // Prints how long the start took when the window first paints (LADOGRAF_STARTUP_TIMING).
    static void MarkStartupClock();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void UpdateDeviceCommands(PageId tab);
    // While device work runs every command waits: the menus and the toolbar take no input.
    void OnDeviceWorkStarted();
    void OnDeviceWorkFinished();
    void UpdateTitle();
    // An entry of a menu or toolbar list: a command, or the frame log's show/hide command.
    QAction* Entry(int id) const;

    std::unique_ptr<UserPrompt> m_ownPrompt;
    UserPrompt* m_prompt = nullptr;
    CConfigDoc* m_document = nullptr;
    CConfigView* m_view = nullptr;
    CFrameLogDock* m_frameLog = nullptr;
    QHash<int, QAction*> m_actions;
    CRecentFiles* m_recent = nullptr;
    bool m_keepRecent = true;
    std::unique_ptr<CReportPrinting> m_printing;
    QLabel* m_messagePane = nullptr;
    QLabel* m_connectionPane = nullptr;
    QFont m_uiFont;
    std::function<QString()> m_askOpen;
    bool m_painted = false;
    QHash<QAction*, bool> m_enabledBeforeWork;
};
