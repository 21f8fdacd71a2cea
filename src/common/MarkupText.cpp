/*
 * Walks the cp1251 markup from left to right. Each plain character, delta escape, and raised or
 * lowered run becomes glyphs at fixed pen offsets. MarkupPlainText reuses that layout at the
 * origin and reads only the kinds and bytes of the glyphs, so whatever the layout drops is missing
 * from the text too.
 */
#include "MarkupText.h"

#include "Cp1251.h"

namespace {

constexpr int kDeltaAdvance = 7;
constexpr int kSuperscriptAdvance = 4;
constexpr int kSuperscriptRise = 5;
constexpr int kSubscriptDrop = 5;
constexpr int kNarrowAdvance = 7;
constexpr int kWideSubscriptAdvance = 8;  // "ф" and "м" in a subscript
constexpr int kLatinCapitalAdvance = 9;

constexpr char kCyrillicEf = char(0xF4);
constexpr char kCyrillicEm = char(0xEC);

// Index just past the closing mark, or the end of the text when the mark is not closed.
qsizetype RunEnd(QByteArrayView text, qsizetype start, char mark, qsizetype* close)
{
    // For "~ab~c" with start 1: close becomes 3 and 4 is returned. Unclosed, close and the result
    // are both the size, so the run takes the rest.
    qsizetype j = start;
    while (j < text.size() && text[j] != mark)
        ++j;
    *close = j;
    return j < text.size() ? j + 1 : j;
}

} // namespace

std::vector<MarkupGlyph> LayoutMarkup(int x, int y, QByteArrayView text)
{
    std::vector<MarkupGlyph> glyphs;
    qsizetype i = 0;
    while (i < text.size()) {
        const char ch = text[i];
        if (ch == '@') {
            // An '@' at the very end reads as '\0' and emits nothing.
            const char letter = i + 1 < text.size() ? text[i + 1] : '\0';
            if (letter == 'D' || letter == 'd') {
                glyphs.push_back({letter == 'D' ? MarkupGlyph::CapitalDelta : MarkupGlyph::SmallDelta, 0, x, y});
                x += kDeltaAdvance;
            }
            // Three bytes are always skipped. Any letter other than D or d consumes "@x@" and
            // emits nothing, and a short tail ends the loop.
            i += 3;
        } else if (ch == '^') {
            qsizetype close = 0;
            const qsizetype next = RunEnd(text, i + 1, '^', &close);
            // A separate pen leaves x unchanged after the run, and the characters sit
            // kSuperscriptRise above y.
            int pen = x;
            for (qsizetype j = i + 1; j < close; ++j) {
                glyphs.push_back({MarkupGlyph::Character, text[j], pen, y - kSuperscriptRise});
                pen += kSuperscriptAdvance;
            }
            i = next;
        } else if (ch == '~') {
            qsizetype close = 0;
            const qsizetype next = RunEnd(text, i + 1, '~', &close);
            for (qsizetype j = i + 1; j < close; ++j) {
                glyphs.push_back({MarkupGlyph::Character, text[j], x, y + kSubscriptDrop});
                // The two wide letters advance 8 instead of 7.
                x += (text[j] == kCyrillicEf || text[j] == kCyrillicEm) ? kWideSubscriptAdvance : kNarrowAdvance;
            }
            i = next;
        } else {
            glyphs.push_back({MarkupGlyph::Character, ch, x, y});
            // Latin capitals advance 9. Every other byte, Cyrillic included, advances 7, because
            // bytes above 0x7F are negative as char.
            x += (ch >= 'A' && ch <= 'Z') ? kLatinCapitalAdvance : kNarrowAdvance;
            ++i;
        }
    }
    return glyphs;
}

QString MarkupPlainText(QByteArrayView text)
{
    QString plain;
    for (const MarkupGlyph& glyph : LayoutMarkup(0, 0, text)) {
        if (glyph.kind == MarkupGlyph::SmallDelta)
            plain += QStringLiteral("δ");
        else if (glyph.kind == MarkupGlyph::CapitalDelta)
            plain += QStringLiteral("Δ");
        else
            plain += cp1251::Decode(QByteArrayView(&glyph.byte, 1));
    }
    return plain;
}
