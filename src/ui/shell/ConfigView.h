#pragma once
// The page host: the tab strip with the seven pages, the one meter connection (links and
// protocol engine) they share, loading the pages from the model after New and Open, the read
// and write commands of the active page and of the whole meter, the comparisons, "Сменить
// пароль", the Edit commands, the port scan and the settings file.
//
// Device work runs off the window's thread (MeterWorker) on a copy of the model that goes
// back into the document when the work ends: the window keeps painting while its pages and
// commands take no input, and the messages, questions and page hooks come to this thread.
#include "CompareWindow.h"
#include "captions/FieldCaptions.h"
#include "device/MeterConnection.h"
#include "pages/AllPages.h"
#include "pages/PageTable.h"
#include "work/MeterWorker.h"
#include "work/RelayPrompt.h"
#include "work/Relays.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QDialog;
class TermDictionary;
class CConfigDoc;
class CFirstView;
class CWorkProgressDialog;
class CFormPage;
class CPortScan;
class CSecondView;
class CTerminalView;
class QLabel;
class QTabWidget;
class UserPrompt;

class CConfigView : public QWidget {
    Q_OBJECT
public:
    CConfigView(CConfigDoc& document, UserPrompt& prompt, QWidget* parent = nullptr);
    ~CConfigView() override;

    // Before the first initial update: the main window's two status panes and the settings
    // file.
    void SetStatusPanes(QLabel* messagePane, QLabel* connectionPane);
    void SetSettingsPath(const QString& path) { m_settingsPath = path; }
    // Replaces the machine's serial ports for the port scan (tests).
    CPortScan& PortScan() { return *m_scan; }

    // After every New and Open; the first call also builds the host (tabs, settings, scan).
    void OnInitialUpdate();
    bool IsInitialised() const { return m_initialised; }

    PageId CurrentTab() const;
    void SetCurrentTab(PageId page);
    CFormPage* Page(PageId page) const { return m_pages[std::size_t(PageIndex(page))]; }
    CFirstView* ConnectionPage() const { return m_first; }
    CSecondView* SetpointPage() const { return m_second; }
    CTerminalView* TerminalPage() const { return m_terminal; }
    MeterConnection& Connection() { return m_connection; }
    CProcessCommand& Processor() { return m_connection.Engine(); }
    QTabWidget* Tabs() const { return m_tabs; }

    // Stores every page into the model (before a save or a print) and reports how it went:
    // the worst of the pages' results.
    StoreResult CollectPages();

    // Runs device work on the engine's thread and returns when it has ended; meanwhile the
    // pages and the window's commands take no input. False when work was running already.
    bool RunDeviceWork(const std::function<void()>& work, const CancelToken* cancel = nullptr);
    bool DeviceWorkRunning() const { return m_worker.Running(); }
    // The transformer ratios the voltage page offers this run, for the captions.
    CaptionSources Sources() const;
    // The window of the whole-meter work in progress, and the comparison window, while they show.
    CWorkProgressDialog* ProgressWindow() const;
    CCompareWindow* CompareWindow() const;
    // The file dialogs of the comparisons; tests replace them. Empty answers cancel.
    void SetCompareFileAsker(std::function<QString()> ask) { m_askCompareFile = std::move(ask); }
    void SetComparisonSaveAsker(std::function<QString()> ask) { m_askComparisonSave = std::move(ask); }
    // Writes the connection and terminal settings into the settings file.
    void StoreSettings();

    // What "Сменить пароль" asks: level index, old and new password; nullopt on cancel.
    struct PasswordChange {
        int levelIndex = 0;
        QByteArray oldPassword;
        QByteArray newPassword;
    };
    void SetPasswordDialog(std::function<std::optional<PasswordChange>()> dialog) { m_passwordDialog = std::move(dialog); }

public slots:
    void OnReadFromDevice();
    void OnWriteToDevice();
    // "Считать всё из прибора", "Записать всё в прибор": every device page in tab order after
    // one connection check, in a window that can cancel.
    void OnReadAll();
    void OnWriteAll();
    // "Сравнить с прибором...", "Сравнить с файлом...".
    void OnCompareWithMeter();
    void OnCompareWithFile();
    void OnChangePassword();
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();

signals:
    void CurrentTabChanged(PageId page);
    // Device work begins and ends; the main window takes its commands away meanwhile.
    void DeviceWorkStarted();
    void DeviceWorkFinished();
    // A page of whole-meter work begins.
    void WholeMeterPageStarted(PageId page);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FirstInitialUpdate();
    void OnTabSelected(int index);
    void OnPortScanFinished(const QStringList& ports);
    void UpdateConnectionPane();
    void LayoutPages();
    // Runs the read or the write command of the active page.
    void RunPageCommand(bool write);
    // Whole-meter work in its window, which shows the page in work and can cancel: the routine
    // over the pages (in tab order) on model; true when it succeeded and was not cancelled.
    struct WholeMeterWork {
        QString title;
        QString verb;  // "Чтение", "Запись"
        QList<PageId> pages;
        bool write;  // the pages are written: the connection page shows an identity the model took
        std::function<bool(PageContext&, const PageHooks&, const AllPagesRun&)> routine;
    };
    bool RunWholeMeter(const WholeMeterWork& work, ConfigModel& model, QList<PageId>* completed, bool* cancelled);
    // Every device page read into model (taken only when every page came); the document's
    // pages written, returning those written to their end (a cancelled write says which).
    bool ReadPages(const QString& title, ConfigModel& model, bool* cancelled);
    QList<PageId> WritePages(const QString& title, const QList<PageId>& pages);
    // The comparison window of the document with other, or the notice that they match.
    void OpenComparison(CCompareWindow::Source source, const ConfigModel& other, CCompareWindow::Actions actions);
    // Loads the pages from the model after a whole read or a take from the meter.
    void LoadPages(const QList<PageId>& pages);
    // The pulse page's dictionary of the rules.
    const TermDictionary* RulesDictionary();
    // The hooks of whole-meter work: the dictionary, and the pulse page's compiler lines.
    PageHooks WholeMeterHooks(ConfigModel& model, bool write);

    CConfigDoc& m_document;
    UserPrompt& m_prompt;
    // The engine and the links talk to the user through the relay, from whichever thread.
    RelayPrompt m_relayPrompt;
    MeterConnection m_connection;
    MeterWorker m_worker;
    HookRelay m_hooks;
    QPointer<QDialog> m_progressWindow;
    QPointer<QDialog> m_compare;
    std::function<QString()> m_askCompareFile;
    std::function<QString()> m_askComparisonSave;
    QTabWidget* m_tabs = nullptr;
    std::array<CFormPage*, kPageCount> m_pages{};
    CFirstView* m_first = nullptr;
    CSecondView* m_second = nullptr;
    CTerminalView* m_terminal = nullptr;
    CPortScan* m_scan = nullptr;
    QPointer<QLabel> m_messagePane;
    QPointer<QLabel> m_connectionPane;
    QString m_settingsPath;
    bool m_initialised = false;
    QRect m_lastClient;
    bool m_laidOut = false;
    std::function<std::optional<PasswordChange>()> m_passwordDialog;
};
