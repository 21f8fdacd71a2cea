/*
 * Sizes fonts by line height instead of em. The QFont overload starts at the cell height in
 * pixels, shrinks until a line fits, then grows while the next size still fits. The family
 * overload adds the metric-compatible family and a style hint before sizing.
 */
#include "CellFont.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

int LineHeight(const QFont& font, const QPaintDevice* device)
{
    // A null device measures with the default screen metrics.
    return device ? QFontMetrics(font, device).height() : QFontMetrics(font).height();
}

} // namespace

QStringList LayoutFontFamilies(const QString& family)
{
    static const struct {
        const char16_t* family;
        const char16_t* standIn;
    } kStandIns[] = {
        {u"Arial", u"Liberation Sans"},
        {u"MS Sans Serif", u"Liberation Sans"},
        {u"Microsoft Sans Serif", u"Liberation Sans"},
        {u"Courier New", u"Liberation Mono"},
    };
    for (const auto& entry : kStandIns) {
        // The match ignores case, so "arial" also gains the second family, and the requested one
        // stays first.
        if (family.compare(QString::fromUtf16(entry.family), Qt::CaseInsensitive) == 0)
            return {family, QString::fromUtf16(entry.standIn)};
    }
    return {family};
}

QFont CellHeightFont(QFont font, int cellHeight, const QPaintDevice* device)
{
    // A zero or negative height becomes 1, so the pixel size stays valid.
    cellHeight = std::max(cellHeight, 1);
    int pixels = cellHeight;
    font.setPixelSize(pixels);
    while (pixels > 1 && LineHeight(font, device) > cellHeight)
        font.setPixelSize(--pixels);
    // A family whose lines are shorter than its em grows until the next size would not fit.
    while (pixels < 4 * cellHeight) {
        QFont larger = font;
        larger.setPixelSize(pixels + 1);
        if (LineHeight(larger, device) > cellHeight)
            break;
        font = larger;
        ++pixels;
    }
    return font;
}

QFont CellHeightFont(const QString& family, int cellHeight, const QPaintDevice* device)
{
    QFont font(family);
    font.setFamilies(LayoutFontFamilies(family));
    font.setWeight(QFont::Normal);
    font.setStyleHint(family.contains(QLatin1String("Courier"), Qt::CaseInsensitive) ? QFont::TypeWriter
                                                                                     : QFont::SansSerif);
    return CellHeightFont(font, cellHeight, device);
}
