/*
 * Holds the fixed page table and the single-page read and write commands built on it. Each row
 * ties a page id to its texts and routines, and the wrappers adapt the setpoint, selection and
 * pulse exchanges to the common routine signature. ReadActivePage and WriteActivePage do the
 * address test and identification before the row's routine, and WritePageVerified reads back only
 * the blocks the current page wrote.
 */
#include "PageTable.h"

#include "common/UserPrompt.h"
#include "device/ActivePage.h"
#include "device/DeviceMessages.h"
#include "device/ProcessCommand.h"
#include "device/ProgressSink.h"
#include "device/WriteVerify.h"
#include "model/ConfigModel.h"
#include "rules/ControlCodeExchange.h"
#include "selection/SelectionExchange.h"
#include "setpoints/SetpointExchange.h"

namespace {

// The commands' texts on the tabs where they do nothing.
const QString kReadAnything = QStringLiteral("Считать данные из прибора");
const QString kWriteAnything = QStringLiteral("Записать данные в прибор");

// The connection page's read routine: that command's whole work is the address test and
// identification run before it.
bool Nothing(PageContext&, const PageHooks&) { return true; }

bool ReadSetpointPage(PageContext& c, const PageHooks& h)
{
    return ReadSetpoints(c.link, c.engine, c.model, c.progress, c.prompt, true, h);
}
bool WriteSetpointPage(PageContext& c, const PageHooks& h)
{
    // Only the overall outcome of the setpoint write counts here.
    return WriteSetpoints(c.link, c.engine, c.model, c.progress, c.prompt, h).Succeeded();
}

// One template instance per selection block, so each row gets a plain function pointer.
template <SelectionBlockId Page>
bool ReadSelectionPage(PageContext& c, const PageHooks& h)
{
    return ReadSelection(Page, c.engine, c.model, c.progress, c.prompt, h);
}
template <SelectionBlockId Page>
bool WriteSelectionPage(PageContext& c, const PageHooks& h)
{
    return WriteSelection(Page, c.engine, c.model, c.progress, c.prompt, h);
}

// Without an editor to take them, the decoded rules go into the configuration (the
// command-line tool: there the file plays the editor).
bool ReadPulsePage(PageContext& c, const PageHooks& h)
{
    // Without a term dictionary both pulse routines fail before any exchange.
    if (!h.dictionary)
        return false;
    return ReadControlCode(c.engine, *h.dictionary, c.progress, c.prompt,
                           h.showText ? nullptr : &c.model.pulse_rules_text, h);
}
bool WritePulsePage(PageContext& c, const PageHooks& h)
{
    if (!h.dictionary)
        return false;
    return WriteControlCode(c.engine, *h.dictionary, c.model, c.progress, nullptr, h);
}

// Rows must stay in PageId order, because Page indexes this array by the enum's value.
const std::array<PageDescriptor, kPageCount> kPages = {{
    {PageId::Connection, u"Настройки соединения", nullptr, u"Считать информацию о приборе", nullptr, true, Nothing,
     nullptr},
    {PageId::Setpoints, u"Уставки", "setpoints", u"Считать 'Уставки'", u"Записать 'Уставки'", true, ReadSetpointPage,
     WriteSetpointPage},
    {PageId::Groups, u"Группы", "groups", u"Считать 'Группы'", u"Записать 'Группы'", true, ReadSelectionPage<SelectionBlockId::Groups>,
     WriteSelectionPage<SelectionBlockId::Groups>},
    {PageId::Archive, u"Архивируемые данные", "archive", u"Считать 'Архивируемые данные'",
     u"Записать 'Архивируемые данные'", true, ReadSelectionPage<SelectionBlockId::Archive>, WriteSelectionPage<SelectionBlockId::Archive>},
    {PageId::Limits, u"Отклонения", "limits", u"Считать 'Отклонения'", u"Записать 'Отклонения'", true,
     ReadSelectionPage<SelectionBlockId::Limits>, WriteSelectionPage<SelectionBlockId::Limits>},
    {PageId::Pulse, u"Импульсные входы/выходы", "pulse", u"Считать 'Импульсные входы/выходы'",
     u"Записать 'Импульсные входы/выходы'", true, ReadPulsePage, WritePulsePage},
    {PageId::Terminal, u"Терминал", nullptr, nullptr, nullptr, false, nullptr, nullptr},
}};

// The terminal page holds no configuration and is left out.
const std::array<PageId, 6> kModelExchangeOrder = {PageId::Connection, PageId::Setpoints, PageId::Groups,
                                                   PageId::Archive,    PageId::Pulse,     PageId::Limits};

bool AddressInRange(const PageContext& c)
{
    if (IsValidDeviceAddress(c.link.deviceAddress))
        return true;
    c.prompt.PlainNotice(msg::kAddressRangePage);
    return false;
}

bool IdentifyMeter(PageContext& c, DeviceIdentity& identity)
{
    if (c.engine.Identify(&identity))
        return true;
    // A failed identification shows the general exchange error.
    c.prompt.Error(msg::kExchangeFailure);
    return false;
}

} // namespace

void StartCommandProgress(ProgressSink& progress)
{
    // The range is 0..kCommandProgressMaximum, that is 0..150, advancing one per step.
    progress.SetRange(0, kCommandProgressMaximum);
    progress.SetStep(1);
}

bool TakeMissingIdentity(ConfigModel& model, const DeviceIdentity& identity)
{
    // True when either field was empty; e.g. an empty version with a model name set takes only the
    // meter's version, and VersionMatches then compares the model name the file had.
    const bool taken = model.firmware_version.isEmpty() || model.modification.isEmpty();
    if (model.firmware_version.isEmpty())
        model.firmware_version = identity.version;
    if (model.modification.isEmpty())
        model.modification = identity.modelName;
    return taken;
}

bool VersionMatches(const ConfigModel& model, const DeviceIdentity& identity, UserPrompt& prompt)
{
    // Both the version and the model name must match exactly.
    if (model.firmware_version != identity.version || model.modification != identity.modelName) {
        prompt.Error(msg::kVersionConflict);
        return false;
    }
    return true;
}

QString PageDescriptor::ReadText() const
{
    return readText ? QString::fromUtf16(readText) : kReadAnything;
}

QString PageDescriptor::WriteText() const
{
    return writeText ? QString::fromUtf16(writeText) : kWriteAnything;
}

const std::array<PageDescriptor, kPageCount>& PageTable() { return kPages; }

// No range check is needed: PageIndex of any PageId lies within the table.
const PageDescriptor& Page(PageId page) { return kPages[std::size_t(PageIndex(page))]; }

const std::array<PageId, 6>& ModelExchangeOrder() { return kModelExchangeOrder; }

std::optional<PageId> PageFromCliWord(QStringView word)
{
    for (const PageDescriptor& page : kPages) {
        // Exact, case-sensitive match; an unknown word gives nullopt.
        if (page.cliWord && word == QLatin1String(page.cliWord))
            return page.id;
    }
    return std::nullopt;
}

QString CliPageWords(const QString& separator)
{
    QStringList words;
    for (const PageDescriptor& page : kPages) {
        if (page.cliWord)
            words << QLatin1String(page.cliWord);
    }
    return words.join(separator);
}

bool ReadActivePage(PageId id, PageContext& context, const PageHooks& hooks)
{
    const PageDescriptor& page = Page(id);
    if (!page.Reads())
        return false;  // the command is disabled there
    StartCommandProgress(context.progress);
    if (!AddressInRange(context))
        return false;
    ConfigModel& model = context.model;
    // A read identifies only when the file has neither field, and then takes both; a file with
    // either keeps its own. No link test or login runs here.
    if (model.firmware_version.isEmpty() && model.modification.isEmpty()) {
        DeviceIdentity identity;
        if (!IdentifyMeter(context, identity))
            return false;
        model.firmware_version = identity.version;
        model.modification = identity.modelName;
        RunHook(context.identityTaken);
    }
    // For the connection page read is Nothing, so that command does only the steps above.
    return page.read(context, hooks);
}

bool WriteActivePage(PageId id, PageContext& context, const PageHooks& hooks)
{
    const PageDescriptor& page = Page(id);
    if (!page.Writes())
        return false;  // the command is disabled there
    StartCommandProgress(context.progress);
    if (!AddressInRange(context))
        return false;
    // A write identifies every time, since VersionMatches needs the meter's answer.
    DeviceIdentity identity;
    if (!IdentifyMeter(context, identity))
        return false;
    if (TakeMissingIdentity(context.model, identity))
        RunHook(context.identityTaken);
    if (!VersionMatches(context.model, identity, context.prompt))
        return false;
    return WritePageVerified(page, context, hooks);
}

bool WritePageVerified(const PageDescriptor& page, PageContext& context, const PageHooks& hooks)
{
    context.engine.TakeWrittenBlocks();  // only this page's writes are read back
    if (!page.write(context, hooks))
        return false;
    // With verification off, the write routine's result is final; otherwise the blocks taken after
    // the write must all read back equal.
    return !context.engine.WriteVerification()
        || VerifyWrittenBlocks(context.engine, context.engine.TakeWrittenBlocks(), page.Caption());
}
