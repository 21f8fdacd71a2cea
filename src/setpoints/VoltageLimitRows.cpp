/*
 * Builds the two static row tables for the voltage-deviation pages, and gives each row its label
 * and a reference to the value it edits. Dev and Level are shorthand builders that fill the
 * VoltageLimitRow aggregate in member order. Both tables are function-local statics, built on
 * first call and shared by reference. Value turns a row into a double& inside a VoltageLimitSet.
 * The three level fields map straight to their members, and deviation rows go through LimitValue,
 * which applies the phase-kind slot swap.
 */
#include "VoltageLimitRows.h"

#include "common/Cp1251.h"
#include "common/MarkupText.h"

namespace setpoints {

namespace {

using R = VoltageLimitRow;

// Deviation rows always carry a markup label and no plain text, so Label takes the markup path for
// them.
VoltageLimitRow Dev(int phaseId, int lineId, Limit limit, VoltageLimitSet::Column column, const char* format,
                    const char16_t* markup, int phaseX, int lineX, int y)
{
    return {phaseId, lineId, R::Deviation, limit, column, format, markup, nullptr, phaseX, lineX, y};
}

// Level rows share the format "%+.2f", the X positions 15 and 412 and a plain label. Their limit
// and column are filler: Value returns from the field switch before LimitValue would read them.
VoltageLimitRow Level(int phaseId, int lineId, R::Field field, const char16_t* text, int y)
{
    return {phaseId, lineId, field, Limit::i_max_up, VoltageLimitSet::steady, "%+.2f", nullptr, text, 15, 412, y};
}

} // namespace

QString VoltageLimitRow::Label() const
{
    // The markup is first encoded to CP1251 bytes, and MarkupPlainText then strips the markup from
    // those bytes. Rows without markup use their plain UTF-16 text unchanged.
    return markup ? MarkupPlainText(cp1251::Encode(QStringView(markup))) : QString::fromUtf16(text);
}

double& VoltageLimitRow::Value(VoltageLimitSet& set, VoltageKind kind) const
{
    // Only Deviation rows need limit, kind and column. The three levels are single members that
    // are the same for phase and line.
    switch (field) {
    case Dip:
        return set.dip_level;
    case Swell:
        return set.swell_level;
    case Interruption:
        return set.interruption_level;
    case Deviation:
        break;
    }
    // The kind picks the phase or line slot mapping, and the row's column picks steady, signal or
    // plusminus.
    return LimitValue(set, limit, kind, column);
}

// Const is cast away only to reuse the one mapping. This overload returns a copy and never writes
// through the reference.
double VoltageLimitRow::Value(const VoltageLimitSet& set, VoltageKind kind) const
{
    // Reading through the one accessor keeps the slot mapping in one place.
    return Value(const_cast<VoltageLimitSet&>(set), kind);
}

const std::vector<VoltageLimitRow>& SteadyLimitRows()
{
    const auto s = VoltageLimitSet::steady;
    // Rows in one column step down by 26 pixels (y 27, 53, 79, 105). The level rows continue that
    // spacing at 131, 157 and 183 in the left-hand positions 15 and 412.
    static const std::vector<VoltageLimitRow> rows = {
        Dev(1016, 1038, Limit::i_max_up, s, "%+.2f", u"@d@Uу^I^~пред в~,%", 15, 412, 27),
        Dev(1017, 1039, Limit::i_normal_up, s, "%+.2f", u"@d@Uу^I^~нд в~,%", 15, 412, 53),
        Dev(1018, 1040, Limit::i_normal_down, s, "%+.2f", u"@d@Uу^I^~нд н~,%", 15, 412, 79),
        Dev(1019, 1041, Limit::i_max_down, s, "%+.2f", u"@d@Uу^I^~пред н~,%", 15, 412, 105),
        Dev(1020, 1042, Limit::ii_max_up, s, "%+.2f", u"@d@Uу^II^~пред в~,%", 180, 582, 27),
        Dev(1021, 1043, Limit::ii_normal_up, s, "%+.2f", u"@d@Uу^II^~нд в~,%", 180, 582, 53),
        Dev(1022, 1044, Limit::ii_normal_down, s, "%+.2f", u"@d@Uу^II^~нд н~,%", 180, 582, 79),
        Dev(1023, 1045, Limit::ii_max_down, s, "%+.2f", u"@d@Uу^II^~пред н~,%", 180, 582, 105),
        Level(1024, 1046, R::Dip, u"Уровень провала напряжения, %", 131),
        Level(1025, 1047, R::Swell, u"Уровень перенапряжения, %", 157),
        Level(1026, 1048, R::Interruption, u"Уровень прерывания напряжения, %", 183),
    };
    return rows;
}

const std::vector<VoltageLimitRow>& WholeSignalLimitRows()
{
    const auto s = VoltageLimitSet::signal;
    const auto pm = VoltageLimitSet::plusminus;
    // The plusminus rows use "%.2f" without a forced sign, while the signal rows use "%+.2f" (5
    // shows as "+5.00"). Their ids do not follow the y order, for example 1025/1033 at y 144 above
    // 1024/1032 at y 170. The ids name the edits, so each id must stay with its row.
    static const std::vector<VoltageLimitRow> rows = {
        Dev(1016, 1038, Limit::i_max_up, s, "%+.2f", u"@d@U^I^~пред в~,%", 15, 412, 27),
        Dev(1017, 1039, Limit::i_normal_up, s, "%+.2f", u"@d@U^I^~нд в~,%", 15, 412, 53),
        Dev(1018, 1040, Limit::i_normal_down, s, "%+.2f", u"@d@U^I^~нд н~,%", 15, 412, 79),
        Dev(1019, 1041, Limit::i_max_down, s, "%+.2f", u"@d@U^I^~пред н~,%", 15, 412, 105),
        Dev(1020, 1042, Limit::ii_max_up, s, "%+.2f", u"@d@U^II^~пред в~,%", 180, 582, 27),
        Dev(1021, 1043, Limit::ii_normal_up, s, "%+.2f", u"@d@U^II^~нд в~,%", 180, 582, 53),
        Dev(1022, 1044, Limit::ii_normal_down, s, "%+.2f", u"@d@U^II^~нд н~,%", 180, 582, 79),
        Dev(1023, 1045, Limit::ii_max_down, s, "%+.2f", u"@d@U^II^~пред н~,%", 180, 582, 105),
        Dev(1025, 1033, Limit::i_normal_up, pm, "%.2f", u"@d@U^I^~(+)нд~,%", 15, 412, 144),
        Dev(1024, 1032, Limit::i_max_up, pm, "%.2f", u"@d@U^I^~(+)пред~,%", 15, 412, 170),
        Dev(1029, 1037, Limit::ii_normal_up, pm, "%.2f", u"@d@U^II^~(+)нд~,%", 180, 582, 144),
        Dev(1028, 1036, Limit::ii_max_up, pm, "%.2f", u"@d@U^II^~(+)пред~,%", 180, 582, 170),
        Dev(1027, 1035, Limit::i_normal_down, pm, "%.2f", u"@d@U^I^~(-)нд~,%", 15, 412, 209),
        Dev(1026, 1034, Limit::i_max_down, pm, "%.2f", u"@d@U^I^~(-)пред~,%", 15, 412, 235),
        Dev(1031, 1047, Limit::ii_normal_down, pm, "%.2f", u"@d@U^II^~(-)нд~,%", 180, 582, 209),
        Dev(1030, 1046, Limit::ii_max_down, pm, "%.2f", u"@d@U^II^~(-)пред~,%", 180, 582, 235),
    };
    return rows;
}

} // namespace setpoints
