#pragma once
// Every page that holds part of the meter's configuration, in tab order, in one run: one
// link test, one login and one identification (and before writing, the check that the
// meter is the one the configuration was made for), then each page's own read or write
// routine, the same ones the single-page commands run. For callers without pages (the
// command-line tool): the hooks reach no page controls.
#include "PageTable.h"

#include <QList>
#include <QString>

#include <functional>

class CancelToken;

namespace msg {
// cause: the meter's refusal (MeterRefused) when it refused, else empty.
inline QString ReadAllStopped(const QString& caption, const QString& cause = QString())
{
    return QStringLiteral("Чтение всех страниц прервано: страница '%1' не считана%2.")
        .arg(caption, cause.isEmpty() ? QString() : QStringLiteral(": ") + cause);
}
inline QString WriteAllStopped(const QString& caption, const QString& cause = QString())
{
    return QStringLiteral("Запись всех страниц прервана: страница '%1' не записана%2.")
        .arg(caption, cause.isEmpty() ? QString() : QStringLiteral(": ") + cause);
}
// A page that would refuse what it holds: nothing has been sent.
inline QString WriteAllNotStarted(const QString& caption)
{
    return QStringLiteral("Запись всех страниц не начата: страница '%1' не может быть записана.").arg(caption);
}
} // namespace msg

// The pages a whole-meter read or write visits, in tab order.
QList<PageId> DevicePages();

class TermDictionary;
// What the meter holds after a whole write of the model and a read back: the setpoints in the
// meter's units, and the rules as the meter's control code decodes (the rules as they are
// when they do not compile). What a comparison with the meter compares the document as.
ConfigModel AsTheMeterKeepsIt(const ConfigModel& model, const TermDictionary* dictionary);

// How a caller follows and steers a whole-meter run.
struct AllPagesRun {
    QList<PageId> pages;                      // a write's pages, in tab order; empty: every device page
    std::function<void(PageId)> pageStarted;  // before each page's routine
    // Checked before each page. A cancelled run stops there (or where its exchange failed)
    // and names no page: the user asked for it.
    const CancelToken* cancel = nullptr;
    std::optional<PageId>* failed = nullptr;  // the page that failed
    QList<PageId>* completed = nullptr;       // the pages read or written to their end

    bool Cancelled() const;
};

// Reads every page into a copy of the model and takes the copy only when every page
// succeeded: a failure leaves context.model exactly as it was. Stops at the first page that
// fails, names it (with the meter's status when it refused) to the user and in *failed.
bool ReadAllPages(PageContext& context, const PageHooks& hooks, const AllPagesRun& run);
bool ReadAllPages(PageContext& context, const PageHooks& hooks = {}, std::optional<PageId>* failed = nullptr);
// First checks every page as its store would (the setpoints' ranges, the rules compile) and
// sends nothing when one fails, naming it; then writes the pages in order and stops at the
// first one that fails, naming it.
bool WriteAllPages(PageContext& context, const PageHooks& hooks, const AllPagesRun& run);
bool WriteAllPages(PageContext& context, const PageHooks& hooks = {}, std::optional<PageId>* failed = nullptr);
