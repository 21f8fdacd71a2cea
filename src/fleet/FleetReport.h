#pragma once
// How a fleet run reports: one block of lines per meter as it finishes, a summary at the
// end, and on request the whole run as JSON.
#include "FleetRun.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace fleet {

// "name: ok 2.41 s", "name: отличается (3 параметра)" followed by one indented line per
// difference ("  field: A -> B"), "name: ошибка: <messages>" or "name: прервано". Each line
// ends with a line break.
QString ResultText(const FleetMeter& meter, const MeterResult& result);

// "итого: 10 приборов за 3.52 s: ok 8, отличается 1, ошибка 1, не выполнено 0", and when
// meters were not done a second line naming them.
QString SummaryText(const QList<FleetMeter>& meters, const QList<MeterResult>& results, double seconds);

// {"command": ..., "seconds": ..., "ok": n, "different": n, "error": n, "not_done": n,
//  "meters": [{"name", "link", "address", "result", "seconds", "message", "differences"}, ...]}
// with the meters in list order; result is "ok", "different", "error" or "not_done".
QByteArray ReportJson(FleetCommand command, const QList<FleetMeter>& meters, const QList<MeterResult>& results,
                      double seconds);

} // namespace fleet
