/*
 * Gives line edits and non-editable drop-down lists accessible interfaces that also carry the text
 * interface, and registers them through one factory. The edit's value and its text ranges come
 * from what it shows, so a masked edit gives bullets and never its real characters, while
 * selection, cursor and edits go to the widget itself. The list reports its current entry as a
 * value and as read-only text, exposes its popup view as its single child, and opens that popup
 * for both of its actions. InstallAccessibleControls registers the factory with QAccessible.
 */
#include "AccessibleControls.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>

namespace {

// Characters a reader gets for the edit's text: what the edit shows.
QString ShownText(const QLineEdit* edit)
{
    switch (edit->echoMode()) {
    case QLineEdit::Normal: return edit->text();
    case QLineEdit::NoEcho: return QString();
    // Password and PasswordEchoOnEdit land here: one bullet per character, so counts and offsets
    // still match the real length ("abc" gives three U+2022).
    default: return QString(edit->text().size(), QChar(0x2022));
    }
}

class AccessibleLineEdit : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit AccessibleLineEdit(QLineEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        // The value goes through ShownText, so a screen reader never receives the characters of a
        // masked edit.
        if (t == QAccessible::Value)
            return ShownText(Edit());
        QString text = QAccessibleWidget::text(t);
        // An edit with no description of its own offers its placeholder text instead.
        if (text.isEmpty() && t == QAccessible::Description)
            text = Edit()->placeholderText();
        return text;
    }
    void setText(QAccessible::Text t, const QString& text) override
    {
        // Setting the value replaces the whole text; every other kind goes to the base widget.
        if (t == QAccessible::Value)
            Edit()->setText(text);
        else
            QAccessibleWidget::setText(t, text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !Edit()->isReadOnly();
        state.readOnly = Edit()->isReadOnly();
        // Any echo mode other than Normal counts as a password edit, NoEcho included.
        state.passwordEdit = Edit()->echoMode() != QLineEdit::Normal;
        state.selectableText = true;
        return state;
    }

    // Text
    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        // A line edit has at most one selection, so only index 0 is answered; the end is the start
        // plus the selected length (start 2 with "45" selected gives end 4).
        if (index == 0 && Edit()->hasSelectedText()) {
            *start = Edit()->selectionStart();
            *end = *start + int(Edit()->selectedText().size());
        }
    }
    int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { Edit()->deselect(); }
    // QLineEdit takes a length, not an end: start 1 and end 4 select 3 characters.
    void setSelection(int, int start, int end) override { Edit()->setSelection(start, end - start); }
    int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }
    // Ranges are cut from the shown text, so offsets into a masked edit address bullets.
    QString text(int start, int end) const override { return ShownText(Edit()).mid(start, end - start); }
    int characterCount() const override { return int(ShownText(Edit()).size()); }
    QRect characterRect(int offset) const override
    {
        const QString shown = ShownText(Edit());
        const QFontMetrics metrics(Edit()->font());
        const QRect contents = Edit()->contentsRect();
        // The left edge is the contents' left plus the advance of all characters before the
        // offset, measured in the edit's font.
        const int x = contents.x() + metrics.horizontalAdvance(shown.left(offset));
        // An offset at or past the end (the caret after the last character) gets a one-pixel-wide
        // rectangle.
        const int width = offset < shown.size() ? metrics.horizontalAdvance(shown.at(offset)) : 1;
        // The rectangle is reported in screen coordinates, hence the mapping to global.
        return QRect(Edit()->mapToGlobal(QPoint(x, contents.y())), QSize(width, contents.height()));
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        // The point arrives in screen coordinates and is mapped back to the edit before asking it
        // for a cursor position.
        return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int start, int) override { Edit()->setCursorPosition(start); }
    // An edit has no attributes; the one run of them is its whole text.
    QString attributes(int, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        return QString();
    }

    // Editable text
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override
    {
        // The edit works on the real text, not the shown one; for masked modes both have the same
        // length, so the offsets agree.
        QString value = Edit()->text();
        value.replace(start, end - start, text);
        Edit()->setText(value);
    }

private:
    QLineEdit* Edit() const { return static_cast<QLineEdit*>(widget()); }
};

// A drop-down list without an edit of its own.
class AccessibleComboBox : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessibleComboBox(QComboBox* box)
        : QAccessibleWidget(box, QAccessible::ComboBox)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        // The value is the current entry's text; every other kind comes from the base widget.
        return t == QAccessible::Value ? Box()->currentText() : QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        // Expanded follows whether the popup view is visible at the moment.
        state.expanded = Box()->view()->isVisible();
        return state;
    }

    // The open list's entries, as the toolkit's own list offers them.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        // The single child is the popup view's own interface, so its entries come from the
        // toolkit's list; any other index gives null.
        return index == 0 ? QAccessible::queryAccessibleInterface(Box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && child->object() == Box()->view() ? 0 : -1;
    }

    // Both actions open the popup; any other action name goes to the base widget.
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action == showMenuAction() || action == pressAction())
            Box()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

    // Text: the current entry, read only.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return Box()->currentText().mid(start, end - start); }
    int characterCount() const override { return int(Box()->currentText().size()); }
    // There is no geometry per character, so every offset answers with the whole control's
    // rectangle.
    QRect characterRect(int) const override { return rect(); }
    int offsetAtPoint(const QPoint&) const override { return 0; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        return QString();
    }

private:
    QComboBox* Box() const { return static_cast<QComboBox*>(widget()); }
};

// The key is the object's class name; any class other than these two, and an editable combo box,
// gets null, so the toolkit's default interface serves it.
QAccessibleInterface* Factory(const QString& key, QObject* object)
{
    if (key == QLatin1String("QLineEdit"))
        return new AccessibleLineEdit(static_cast<QLineEdit*>(object));
    if (key == QLatin1String("QComboBox") && !static_cast<QComboBox*>(object)->isEditable())
        return new AccessibleComboBox(static_cast<QComboBox*>(object));
    return nullptr;
}

} // namespace

void InstallAccessibleControls()
{
    // The static flag makes any later call a no-op, so the factory is registered only once.
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(Factory);
        installed = true;
    }
}
