/*
 * Works out which fields each page holds by captioning a fresh configuration once and giving each
 * field to the page of its first row. Copying a page's part of a configuration builds on that
 * table. Judging which differences matter for the meter, and which pages differ, works directly on
 * comparison rows.
 */
#include "PageFields.h"

#include "model/ConfigFields.h"
#include "pages/AllPages.h"

#include <QHash>
#include <QSet>

namespace {

// The field's name in the table: what a row's field starts with.
QByteArray TableName(const QByteArray& field)
{
    // Cuts at the first '[' or '.', whichever comes sooner: "phase_limits.dev[5][0]" gives
    // "phase_limits", "harm_max[9]" gives "harm_max".
    qsizetype end = field.size();
    for (char mark : {'[', '.'}) {
        const qsizetype at = field.indexOf(mark);
        if (at >= 0 && at < end)
            end = at;
    }
    return field.left(end);
}

const QHash<PageId, QList<const ConfigField*>>& FieldsByPage()
{
    // Built on the first call. Rows come in page order, so each page's list keeps that order. A
    // field spread over many rows is placed only on its first row's page. Rows whose table name
    // FindConfigField does not know are left out.
    static const QHash<PageId, QList<const ConfigField*>> pages = [] {
        QHash<PageId, QList<const ConfigField*>> byPage;
        QSet<const ConfigField*> placed;
        for (const CaptionedValue& row : CaptionedValues(NewConfigModel())) {
            const ConfigField* field = FindConfigField(TableName(row.field).toStdString());
            if (field && !placed.contains(field)) {
                placed.insert(field);
                byPage[row.pageId] << field;
            }
        }
        return byPage;
    }();
    return pages;
}

} // namespace

QList<const ConfigField*> PageFields(PageId page)
{
    // A page without fields gets an empty list.
    return FieldsByPage().value(page);
}

void CopyPageFields(PageId page, const ConfigModel& from, ConfigModel& to)
{
    for (const ConfigField* field : PageFields(page))
        CopyConfigField(*field, from, to);
}

bool ComparedWithMeter(const CaptionedDifference& row)
{
    return DevicePages().contains(row.pageId) && !row.field.startsWith("set_");
}

QList<PageId> DifferingPages(const QList<CaptionedDifference>& rows)
{
    QList<PageId> pages;
    // The outer loop over PageTable gives tab order, and the break adds each page once.
    for (const PageDescriptor& page : PageTable()) {
        for (const CaptionedDifference& row : rows) {
            if (row.differs && row.pageId == page.id) {
                pages << page.id;
                break;
            }
        }
    }
    return pages;
}
