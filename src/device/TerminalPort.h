#pragma once
// The terminal's own serial port (not the meter link, though it opens with the very same
// line set-up). Everything runs on the thread that owns it: it reports what arrives, what
// goes out, the state of the four modem input lines and a device that went away; what to
// show of it is the page's business.
//
// The modem lines: no system we build for tells a program when they change, so they are
// looked at every kModemPollMs, slow enough that an idle port costs next to nothing and fast
// enough that a change shows within 100 ms. A port without modem lines (a pseudo-terminal,
// some adapters) is looked at once after the open and then left alone.
#include "SerialLineSettings.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QSerialPort;
class QTimer;

// The modem input lines.
struct ModemLines {
    bool clearToSend = false;
    bool dataSetReady = false;
    bool carrierDetect = false;
    bool ring = false;
    bool operator==(const ModemLines&) const = default;
};

class TerminalPort : public QObject {
    Q_OBJECT
public:
    enum class OpenResult {
        Opened,
        Busy,              // missing, or held by another program
        RateNotSupported,  // above the fastest rate a port can take
        LineRefused,       // the port would not take the data bits, parity, stop bits or flow
        Failed,            // the port refused the rest of the line set-up
    };

    // The modem lines are looked at this often while the port is open.
    static constexpr int kModemPollMs = 80;
    // And this often while bytes wait for CTS, so that sending resumes soon after it rises.
    static constexpr int kHeldPollMs = 10;

    // Reads the modem lines of the open port; nullopt when the port has none.
    using ModemLineReader = std::function<std::optional<ModemLines>()>;

    explicit TerminalPort(QObject* parent = nullptr);
    ~TerminalPort() override;

    // Closes first; a failed open leaves the port closed.
    OpenResult Open(const QString& portName, std::uint32_t baud, const SerialLineSettings& line = {});
    void Close();
    bool IsOpen() const;

    // The line settings for the next open, applied at once to an open port. False when the
    // open port refuses them (it stays open, its line as the driver left it).
    bool SetLineSettings(const SerialLineSettings& line);
    const SerialLineSettings& LineSettings() const { return m_line; }
    // What the open port reports its line to be.
    SerialLineSettings LineInUse() const;
    std::uint32_t Baud() const { return m_baud; }
    // The device file a port name stands for (its full path).
    static QString DevicePathOf(const QString& portName);

    // Sent only while open. With RTS/CTS flow control the bytes wait while the device holds
    // CTS low (the driver holds them too; this also covers drivers that ignore the setting).
    void Write(const QByteArray& bytes);
    // Bytes written that the system has not taken yet.
    qint64 PendingOutput() const;
    // Drops them.
    void DiscardOutput();

    // The two output lines; set only while open. With RTS/CTS flow control the driver drives
    // RTS itself.
    void SetDataTerminalReady(bool on);
    void SetRequestToSend(bool on);

    // Where the modem lines come from (tests give lines a pseudo-terminal does not have);
    // an empty reader restores the port's own.
    void SetModemLineReader(ModemLineReader reader);

public slots:
    // Looks at the modem lines once (the watch's slot); reports them when they changed since
    // the last look, and always at the first look after an open.
    void PollModemLines();

signals:
    void DataReceived(const QByteArray& data);
    // Bytes handed to the system to send, in the order they go.
    void DataSent(const QByteArray& data);
    // The system took count more bytes of those written.
    void BytesWritten(qint64 count);
    void ModemLinesChanged(const ModemLines& lines);
    void OpenChanged(bool open);
    // The device went away (unplugged); the port has closed itself, as its notifier would
    // otherwise fire on.
    void DeviceLost();

private:
    void ReceiveAvailable();
    std::optional<ModemLines> ReadModemLines();
    bool HoldsForClearToSend() const;
    void Send(const QByteArray& bytes);
    void ReleaseHeld();
    void ScheduleWatch();

    QSerialPort* m_port = nullptr;
    QTimer* m_modemTimer = nullptr;
    ModemLineReader m_reader;
    SerialLineSettings m_line;
    std::uint32_t m_baud = 0;
    std::optional<ModemLines> m_lastLines;
    bool m_hasModemLines = true;  // false once the open port showed it has none
    QByteArray m_held;            // waiting for CTS
};
