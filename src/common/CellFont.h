#pragma once
// Fonts sized as the page layouts give them. A layout's "Arial, height 16" is the height of a
// line of text (ascent plus descent), not the size of the em: a font made with
// setPixelSize(16) draws about 15 % larger than the layout was made for.
#include <QFont>
#include <QStringList>

class QPaintDevice;

// The family the layouts name and, after it, the metric-compatible free family that stands in
// for it where it is not installed ("Arial" and "MS Sans Serif": "Liberation Sans";
// "Courier New": "Liberation Mono"). Other families come back alone.
QStringList LayoutFontFamilies(const QString& family);

// `font` at the largest pixel size whose line height (QFontMetrics::height()) on `device`
// (the screen when null) is at most `cellHeight`: exactly that height wherever the family
// has such a size.
QFont CellHeightFont(QFont font, int cellHeight, const QPaintDevice* device = nullptr);

// The named family (with its stand-in) at normal weight, sized as above.
QFont CellHeightFont(const QString& family, int cellHeight, const QPaintDevice* device = nullptr);
