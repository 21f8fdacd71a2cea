/*
 * Computes the nominal voltage texts for the voltage page and maps each deviation limit to its
 * storage slot. Direct input clamps the phase voltage and derives the line voltage from it.
 * Transformer input clamps the line voltage, then rounds the secondary phase voltage down to whole
 * millivolts. Typed texts are parsed with ReadCNumber and range-checked before they are used.
 */
#include "VoltageRules.h"

#include "common/CFormat.h"

#include <algorithm>
#include <cstdint>

namespace setpoints {

NominalVoltageTexts RecomputeDirect(double phase)
{
    const double clamped = std::clamp(phase, kDirectPhaseMin, kDirectPhaseMax);
    // Example: a phase of 300 clamps to 242 and gives "242.000" and "419.156" (242 × 1.7320508).
    return {FormatC("%.3f", clamped), FormatC("%.3f", clamped * double(kSqrt3))};
}

std::optional<NominalVoltageTexts> RecomputeTransformer(double ratio, double line)
{
    // Written as !(ratio > 0) so that NaN is refused together with zero and negative ratios.
    if (!(ratio > 0.0))
        return std::nullopt;
    const double clamped = std::clamp(line, ratio * kLineVoltsPerRatioMin, ratio * kLineVoltsPerRatioMax);
    // The meter works with the secondary phase voltage in whole millivolts.
    const auto secondaryMillivolts = std::uint32_t(clamped / ratio * 1000.0 / double(kSqrt3));
    return NominalVoltageTexts{FormatC("%.3f", double(secondaryMillivolts) * ratio / 1000.0), FormatC("%.3f", clamped)};
}

NominalVoltageTexts RatioChosenTexts(double ratio)
{
    // The ratio passes through float before it is multiplied, so the phase text carries
    // single-precision rounding.
    return {FormatC("%10.3f", double(float(ratio) * kSecondaryPhaseVolts)), FormatC("%10.3f", ratio * 100.0)};
}

RatioEntry RatioEntryFromTyped(const QString& typed)
{
    // A transformer ratio is a positive number: a negative one would give negative nominal
    // voltages, which the meter's unsigned millivolts cannot hold.
    const double ratio = ReadCNumber(typed);
    if (!(ratio > 0.0))
        return {1.0, QStringLiteral("1")};
    return {ratio, typed};
}

int LimitSlot(Limit limit, VoltageKind kind)
{
    if (kind == VoltageKind::Phase) {
        // For the phase kind, i_normal_up (value 5) goes to slot 6 and ii_normal_down (value 6) to
        // slot 5. The line kind keeps the enum order.
        if (limit == Limit::i_normal_up)
            return int(Limit::ii_normal_down);
        if (limit == Limit::ii_normal_down)
            return int(Limit::i_normal_up);
    }
    return int(limit);
}

double& LimitValue(VoltageLimitSet& set, Limit limit, VoltageKind kind, VoltageLimitSet::Column column)
{
    return set.dev[std::size_t(LimitSlot(limit, kind))][std::size_t(column)];
}

std::optional<double> SteadyLimitFromText(const QString& text)
{
    const double value = ReadCNumber(text);
    // Both bounds are inclusive, so -100 and 100 are accepted. NaN fails both comparisons and is
    // refused.
    if (value >= kSteadyLimitMin && value <= kSteadyLimitMax)
        return value;
    return std::nullopt;
}

double StoredSteadyLimit(const QString& text, double previous)
{
    return SteadyLimitFromText(text).value_or(previous);
}

} // namespace setpoints
