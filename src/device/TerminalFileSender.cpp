/*
 * Sends run through Feed, which is called from Start, from each BytesWritten of the port and from
 * the pause timer's timeout. Each call hands the port one piece, and only when nothing is pending
 * and no pause is running. Finish is the only way out: it stops the timer, clears m_sending and
 * emits Finished, after a last full Progress when complete.
 */
#include "TerminalFileSender.h"

#include "TerminalPort.h"

#include <QTimer>

#include <algorithm>

TerminalFileSender::TerminalFileSender(TerminalPort& port, QObject* parent)
    : QObject(parent)
    , m_port(port)
    , m_pause(new QTimer(this))
{
    m_pause->setSingleShot(true);
    m_pause->setTimerType(Qt::PreciseTimer);
    connect(m_pause, &QTimer::timeout, this, &TerminalFileSender::Feed);
    // Each time the system takes bytes, progress is reported and the next piece may go; once the
    // send has finished these signals are ignored.
    connect(&m_port, &TerminalPort::BytesWritten, this, [this] {
        if (!m_sending)
            return;
        emit Progress(Sent(), Total());
        Feed();
    });
    // A port that closes during a send ends it as incomplete.
    connect(&m_port, &TerminalPort::OpenChanged, this, [this](bool open) {
        if (!open && m_sending)
            Finish(false);
    });
}

// Example: for "ab\r\ncd\r" from 0, the \r at 2 has a \n after it, so the \n at 3 ends the line
// and gives 4; from 4 the lone \r at 5 gives 2. Bytes with no line end are one line up to the end.
qsizetype TerminalFileSender::LineLength(const QByteArray& bytes, qsizetype from)
{
    for (qsizetype at = from; at < bytes.size(); ++at) {
        if (bytes[at] == '\n')
            return at + 1 - from;
        if (bytes[at] == '\r' && (at + 1 == bytes.size() || bytes[at + 1] != '\n'))
            return at + 1 - from;
    }
    return bytes.size() - from;
}

void TerminalFileSender::Start(const QByteArray& bytes, int linePauseMs)
{
    // Cancelling first lets a send under way emit its own Finished(false) before this send's first
    // Progress.
    Cancel();
    m_bytes = bytes;
    m_handed = 0;
    m_linePauseMs = std::max(0, linePauseMs);
    m_pauseDue = false;
    m_sending = true;
    emit Progress(0, Total());
    Feed();
}

void TerminalFileSender::Cancel()
{
    if (!m_sending)
        return;
    m_port.DiscardOutput();
    Finish(false);
}

qint64 TerminalFileSender::Sent() const
{
    // Bytes the port still holds or queues are taken from those handed; the clamp keeps the result
    // within 0..m_handed even when the port has more pending than this send gave it.
    return std::clamp<qint64>(m_handed - m_port.PendingOutput(), 0, m_handed);
}

void TerminalFileSender::Feed()
{
    if (!m_sending)
        return;
    if (!m_port.IsOpen()) {
        Finish(false);
        return;
    }
    // The next piece waits until the system has taken the last one, and for the pause.
    if (m_port.PendingOutput() > 0 || m_pause->isActive())
        return;
    // The pause is for the last line: its wire time at the port's rate and line, plus the pause.
    // After the last line no pause runs, and the send finishes at once below.
    if (m_pauseDue) {
        m_pauseDue = false;
        if (m_handed < m_bytes.size()) {
            m_pause->start(int(WireTimeMs(m_port.LineSettings(), m_port.Baud(), m_lastPiece)) + m_linePauseMs);
            return;
        }
    }
    if (m_handed >= m_bytes.size()) {
        Finish(true);
        return;
    }
    // Example: with a pause, "AT\r\nOK" goes as 4 bytes, then 2; without one, 600 bytes go as 256,
    // 256 and 88.
    const qsizetype size = m_linePauseMs > 0 ? LineLength(m_bytes, m_handed)
                                             : std::min(kPieceSize, m_bytes.size() - m_handed);
    const QByteArray piece = m_bytes.sliced(m_handed, size);
    m_handed += size;
    m_lastPiece = size;
    m_pauseDue = m_linePauseMs > 0;
    m_port.Write(piece);
    // A port that took everything at once says so later; one that is gone, now.
    if (!m_port.IsOpen())
        Finish(false);
}

void TerminalFileSender::Finish(bool complete)
{
    m_pause->stop();
    m_sending = false;
    if (complete)
        emit Progress(Total(), Total());
    emit Finished(complete);
}
