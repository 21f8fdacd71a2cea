/*
 * A widget showing one markup text. It keeps the raw bytes, gives screen readers their plain
 * reading, sizes itself from the markup's layout and paints through DrawMarkupLabel at the same
 * top margin.
 */
#include "MarkupLabel.h"

#include "Markup.h"

#include <QPainter>

namespace {
constexpr int kTopMargin = 5;
// Width counted for each glyph cell when sizing.
constexpr int kCellWidth = 9;
}

CMarkupLabel::CMarkupLabel(const QByteArray& markup, QWidget* parent)
    : QWidget(parent)
    , m_markup(markup)
{
    setAccessibleName(MarkupPlainText(m_markup));
}

void CMarkupLabel::SetMarkup(const QByteArray& markup)
{
    m_markup = markup;
    setAccessibleName(MarkupPlainText(m_markup));
    // Lets layouts ask sizeHint again for the new text.
    updateGeometry();
    update();
}

QSize CMarkupLabel::sizeHint() const
{
    int right = 0;
    for (const MarkupGlyph& glyph : LayoutMarkup(0, kTopMargin, m_markup))
        right = std::max(right, glyph.x + kCellWidth);
    return QSize(right, fontMetrics().height() + 2 * kTopMargin);
}

void CMarkupLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    DrawMarkupLabel(0, kTopMargin, m_markup, painter);
}
