#pragma once
// Two configurations side by side, row by row as the pages show them (FieldCaptions.h): a
// value, a group's parameter, an archive mark, a limit or a rules line on one side is paired
// with the same on the other. A row differs when the stored values differ; where two values
// read alike as the page shows them (220.0001 and 220.0002 both show "220.000"), each also
// shows its stored value, and a raw record whose bytes differ where no row shows it (a byte
// after a group's name, two not-a-number limits, the order of the limit slots) gets a row of
// its bytes, so no difference goes unreported.
#include "FieldCaptions.h"

#include <optional>

struct CaptionedDifference {
    QByteArray field;
    QByteArray key;
    PageId pageId = PageId::Connection;
    QString page;
    QString subPage;
    QString caption;
    QString unit;
    std::optional<QString> a;  // nullopt: the entry is not in that configuration
    std::optional<QString> b;
    bool differs = false;

    QString FullCaption() const;
};

// Every row of either configuration in page order (a row only b has stands after the row it
// follows in b).
QList<CaptionedDifference> CompareCaptioned(const ConfigModel& a, const ConfigModel& b,
                                            const CaptionSources& sources = {});
// The rows that differ.
QList<CaptionedDifference> CaptionedDifferences(const ConfigModel& a, const ConfigModel& b,
                                                const CaptionSources& sources = {});

// How a side's value reads in a line or a cell: an empty value "(пусто)", a missing entry "—".
QString SideText(const std::optional<QString>& value);

// "<page> / <sub-page> / <caption>: <a> -> <b>", one line each (a caption that ends with a
// colon takes no second one).
QByteArray CaptionedDifferencesText(const QList<CaptionedDifference>& differences);
// [{"field": ..., "page": ..., "subpage": ..., "caption": ..., "unit": ..., "a": ..., "b": ...}],
// one object a line; a missing entry is null.
QByteArray CaptionedDifferencesJson(const QList<CaptionedDifference>& differences);
