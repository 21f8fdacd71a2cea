#pragma once
// The entries of the setpoint sub-pages' lists and radio pairs, in the order the controls show
// them: an index stored in the model selects its entry. The pages fill their controls from
// here, and the field captions show a stored value as its entry text.
#include <QString>
#include <QStringList>

namespace setpoints {

// The captions of the setpoint page's sub-page tabs, in tab order.
enum class SetpointSubPage { Voltage, Deviations, Coefficients, Frequency, Flicker, Calculation, Time, System, RapidChanges };
const QStringList& SetpointSubPageCaptions();
QString SetpointSubPageCaption(SetpointSubPage page);

// The entry at index, or an empty text for an index the list lacks (the control then shows
// no choice).
QString EntryAt(const QStringList& entries, int index);

// "Напряжение": "Схема включения", "Тип входа напряжения", "Опорное напряжение".
const QStringList& WiringSchemeEntries();
const QStringList& InputTypeEntries();
const QStringList& ReferenceVoltageEntries();

// "Частота": the averaging periods, in seconds.
const QStringList& AveragingPeriodEntries();

// "Расчёт": the column heads of the marked-value and statistics rows, and the two single pairs.
const QStringList& MarkedValueEntries();
const QStringList& StatisticsEntries();
const QStringList& SyncIntervalEntries();
const QStringList& AssessmentEntries();

// "Время": the summer and winter change ("Ручной ввод", "Автоматически"), the change mode,
// the week days from Monday, and the time zones "UTC+00" ... "UTC+12".
const QStringList& TimeChangeEntries();
const QStringList& DstModeEntries();
const QStringList& WeekDayEntries();
const QStringList& TimeZoneEntries();

// "Системные": the RS-232 and RS-485 modes, the rates of both interfaces and the meter's
// operating modes.
const QStringList& Rs232ModeEntries();
const QStringList& Rs485ModeEntries();
const QStringList& InterfaceRateEntries();
const QStringList& DeviceModeEntries();

} // namespace setpoints
