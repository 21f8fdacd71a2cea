#pragma once
// The serial link: a QSerialPort used synchronously, with time-outs that scale with the
// rate (a read of n bytes gives up after 1000 + n x (200000 / baud) ms, or when 1000 ms pass
// between two bytes).
#include "CSerial.h"
#include "SerialLineSettings.h"

#include <QSerialPort>
#include <QStringList>

class UserPrompt;

class CSerialPort final : public CSerial {
public:
    explicit CSerialPort(UserPrompt& prompt);
    ~CSerialPort() override;

    bool Open(const QString& portName, std::uint32_t baud) override;
    void Close() override;
    bool IsOpen() const override { return m_open; }
    std::uint32_t Write(const std::uint8_t* buffer, std::uint32_t count) override;
    std::uint32_t Read(std::uint8_t* buffer, std::uint32_t count) override;
    bool ClearTransmitQueue() override;
    bool ClearReceiveQueue() override;

    QString PortName() const { return m_name; }
    QString OpenFailureReason() const override { return m_openFailure; }
    // The port's object belongs to the thread that uses it; device work off the window's
    // thread takes it along and brings it back.
    void MoveToThread(QThread* thread) { m_port.moveToThread(thread); }

    static constexpr int kIntervalMs = 1000;
    static constexpr int kTotalConstantMs = 1000;
    static constexpr std::uint32_t kMillisecondsPerByteTimesBaud = 200000;

private:
    UserPrompt& m_prompt;
    QSerialPort m_port;
    bool m_open = false;
    QString m_name;
    std::uint32_t m_baud = 0;
    QString m_openFailure;
};

// True when the port can be opened for reading and writing right now (it exists and
// nobody else holds it). Used to list the ports the user may choose.
bool PortExists(const QString& portName);

// The rates the connection page offers, slowest first, as texts of whole numbers.
const QStringList& SerialBaudRates();

// How OpenSerialLine ended.
enum class SerialLine {
    Ready,        // open with the line set up
    NotOpened,    // the port could not be opened (missing, or held by another program)
    RateTooHigh,  // above the fastest standard rate
    RateRefused,  // the port would not take the rate
    Refused,      // the port would not take the rest of the set-up
    LineRefused,  // the port would not take the data bits, parity, stop bits or flow control
};

// Opens port by name and sets the line up as the meter link uses it: the rate, both queues
// cleared, byte-transparent 8N1 without flow control (unless line says otherwise), DTR and
// RTS low. Every other serial port of the program (the terminal's) opens through here too.
// On any failure after the open the port is left open, so the caller can tell the user
// before it closes it.
SerialLine OpenSerialLine(QSerialPort& port, const QString& portName, std::uint32_t baud,
                          const SerialLineSettings& line = {});

// What the driver is asked for line.
struct SerialPortLine {
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    QSerialPort::FlowControl flow = QSerialPort::NoFlowControl;
    bool operator==(const SerialPortLine&) const = default;
};
SerialPortLine PortLineFor(const SerialLineSettings& line);

// Sets data bits, parity, stop bits and flow control on an open port; false when the port
// refuses any of them (a pseudo-terminal keeps 8 data bits and no parity: it refuses 7E1).
bool ApplyLineSettings(QSerialPort& port, const SerialLineSettings& line);

// After OpenSerialLine answered NotOpened: one line with the device and the reason, in the
// user's words (no such device; no permission, and which group to join; held by another
// program; else the system's own text).
QString SerialOpenFailure(const QSerialPort& port, const QString& portName);

// What SerialOpenFailure looks at, and the line it makes of it.
struct PortOpenFacts {
    QString device;  // the device path ("/dev/ttyUSB0")
    QSerialPort::SerialPortError error = QSerialPort::NoError;
    bool exists = true;
    bool accessible = true;  // this user may read and write it
    QString group;           // the device's group
    QString systemText;      // the system's own words
};
QString OpenFailureLine(const PortOpenFacts& facts);

// The serial ports of this machine (by name), as candidates for PortExists.
QStringList SerialPortCandidates();
