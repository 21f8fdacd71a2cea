/*
 * Lists, without changing the model, one message for each setpoint value outside the range its
 * page accepts. SetpointStoreRefusals builds the list through Check, and CheckSteady applies the
 * steady-state bounds to one voltage limit set.
 */
#include "SetpointChecks.h"

#include "SetpointRules.h"
#include "VoltageRules.h"
#include "model/ConfigModel.h"
#include "model/ConfigSet.h"

#include <QLocale>

namespace setpoints {

namespace {

// Bounds are inclusive. A NaN fails both comparisons and is always refused. The value is printed
// with the shortest digits that round-trip, so 0.5 appears as "0.5".
void Check(QStringList& refusals, const QString& field, double value, double min, double max)
{
    if (value >= min && value <= max)
        return;
    refusals << field + QStringLiteral(": ")
            + OutOfRangeText(QString::number(value, 'g', QLocale::FloatingPointShortest), min, max);
}

void CheckSteady(QStringList& refusals, const QString& set, const VoltageLimitSet& limits)
{
    const double min = kSteadyLimitMin;
    const double max = kSteadyLimitMax;
    Check(refusals, set + QStringLiteral(".dip_level"), limits.dip_level, min, max);
    Check(refusals, set + QStringLiteral(".swell_level"), limits.swell_level, min, max);
    Check(refusals, set + QStringLiteral(".interruption_level"), limits.interruption_level, min, max);
    // Only the steady column of each slot is checked here, named like "phase_limits.dev[2][n]"
    // with n the steady index. The signal and plusminus columns are not checked.
    for (int slot = 0; slot < VoltageLimitSet::kSlots; ++slot)
        Check(refusals, QStringLiteral("%1.dev[%2][%3]").arg(set).arg(slot).arg(int(VoltageLimitSet::steady)),
              limits.dev[size_t(slot)][VoltageLimitSet::steady], min, max);
}

} // namespace

QStringList SetpointStoreRefusals(const ConfigModel& m)
{
    QStringList refusals;
    // Line limits come before phase limits, so their messages come first in the list.
    CheckSteady(refusals, QStringLiteral("line_limits"), m.line_limits);
    CheckSteady(refusals, QStringLiteral("phase_limits"), m.phase_limits);
    Check(refusals, QStringLiteral("auto_correction_s"), m.auto_correction_s, -kAutoCorrectionLimit, kAutoCorrectionLimit);
    Check(refusals, QStringLiteral("soft_correction_s"), m.soft_correction_s, -kSoftCorrectionLimit, kSoftCorrectionLimit);
    // The address is checked only when its write is asked for. Its range is 1..65535 inclusive, so
    // 0 is refused.
    if (m.address_write_flag)
        Check(refusals, QStringLiteral("device_address"), m.device_address, 1, 65535);
    Check(refusals, QStringLiteral("rvc_threshold_phase"), m.rvc_threshold_phase, kRvcThresholdMin, kRvcThresholdMax);
    Check(refusals, QStringLiteral("rvc_hysteresis_phase"), m.rvc_hysteresis_phase, kRvcHysteresisMin, kRvcHysteresisMax);
    Check(refusals, QStringLiteral("rvc_threshold_line"), m.rvc_threshold_line, kRvcThresholdMin, kRvcThresholdMax);
    Check(refusals, QStringLiteral("rvc_hysteresis_line"), m.rvc_hysteresis_line, kRvcHysteresisMin, kRvcHysteresisMax);
    return refusals;
}

} // namespace setpoints
