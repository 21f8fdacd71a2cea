#pragma once
// The terminal's own serial port (not the meter link, though it opens with the very same
// line set-up). Everything runs on the thread that owns it: it reports what arrives, the
// state of the four modem input lines (looked at every kModemPollMs while open) and a device
// that went away; what to show of it is the page's business.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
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
        Failed,            // the port refused the line set-up
    };

    // The modem lines are looked at this often while the port is open.
    static constexpr int kModemPollMs = 20;

    explicit TerminalPort(QObject* parent = nullptr);
    ~TerminalPort() override;

    // Closes first; a failed open leaves the port closed.
    OpenResult Open(const QString& portName, std::uint32_t baud);
    void Close();
    bool IsOpen() const;

    // Sent only while open.
    void Write(const QByteArray& bytes);
    // The two output lines; set only while open.
    void SetDataTerminalReady(bool on);
    void SetRequestToSend(bool on);

public slots:
    // Looks at the modem lines once (the poll timer's slot); reports them when they changed
    // since the last look, and always at the first look after an open.
    void PollModemLines();

signals:
    void DataReceived(const QByteArray& data);
    void ModemLinesChanged(const ModemLines& lines);
    // The device went away (unplugged); the port has closed itself, as its notifier would
    // otherwise fire on.
    void DeviceLost();

private:
    void ReceiveAvailable();

    QSerialPort* m_port = nullptr;
    QTimer* m_modemTimer = nullptr;
    std::optional<ModemLines> m_lastLines;
};
