#pragma once
// The terminal's log file: everything received and sent, appended as it happens.
//
// A log line is "[HH:MM:SS.mmm] " (when time stamps are on), "RX " or "TX ", then the bytes
// as the output box shows them: "%02X " pairs in HEX mode, cp1251 text otherwise. A new line
// begins when the direction changes, after a silence of kTimeStampGapMs (as the output box
// cuts bursts) and, in text mode, after each line feed the data carries. Each piece is
// written as it comes, unbuffered, so a crash loses nothing the output box already showed.
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QTime>

#include <optional>

class TerminalLogFormatter {
public:
    enum class Direction { Received, Sent };

    void SetHex(bool hex) { m_hex = hex; }
    void SetTimeStamps(bool on) { m_stamps = on; }

    // The text that follows what was formatted before.
    QString Format(Direction direction, QByteArrayView bytes, qint64 nowMs, const QTime& wallClock);
    // What ends the last line ("\n", or nothing when it has ended).
    QString Finish();
    // The next text begins a line of its own (a new file).
    void Reset();

private:
    bool m_hex = true;
    bool m_stamps = false;
    bool m_atLineStart = true;
    std::optional<qint64> m_lastMs;
    Direction m_lastDirection = Direction::Received;
};

class TerminalLog {
public:
    using Direction = TerminalLogFormatter::Direction;

    ~TerminalLog();

    // Starts appending to path (a log already on is stopped first). A new file is readable
    // by its owner only: what is typed to a device may be a password. The port's own device
    // (portDevice) is refused: the log would be sent to the device it logs. False with the
    // system's reason in *error when the file cannot be opened.
    bool Start(const QString& path, const QString& portDevice, QString* error);
    void Stop();
    bool IsOn() const { return m_file.isOpen(); }
    QString Path() const { return m_path; }

    void SetHex(bool hex) { m_formatter.SetHex(hex); }
    void SetTimeStamps(bool on) { m_formatter.SetTimeStamps(on); }

    // Appends the bytes; false when the file did not take them, and the log has stopped.
    // With the log off it does nothing and returns true.
    bool Append(Direction direction, QByteArrayView bytes, qint64 nowMs, const QTime& wallClock);

private:
    bool Write(const QString& text);

    QFile m_file;
    QString m_path;
    TerminalLogFormatter m_formatter;
};
