/*
 * Turns each direction's bytes into prefixed log lines and appends them, cp1251-encoded, to an
 * unbuffered file. TerminalLog owns the file and one formatter. Start resets the formatter so the
 * new file begins on a line of its own. Stop writes the formatter's closing line feed before it
 * closes the file. A failed write closes the file, and later Appends then return true as they do
 * with the log off.
 */
#include "TerminalLog.h"

#include "TerminalText.h"
#include "common/Cp1251.h"
#include "common/FilePaths.h"

QString TerminalLogFormatter::Format(Direction direction, QByteArrayView bytes, qint64 nowMs, const QTime& wallClock)
{
    if (bytes.isEmpty())
        return {};
    // A burst begins with the first data, a change of direction, or a gap of at least
    // kTimeStampGapMs; e.g. after data at 1000 ms, 1020 ms starts one and 1019 ms continues. A new
    // burst first ends a line left open.
    const bool newBurst = !m_lastMs || direction != m_lastDirection || nowMs - *m_lastMs >= kTimeStampGapMs;
    m_lastMs = nowMs;
    m_lastDirection = direction;
    QString out = newBurst ? Finish() : QString();
    const QString prefix = (m_stamps ? TimeStampText(wallClock) : QString())
        + (direction == Direction::Sent ? QStringLiteral("TX ") : QStringLiteral("RX "));
    const QString text = RenderReceived(bytes, m_hex);
    // The prefix goes before each line. In text mode a line ends after each line feed the text
    // carries; HEX mode never looks for one, so its bytes stay on one line until the next burst.
    for (qsizetype at = 0; at < text.size();) {
        if (m_atLineStart) {
            out += prefix;
            m_atLineStart = false;
        }
        const qsizetype lineFeed = m_hex ? -1 : text.indexOf(QLatin1Char('\n'), at);
        if (lineFeed < 0) {
            out += QStringView(text).sliced(at);
            break;
        }
        out += QStringView(text).sliced(at, lineFeed + 1 - at);
        m_atLineStart = true;
        at = lineFeed + 1;
    }
    return out;
}

// Gives a line feed only while a line is open, so two calls in a row add just one.
QString TerminalLogFormatter::Finish()
{
    if (m_atLineStart)
        return {};
    m_atLineStart = true;
    return QStringLiteral("\n");
}

void TerminalLogFormatter::Reset()
{
    m_atLineStart = true;
    m_lastMs.reset();
}

TerminalLog::~TerminalLog() { Stop(); }

bool TerminalLog::Start(const QString& path, const QString& portDevice, QString* error)
{
    Stop();
    // An empty portDevice skips this check.
    if (!portDevice.isEmpty() && SameFile(path, portDevice)) {
        if (error)
            *error = QStringLiteral("The log file is the port itself");
        return false;
    }
    m_file.setFileName(path);
    // Unbuffered, so each write goes to the system at once; the owner-only permissions apply to a
    // file this open creates.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        if (error)
            *error = m_file.errorString();
        return false;
    }
    m_path = path;
    m_formatter.Reset();
    return true;
}

void TerminalLog::Stop()
{
    if (!m_file.isOpen())
        return;
    Write(m_formatter.Finish());
    m_file.close();
}

bool TerminalLog::Append(Direction direction, QByteArrayView bytes, qint64 nowMs, const QTime& wallClock)
{
    if (!m_file.isOpen())
        return true;
    if (Write(m_formatter.Format(direction, bytes, nowMs, wallClock)))
        return true;
    m_file.close();
    return false;
}

// A short write counts as a failure, and Append then closes the file.
bool TerminalLog::Write(const QString& text)
{
    if (text.isEmpty())
        return true;
    const QByteArray bytes = cp1251::Encode(text);
    return m_file.write(bytes) == bytes.size();
}
