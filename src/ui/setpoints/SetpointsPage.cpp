/*
 * Builds the setpoints page. It creates the nine sub-pages and puts them on a tab strip in the
 * order of setpoints::SetpointSubPageCaptions(). It also keeps a second order in m_exchangeOrder,
 * which every load and store walks. A one-second timer lets the coefficient sub-page follow the
 * voltage sub-page. ContributeHooks hands the page host closures for storing the page, loading it,
 * and the time sub-page's write request.
 */
#include "SetpointsPage.h"

#include "CalculationPage.h"
#include "CoefficientsPage.h"
#include "FlickerPage.h"
#include "FrequencyPage.h"
#include "RapidVoltageChangePage.h"
#include "SystemPage.h"
#include "TimePage.h"
#include "VoltageDeviationPage.h"
#include "VoltagePage.h"
#include "setpoints/SetpointLists.h"

#include <QKeyEvent>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kTickMs = 1000;
// The sub-page tab strip starts just below the page's top and leaves a strip free at the
// bottom, as the page has always been laid out.
constexpr int kTabsTopMargin = 2;
constexpr int kTabsBottomMargin = 22;
} // namespace

CSecondView::CSecondView(QWidget* parent)
    : CFormPage(parent)
{
    setObjectName(QStringLiteral("CSecondView"));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("setpointTabs"));
    m_delta = new CDataDeltaDialog;
    m_voltage = new CDataVoltageDialog;
    m_coeff = new CDataCoeffDialog;
    m_freq = new CDataFreqDialog;
    m_fliker = new CDataFliker;
    m_calc = new CDataCalc;
    m_time = new CDataTimeDialog;
    m_system = new CDataSystemDialog;
    m_rvc = new CDataRvc;
    // Tab order.
    const QStringList& captions = setpoints::SetpointSubPageCaptions();
    // The i-th caption labels pages[i], so the caption list has to follow this same order.
    QWidget* const pages[] = {m_delta, m_voltage, m_coeff, m_freq, m_fliker, m_calc, m_time, m_system, m_rvc};
    for (int i = 0; i < captions.size(); ++i)
        m_tabs->addTab(pages[i], captions[i]);
    // This differs from the tab order: the time and system sub-pages exchange with the model
    // before the flicker and calculation ones.
    m_exchangeOrder = {m_delta, m_voltage, m_coeff, m_freq, m_time, m_system, m_fliker, m_calc, m_rvc};
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, kTabsTopMargin, 0, kTabsBottomMargin);
    layout->addWidget(m_tabs);

    m_timer = new QTimer(this);
    m_timer->setInterval(kTickMs);
    // Started at once and kept running for the page's lifetime; the timer is a child of the page
    // and is deleted with it.
    connect(m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
    m_timer->start();
}

void CSecondView::OnTimer()
{
    m_coeff->ApplyVoltageClass(*m_delta);
}

void CSecondView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // An accepted key event goes no further up the parent chain, so these three keys never
        // reach an enclosing window; every other key gets the base handling.
        event->accept();
        return;
    default:
        CFormPage::keyPressEvent(event);
    }
}

StoreResult CSecondView::ExchangeWithModel(ConfigModel& model, ModelDirection direction)
{
    // Every sub-page is stored even after one refused a value; the worst result counts.
    StoreResult result = StoreResult::Accepted;
    for (CSetpointSubPage* page : m_exchangeOrder)
        result = Worse(result, page->ExchangeWithModel(model, direction));
    return result;
}

void CSecondView::ContributeHooks(PageHooks& hooks, ConfigModel& model)
{
    // Each closure captures this and a reference to model, so both must outlive the hooks;
    // storeTimePage stores the time sub-page alone, not the other eight.
    hooks.storePage = [this, &model] { return ExchangeWithModel(model, ModelDirection::Store); };
    hooks.loadPage = [this, &model] { ExchangeWithModel(model, ModelDirection::Load); };
    hooks.writeTimeTicked = [this] { return m_time->WriteTimeTicked(); };
    hooks.storeTimePage = [this, &model] { return m_time->ExchangeWithModel(model, ModelDirection::Store); };
}

void CSecondView::AttachState(DocumentState& state)
{
    CFormPage::AttachState(state);
    m_delta->AttachState(state);
}

void CSecondView::SetSystemAddressText(const QString& text)
{
    m_system->SetAddressText(text);
}
