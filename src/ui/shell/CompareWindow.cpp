/*
 * Builds the comparison dialog and keeps its tree in step with a list of captioned rows. Compare()
 * computes the rows from the host's document action against the stored other configuration, drops
 * the rows ComparedWithMeter rejects when the other side is the meter, and calls Fill() to rebuild
 * the tree, the status text and the button states. ShowOnlyDifferences() then hides items
 * according to the checkbox. A successful take or write calls back into the host and then runs
 * Compare() again. Each value item keeps its row index under kRowRole, which is how an item is
 * traced back to its row.
 */
#include "CompareWindow.h"

#include "captions/PageFields.h"
#include "common/Csv.h"
#include "common/SaveFile.h"
#include "common/UserPrompt.h"

#include <QBrush>
#include <QCheckBox>
#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kRowRole = Qt::UserRole;  // a value row's index in the rows; -1 for a page or sub-page
const QString kDiffers = QStringLiteral("отличается");
const QColor kDifferingBackground(255, 221, 221);

// An absent value is written as a dash, so it stays distinguishable from a value that is an empty
// string.
QString CsvSide(const std::optional<QString>& value)
{
    return value ? *value : QStringLiteral("—");
}

} // namespace

CCompareWindow::CCompareWindow(Source source, const ConfigModel& other, const CaptionSources& sources, Actions actions,
                               UserPrompt& prompt, QWidget* parent)
    : QDialog(parent)
    , m_source(source)
    , m_other(other)
    , m_sources(sources)
    , m_actions(std::move(actions))
    , m_prompt(prompt)
{
    setObjectName(QStringLiteral("compareWindow"));
    setWindowTitle(QStringLiteral("Сравнение"));
    setWindowModality(Qt::WindowModal);
    // The window deletes itself when closed, so any pointer kept to it must be able to become
    // null.
    setAttribute(Qt::WA_DeleteOnClose);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("compareStatus"));
    m_table = new QTreeWidget(this);
    m_table->setObjectName(QStringLiteral("compareTable"));
    m_table->setColumnCount(3);
    m_table->setHeaderLabels({QStringLiteral("Параметр"), QStringLiteral("В документе"), OtherColumn()});
    m_table->setAccessibleName(windowTitle());
    m_table->setAlternatingRowColors(false);
    m_table->setUniformRowHeights(true);
    m_table->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    m_table->setColumnWidth(0, 520);
    m_table->setColumnWidth(1, 170);
    m_onlyDifferences = new QCheckBox(QStringLiteral("Только отличия"), this);
    m_onlyDifferences->setObjectName(QStringLiteral("onlyDifferences"));
    // It is ticked before the toggled connection exists, so this does not trigger
    // ShowOnlyDifferences; Fill() at the end of the constructor applies the filter anyway.
    m_onlyDifferences->setChecked(true);
    connect(m_onlyDifferences, &QCheckBox::toggled, this, [this] { ShowOnlyDifferences(); });

    m_take = new QPushButton(QStringLiteral("Взять из прибора"), this);
    m_take->setObjectName(QStringLiteral("takeFromMeter"));
    m_write = new QPushButton(QStringLiteral("Записать в прибор"), this);
    m_write->setObjectName(QStringLiteral("writeToMeter"));
    m_save = new QPushButton(QStringLiteral("Сохранить..."), this);
    m_save->setObjectName(QStringLiteral("saveComparison"));
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("closeComparison"));
    // Only the meter can give or take a page.
    m_take->setVisible(source == Source::Meter);
    m_write->setVisible(source == Source::Meter);
    connect(m_take, &QPushButton::clicked, this, &CCompareWindow::OnTake);
    connect(m_write, &QPushButton::clicked, this, &CCompareWindow::OnWrite);
    connect(m_save, &QPushButton::clicked, this, &CCompareWindow::OnSave);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_onlyDifferences);
    buttons->addStretch();
    buttons->addWidget(m_take);
    buttons->addWidget(m_write);
    buttons->addWidget(m_save);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    resize(960, 600);
    // Runs last because Fill() uses the table, status label, checkbox and take and write buttons
    // created above.
    Compare();
}

QString CCompareWindow::OtherColumn() const
{
    return m_source == Source::Meter ? QStringLiteral("В приборе") : QStringLiteral("В файле");
}

QString CCompareWindow::SameText() const
{
    return m_source == Source::Meter ? kMeterMatchesText : kFilesMatchText;
}

void CCompareWindow::Compare()
{
    // The document action is called on every comparison, so after a take the rows reflect the
    // document as it now stands.
    m_rows = CompareCaptioned(m_actions.document(), m_other, m_sources);
    if (m_source == Source::Meter)
        m_rows.removeIf([](const CaptionedDifference& row) { return !ComparedWithMeter(row); });
    Fill();
}

void CCompareWindow::Fill()
{
    // Updates stay off until the tree has been rebuilt and expanded, so the table repaints once
    // instead of once per item.
    m_table->setUpdatesEnabled(false);
    m_table->clear();
    QTreeWidgetItem* page = nullptr;
    QTreeWidgetItem* subPage = nullptr;
    int differing = 0;
    QFont heading = m_table->font();
    heading.setBold(true);
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const CaptionedDifference& row = m_rows[i];
        // A heading is made only when the page text changes from the previous row's, so rows of
        // one page must be adjacent or the page gets two headings. A new page also resets the
        // sub-page, so the same sub-page name under another page gets its own heading.
        if (!page || page->text(0) != row.page) {
            page = new QTreeWidgetItem(m_table, {row.page});
            page->setData(0, kRowRole, -1);
            page->setFont(0, heading);
            page->setFirstColumnSpanned(true);
            subPage = nullptr;
        }
        QTreeWidgetItem* parent = page;
        // A row with an empty sub-page hangs directly under its page heading.
        if (!row.subPage.isEmpty()) {
            if (!subPage || subPage->text(0) != row.subPage) {
                subPage = new QTreeWidgetItem(page, {row.subPage});
                subPage->setData(0, kRowRole, -1);
                subPage->setFont(0, heading);
                subPage->setFirstColumnSpanned(true);
            }
            parent = subPage;
        }
        auto* item = new QTreeWidgetItem(parent, {row.caption, SideText(row.a), SideText(row.b)});
        // Value items carry their index in m_rows and headings carry -1; ShowOnlyDifferences uses
        // this to tell them apart and to find the row's differs flag.
        item->setData(0, kRowRole, int(i));
        if (row.differs) {
            ++differing;
            for (int column = 0; column < 3; ++column) {
                item->setBackground(column, kDifferingBackground);
                item->setToolTip(column, kDiffers);
            }
            // Colour alone says nothing to a screen reader: the row says it.
            item->setData(0, Qt::AccessibleTextRole, row.caption + QStringLiteral(", ") + kDiffers);
        }
    }
    m_table->expandAll();
    m_table->setUpdatesEnabled(true);
    // With 3 differing rows the status reads "Отличается значений: 3" and take and write are
    // enabled; with none it shows SameText() and both buttons are disabled.
    m_status->setText(differing ? QStringLiteral("Отличается значений: %1").arg(differing) : SameText());
    m_take->setEnabled(differing > 0);
    m_write->setEnabled(differing > 0);
    ShowOnlyDifferences();
}

void CCompareWindow::ShowOnlyDifferences()
{
    const bool only = m_onlyDifferences->isChecked();
    // Hides the rows that do not count; a page or sub-page without a row showing goes too.
    std::function<bool(QTreeWidgetItem*)> show = [&](QTreeWidgetItem* item) {
        const int index = item->data(0, kRowRole).toInt();
        bool visible = false;
        if (index >= 0) {
            // A value row shows when the box is clear, or when its row differs.
            visible = !only || m_rows[index].differs;
        } else {
            for (int c = 0; c < item->childCount(); ++c)
                visible = show(item->child(c)) || visible;
        }
        // A heading whose children are all hidden, such as a page with only equal rows while the
        // box is ticked, is hidden too.
        item->setHidden(!visible);
        return visible;
    };
    for (int i = 0; i < m_table->topLevelItemCount(); ++i)
        show(m_table->topLevelItem(i));
}

void CCompareWindow::OnTake()
{
    // Only pages with a differing row are offered; if there are none, no take action is set, or
    // the take returns false, the rows stay as they are.
    const QList<PageId> pages = DifferingPages(m_rows);
    if (pages.isEmpty() || !m_actions.take || !m_actions.take(pages, m_other))
        return;
    Compare();
}

void CCompareWindow::OnWrite()
{
    const QList<PageId> pages = DifferingPages(m_rows);
    if (pages.isEmpty() || !m_actions.write)
        return;
    // The write returns the pages that were actually written, which can be fewer than were asked
    // for; when the list is empty there is nothing to recompare.
    const QList<PageId> written = m_actions.write(pages);
    if (written.isEmpty())
        return;
    // What went out is what the meter now holds.
    const ConfigModel document = m_actions.document();
    // The written pages are copied from the document into the stored other side, so the next
    // comparison shows them as equal without reading the meter again.
    for (PageId page : written)
        CopyPageFields(page, document, m_other);
    Compare();
}

QByteArray CCompareWindow::CsvBytes() const
{
    QList<QStringList> lines{{QStringLiteral("Страница"), QStringLiteral("Подстраница"), QStringLiteral("Параметр"),
                              QStringLiteral("В документе"), OtherColumn(), QStringLiteral("Единица"),
                              QStringLiteral("Отличие"), QStringLiteral("Поле")}};
    // The checkbox filters the file just as it filters the table. Headings get no lines of their
    // own, because every line repeats its page and sub-page.
    const bool only = m_onlyDifferences->isChecked();
    for (const CaptionedDifference& row : m_rows) {
        if (only && !row.differs)
            continue;
        lines << QStringList{row.page, row.subPage, row.caption, CsvSide(row.a), CsvSide(row.b), row.unit,
                             row.differs ? kDiffers : QString(), QString::fromLatin1(row.field)};
    }
    return CsvDocument(lines);
}

void CCompareWindow::OnSave()
{
    // When there is no save-path action, saving is treated as cancelled.
    const QString path = m_actions.askSavePath ? m_actions.askSavePath() : QString();
    if (path.isEmpty())
        return;
    QString error;
    // On failure the message adds the error text that SaveFileBytes reported; a cancelled path
    // reports nothing.
    if (!SaveFileBytes(path, CsvBytes(), &error))
        m_prompt.Error(QStringLiteral("Не удалось сохранить сравнение.\n") + error);
}
