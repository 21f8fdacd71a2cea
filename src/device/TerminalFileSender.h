#pragma once
// Sends a file's bytes through the terminal's port as they are, a piece at a time, the next
// piece once the system has taken the last, so that progress shows what really went and a
// cancel drops what has not.
//
// With a pause between lines (for devices that need time to act on a line) the file goes a
// line at a time: a line ends after a line feed, or after a carriage return that no line
// feed follows. After each line the sender waits until the line is on the wire (its length
// at the port's rate and framing) and then for the pause.
#include <QByteArray>
#include <QObject>

class QTimer;
class TerminalPort;

// Files larger than this are not sent (they are read whole first).
inline constexpr qint64 kMaxSentFileSize = 16 * 1024 * 1024;

class TerminalFileSender : public QObject {
    Q_OBJECT
public:
    // Without a pause the bytes go in pieces of this size.
    static constexpr qsizetype kPieceSize = 256;

    explicit TerminalFileSender(TerminalPort& port, QObject* parent = nullptr);

    // Starts sending bytes (a send under way is cancelled first). linePauseMs 0: no pause.
    void Start(const QByteArray& bytes, int linePauseMs);
    // Stops sending and drops what the system has not taken yet.
    void Cancel();
    bool IsSending() const { return m_sending; }
    qint64 Total() const { return m_bytes.size(); }
    // Bytes the system has taken so far.
    qint64 Sent() const;

    // The length of the line that begins at from (up to and with its end).
    static qsizetype LineLength(const QByteArray& bytes, qsizetype from);

signals:
    void Progress(qint64 sent, qint64 total);
    // complete: every byte went; false when cancelled or when the port closed.
    void Finished(bool complete);

private:
    void Feed();
    void Finish(bool complete);

    TerminalPort& m_port;
    QTimer* m_pause = nullptr;
    QByteArray m_bytes;
    qsizetype m_handed = 0;  // handed to the port
    qsizetype m_lastPiece = 0;
    int m_linePauseMs = 0;
    bool m_pauseDue = false;  // a line went: pause once the system has taken it
    bool m_sending = false;
};
