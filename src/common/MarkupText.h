#pragma once
// The label markup of the setpoint and archive pages: "@d@" and "@D@" stand for the Greek
// small and capital delta, "~...~" lowers the enclosed characters (and advances the pen),
// "^...^" raises them without moving the pen. Every character is placed separately with
// fixed advances, independent of the font, so labels line up the same in every font. The
// widgets draw the glyphs; what a label says as text is needed beyond them (field captions).
#include <QByteArrayView>
#include <QString>

#include <vector>

struct MarkupGlyph {
    enum Kind { Character, SmallDelta, CapitalDelta };
    Kind kind = Character;
    char byte = 0;  // the cp1251 character for Kind Character
    int x = 0;      // top-left of the character cell
    int y = 0;
};

// Where each piece of a markup text (cp1251 bytes) goes when its first cell is at (x, y).
std::vector<MarkupGlyph> LayoutMarkup(int x, int y, QByteArrayView text);

// What a markup text says read aloud: "@d@" is "δ", "@D@" is "Δ", the "~" and "^" marks are
// dropped ("@D@F~пред в~,Гц" reads "ΔFпред в,Гц"). Accessible names of controls beside
// painted labels, and the captions of their fields.
QString MarkupPlainText(QByteArrayView text);
