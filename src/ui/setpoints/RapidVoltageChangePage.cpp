/*
 * Builds the rapid voltage change sub-page: a threshold and a hysteresis edit for phase and for
 * line values, in two group boxes. Load writes each field through RvcText while a ProgramUpdate
 * holds m_programUpdate, which the textChanged handlers pass to MarkUserChange. Store hands all
 * four texts to StoreRvcTexts and gets back which ones passed. Each edit that failed is shown the
 * model's value again, and the page returns Refused.
 */
#include "RapidVoltageChangePage.h"

#include "SubPageSupport.h"
#include "model/ConfigModel.h"
#include "setpoints/SetpointRules.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace setpoints;

namespace {
constexpr int kEditWidth = 80;
// Edit i = group * 2 + row, so i is also the RvcField index used in ExchangeWithModel.
const char* const kObjectNames[] = {"thresholdPhase", "hysteresisPhase", "thresholdLine", "hysteresisLine"};
} // namespace

CDataRvc::CDataRvc(QWidget* parent)
    : CSetpointSubPage(parent)
{
    setObjectName(QStringLiteral("CDataRvc"));
    auto* columns = new QHBoxLayout;
    const QString titles[] = {QStringLiteral("Фазный порог"), QStringLiteral("Междуфазный порог")};
    const QString labels[] = {QStringLiteral("Порог, %"), QStringLiteral("Гистерезис, %")};
    for (int group = 0; group < 2; ++group) {
        auto* box = new QGroupBox(titles[group], this);
        auto* form = new QFormLayout(box);
        for (int row = 0; row < 2; ++row) {
            const int i = group * 2 + row;
            auto* label = new QLabel(labels[row], box);
            auto* edit = new QLineEdit(box);
            edit->setObjectName(QString::fromLatin1(kObjectNames[i]));
            edit->setFixedWidth(kEditWidth);
            // The same two labels stand in both groups.
            NameControl(edit, titles[group] + QStringLiteral(": ") + labels[row], label);
            form->addRow(label, edit);
            m_edits[size_t(i)] = edit;
            connect(edit, &QLineEdit::textChanged, this, [this] { MarkUserChange(m_programUpdate); });
        }
        columns->addWidget(box);
    }
    SetPageContent(this, columns);
}

StoreResult CDataRvc::ExchangeWithModel(ConfigModel& model, ModelDirection direction)
{
    if (direction == ModelDirection::Load) {
        ProgramUpdate update(m_programUpdate);
        for (int i = 0; i < kRvcFieldCount; ++i)
            m_edits[size_t(i)]->setText(RvcText(RvcField(i), RvcModelValue(model, RvcField(i))));
        return StoreResult::Accepted;
    }
    // All four texts go to StoreRvcTexts together, because it decides for the whole set.
    std::array<QString, kRvcFieldCount> texts;
    for (int i = 0; i < kRvcFieldCount; ++i)
        texts[size_t(i)] = m_edits[size_t(i)]->text();
    // All or nothing, without a message: a value out of range shows the model's again, and
    // then not even the values that passed reached the model.
    const auto passed = StoreRvcTexts(texts, model);
    // Writing the model's values back is not a user change.
    ProgramUpdate update(m_programUpdate);
    StoreResult result = StoreResult::Accepted;
    for (int i = 0; i < kRvcFieldCount; ++i) {
        if (!passed[size_t(i)]) {
            m_edits[size_t(i)]->setText(RvcText(RvcField(i), RvcModelValue(model, RvcField(i))));
            // One failed field is enough to refuse the whole store.
            result = StoreResult::Refused;
        }
    }
    return result;
}
