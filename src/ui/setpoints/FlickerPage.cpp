/*
 * Builds the flicker sub-page: two group boxes of two edits each, for the short-term and long-term
 * doses, and moves them to and from ConfigModel. On load, each value is written with two decimals
 * while a ProgramUpdate holds m_programUpdate, which the edits' textChanged handlers pass to
 * MarkUserChange. On store, each text is parsed with LeadingDecimal and the page always accepts.
 */
#include "FlickerPage.h"

#include "SubPageSupport.h"
#include "common/CFormat.h"
#include "model/ConfigModel.h"
#include "setpoints/SetpointRules.h"
#include "ui/widgets/Markup.h"
#include "ui/widgets/MarkupLabel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int kEditWidth = 80;

struct Dose {
    const char* markup;
    const char* objectName;
};
// Edit i = group * 2 + row, so group 0 holds the two short-term doses. The order matches the
// fields array in ExchangeWithModel.
const Dose kDoses[] = {
    {"P~stнд~", "pstNormal"},
    {"P~stпред~", "pstMax"},
    {"P~ltнд~", "pltNormal"},
    {"P~ltпред~", "pltMax"},
};

} // namespace

CDataFliker::CDataFliker(QWidget* parent)
    : CSetpointSubPage(parent)
{
    setObjectName(QStringLiteral("CDataFliker"));
    auto* columns = new QHBoxLayout;
    const QString titles[] = {QStringLiteral("Кратковременная доза"), QStringLiteral("Длительная доза")};
    for (int group = 0; group < 2; ++group) {
        auto* box = new QGroupBox(titles[group], this);
        auto* grid = new QGridLayout(box);
        grid->setHorizontalSpacing(12);
        for (int row = 0; row < 2; ++row) {
            const int i = group * 2 + row;
            const QByteArray markup = MarkupBytes(kDoses[i].markup);
            auto* edit = new QLineEdit(box);
            edit->setObjectName(QString::fromLatin1(kDoses[i].objectName));
            edit->setFixedWidth(kEditWidth);
            NameControl(edit, MarkupPlainText(markup));
            grid->addWidget(new CMarkupLabel(markup, box), row, 0);
            grid->addWidget(edit, row, 1);
            m_edits[size_t(i)] = edit;
            // m_programUpdate is the counter that a ProgramUpdate holds during a load.
            connect(edit, &QLineEdit::textChanged, this, [this] { MarkUserChange(m_programUpdate); });
        }
        columns->addWidget(box);
    }
    SetPageContent(this, columns);
}

StoreResult CDataFliker::ExchangeWithModel(ConfigModel& model, ModelDirection direction)
{
    // Same order as kDoses and m_edits.
    double* fields[] = {&model.pst_normal, &model.pst_max, &model.plt_normal, &model.plt_max};
    if (direction == ModelDirection::Load) {
        ProgramUpdate update(m_programUpdate);
        for (int i = 0; i < 4; ++i)
            m_edits[size_t(i)]->setText(FormatC("%.2f", *fields[i]));
        return StoreResult::Accepted;
    }
    for (int i = 0; i < 4; ++i)
        *fields[i] = setpoints::LeadingDecimal(m_edits[size_t(i)]->text());
    return StoreResult::Accepted;
}
