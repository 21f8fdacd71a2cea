/*
 * Shows a modal progress dialog for a device run over several pages, mapping each page's own range
 * onto one bar of 1000 steps. StartPage resets the in-page range and names the page. SetRange,
 * StepIt and SetPosition move within that range, and each call redraws the bar through Show.
 * Cancel only sets m_cancel and waits for the run to notice.
 */
#include "WorkProgressDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The bar counts thousandths of the whole run.
constexpr int kBarRange = 1000;
} // namespace

CWorkProgressDialog::CWorkProgressDialog(const QString& title, const QString& verb, int pageCount, QWidget* parent)
    : QDialog(parent)
    , m_verb(verb)
    , m_pageCount(std::max(1, pageCount))
{
    setObjectName(QStringLiteral("workProgress"));
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);
    m_page = new QLabel(QStringLiteral("Проверка связи с прибором..."), this);
    m_page->setObjectName(QStringLiteral("pageInWork"));
    m_page->setMinimumWidth(360);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("workBar"));
    m_bar->setRange(0, kBarRange);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    // The bar stands under the label that says what is in work.
    m_bar->setAccessibleName(title);
    auto* buttons = new QDialogButtonBox(this);
    m_cancelButton = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    m_cancelButton->setObjectName(QStringLiteral("cancelWork"));
    connect(buttons, &QDialogButtonBox::rejected, this, &CWorkProgressDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_page);
    layout->addWidget(m_bar);
    layout->addWidget(buttons);
}

void CWorkProgressDialog::StartPage(PageId page, int index)
{
    m_pageIndex = index;
    m_minimum = m_maximum = m_value = 0;
    // After a cancel the label keeps its waiting message instead of naming the next page.
    if (!m_cancel.Cancelled())
        m_page->setText(QStringLiteral("%1: страница '%2' (%3 из %4)")
                            .arg(m_verb, Page(page).Caption())
                            .arg(index + 1)
                            .arg(m_pageCount));
    Show();
}

void CWorkProgressDialog::SetRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_value = minimum;
    Show();
}

void CWorkProgressDialog::StepIt()
{
    m_value = std::min(m_value + m_step, m_maximum);
    Show();
}

void CWorkProgressDialog::SetPosition(int position)
{
    // The upper bound is raised to the minimum when the maximum lies below it, since std::clamp
    // needs a low bound no higher than the high one.
    m_value = std::clamp(position, m_minimum, std::max(m_minimum, m_maximum));
    Show();
}

void CWorkProgressDialog::Show()
{
    // The connection check counts as nothing done; each page as an equal share.
    const double inPage = m_maximum > m_minimum ? double(m_value - m_minimum) / (m_maximum - m_minimum) : 0.0;
    // For example, the third of five pages (index 2) half done gives (2 + 0.5) / 5 = 0.5, so the
    // bar shows 500. With a negative index the bar shows 0.
    const double done = m_pageIndex < 0 ? 0.0 : (m_pageIndex + std::clamp(inPage, 0.0, 1.0)) / m_pageCount;
    m_bar->setValue(int(done * kBarRange));
}

void CWorkProgressDialog::reject()
{
    // A second cancel does nothing, so Cancelled is emitted only once.
    if (m_cancel.Cancelled())
        return;
    m_cancel.Cancel();
    m_cancelButton->setEnabled(false);
    m_page->setText(QStringLiteral("Отмена: ждём окончания обмена с прибором..."));
    emit Cancelled();
}
