/*
 * A five-column QTreeWidget for the group page. Group rows fill columns 0 and 1, and parameter
 * rows fill columns 2 to 4. Each row keeps a 64-bit value in Qt::UserRole of column 0, which
 * ItemData reads back. All texts arrive as cp1251 bytes, and a parameter's designation can instead
 * be read through GreekText.
 */
#include "TreeList.h"

#include "common/CellFont.h"
#include "common/Cp1251.h"

namespace {
constexpr int kColumns = 5;
constexpr int kDataRole = Qt::UserRole;

QFont ListFont()
{
    return CellHeightFont(QStringLiteral("Arial"), 16);
}
} // namespace

CTreeList::CTreeList(QWidget* parent)
    : QTreeWidget(parent)
{
    // No root decoration, so the rows show as a flat list without expand markers.
    setColumnCount(kColumns);
    setRootIsDecorated(false);
}

void CTreeList::Initialise()
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid palette(mid); border-bottom: 1px solid palette(mid); }"));
    m_normalFont = ListFont();
    // Qt fonts cover every script; the Greek font differs only in how the row's bytes are
    // turned into characters (GreekText).
    m_greekFont = ListFont();
    setFont(m_normalFont);
}

QTreeWidgetItem* CTreeList::InsertGroupRow(int index, const QByteArray& number, const QByteArray& name)
{
    auto* item = new QTreeWidgetItem;
    item->setText(0, cp1251::Decode(number));
    item->setText(1, cp1251::Decode(name));
    // "7" gives row data 6. Bytes that toInt cannot read give 0, so the data becomes -1. The cast
    // to qint64 comes before the subtraction.
    item->setData(0, kDataRole, qint64(number.toInt()) - 1);
    insertTopLevelItem(index, item);
    return item;
}

QTreeWidgetItem* CTreeList::InsertParameterRow(int index, const QByteArray& number, const QByteArray& name,
                                               const QByteArray& designation, qint64 itemData, bool greek)
{
    auto* item = new QTreeWidgetItem;
    item->setText(2, cp1251::Decode(number));
    item->setText(3, cp1251::Decode(name));
    if (greek) {
        item->setText(4, GreekText(designation));
        item->setFont(4, m_greekFont);
    } else {
        item->setText(4, cp1251::Decode(designation));
    }
    item->setData(0, kDataRole, itemData);
    insertTopLevelItem(index, item);
    return item;
}

qint64 CTreeList::ItemData(const QTreeWidgetItem* item)
{
    // A null item gives 0, the same value as a row whose data is 0.
    return item ? item->data(0, kDataRole).toLongLong() : 0;
}

QString CTreeList::GreekText(QByteArrayView bytes)
{
    QString out;
    // Each byte yields one character.
    out.reserve(bytes.size());
    for (char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        // 0xE4 gives 0x03B1 + 3 = 0x03B4 (small delta), and 0xC4 gives 0x0391 + 3 = 0x0394
        // (capital delta); 0xD3 starts again at 0x03A3. Bytes outside the three ranges, such as
        // 0xD2 or 0xFF, are decoded as cp1251.
        if (b >= 0xE1 && b <= 0xFE)
            out += QChar(char16_t(0x03B1 + (b - 0xE1)));
        else if (b >= 0xC1 && b <= 0xD1)
            out += QChar(char16_t(0x0391 + (b - 0xC1)));
        else if (b >= 0xD3 && b <= 0xD9)
            out += QChar(char16_t(0x03A3 + (b - 0xD3)));
        else
            out += cp1251::Decode(QByteArrayView(&c, 1));
    }
    return out;
}
