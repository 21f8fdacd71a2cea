/*
 * Puts the steady-state and whole-signal limit pages into a tab widget and hands each model
 * exchange to both of them, so the two work as a single sub-page.
 */
#include "VoltageDeviationPage.h"

#include "VoltageDeviationLimits.h"

#include <QTabWidget>
#include <QVBoxLayout>

CDataVoltageDialog::CDataVoltageDialog(QWidget* parent)
    : CSetpointSubPage(parent)
{
    setObjectName(QStringLiteral("CDataVoltageDialog"));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("deviationTabs"));
    // Created without a parent; addTab reparents them to the tab widget, which then owns them.
    m_steady = new CDataVoltageDU;
    m_wholeSignal = new CDataVoltageDU1;
    m_tabs->addTab(m_steady, setpoints::kSteadyLimitsCaption);
    m_tabs->addTab(m_wholeSignal, setpoints::kWholeSignalLimitsCaption);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 1, 0, 0);
    layout->addWidget(m_tabs);
}

StoreResult CDataVoltageDialog::ExchangeWithModel(ConfigModel& model, ModelDirection direction)
{
    // Taken into a local first so the steady page always runs before the whole-signal one, because
    // the order in which function arguments are evaluated is unspecified.
    const StoreResult steady = m_steady->ExchangeWithModel(model, direction);
    return Worse(steady, m_wholeSignal->ExchangeWithModel(model, direction));
}
