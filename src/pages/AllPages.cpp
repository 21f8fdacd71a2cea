/*
 * Runs the whole-meter read and write over the page table's device pages. A read checks the
 * connection, runs each page's read routine on a copy of the model and hands the copy back only
 * after the last page. A write first runs the pre-checks in kWriteChecks and sends nothing on a
 * refusal, then checks the connection and identity and runs each page's verified write on the live
 * model. AllPagesRun carries the caller's page list, its cancel token and the slots that receive
 * the failed and completed pages.
 */
#include "AllPages.h"

#include "ConnectionCheck.h"
#include "common/UserPrompt.h"
#include "device/DeviceMessages.h"
#include "device/ProcessCommand.h"
#include "model/ConfigModel.h"
#include "rules/RuleCompiler.h"
#include "rules/TermDictionary.h"
#include "setpoints/SetpointBlocks.h"
#include "setpoints/SetpointChecks.h"
#include "work/CancelToken.h"

namespace {

// Both Note helpers do nothing when the caller left the matching slot null.
void NoteFailure(PageId page, const AllPagesRun& run)
{
    if (run.failed)
        *run.failed = page;
}

void NoteCompleted(PageId page, const AllPagesRun& run)
{
    if (run.completed)
        *run.completed << page;
}

// The meter's status when the exchange a page stopped at was refused: some refusals are
// silent in the engine, and "not read" alone would hide them.
QString MeterCause(const CProcessCommand& engine)
{
    // No reply yet, or a status of zero, gives no cause, so the stop message then ends right after
    // the page caption.
    const std::optional<ReplyStatus> last = engine.LastStatus();
    if (!last || last->status == 0)
        return QString();
    return msg::MeterRefused(last->status, last->command, last->subCommand);
}

// What each page's store would refuse, checked before the first frame of a whole write.
// Each check tells the user why (the compiler's lines go to the page's message list).
bool SetpointsWritable(PageContext& c, const PageHooks&)
{
    // Every refusal is shown, not just the first, so one attempt lists all of them.
    const QStringList refusals = setpoints::SetpointStoreRefusals(c.model);
    for (const QString& refusal : refusals)
        c.prompt.Error(refusal);
    return refusals.isEmpty();
}

bool PulseWritable(PageContext& c, const PageHooks& h)
{
    // Without a term dictionary the rules cannot be compiled, so the pulse page counts as not
    // writable and the whole write does not start.
    if (!h.dictionary)
        return false;
    QByteArray block = EmptyControlCode();
    QStringList lines;
    const bool compiled = RuleCompiler(*h.dictionary).Compile(c.model.pulse_rules_text, block, lines);
    if (h.showMessages)
        h.showMessages(lines);
    return compiled;
}

struct WriteCheck {
    PageId page;
    bool (*writable)(PageContext& context, const PageHooks& hooks);
};
// Only the setpoints and pulse pages have a pre-check; the other pages are sent without one.
const WriteCheck kWriteChecks[] = {
    {PageId::Setpoints, SetpointsWritable},
    {PageId::Pulse, PulseWritable},
};

} // namespace

QList<PageId> DevicePages()
{
    QList<PageId> pages;
    for (const PageDescriptor& page : PageTable()) {
        // Keeps pages that have a command-line word and both commands: in the table, setpoints,
        // groups, archive, limits and pulse.
        if (page.cliWord && page.Reads() && page.Writes())
            pages << page.id;
    }
    return pages;
}

ConfigModel AsTheMeterKeepsIt(const ConfigModel& model, const TermDictionary* dictionary)
{
    ConfigModel kept = model;
    setpoints::KeepSetpointsAsTheMeterDoes(kept);
    if (dictionary) {
        RuleCompiler compiler(*dictionary);
        QByteArray block = EmptyControlCode();
        QStringList lines;
        QByteArray text;
        // Both steps must succeed; otherwise the copy keeps the rules text as written.
        if (compiler.Compile(model.pulse_rules_text, block, lines) && compiler.Decode(block, text))
            kept.pulse_rules_text = text;
    }
    return kept;
}

bool AllPagesRun::Cancelled() const
{
    return cancel && cancel->Cancelled();
}

bool ReadAllPages(PageContext& context, const PageHooks& hooks, const AllPagesRun& run)
{
    StartCommandProgress(context.progress);
    const std::optional<DeviceIdentity> identity = CheckConnection(context.link, context.engine, context.prompt);
    if (!identity)
        return false;
    ConfigModel read = context.model;
    // As the single-page read does: the identity goes in only when the file has none.
    const bool takeIdentity = read.firmware_version.isEmpty() && read.modification.isEmpty();
    if (takeIdentity) {
        read.firmware_version = identity->version;
        read.modification = identity->modelName;
    }
    // The page routines work on read, and the empty identityTaken keeps them from firing the hook
    // mid-run; it fires once below, only after every page succeeded.
    PageContext pages{context.link, context.engine, read, context.progress, context.prompt, {}};
    for (PageId id : DevicePages()) {
        // A cancelled run returns here without naming a page in failed.
        if (run.Cancelled())
            return false;
        const PageDescriptor& page = Page(id);
        if (run.pageStarted)
            run.pageStarted(id);
        if (!page.read(pages, hooks)) {
            NoteFailure(id, run);
            // A page cut short by cancellation still fills failed but shows no message.
            if (!run.Cancelled())
                context.prompt.Error(msg::ReadAllStopped(page.Caption(), MeterCause(context.engine)));
            return false;
        }
        NoteCompleted(id, run);
    }
    context.model = std::move(read);
    if (takeIdentity)
        RunHook(context.identityTaken);
    return true;
}

bool ReadAllPages(PageContext& context, const PageHooks& hooks, std::optional<PageId>* failed)
{
    return ReadAllPages(context, hooks, AllPagesRun{{}, {}, nullptr, failed, nullptr});
}

bool WriteAllPages(PageContext& context, const PageHooks& hooks, const AllPagesRun& run)
{
    // A caller's list limits both the pre-checks below and the pages written.
    const QList<PageId> pages = run.pages.isEmpty() ? DevicePages() : run.pages;
    StartCommandProgress(context.progress);
    for (const WriteCheck& check : kWriteChecks) {
        // The checks run before any connection test, so a refusal sends no frame at all.
        if (pages.contains(check.page) && !check.writable(context, hooks)) {
            NoteFailure(check.page, run);
            context.prompt.Error(msg::WriteAllNotStarted(Page(check.page).Caption()));
            return false;
        }
    }
    const std::optional<DeviceIdentity> identity = CheckConnection(context.link, context.engine, context.prompt);
    if (!identity)
        return false;
    // Unlike the read, the write fills a missing version or model name in the live model at once,
    // so it stays filled even if the write stops later.
    if (TakeMissingIdentity(context.model, *identity))
        RunHook(context.identityTaken);
    // TakeMissingIdentity runs first, so only fields the file already had can conflict.
    if (!VersionMatches(context.model, *identity, context.prompt))
        return false;
    for (PageId id : pages) {
        if (run.Cancelled())
            return false;
        const PageDescriptor& page = Page(id);
        if (run.pageStarted)
            run.pageStarted(id);
        if (!WritePageVerified(page, context, hooks)) {
            NoteFailure(id, run);
            if (!run.Cancelled())
                context.prompt.Error(msg::WriteAllStopped(page.Caption(), MeterCause(context.engine)));
            return false;
        }
        NoteCompleted(id, run);
    }
    return true;
}

bool WriteAllPages(PageContext& context, const PageHooks& hooks, std::optional<PageId>* failed)
{
    // The plain overloads run every device page with no progress callback and no cancellation.
    return WriteAllPages(context, hooks, AllPagesRun{{}, {}, nullptr, failed, nullptr});
}
