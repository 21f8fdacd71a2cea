#include "ConfigView.h"

#include "PageFactory.h"
#include "WorkProgressDialog.h"
#include "captions/PageFields.h"
#include "common/UserPrompt.h"
#include "device/PortScan.h"
#include "document/AppSettings.h"
#include "document/ConfigDoc.h"
#include "model/ConfigFile.h"
#include "model/ModelChanged.h"
#include "pages/AllPages.h"
#include "ui/connection/ConnectionPage.h"
#include "ui/rules/PulsePage.h"
#include "ui/setpoints/SetpointsPage.h"
#include "ui/terminal/TerminalPage.h"
#include "ui/widgets/HelpWindow.h"
#include "ui/widgets/PasswordDialogs.h"
#include "ui/widgets/ProgressBar.h"

#include <QApplication>
#include <QFileDialog>
#include <QHash>
#include <QLabel>
#include <QTabWidget>

namespace {

// The status bar's message pane when nothing runs.
const QString kIdleText = QStringLiteral(" ");

// The indicator of the read and write commands takes 40 % of the pane, range 0..150.
constexpr int kProgressSize = 40;
constexpr int kProgressMaximum = kCommandProgressMaximum;

// The file dialogs of the comparisons.
const QString kConfigFilter = QStringLiteral("Файлы конфигуратора cfg (*.cfg)");
const QString kCsvFilter = QStringLiteral("Таблица CSV (*.csv)");

// Below this size in both directions the pages keep their last layout.
constexpr int kMinLayoutWidth = 714;
constexpr int kMinLayoutHeight = 398;

} // namespace

CConfigView::CConfigView(CConfigDoc& document, UserPrompt& prompt, QWidget* parent)
    : QWidget(parent)
    , m_document(document)
    , m_prompt(prompt)
    , m_relayPrompt(prompt)
    , m_connection(m_relayPrompt)
    , m_worker(m_connection, m_relayPrompt)
    , m_settingsPath(SettingsFilePath())
{
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("pageTabs"));
    for (const PageDescriptor& page : PageTable())
        m_pages[std::size_t(PageIndex(page.id))] = CreatePage(page.id);
    m_first = static_cast<CFirstView*>(Page(PageId::Connection));
    m_second = static_cast<CSecondView*>(Page(PageId::Setpoints));
    m_terminal = static_cast<CTerminalView*>(Page(PageId::Terminal));
    m_first->SetModel(&m_document.Model());
    m_first->SetConnection(&m_connection);
    m_terminal->SetPrompt(&m_prompt);
    m_first->SetSystemAddressSink([this](const QString& text) { m_second->SetSystemAddressText(text); });
    m_scan = new CPortScan(this);
    connect(m_scan, &CPortScan::Finished, this, &CConfigView::OnPortScanFinished);
    connect(m_first, &CFirstView::LinkChanged, this, &CConfigView::UpdateConnectionPane);
    for (CFormPage* page : m_pages)
        page->AttachState(m_document.State());
    m_document.SetCollector([this] { return CollectPages(); });
    m_first->SetDeviceWorkRunner([this](const std::function<void()>& work) { RunDeviceWork(work); });
    m_askCompareFile = [this] { return QFileDialog::getOpenFileName(this, QString(), QString(), kConfigFilter); };
    m_askComparisonSave = [this] {
        return QFileDialog::getSaveFileName(this, QString(), QStringLiteral("Сравнение.csv"), kCsvFilter);
    };
}

CConfigView::~CConfigView()
{
    if (m_initialised)
        StoreSettings();
}

void CConfigView::SetStatusPanes(QLabel* messagePane, QLabel* connectionPane)
{
    m_messagePane = messagePane;
    m_connectionPane = connectionPane;
    UpdateConnectionPane();
}

void CConfigView::FirstInitialUpdate()
{
    // F1 on a page opens the help at its topic; the page help commands name topics 1 and 2.
    static const QHash<PageId, QString> kHelpTopics = {
        {PageId::Connection, QStringLiteral("topic3")}, {PageId::Setpoints, QStringLiteral("setpoints")},
        {PageId::Groups, QStringLiteral("topic1")},     {PageId::Archive, QStringLiteral("archive")},
        {PageId::Limits, QStringLiteral("limits")},     {PageId::Pulse, QStringLiteral("topic2")},
        {PageId::Terminal, QStringLiteral("terminal")},
    };
    for (const PageDescriptor& page : PageTable()) {
        m_tabs->addTab(Page(page.id), page.Caption());
        CHelpWindow::SetTopic(Page(page.id), kHelpTopics.value(page.id));
    }
    m_tabs->setCurrentIndex(PageIndex(PageId::Connection));
    connect(m_tabs, &QTabWidget::currentChanged, this, &CConfigView::OnTabSelected);

    const AppSettings settings = ReadSettings(m_settingsPath);
    // The last used address goes into a new configuration; a file opened at start keeps its
    // own, or the page would show (and a save would write) an address the file never had.
    if (m_document.PathName().isEmpty()) {
        const int number = LeadingNumber(settings.number);
        m_document.Model().connection_address = number;
        m_document.Model().device_address = std::uint16_t(number);
    }
    m_first->LoadSettings(settings);
    m_terminal->LoadSettings(settings);

    m_first->SetRefreshEnabled(false);
    m_terminal->SetRefreshEnabled(false);
    m_scan->Start();

    // The pages that talk to the meter get the engine in the order they load from the model.
    for (PageId page : ModelExchangeOrder())
        Page(page)->AttachProcessCommand(&Processor());
    m_initialised = true;
    modelChanged().Clear();
    m_document.State().RequestArchivePhases(ArchivePhaseAction::None);
    m_first->FocusAddressField();
    LayoutPages();
}

void CConfigView::OnInitialUpdate()
{
    if (!m_initialised)
        FirstInitialUpdate();
    for (PageId page : ModelExchangeOrder())
        Page(page)->ExchangeWithModel(m_document.Model(), ModelDirection::Load);
    modelChanged().Clear();
}

StoreResult CConfigView::CollectPages()
{
    // Every page is stored even after one refused a value; the worst result counts.
    StoreResult result = StoreResult::Accepted;
    for (PageId page : ModelExchangeOrder())
        result = Worse(result, Page(page)->ExchangeWithModel(m_document.Model(), ModelDirection::Store));
    return result;
}

void CConfigView::StoreSettings()
{
    AppSettings settings;
    m_first->StoreSettings(settings);
    m_terminal->StoreSettings(settings);
    WriteSettings(m_settingsPath, settings);
}

PageId CConfigView::CurrentTab() const
{
    return PageAt(m_tabs->currentIndex());
}

void CConfigView::SetCurrentTab(PageId page)
{
    m_tabs->setCurrentIndex(PageIndex(page));
}

void CConfigView::OnTabSelected(int index)
{
    emit CurrentTabChanged(PageAt(index));
}

void CConfigView::OnPortScanFinished(const QStringList& ports)
{
    // The saved names are read again: the user may have picked another port meanwhile,
    // but the scan selects what was saved, as it always did.
    m_first->SetPortList(ports, ReadSavedPortName(m_settingsPath, QStringLiteral("COM")));
    m_terminal->SetPortList(ports, ReadSavedPortName(m_settingsPath, QStringLiteral("TERM")));
    m_first->SetRefreshEnabled(true);
    m_terminal->SetRefreshEnabled(true);
}

void CConfigView::UpdateConnectionPane()
{
    if (m_connectionPane)
        m_connectionPane->setText(m_first->ConnectionPaneText());
}

void CConfigView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutPages();
}

void CConfigView::LayoutPages()
{
    const QRect client = rect();
    if (client == m_lastClient)
        return;
    m_lastClient = client;
    if (client.height() < kMinLayoutHeight && client.width() < kMinLayoutWidth && m_laidOut)
        return;
    m_laidOut = true;
    m_tabs->setGeometry(client);
    // The page rectangle below the tabs, in the host's coordinates.
    const QRect page(client.left(), client.top() + 21, client.width() - 4, client.height() - 21 - 2);
    for (CFormPage* p : m_pages)
        p->LayoutStretchingControls(page, client);
}

bool CConfigView::RunDeviceWork(const std::function<void()>& work, const CancelToken* cancel)
{
    if (m_worker.Running())
        return false;
    // The pages take no input while the work runs; the focus comes back where it was.
    QPointer<QWidget> focus = QApplication::focusWidget();
    emit DeviceWorkStarted();
    setEnabled(false);
    m_worker.Run(work, cancel);
    setEnabled(true);
    if (focus)
        focus->setFocus();
    emit DeviceWorkFinished();
    return true;
}

void CConfigView::RunPageCommand(bool write)
{
    const PageId current = CurrentTab();
    const PageDescriptor& page = ::Page(current);
    if (!(write ? page.Writes() : page.Reads()) || m_worker.Running())
        return;
    CProgressBar progress(m_messagePane, write ? QStringLiteral("Запись...") : QStringLiteral("Чтение..."),
                          kProgressSize, kProgressMaximum, true, kIdleText);
    ProgressRelay relayedProgress(progress);
    // The engine works on a copy that goes back into the document when it ends, as far as it
    // came, as a command running in place would have left it.
    ConfigModel model = m_document.Model();
    const LinkSettings target = m_connection.Apply(m_first->CurrentSettings());
    PageContext context{target, Processor(), model, relayedProgress, m_relayPrompt,
                        m_hooks.Wrap(std::function<void()>([this, &model] { m_first->ShowIdentity(model); }))};
    PageHooks hooks;
    Page(current)->ContributeHooks(hooks, model);
    hooks = m_hooks.Wrap(hooks);
    RunDeviceWork([&] {
        if (write)
            WriteActivePage(current, context, hooks);
        else
            ReadActivePage(current, context, hooks);
    });
    m_document.Model() = model;
}

CWorkProgressDialog* CConfigView::ProgressWindow() const
{
    return static_cast<CWorkProgressDialog*>(m_progressWindow.data());
}

CCompareWindow* CConfigView::CompareWindow() const
{
    return static_cast<CCompareWindow*>(m_compare.data());
}

CaptionSources CConfigView::Sources() const
{
    CaptionSources sources;
    sources.ratioEntries = m_document.State().RatioEntries();
    return sources;
}

const TermDictionary* CConfigView::RulesDictionary()
{
    ConfigModel unused;
    PageHooks pulse;
    Page(PageId::Pulse)->ContributeHooks(pulse, unused);
    return pulse.dictionary;
}

PageHooks CConfigView::WholeMeterHooks(ConfigModel& model, bool write)
{
    // Whole-meter work stores the pages before it starts and loads them after it ended (a read
    // only when every page came): the pages stay out of it meanwhile. Of their hooks it needs
    // the rules' dictionary and the compiler's lines.
    PageHooks pulse;
    Page(PageId::Pulse)->ContributeHooks(pulse, model);
    PageHooks hooks;
    hooks.dictionary = pulse.dictionary;
    hooks.showMessages = pulse.showMessages;
    // A write that reset the meter shows the setpoint page's mode as stop.
    if (write)
        hooks.loadPage = [this, &model] { m_second->ExchangeWithModel(model, ModelDirection::Load); };
    return m_hooks.Wrap(hooks);
}

bool CConfigView::RunWholeMeter(const WholeMeterWork& work, ConfigModel& model, QList<PageId>* completed,
                                bool* cancelled)
{
    CWorkProgressDialog progressWindow(work.title, work.verb, int(work.pages.size()), window());
    m_progressWindow = &progressWindow;
    ProgressRelay relayedProgress(progressWindow);
    const LinkSettings target = m_connection.Apply(m_first->CurrentSettings());
    PageContext context{target, Processor(), model, relayedProgress, m_relayPrompt, {}};
    if (work.write)
        context.identityTaken = m_hooks.Wrap(std::function<void()>([this, &model] { m_first->ShowIdentity(model); }));
    const PageHooks hooks = WholeMeterHooks(model, work.write);
    AllPagesRun run;
    run.pages = work.pages;
    run.cancel = &progressWindow.Token();
    run.completed = completed;
    run.pageStarted = m_hooks.Wrap(std::function<void(PageId)>([this, &progressWindow, &work](PageId page) {
        progressWindow.StartPage(page, int(work.pages.indexOf(page)));
        emit WholeMeterPageStarted(page);
    }));
    progressWindow.show();
    bool done = false;
    RunDeviceWork([&] { done = work.routine(context, hooks, run); }, &progressWindow.Token());
    *cancelled = progressWindow.Token().Cancelled();
    return done && !*cancelled;
}

bool CConfigView::ReadPages(const QString& title, ConfigModel& model, bool* cancelled)
{
    const WholeMeterWork work{title, QStringLiteral("Чтение"), DevicePages(), false,
                              [](PageContext& c, const PageHooks& h, const AllPagesRun& r) { return ReadAllPages(c, h, r); }};
    return RunWholeMeter(work, model, nullptr, cancelled);
}

QList<PageId> CConfigView::WritePages(const QString& title, const QList<PageId>& pages)
{
    const WholeMeterWork work{title, QStringLiteral("Запись"), pages, true,
                              [](PageContext& c, const PageHooks& h, const AllPagesRun& r) { return WriteAllPages(c, h, r); }};
    ConfigModel model = m_document.Model();
    QList<PageId> written;
    bool cancelled = false;
    RunWholeMeter(work, model, &written, &cancelled);
    // The identity a new configuration took from the meter, and a reset's stop, stay.
    m_document.Model() = model;
    if (cancelled) {
        // The meter now holds some pages of the document and not the others: the user is told which.
        QStringList done;
        QStringList notDone;
        for (PageId page : pages)
            (written.contains(page) ? done : notDone) << QStringLiteral("'%1'").arg(::Page(page).Caption());
        m_prompt.Warning(QStringLiteral("Запись отменена.\nЗаписаны страницы: %1.\nНе записаны страницы: %2.")
                             .arg(done.isEmpty() ? QStringLiteral("нет") : done.join(QStringLiteral(", ")),
                                  notDone.join(QStringLiteral(", "))));
    }
    return written;
}

void CConfigView::LoadPages(const QList<PageId>& pages)
{
    for (PageId page : ModelExchangeOrder()) {
        if (pages.contains(page))
            Page(page)->ExchangeWithModel(m_document.Model(), ModelDirection::Load);
    }
}

void CConfigView::OnReadAll()
{
    if (m_worker.Running())
        return;
    const bool wasChanged = modelChanged().IsSet();
    ConfigModel model = m_document.Model();
    bool cancelled = false;
    if (!ReadPages(QStringLiteral("Считать всё из прибора"), model, &cancelled)) {
        // The page routines mark the document changed as they go; it is not.
        modelChanged().Assign(wasChanged);
        return;
    }
    const bool identityTaken = model.firmware_version != m_document.Model().firmware_version
        || model.modification != m_document.Model().modification;
    m_document.Model() = model;
    LoadPages(DevicePages());
    if (identityTaken)
        m_first->ShowIdentity(m_document.Model());
    modelChanged().Set();
}

void CConfigView::OnWriteAll()
{
    if (m_worker.Running())
        return;
    // As a save or a print: every page goes into the configuration first.
    CollectPages();
    WritePages(QStringLiteral("Записать всё в прибор"), DevicePages());
}

void CConfigView::OnCompareWithMeter()
{
    if (m_worker.Running())
        return;
    m_compare = nullptr;
    CollectPages();
    const bool wasChanged = modelChanged().IsSet();
    ConfigModel meter = m_document.Model();
    bool cancelled = false;
    const bool read = ReadPages(QStringLiteral("Сравнить с прибором"), meter, &cancelled);
    // Reading for a comparison changes nothing in the document.
    modelChanged().Assign(wasChanged);
    if (!read)
        return;
    CCompareWindow::Actions actions;
    // The document as the meter would keep it: a voltage typed as 381.051 is the meter's 381.051.
    const TermDictionary* dictionary = RulesDictionary();
    actions.document = [this, dictionary] { return AsTheMeterKeepsIt(m_document.Model(), dictionary); };
    actions.take = [this](const QList<PageId>& pages, const ConfigModel& from) {
        for (PageId page : pages)
            CopyPageFields(page, from, m_document.Model());
        LoadPages(pages);
        modelChanged().Set();
        return true;
    };
    actions.write = [this](const QList<PageId>& pages) { return WritePages(QStringLiteral("Записать в прибор"), pages); };
    OpenComparison(CCompareWindow::Source::Meter, meter, std::move(actions));
}

void CConfigView::OpenComparison(CCompareWindow::Source source, const ConfigModel& other, CCompareWindow::Actions actions)
{
    actions.askSavePath = [this] { return m_askComparisonSave ? m_askComparisonSave() : QString(); };
    auto* compare = new CCompareWindow(source, other, Sources(), std::move(actions), m_prompt,
                                       window());
    // Nothing to show: the notice says so.
    if (DifferingPages(compare->Rows()).isEmpty()) {
        const QString same = compare->SameText();
        delete compare;
        m_prompt.Information(same);
        return;
    }
    m_compare = compare;
    compare->open();
}

void CConfigView::OnCompareWithFile()
{
    m_compare = nullptr;
    const QString path = m_askCompareFile ? m_askCompareFile() : QString();
    if (path.isEmpty())
        return;
    // Like opening the file: what an older file does not reach stays as in a new configuration.
    ConfigModel file = NewConfigModel();
    QString error;
    if (!LoadConfigFile(path, file, m_prompt, &error)) {
        m_prompt.Notice(error.isEmpty() ? UnexpectedFileFormatText() : error);
        return;
    }
    CollectPages();
    CCompareWindow::Actions actions;
    actions.document = [this] { return m_document.Model(); };
    OpenComparison(CCompareWindow::Source::File, file, std::move(actions));
}

void CConfigView::OnReadFromDevice()
{
    RunPageCommand(false);
}

void CConfigView::OnWriteToDevice()
{
    RunPageCommand(true);
}

void CConfigView::OnChangePassword()
{
    if (m_worker.Running())
        return;
    std::optional<PasswordChange> change;
    if (m_passwordDialog) {
        change = m_passwordDialog();
    } else {
        CDialogChangPasswd dialog(m_prompt, this);
        if (dialog.exec() == QDialog::Accepted)
            change = PasswordChange{dialog.LevelIndex(), dialog.OldPassword(), dialog.NewPassword()};
    }
    if (!change)
        return;
    // Like "Проверка связи", but without the address range test: the engine refuses
    // address 0 itself, and the connection gives it 0 for an address beyond the 16-bit field.
    m_connection.Apply(m_first->CurrentSettings());
    RunDeviceWork([&] { Processor().ChangePassword(change->levelIndex, change->oldPassword, change->newPassword); });
}

void CConfigView::OnEditCut()
{
    Page(CurrentTab())->EditCut();
}

void CConfigView::OnEditCopy()
{
    Page(CurrentTab())->EditCopy();
}

void CConfigView::OnEditPaste()
{
    Page(CurrentTab())->EditPaste();
}
