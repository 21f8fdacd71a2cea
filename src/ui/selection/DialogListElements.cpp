/*
 * Builds a check-box tree of parameter categories and their leaves under one root, and keeps it in
 * step with m_checks, which holds the real marks. Each item stores its category index and leaf
 * index in user roles. When the tree reports a changed check, OnItemChanged hands it to m_checks,
 * and ShowChecks copies that category's resulting marks back into the tree. m_updating stops that
 * copy from re-entering. OnAdd reads m_checks, asks through the runner when too many are checked,
 * and stores the trimmed list before accepting.
 */
#include "DialogListElements.h"

#include "common/CellFont.h"
#include "ui/widgets/HelpWindow.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The category index, and the leaf index within it; the leaf role is -1 on a category item, which
// is how OnItemChanged tells the two apart.
constexpr int kCategoryRole = Qt::UserRole;
constexpr int kLeafRole = Qt::UserRole + 1;
constexpr int kHelpTopic = 4;

QFont TreeFont()
{
    return CellHeightFont(QStringLiteral("Arial"), 16);
}

// The root's group symbol: a small folder-like box.
QIcon GroupSymbol()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(90, 70, 20));
    painter.setBrush(QColor(240, 200, 90));
    painter.drawRect(1, 4, 13, 10);
    painter.drawRect(1, 2, 6, 2);
    return QIcon(pixmap);
}

Qt::CheckState State(bool checked)
{
    return checked ? Qt::Checked : Qt::Unchecked;
}

} // namespace

CDialogListElements::CDialogListElements(int free, DialogRunner runner, QWidget* parent)
    : QDialog(parent)
    , m_free(free)
    , m_runner(std::move(runner))
{
    setObjectName(QStringLiteral("CDialogListElements"));
    setWindowTitle(QStringLiteral("Добавление нового параметра"));
    CHelpWindow::SetTopic(this, QStringLiteral("topic4"));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("parameterTree"));
    m_tree->setAccessibleName(QStringLiteral("Текущие значения"));
    m_tree->setFont(TreeFont());
    m_tree->setHeaderHidden(true);
    m_tree->setUniformRowHeights(true);

    // The root is selectable but not checkable, so ToggleItem ignores it, and OnItemChanged skips
    // it by pointer.
    m_root = new QTreeWidgetItem(QStringList{QStringLiteral("Текущие значения")});
    m_root->setIcon(0, GroupSymbol());
    m_root->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    const QList<ParameterCategory>& tree = ParameterTree();
    for (int c = 0; c < tree.size(); ++c) {
        auto* category = new QTreeWidgetItem(m_root, QStringList{tree[c].title});
        category->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        category->setCheckState(0, Qt::Unchecked);
        category->setData(0, kCategoryRole, c);
        category->setData(0, kLeafRole, -1);
        // Each leaf carries its category and leaf indices, so category c and leaf l in the tree
        // match ParameterTree()[c].leaves[l].
        QList<QTreeWidgetItem*> leaves;
        leaves.reserve(tree[c].leaves.size());
        for (int l = 0; l < tree[c].leaves.size(); ++l) {
            auto* leaf = new QTreeWidgetItem(QStringList{ParameterName(tree[c].leaves[l])});
            leaf->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren);
            leaf->setCheckState(0, Qt::Unchecked);
            leaf->setData(0, kCategoryRole, c);
            leaf->setData(0, kLeafRole, l);
            leaves.append(leaf);
        }
        category->addChildren(leaves);
    }
    m_tree->addTopLevelItem(m_root);
    m_root->setExpanded(true);
    // This is connected only after every item exists, so the initial setCheckState calls above
    // never reach OnItemChanged.
    connect(m_tree, &QTreeWidget::itemChanged, this, &CDialogListElements::OnItemChanged);

    auto* help = new QPushButton(QStringLiteral("Помощь"), this);
    help->setObjectName(QStringLiteral("help"));
    m_add = new QPushButton(QStringLiteral("Добавить"), this);
    m_add->setObjectName(QStringLiteral("add"));
    m_add->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(help, &QPushButton::clicked, this, [this] { CHelpWindow::Show(this, kHelpTopic); });
    connect(m_add, &QPushButton::clicked, this, &CDialogListElements::OnAdd);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(m_add);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tree);
    layout->addLayout(buttons);
    resize(640, 560);
}

QTreeWidgetItem* CDialogListElements::CategoryItem(int category) const
{
    return m_root->child(category);
}

QTreeWidgetItem* CDialogListElements::LeafItem(int category, int leaf) const
{
    // Indexes follow the build order: category c is the root's child c, and leaf l is that
    // category's child l.
    return m_root->child(category)->child(leaf);
}

void CDialogListElements::ToggleItem(QTreeWidgetItem* item)
{
    // Null items and uncheckable ones such as the root are ignored. Otherwise the check flips, and
    // the tree's itemChanged runs the same rule as a mouse click.
    if (!item || !(item->flags() & Qt::ItemIsUserCheckable))
        return;
    item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// The tree has just changed the item's own mark (a click on its check image, or the space
// key); the rule then decides the marks of its category or its leaves.
void CDialogListElements::OnItemChanged(QTreeWidgetItem* item, int column)
{
    // m_updating drops the echoes of ShowChecks's own writes. Only column 0 carries checks.
    if (m_updating || column != 0 || item == m_root)
        return;
    const int category = item->data(0, kCategoryRole).toInt();
    const int leaf = item->data(0, kLeafRole).toInt();
    const bool checked = item->checkState(0) == Qt::Checked;
    // A leaf role of -1 means a category item, which sets or clears through the category rule.
    if (leaf < 0)
        m_checks.SetCategory(category, checked);
    else
        m_checks.SetLeaf(category, leaf, checked);
    ShowChecks(category);
}

void CDialogListElements::ShowChecks(int category)
{
    m_updating = true;
    QTreeWidgetItem* item = CategoryItem(category);
    const Qt::CheckState own = State(m_checks.CategoryChecked(category));
    // Each mark is written only when it differs. m_updating stays raised for the whole pass, so no
    // write starts another round through OnItemChanged.
    if (item->checkState(0) != own)
        item->setCheckState(0, own);
    for (int l = 0; l < item->childCount(); ++l) {
        QTreeWidgetItem* leaf = item->child(l);
        const Qt::CheckState state = State(m_checks.LeafChecked(category, l));
        if (leaf->checkState(0) != state)
            leaf->setCheckState(0, state);
    }
    m_updating = false;
}

void CDialogListElements::OnAdd()
{
    const QList<ParameterId> checked = m_checks.Checked();
    // For example, with 3 free slots and 5 checked, the runner shows the question with 3 and 5.
    // Any result but Accepted returns with this dialog still open and the checks kept.
    if (checked.size() > m_free) {
        COverGroup question(m_free, int(checked.size()), this);
        if (m_runner(question) != QDialog::Accepted)
            return;
    }
    // m_chosen is set before accept(), so Chosen() is ready when exec returns.
    m_chosen = FirstThatFit(checked, m_free);
    accept();
}
