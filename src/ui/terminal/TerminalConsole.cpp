/*
 * Builds the console's output and input boxes with their labels and buttons, and turns keystrokes
 * and hexadecimal pastes into bytes that leave through the Typed signal. Received bytes arrive
 * through ShowReceived, are turned into text by the formatter with a steady-clock reading and the
 * wall time, and are appended at the end of the output box, which then scrolls to the bottom. An
 * event filter on both boxes takes over Paste and Ctrl+D and sends each printable key at once.
 * Both boxes' context menus come from one edit-menu builder and delete themselves when closed.
 */
#include "TerminalConsole.h"

#include "common/CellFont.h"
#include "common/Cp1251.h"
#include "ui/widgets/ToolbarIcons.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

namespace {

// The console's width: the boxes end at x = 604, the page's settings begin at 615.
constexpr int kConsoleWidth = 605;

QFont BoxFont()
{
    // Courier New is monospaced, so hexadecimal pairs line up in columns in both boxes.
    return CellHeightFont(QStringLiteral("Courier New"), 16);
}

qint64 SteadyMs()
{
    // The function-local clock starts on the first call, so readings count milliseconds from then
    // and mean something only as differences between two readings.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

} // namespace

TerminalConsole::TerminalConsole(QWidget* parent)
    : QWidget(parent)
    , m_clock(&SteadyMs)
{
    setObjectName(QStringLiteral("console"));
    m_outputLabel = new QLabel(QStringLiteral("Вывод"), this);
    m_output = new QPlainTextEdit(this);
    m_output->setObjectName(QStringLiteral("output"));
    m_output->setFont(BoxFont());
    // With the bar always shown, the text width does not change when the output first grows past
    // one screen.
    m_output->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // CustomContextMenu makes the box emit customContextMenuRequested instead of showing its own
    // menu, so the lambdas below can show the console's menus.
    m_output->setContextMenuPolicy(Qt::CustomContextMenu);
    m_outputLabel->setBuddy(m_output);
    m_output->setAccessibleName(m_outputLabel->text());
    m_inputLabel = new QLabel(QStringLiteral("Ввод"), this);
    m_input = new QPlainTextEdit(this);
    m_input->setObjectName(QStringLiteral("input"));
    m_input->setFont(BoxFont());
    m_input->setContextMenuPolicy(Qt::CustomContextMenu);
    m_inputLabel->setBuddy(m_input);
    m_input->setAccessibleName(m_inputLabel->text());
    // Both boxes are filtered so that eventFilter sees their key presses first; returning true
    // there keeps the box from acting on Paste or Ctrl+D itself.
    m_input->installEventFilter(this);
    m_output->installEventFilter(this);

    m_clearOutput = IconButton(this, QStringLiteral("clearOutput"), QStyle::SP_DialogResetButton,
                               QStringLiteral("Очистить вывод"));
    m_saveOutput = IconButton(this, QStringLiteral("saveOutput"), QStyle::SP_DialogSaveButton,
                              QStringLiteral("Сохранить вывод в файл"));
    m_clearInput = IconButton(this, QStringLiteral("clearInput"), QStyle::SP_DialogResetButton,
                              QStringLiteral("Очистить ввод"));

    // The label and both buttons sit on the top row at fixed places; the save button ends at x =
    // 602, inside the 605-pixel width.
    m_outputLabel->setGeometry(5, 8, 95, 14);
    m_clearOutput->setGeometry(555, 0, 22, 22);
    m_saveOutput->setGeometry(580, 0, 22, 22);

    connect(m_clearOutput, &QToolButton::clicked, m_output, &QPlainTextEdit::clear);
    connect(m_clearInput, &QToolButton::clicked, m_input, &QPlainTextEdit::clear);
    connect(m_saveOutput, &QToolButton::clicked, this, &TerminalConsole::SaveRequested);
    connect(m_input, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = CreateInputMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // The requested point is in viewport coordinates, so it is mapped through the viewport;
        // popup does not block, and WA_DeleteOnClose frees the menu once it closes.
        menu->popup(m_input->viewport()->mapToGlobal(at));
    });
    connect(m_output, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = CreateOutputMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_output->viewport()->mapToGlobal(at));
    });
}

// The input box begins at half of the page's bottom edge, not half of its height. With the page
// QRect(0, 21, 896, 577): bottom = 598, h = 299, output at y = 25 with height 299 - 21 - 16 = 262,
// input at y = 315 with height 598 - 299 - 36 = 263; std::max keeps heights at zero on a very
// short page.
void TerminalConsole::LayoutBoxes(const QRect& page)
{
    const int bottom = page.y() + page.height();
    setGeometry(0, 0, kConsoleWidth, bottom);
    const int top = page.y();
    const int h = bottom / 2;
    m_output->setGeometry(1, top + 4, 603, std::max(0, h - top - 16));
    m_input->setGeometry(1, h + 16, 603, std::max(0, bottom - h - 36));
    m_inputLabel->setGeometry(5, h - 2, 95, 14);
    m_clearInput->setGeometry(580, h - 9, 22, 25);
}

void TerminalConsole::ShowReceived(const QByteArray& data)
{
    if (data.isEmpty())
        return;
    const QString shown = m_output->toPlainText();
    const bool endsLine = shown.isEmpty() || shown.endsWith(QLatin1Char('\n'));
    // The formatter is given whether the output box ends at the start of a line (empty or ending
    // in a newline), the steady-clock reading and the wall time.
    AppendOutput(m_formatter.Format(data, m_clock(), QTime::currentTime(), endsLine));
}

void TerminalConsole::AppendNote(const QString& line)
{
    const QString shown = m_output->toPlainText();
    const bool endsLine = shown.isEmpty() || shown.endsWith(QLatin1Char('\n'));
    // A note always lands on its own line and leaves the output at a line start: after "AB" it
    // appends "\n" + line + "\n", after "AB\n" only line + "\n".
    AppendOutput((endsLine ? QString() : QStringLiteral("\n")) + line + QLatin1Char('\n'));
}

void TerminalConsole::AppendOutput(const QString& text)
{
    if (text.isEmpty())
        return;
    // A cursor of its own on the document is moved to the end, so the user's caret and selection
    // in the box stay where they were.
    QTextCursor cursor(m_output->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    QScrollBar* bar = m_output->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void TerminalConsole::Send(const QByteArray& bytes)
{
    // Empty arrays are dropped, such as a hexadecimal paste in which no byte value was read.
    if (!bytes.isEmpty())
        emit Typed(bytes);
}

bool TerminalConsole::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_input && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Paste is checked before the typed-character branch, so Ctrl+V is never sent as a typed
        // byte.
        if (key->matches(QKeySequence::Paste)) {
            PasteHex();
            return true;
        }
        // Ctrl+D is the edit menus' "Удалить": it removes the selection in whichever box has
        // focus.
        if (key->key() == Qt::Key_D && key->modifiers() == Qt::ControlModifier) {
            m_input->textCursor().removeSelectedText();
            return true;
        }
        // What is typed goes out at once, one cp1251 byte a character; shortcuts are not typed.
        if (!key->text().isEmpty() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            // Enter sends the chosen line ending instead of the key's own text; the event is not
            // consumed here, so the character also appears in the input box.
            Send(enter ? m_enter : cp1251::Encode(key->text()));
        }
    } else if (watched == m_output && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_D && key->modifiers() == Qt::ControlModifier) {
            m_output->textCursor().removeSelectedText();
            return true;
        }
    }
    // Events not taken above go on to the boxes unchanged.
    return QWidget::eventFilter(watched, event);
}

void TerminalConsole::PasteHex()
{
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    if (clip && clip->hasText())
        m_input->insertPlainText(clip->text());
    // The whole box is parsed, not only the pasted part, so text already in the box is sent again
    // along with the paste.
    SendHex(m_input->toPlainText());
}

void TerminalConsole::SendHex(const QString& text)
{
    const HexPaste paste = ParseHexPaste(text);
    Send(paste.bytes);
    // Send still emits while the port is closed and the page reports that nothing went out; only
    // the echo is skipped.
    if (m_portOpen)
        AppendOutput(paste.echo);
}

QMenu* TerminalConsole::CreateEditMenu(QPlainTextEdit* box, bool hexPaste, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    // Every action's enabled state is taken when the menu is built and is not refreshed while it
    // is open.
    const bool selected = box->textCursor().hasSelection();
    menu->addAction(QStringLiteral("Отмена\tCtrl+Z"), box, &QPlainTextEdit::undo)
        ->setEnabled(box->document()->isUndoAvailable());
    menu->addAction(ToolbarIcon(ToolbarIconKind::Cut), QStringLiteral("Вырезать\tCtrl+X"), box, &QPlainTextEdit::cut)
        ->setEnabled(selected);
    menu->addAction(ToolbarIcon(ToolbarIconKind::Copy), QStringLiteral("Копировать\tCtrl+C"), box,
                    &QPlainTextEdit::copy)->setEnabled(selected);
    const QIcon pasteIcon = ToolbarIcon(ToolbarIconKind::Paste);
    // The hexadecimal paste stays enabled even with an empty clipboard, since it also resends what
    // the box already holds.
    if (hexPaste)
        menu->addAction(pasteIcon, QStringLiteral("Вставить\tCtrl+V"), this, &TerminalConsole::PasteHex);
    else
        menu->addAction(pasteIcon, QStringLiteral("Вставить\tCtrl+V"), box, &QPlainTextEdit::paste)
            ->setEnabled(box->canPaste());
    // The box is the context of the lambda, so the action is disconnected if the box is destroyed.
    menu->addAction(QStringLiteral("Удалить\tCtrl+D"), box, [box] { box->textCursor().removeSelectedText(); })
        ->setEnabled(selected);
    menu->addAction(QStringLiteral("Выделить всё\tCtrl+A"), box, [box] {
        // Focus is given first so that the selection is visible and later keys go to this box.
        box->setFocus();
        box->selectAll();
    });
    return menu;
}

QMenu* TerminalConsole::CreateInputMenu(QWidget* parent) { return CreateEditMenu(m_input, true, parent); }

QMenu* TerminalConsole::CreateOutputMenu(QWidget* parent) { return CreateEditMenu(m_output, false, parent); }
