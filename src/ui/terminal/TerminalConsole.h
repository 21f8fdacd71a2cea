#pragma once
// The terminal's console: the output box that shows what came in (in hexadecimal or as
// text, time-stamped when asked), the input box whose typing and hexadecimal pastes it hands
// on as bytes, the boxes' clear and save buttons and their edit menus. It never sees the
// port: the page passes received bytes in and sends what the console emits.
#include "device/SerialLineSettings.h"
#include "device/TerminalText.h"

#include <QWidget>

#include <functional>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

class TerminalConsole : public QWidget {
    Q_OBJECT
public:
    explicit TerminalConsole(QWidget* parent = nullptr);

    // Received bytes, shown at the end of the output box as the modes say.
    void ShowReceived(const QByteArray& data);
    // A line of the page's own (the port went away, came back) on a line of its own.
    void AppendNote(const QString& line);
    // While the port is closed a hexadecimal paste echoes nothing: nothing was sent.
    void SetPortOpen(bool open) { m_portOpen = open; }
    void SetHex(bool on) { m_formatter.SetHex(on); }
    void SetTimeStamps(bool on) { m_formatter.SetTimeStamps(on); }
    // What the Enter key sends (CR unless told).
    void SetEnter(LineEnding ending) { m_enter = LineEndingBytes(ending); }
    // The monotonic clock in ms that decides time-stamp gaps (tests).
    void SetClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    qint64 Now() const { return m_clock(); }

    QPlainTextEdit* Output() const { return m_output; }
    QPlainTextEdit* Input() const { return m_input; }
    QMenu* CreateInputMenu(QWidget* parent);
    QMenu* CreateOutputMenu(QWidget* parent);

    // Places the console over the left part of the page, its boxes sharing the page's
    // height; page is the page rectangle in the page's own coordinates.
    void LayoutBoxes(const QRect& page);

public slots:
    // "Вставить" of the input box: the clipboard goes into the box, then the whole box is
    // read as hexadecimal byte values, sent, and echoed in the output box.
    void PasteHex();
    // Sends text read as hexadecimal byte values, as the paste does, and echoes them.
    void SendHex(const QString& text);

signals:
    // Bytes to send: a typed character (one cp1251 byte), Enter, or a hexadecimal paste.
    void Typed(const QByteArray& bytes);
    // The save button was pressed.
    void SaveRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AppendOutput(const QString& text);
    void Send(const QByteArray& bytes);
    QMenu* CreateEditMenu(QPlainTextEdit* box, bool hexPaste, QWidget* parent);

    QPlainTextEdit* m_output = nullptr;
    QPlainTextEdit* m_input = nullptr;
    QLabel* m_outputLabel = nullptr;
    QLabel* m_inputLabel = nullptr;
    QToolButton* m_clearOutput = nullptr;
    QToolButton* m_saveOutput = nullptr;
    QToolButton* m_clearInput = nullptr;
    ReceivedTextFormatter m_formatter;
    std::function<qint64()> m_clock;
    bool m_portOpen = true;
    QByteArray m_enter = LineEndingBytes(LineEnding::Cr);
};
