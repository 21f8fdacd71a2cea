/*
 * Creates fixed-place controls for the setpoint sub-pages: painted labels in the forms' font,
 * named line edits, and boxed pairs of radio buttons registered in a caller's button group.
 */
#include "SubPageControls.h"

#include "common/CellFont.h"
#include "common/Cp1251.h"
#include "ui/widgets/MarkupLabel.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {
// CMarkupLabel draws its text this far below its top, to leave room for superscripts.
constexpr int kMarkupLabelTopMargin = 5;
// The forms' font, MS Sans Serif 8: an 8-point face at 96 dpi, 13 pixels from ascent to descent.
constexpr int kDialogFontCellHeight = 13;
constexpr int kRadioLeft = 12;
constexpr int kRadioTop = 20;
constexpr int kRadioStep = 22;
} // namespace

QFont PaintedLabelFont(const QFont& base)
{
    QFont font = base;
    font.setFamilies(LayoutFontFamilies(QStringLiteral("MS Sans Serif")));
    // Copies base, sets the family list, then has CellHeightFont size the font to the 13-pixel
    // cell.
    return CellHeightFont(font, kDialogFontCellHeight);
}

CMarkupLabel* PlacePaintedLabel(QWidget* parent, QStringView markup, int x, int y)
{
    auto* label = new CMarkupLabel(cp1251::Encode(markup), parent);
    // The font is set before sizeHint is taken below, so the label's size fits the glyphs it
    // paints.
    label->setFont(PaintedLabelFont(label->font()));
    // Shifted up by the 5-pixel top margin: y = 40 puts the label's top at 35 and its first
    // character cell at 40.
    label->move(x, y - kMarkupLabelTopMargin);
    label->resize(label->sizeHint());
    return label;
}

QLineEdit* PlaceEdit(QWidget* parent, const QString& objectName, const QRect& place, const QString& accessibleName)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setGeometry(place);
    edit->setAccessibleName(accessibleName);
    return edit;
}

QGroupBox* PlaceRadioPair(QWidget* parent, const QString& title, const QRect& place, const QStringList& entries,
                          QButtonGroup* group)
{
    auto* box = new QGroupBox(title, parent);
    box->setGeometry(place);
    for (int i = 0; i < 2; ++i) {
        // entries.value(i) gives an empty caption for a missing entry; the buttons sit at y 20 and
        // 42, inset 12 pixels on either side of the box's width.
        auto* button = new QRadioButton(entries.value(i), box);
        button->move(kRadioLeft, kRadioTop + i * kRadioStep);
        button->resize(place.width() - 2 * kRadioLeft, button->sizeHint().height());
        group->addButton(button, i);
    }
    return box;
}

