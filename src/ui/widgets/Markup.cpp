/*
 * Paints label markup by laying it out with LayoutMarkup and drawing each resulting glyph at its
 * own position. The two delta kinds are drawn as Greek letters, and every other glyph as its
 * single cp1251 byte.
 */
#include "Markup.h"

#include "common/Cp1251.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

void DrawCell(QPainter& painter, int x, int y, const QString& text)
{
    // Qt draws text from its baseline, so adding the font's ascent puts the top of the text at y.
    const QFontMetrics metrics(painter.font());
    painter.drawText(x, y + metrics.ascent(), text);
}

} // namespace

void DrawMarkupLabel(int x, int y, QByteArrayView text, QPainter& painter)
{
    for (const MarkupGlyph& glyph : LayoutMarkup(x, y, text)) {
        switch (glyph.kind) {
        case MarkupGlyph::SmallDelta:
            DrawCell(painter, glyph.x, glyph.y, QStringLiteral("δ"));
            break;
        case MarkupGlyph::CapitalDelta:
            DrawCell(painter, glyph.x, glyph.y, QStringLiteral("Δ"));
            break;
        case MarkupGlyph::Character:
            // Each character glyph holds one byte, decoded on its own.
            DrawCell(painter, glyph.x, glyph.y, cp1251::Decode(QByteArrayView(&glyph.byte, 1)));
            break;
        }
    }
}

void DrawPlainLabel(int x, int y, QByteArrayView text, QPainter& painter)
{
    DrawCell(painter, x, y, cp1251::Decode(text));
}
