#pragma once
// Drawing the label markup of the setpoint and archive pages (its layout and plain reading
// are in common/MarkupText.h).
#include "common/MarkupText.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QPainter;

// Draws a markup text with the painter's current font, pen and background.
void DrawMarkupLabel(int x, int y, QByteArrayView text, QPainter& painter);

// Draws plain text (cp1251 bytes) with its top-left at (x, y), in one call.
void DrawPlainLabel(int x, int y, QByteArrayView text, QPainter& painter);
