#pragma once
// The window of whole-meter work and of a comparison with the meter: the page in work, a bar
// over the pages and their exchanges, and "Отмена". Cancelling takes effect when the exchange
// in flight ends; the button then stays pressed until the work has stopped.
#include "device/ProgressSink.h"
#include "pages/PageTable.h"
#include "work/CancelToken.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class CWorkProgressDialog final : public QDialog, public ProgressSink {
    Q_OBJECT
public:
    // verb: what is done to the pages, "Чтение" or "Запись".
    CWorkProgressDialog(const QString& title, const QString& verb, int pageCount, QWidget* parent);

    const CancelToken& Token() const { return m_cancel; }
    // The page whose exchange begins, its place among the pages counted from 0.
    void StartPage(PageId page, int index);

    // The page routine's own range and steps: the share of the current page done.
    void SetRange(int minimum, int maximum) override;
    void SetStep(int step) override { m_step = step; }
    void StepIt() override;
    void SetPosition(int position) override;

    QLabel* PageLabel() const { return m_page; }
    QProgressBar* Bar() const { return m_bar; }
    QPushButton* CancelButton() const { return m_cancelButton; }

signals:
    void Cancelled();

protected:
    // Closing the window is a cancel; the work ends it.
    void reject() override;

private:
    void Show();

    QString m_verb;
    int m_pageCount = 1;
    int m_pageIndex = -1;  // before the first page: the connection check
    int m_minimum = 0;
    int m_maximum = 0;
    int m_step = 1;
    int m_value = 0;
    QLabel* m_page = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancelButton = nullptr;
    CancelToken m_cancel;
};
