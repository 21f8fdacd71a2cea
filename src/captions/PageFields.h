#pragma once
// Which fields each page holds, as the captions place them, and the part of a comparison
// that concerns the meter.
#include "CaptionedDiff.h"

struct ConfigField;

// The fields whose values the page shows (a field is on one page).
QList<const ConfigField*> PageFields(PageId page);
// Takes the page's part of one configuration into another.
void CopyPageFields(PageId page, const ConfigModel& from, ConfigModel& to);

// A comparison with the meter compares what a whole-meter read brings: the rows of the
// pages it reads, without the meter's running clock (which always differs from the time
// the configuration would set).
bool ComparedWithMeter(const CaptionedDifference& row);
// The pages among rows that differ, in tab order.
QList<PageId> DifferingPages(const QList<CaptionedDifference>& rows);
