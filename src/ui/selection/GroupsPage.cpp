/*
 * Shows the parameter groups as one flat list and edits them through commands that act on the
 * selected row. Rebuild takes the rows from the GroupList `m_groups` into `m_rows` and mirrors
 * them into the CTreeList at the same indices, so a tree row number is also an index into
 * `m_rows`. Each command reads the selection through Selected, changes `m_groups`, then rebuilds
 * or patches the tree and sets the model-changed flag. Commands can come from the context menu,
 * from keys caught in eventFilter, or from a double click. Dialogs run through `m_runner`, which
 * is RunModal unless a test replaces it.
 */
#include "GroupsPage.h"

#include "DialogListElements.h"
#include "common/Cp1251.h"
#include "device/ProcessCommand.h"
#include "model/ConfigModel.h"
#include "model/ModelChanged.h"
#include "ui/widgets/GuiPrompt.h"
#include "ui/widgets/HelpWindow.h"
#include "ui/widgets/ToolbarIcons.h"
#include "ui/widgets/TreeList.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>

namespace {

// The topic number OnHelp passes to CHelpWindow::Show.
constexpr int kHelpTopic = 1;

// Header text and pixel width of one column; the constructor uses the array's order and size for
// the list's columns.
struct Column {
    const char16_t* header;
    int width;
};
constexpr Column kColumns[] = {
    {u"№", 30}, {u"Название группы", 120}, {u"№", 30}, {u"Наименование параметра", 360}, {u"Обозначение", 100},
};

} // namespace

CGroupView::CGroupView(QWidget* parent)
    : CFormPage(parent)
{
    setObjectName(QStringLiteral("CGroupView"));
    m_list = new CTreeList(this);
    m_list->setObjectName(QStringLiteral("groupList"));
    m_list->setAccessibleName(QStringLiteral("Группы"));
    m_list->Initialise();
    // The list's cell borders come from a style sheet, which otherwise paints the selected
    // row without its highlight.
    m_list->setStyleSheet(m_list->styleSheet()
                          + QStringLiteral(" QTreeView::item:selected { background: palette(highlight);"
                                           " color: palette(highlighted-text); }"));
    // Single selection keeps SelectedRow's use of the first selected item exact, and no edit
    // triggers means a name changes only through the rename dialog.
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setUniformRowHeights(true);
    QStringList headers;
    for (const Column& column : kColumns)
        headers << QString::fromUtf16(column.header);
    m_list->setHeaderLabels(headers);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionsMovable(false);
    for (int c = 0; c < int(std::size(kColumns)); ++c)
        m_list->setColumnWidth(c, kColumns[c].width);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // Routes the list's key presses to eventFilter, where the command shortcuts are handled.
    m_list->installEventFilter(this);
    // A starting geometry only; LayoutStretchingControls replaces it once the page is laid out.
    m_list->setGeometry(0, 2, 650, 400);
    connect(m_list, &QWidget::customContextMenuRequested, this, &CGroupView::OnContextMenu);
    // The item's top-level index is also its index in `m_rows`, because Rebuild inserts row r at
    // position r.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { OnRowActivated(m_list->indexOfTopLevelItem(item)); });
}

CGroupView::~CGroupView() = default;

// Load replaces the groups and rebuilds with nothing selected; Store writes them back. Both
// directions report Accepted.
StoreResult CGroupView::ExchangeWithModel(ConfigModel& model, ModelDirection direction)
{
    if (direction == ModelDirection::Load) {
        m_groups.Load(model.groups);
        Rebuild(std::nullopt);
    } else {
        m_groups.Store(model.groups);
    }
    return StoreResult::Accepted;
}

void CGroupView::ContributeHooks(PageHooks& hooks, ConfigModel& model)
{
    // The hooks hold `this` and the model by reference, so both must outlive whoever keeps the
    // hooks.
    hooks.storePage = [this, &model] { return ExchangeWithModel(model, ModelDirection::Store); };
    hooks.loadPage = [this, &model] { ExchangeWithModel(model, ModelDirection::Load); };
}

// Example: a page at y 50 with height 300 gives a top of 31 and a bottom of 350, so the list is
// 350 − 22 − 31 = 297 pixels high.
void CGroupView::LayoutStretchingControls(const QRect& page, const QRect&)
{
    // Like the setpoint page's sub-page strip: from 19 pixels above the page's top to 22
    // above its bottom.
    const int top = page.top() - 19;
    const int bottom = page.y() + page.height();
    m_list->setGeometry(page.left(), top, page.width(), bottom - 22 - top);
}

// The processor's prompt is used when there is one; otherwise a GuiPrompt is created on first
// need, owned by the page and reused afterwards.
UserPrompt& CGroupView::Prompt()
{
    if (Processor())
        return Processor()->Prompt();
    if (!m_ownPrompt)
        m_ownPrompt = std::make_unique<GuiPrompt>(this);
    return *m_ownPrompt;
}

int CGroupView::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    // Returns −1 when nothing is selected.
    return selected.isEmpty() ? -1 : m_list->indexOfTopLevelItem(selected.first());
}

// Any row without an item, −1 included, clears the selection instead.
void CGroupView::SelectRow(int row)
{
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    if (!item) {
        m_list->clearSelection();
        return;
    }
    m_list->setCurrentItem(item);
    item->setSelected(true);
}

std::optional<GroupRow> CGroupView::Selected() const
{
    const int row = SelectedRow();
    // Gives no row when nothing is selected or the index lies outside `m_rows`.
    if (row < 0 || row >= m_rows.size())
        return std::nullopt;
    return m_rows[row];
}

void CGroupView::Rebuild(std::optional<GroupRow> select)
{
    m_rows = m_groups.Rows();
    // Updates stay off while the list is cleared and refilled, so it repaints once rather than
    // once per inserted row.
    m_list->setUpdatesEnabled(false);
    m_list->clear();
    int selectRow = -1;
    for (int r = 0; r < m_rows.size(); ++r) {
        const GroupRow& row = m_rows[r];
        const GroupState& group = m_groups.Group(row.group);
        if (row.IsGroupRow()) {
            // Group numbers are shown from 1, so group 0 appears as "1".
            m_list->InsertGroupRow(r, QByteArray::number(row.group + 1), group.name);
        } else {
            const ParameterId id = group.parameters[row.parameterIndex];
            const CatalogueEntry* entry = CatalogueEntryFor(id.code);
            // The last argument is true only when the catalogue has an entry for the code and that
            // entry has a Greek designation; a missing entry gives false.
            m_list->InsertParameterRow(r, QByteArray::number(row.number), cp1251::Encode(ParameterName(id)),
                                       ParameterDesignation8Bit(id), row.group, entry && entry->greekDesignation);
        }
        // The row to select is matched by group and parameter index rather than by row number, so
        // the same entry is found after rows shift. With no match the index stays −1 and SelectRow
        // clears the selection.
        if (select && select->group == row.group && select->parameterIndex == row.parameterIndex)
            selectRow = r;
    }
    m_list->setUpdatesEnabled(true);
    SelectRow(selectRow);
}

// Selects by position instead: the row that moved into the removed row's place. Example: with 8
// rows, removing row 7 leaves 7 rows; 7 < 7 fails, so nothing is selected.
void CGroupView::RebuildSelectingIndex(int row)
{
    Rebuild(std::nullopt);
    SelectRow(row < m_rows.size() ? row : -1);
}

void CGroupView::OnRowActivated(int row)
{
    // Only group rows expand or collapse; parameter rows and out-of-range indices are ignored.
    if (row < 0 || row >= m_rows.size() || !m_rows[row].IsGroupRow())
        return;
    const GroupRow groupRow = m_rows[row];
    // The list is rebuilt, with the group row selected again, only when ToggleExpanded reports a
    // change.
    if (m_groups.ToggleExpanded(groupRow.group))
        Rebuild(groupRow);
}

void CGroupView::OnRename()
{
    const std::optional<GroupRow> row = Selected();
    if (!row || !row->IsGroupRow())
        return;
    // Names are kept in cp1251; the dialog gets the decoded text and the accepted name is encoded
    // back.
    CNewNameGroup dialog(cp1251::Decode(m_groups.Group(row->group).name), Prompt(), this);
    if (m_runner(dialog) == QDialog::Accepted) {
        m_groups.Rename(row->group, cp1251::Encode(dialog.Name()));
        // Only the selected row's name cell is rewritten, with the name read back from `m_groups`
        // so it shows what Rename stored.
        m_list->topLevelItem(SelectedRow())->setText(1, cp1251::Decode(m_groups.Group(row->group).name));
    }
    modelChanged().Set();
}

void CGroupView::OnAdd()
{
    const std::optional<GroupRow> row = Selected();
    if (!row)
        return;
    // The add dialog gets the group's free slot count and the same runner, so the dialogs it opens
    // are answered the same way as this one.
    CDialogListElements dialog(m_groups.FreeSlots(row->group), m_runner, this);
    if (m_runner(dialog) != QDialog::Accepted)
        return;
    // The chosen parameters go in after the selected position, and the rebuild selects the same
    // group or parameter row again.
    m_groups.InsertAfter(row->group, row->parameterIndex, dialog.Chosen());
    Rebuild(row);
    modelChanged().Set();
}

// Copy changes only the clipboard, not the groups, so it neither rebuilds nor sets the changed
// flag.
void CGroupView::OnCopy()
{
    const std::optional<GroupRow> row = Selected();
    if (row && !row->IsGroupRow())
        m_groups.Copy(row->group, row->parameterIndex);
}

void CGroupView::OnCut()
{
    RemoveSelected(true);
}

void CGroupView::OnDelete()
{
    RemoveSelected(false);
}

// Cut and delete: only a parameter row; the row now in its place is selected after.
void CGroupView::RemoveSelected(bool copyFirst)
{
    const std::optional<GroupRow> row = Selected();
    if (!row || row->IsGroupRow())
        return;
    const int selected = SelectedRow();
    // Cut and Delete report whether anything was removed; only then is the list rebuilt and the
    // change flagged.
    if (copyFirst ? m_groups.Cut(row->group, row->parameterIndex) : m_groups.Delete(row->group, row->parameterIndex)) {
        RebuildSelectingIndex(selected);
        modelChanged().Set();
    }
}

void CGroupView::OnPaste()
{
    const std::optional<GroupRow> row = Selected();
    // Nothing happens when no row is selected or Paste reports that nothing was inserted.
    if (!row || !m_groups.Paste(row->group, row->parameterIndex))
        return;
    Rebuild(row);
    modelChanged().Set();
}

void CGroupView::OnHelp()
{
    CHelpWindow::Show(this, kHelpTopic);
}

// Built anew for each opening, so the enabled states follow the current row. Rename is enabled
// only on a group row; cut, copy and delete only on a parameter row; paste only while the
// clipboard holds something. The shortcut text after the tab is display only, since eventFilter
// handles the keys.
std::unique_ptr<QMenu> CGroupView::ContextMenu()
{
    const std::optional<GroupRow> row = Selected();
    if (!row)
        return nullptr;
    const bool groupRow = row->IsGroupRow();
    auto menu = std::make_unique<QMenu>(QStringLiteral("Редактирование"), this);
    menu->setObjectName(QStringLiteral("groupMenu"));
    // Each action is connected straight to a page slot; `menu` is captured by reference and is
    // used only while ContextMenu runs.
    auto add = [&](const QString& text, void (CGroupView::*slot)(), bool enabled, const QIcon& icon = {}) {
        QAction* action = menu->addAction(icon, text);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, slot);
    };
    add(QStringLiteral("Переименовать группу\tCtrl+A"), &CGroupView::OnRename, groupRow);
    add(QStringLiteral("Добавить параметр\tIns"), &CGroupView::OnAdd, true);
    menu->addSeparator();
    add(QStringLiteral("Вырезать\tCtrl+X"), &CGroupView::OnCut, !groupRow, ToolbarIcon(ToolbarIconKind::Cut));
    add(QStringLiteral("Копировать\tCtrl+C"), &CGroupView::OnCopy, !groupRow, ToolbarIcon(ToolbarIconKind::Copy));
    add(QStringLiteral("Вставить\tCtrl+V"), &CGroupView::OnPaste, m_groups.HasClipboard(),
        ToolbarIcon(ToolbarIconKind::Paste));
    add(QStringLiteral("Удалить\tCtrl+D"), &CGroupView::OnDelete, !groupRow);
    menu->addSeparator();
    add(QStringLiteral("Помощь\tF1"), &CGroupView::OnHelp, true);
    return menu;
}

void CGroupView::OnContextMenu(const QPoint& position)
{
    QTreeWidgetItem* item = m_list->itemAt(position);
    // A right click on empty space or on an unselected row opens nothing, and the menu never
    // changes the selection itself.
    if (!item || !item->isSelected())
        return;
    if (std::unique_ptr<QMenu> menu = ContextMenu())
        menu->exec(m_list->viewport()->mapToGlobal(position));
}

bool CGroupView::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the list are handled here; everything else goes to the base class.
    if (watched != m_list || event->type() != QEvent::KeyPress)
        return CFormPage::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    // Insert, Delete and F1 act whether or not Ctrl is held. Delete and Ctrl+D both delete.
    switch (key->key()) {
    case Qt::Key_Insert:
        OnAdd();
        return true;
    case Qt::Key_Delete:
        OnDelete();
        return true;
    case Qt::Key_F1:
        OnHelp();
        return true;
    default:
        break;
    }
    if (!ctrl)
        return CFormPage::eventFilter(watched, event);
    switch (key->key()) {
    case Qt::Key_A:
        OnRename();
        return true;
    case Qt::Key_X:
        OnCut();
        return true;
    case Qt::Key_C:
        OnCopy();
        return true;
    case Qt::Key_V:
        OnPaste();
        return true;
    case Qt::Key_D:
        OnDelete();
        return true;
    // Ctrl+Z is consumed without any action.
    case Qt::Key_Z:
        return true;
    default:
        return CFormPage::eventFilter(watched, event);
    }
}
