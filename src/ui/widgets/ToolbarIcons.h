#pragma once
// The toolbar's 16 x 16 pictures, drawn by the program itself.
#include <QIcon>
#include <QStyle>

class QToolButton;

enum class ToolbarIconKind { New, Open, Save, Cut, Copy, Paste, Read, Write, Print, About };

QIcon ToolbarIcon(ToolbarIconKind kind);

// The splash picture, 412 x 289.
QPixmap SplashPicture();

// A tool button with one of the style's standard pictures: what it does is its tool tip and
// what a screen reader says.
QToolButton* IconButton(QWidget* parent, const QString& name, QStyle::StandardPixmap icon, const QString& does);
