#pragma once
// The rows of the two inner pages of "Отклонения напряжения": each row is an edit in the
// phase group and one in the line-to-line group, bound to the same field of both limit sets,
// with its painted or plain label, its format and its place on the page. The page builds its
// edits from these rows; the field captions read their labels from them.
#include "VoltageRules.h"

#include <QString>

#include <vector>

namespace setpoints {

struct VoltageLimitRow {
    enum Field { Deviation, Dip, Swell, Interruption };
    int phaseId = 0;  // the edits' numbers, which also name them ("edit1016")
    int lineId = 0;
    Field field = Deviation;
    Limit limit = Limit::i_max_up;
    VoltageLimitSet::Column column = VoltageLimitSet::steady;
    const char* format = "%+.2f";
    const char16_t* markup = nullptr;  // painted label, or
    const char16_t* text = nullptr;    // a plain label
    int phaseX = 0;
    int lineX = 0;
    int y = 0;

    // The label as a screen reader says it ("δUуIпред в,%", "Уровень провала напряжения, %").
    QString Label() const;
    // The row's value in one of the two sets.
    double& Value(VoltageLimitSet& set, VoltageKind kind) const;
    double Value(const VoltageLimitSet& set, VoltageKind kind) const;
};

// The group titles; both groups carry the same labels, so an edit's name starts with its
// group's title.
inline const QString kPhaseVoltageGroup = QStringLiteral("Фазное напряжение");
inline const QString kLineVoltageGroup = QStringLiteral("Междуфазное напряжение");

// The captions of the two inner tabs.
inline const QString kSteadyLimitsCaption = QStringLiteral("Установившееся");
inline const QString kWholeSignalLimitsCaption = QStringLiteral("Всего сигнала");

// "Установившееся": the steady-state limits and the dip, swell and interruption levels.
const std::vector<VoltageLimitRow>& SteadyLimitRows();
// "Всего сигнала": the whole-signal limits and the positive and negative deviation limits.
const std::vector<VoltageLimitRow>& WholeSignalLimitRows();

} // namespace setpoints
