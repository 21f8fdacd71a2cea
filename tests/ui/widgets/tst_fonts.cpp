// Fonts at the heights the layouts give (a line of "Arial, height 16" is 16 pixels from
// ascent to descent), and the longest parameter name whole on "Группы" and in the
// add-parameter dialog at those sizes. Needs the Liberation fonts (scripts/install-deps.sh).
#include "common/CellFont.h"
#include "selection/ParameterCatalogue.h"
#include "ui/selection/DialogListElements.h"
#include "ui/selection/GroupsPage.h"
#include "ui/widgets/TreeList.h"

#include <QAbstractItemDelegate>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPdfWriter>
#include <QBuffer>
#include <QTest>
#include <QTreeWidget>

namespace {

// The catalogue's name that takes the most room in `font`.
QString LongestName(const QFont& font)
{
    const QFontMetrics metrics(font);
    QString longest;
    for (ParameterId id : ParameterTreeLeaves()) {
        const QString name = ParameterName(id);
        if (metrics.horizontalAdvance(name) > metrics.horizontalAdvance(longest))
            longest = name;
    }
    return longest;
}

// Room the view's delegate asks for to show the item's text whole, icons and margins included.
int WidthNeeded(QTreeWidget* tree, QTreeWidgetItem* item, int column)
{
    QStyleOptionViewItem option;
    option.initFrom(tree->viewport());
    option.font = item->font(column);
    option.features |= QStyleOptionViewItem::HasDisplay;
    return tree->itemDelegateForIndex(tree->indexFromItem(item, column))
        ->sizeHint(option, tree->indexFromItem(item, column))
        .width();
}

} // namespace

class FontTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(QFontDatabase::hasFamily(QStringLiteral("Liberation Sans"))
                     && QFontDatabase::hasFamily(QStringLiteral("Liberation Mono")),
                 "the Liberation fonts are missing (scripts/install-deps.sh installs them)");
    }

    void lineHeightIsTheLayoutsHeight_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("exact");
        QTest::newRow("Arial 16") << QStringLiteral("Arial") << 16 << true;
        QTest::newRow("Courier New 16") << QStringLiteral("Courier New") << 16 << true;
        QTest::newRow("MS Sans Serif 12") << QStringLiteral("MS Sans Serif") << 12 << true;
        // Liberation Sans has lines of 12 and 14 pixels, none of 13: the smaller one.
        QTest::newRow("MS Sans Serif 13") << QStringLiteral("MS Sans Serif") << 13 << false;
        QTest::newRow("Arial 110 on 600 dpi paper") << QStringLiteral("Arial") << 110 << true;
    }

    void lineHeightIsTheLayoutsHeight()
    {
        QFETCH(QString, family);
        QFETCH(int, height);
        QFETCH(bool, exact);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter paper(&buffer);
        paper.setResolution(600);
        const QPaintDevice* device = height > 50 ? &paper : nullptr;
        const QFont font = CellHeightFont(family, height, device);
        const int line = device ? QFontMetrics(font, device).height() : QFontMetrics(font).height();
        if (exact)
            QCOMPARE(line, height);
        else
            QVERIFY(line < height);
        QVERIFY(font.pixelSize() < height);
        QFont larger = font;
        larger.setPixelSize(font.pixelSize() + 1);
        QVERIFY((device ? QFontMetrics(larger, device).height() : QFontMetrics(larger).height()) > height);
        // Where the named family is missing, its metric-compatible stand-in draws.
        if (!QFontDatabase::hasFamily(family))
            QCOMPARE(QFontInfo(font).family(), LayoutFontFamilies(family).value(1));
    }

    // "Группы": the catalogue's longest name in its 360-pixel column.
    void groupListShowsTheLongestNameWhole()
    {
        CGroupView page;
        page.resize(900, 500);
        page.show();
        CTreeList* list = page.List();
        QCOMPARE(QFontMetrics(list->font()).height(), 16);
        const QString name = LongestName(list->font());
        QTreeWidgetItem* row = list->InsertParameterRow(0, "1", QByteArray(), QByteArray(), 0, false);
        row->setText(3, name);
        QVERIFY2(WidthNeeded(list, row, 3) <= list->columnWidth(3),
                 qPrintable(QStringLiteral("\"%1\" needs %2 pixels, the column has %3")
                                .arg(name)
                                .arg(WidthNeeded(list, row, 3))
                                .arg(list->columnWidth(3))));
    }

    // The add dialog's tree: every name whole at its depth, or in its tooltip where not.
    void addDialogShowsEveryNameWhole()
    {
        CDialogListElements dialog(50);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTreeWidget* tree = dialog.Tree();
        QCOMPARE(QFontMetrics(tree->font()).height(), 16);
        QTreeWidgetItem* root = tree->topLevelItem(0);
        int cut = 0;
        for (int c = 0; c < root->childCount(); ++c) {
            QTreeWidgetItem* category = root->child(c);
            category->setExpanded(true);
            for (int l = -1; l < category->childCount(); ++l) {
                QTreeWidgetItem* item = l < 0 ? category : category->child(l);
                const QRect place = tree->visualItemRect(item);
                if (place.x() + WidthNeeded(tree, item, 0) <= tree->viewport()->width())
                    continue;
                ++cut;
                QCOMPARE(item->toolTip(0), item->text(0));
            }
        }
        QCOMPARE(cut, 0);
    }
};

QTEST_MAIN(FontTest)
#include "tst_fonts.moc"
