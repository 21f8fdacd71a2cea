/*
 * Puts the four archive sub-pages on one tab strip and moves their marks to and from the config
 * model. A 1000 ms timer polls the document state for a pending phase action. It applies the
 * action to all four pages' marks at once and flags the model changed when the action reports a
 * change. Storage depth is only ever recomputed for the tab showing.
 */
#include "ArchivePage.h"

#include "ArchiveDay.h"
#include "ArchiveMinute.h"
#include "document/DocumentState.h"
#include "model/ConfigModel.h"
#include "model/ModelChanged.h"

#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kPhaseActionPeriodMs = 1000;
}

CArhiveView::CArhiveView(QWidget* parent)
    : CFormPage(parent)
{
    setObjectName(QStringLiteral("CArhiveView"));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("archiveTabs"));
    // The order must follow ArchiveKind values, because the tabs, SubPage() and the timer all
    // index m_pages by kind.
    m_pages = {new CArchiveMinute(CArchiveMinute::MinuteMode), new CArchiveMinute(CArchiveMinute::TenMinuteMode),
               new CArchiveMinute(CArchiveMinute::TwoHourMode), new CArchiveDay};
    for (int k = 0; k < kArchiveKinds; ++k)
        m_tabs->addTab(m_pages[std::size_t(k)], ArchiveKindCaption(ArchiveKind(k)));
    m_tabs->setCurrentIndex(0);
    connect(m_tabs, &QTabWidget::currentChanged, this, &CArhiveView::OnSubPageSelected);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);

    m_timer = new QTimer(this);
    m_timer->setInterval(kPhaseActionPeriodMs);
    connect(m_timer, &QTimer::timeout, this, &CArhiveView::OnPhaseActionTimer);
    m_timer->start();
}

StoreResult CArhiveView::ExchangeWithModel(ConfigModel& model, ModelDirection direction)
{
    if (direction == ModelDirection::Load) {
        for (CArchiveSubPage* page : m_pages) {
            ArchiveMarks marks = MarksFromModel(model, page->Kind());
            if (page->Kind() == ArchiveKind::Minute)
                marks.q1 = page->Marks().q1;  // the unnamed row is the page's own
            page->SetMarks(marks);
        }
        // Only the visible page's depth is refreshed here. Other pages refresh theirs when their
        // tab is selected, through OnSubPageSelected.
        m_pages[std::size_t(m_tabs->currentIndex())]->RefreshStorageDepth();
        return StoreResult::Accepted;
    }
    for (CArchiveSubPage* page : m_pages)
        StoreMarksIntoModel(page->Marks(), page->Kind(), model);
    return StoreResult::Accepted;
}

void CArhiveView::ContributeHooks(PageHooks& hooks, ConfigModel& model)
{
    // Both hooks capture this and the model by reference, so both must outlive the hooks.
    hooks.storePage = [this, &model] { return ExchangeWithModel(model, ModelDirection::Store); };
    hooks.loadPage = [this, &model] { ExchangeWithModel(model, ModelDirection::Load); };
}

void CArhiveView::OnSubPageSelected(int index)
{
    // QTabWidget reports -1 when there is no current tab, hence the range check.
    if (index >= 0 && index < kArchiveKinds)
        m_pages[std::size_t(index)]->RefreshStorageDepth();
}

void CArhiveView::OnPhaseActionTimer()
{
    const ArchivePhaseAction action = State() ? State()->TakeArchivePhaseRequest() : ArchivePhaseAction::None;
    if (action == ArchivePhaseAction::None)
        return;
    // The marks are copied out and changed in place by the action. They are written back to every
    // page even when the action reports no change.
    std::array<ArchiveMarks, kArchiveKinds> marks;
    for (std::size_t k = 0; k < marks.size(); ++k)
        marks[k] = m_pages[k]->Marks();
    // The grids now differ from the model: the next save must be offered.
    if (ApplyArchivePhaseAction(action, marks, m_remembered))
        modelChanged().Set();
    for (std::size_t k = 0; k < marks.size(); ++k)
        m_pages[k]->SetMarks(marks[k]);
    m_pages[std::size_t(m_tabs->currentIndex())]->RefreshStorageDepth();
}
