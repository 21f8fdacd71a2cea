#pragma once
// What the setpoint sub-pages refuse when they store their controls, checked on a model
// before any of it is sent: a whole-meter write tests every page first, so a value no page
// would take never leaves half a meter written.
#include <QStringList>

struct ConfigModel;

namespace setpoints {

// The clock corrections the time page's edits take: -8..8 and -20..20 seconds.
inline constexpr int kAutoCorrectionLimit = 8;
inline constexpr int kSoftCorrectionLimit = 20;

// One message per refused value, naming the field as the dump does and the range
// ("rvc_threshold_phase: 0.5 вне диапазона 1..60"); empty when the model passes. Checked:
// the rapid-voltage-change thresholds and hystereses, the clock corrections, the steady-state
// deviation limits and the dip, swell and interruption levels, and the device address when
// its write is asked for.
QStringList SetpointStoreRefusals(const ConfigModel& model);

} // namespace setpoints
