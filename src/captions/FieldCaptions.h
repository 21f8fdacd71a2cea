#pragma once
// Every value of a configuration where a person finds it: the page's tab caption, the
// sub-page's tab caption, the control's label as a screen reader says it (markup read as
// plain text, "<group>: <label>" where a page repeats a label), the unit, and the value as the
// page shows it ("60.00", "57.735", "+7.50", a list's entry text, "Пуск").
//
// One row per field that the dump prints and per element of its arrays; the raw sections by
// what they hold: a group by its name and one row per parameter it lists (the row says where
// in the group the parameter stands), an archive record by its quantities and phases, the
// deviation limits by their parameters' upper and lower limits, the pulse rules line by line.
// Rows come in page order (tabs, then sub-pages, then the page's own order).
#include "model/ConfigModel.h"
#include "pages/PageTable.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct CaptionedValue {
    // The dump's name of the field or element ("u_nom_phase", "harm_max[9]",
    // "phase_limits.dev[5][0]"); for a raw section the record ("groups[1]",
    // "archive_mask.minute", "deviation_limits") and for the rules "pulse_rules_text".
    QByteArray field;
    // What pairs a row with its counterpart in another configuration: the field, and for an
    // entry of a raw section what the entry is (a group's parameter, a limit's parameter, a
    // record's bit, a rules line). Unique within one configuration's rows.
    QByteArray key;
    PageId pageId = PageId::Connection;
    QString page;
    QString subPage;  // empty on a page without sub-pages; nested tabs joined by " / "
    QString caption;
    QString unit;
    QString value;    // as the page shows it
    QByteArray exact; // the stored value in the dump's notation, what a comparison compares

    // "<page> / <sub-page> / <caption>", without a sub-page "<page> / <caption>".
    QString FullCaption() const;
};

// What the captions take beyond the configuration: the transformer ratios the voltage page
// offers (a ratio typed in this run adds an entry).
struct CaptionSources {
    QStringList ratioEntries;
    CaptionSources();
};

QList<CaptionedValue> CaptionedValues(const ConfigModel& model, const CaptionSources& sources = {});

// The texts the captions give to ticks and marks.
inline const QString kCaptionYes = QStringLiteral("да");
inline const QString kCaptionNo = QStringLiteral("нет");
inline const QString kCaptionMarked = QStringLiteral("выбран");
inline const QString kCaptionUnmarked = QStringLiteral("не выбран");
