/*
 * Brings a serial port up through QSerialPort, moves bytes over it with time limits, and puts into
 * words why a port would not open. OpenSerialLine goes through the opening steps in order and
 * names the step that failed. CSerialPort::Open turns that result into a message, a recorded
 * reason or a silent failure, and keeps the name and baud for Write and Read. Write and Read each
 * wait within a budget computed from the byte count and the baud, so a silent line ends in a short
 * count rather than a hang. The free functions list baud rates and port names, and probe whether a
 * port can be opened.
 */
#include "SerialPort.h"

#include "DeviceMessages.h"
#include "common/UserPrompt.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>
#include <iterator>

namespace {

qint32 MaximumRate()
{
    const QList<qint32> rates = QSerialPortInfo::standardBaudRates();
    // Takes the largest standard rate the system reports, or 115200 when it reports none.
    return rates.isEmpty() ? 115200 : *std::max_element(rates.begin(), rates.end());
}

} // namespace

SerialPortLine PortLineFor(const SerialLineSettings& line)
{
    using Parity = SerialLineSettings::Parity;
    using StopBits = SerialLineSettings::StopBits;
    using Flow = SerialLineSettings::Flow;
    static constexpr QSerialPort::Parity kParity[] = {QSerialPort::NoParity, QSerialPort::EvenParity,
                                                      QSerialPort::OddParity, QSerialPort::MarkParity,
                                                      QSerialPort::SpaceParity};
    static constexpr QSerialPort::FlowControl kFlow[] = {QSerialPort::NoFlowControl, QSerialPort::HardwareControl,
                                                         QSerialPort::SoftwareControl};
    // Both tables are indexed by enum value; this assertion fails the build if an enum gains a
    // member its table lacks.
    static_assert(std::size(kParity) == int(Parity::Space) + 1 && std::size(kFlow) == int(Flow::XonXoff) + 1);
    SerialPortLine port;
    // The clamp keeps an out-of-range count from becoming an invalid QSerialPort::DataBits value.
    port.dataBits = QSerialPort::DataBits(std::clamp(line.dataBits, 5, 8));
    port.parity = kParity[int(line.parity)];
    // The stop bits are corrected first, so 8 data bits with OneAndHalf go out as two stop bits.
    switch (StopBitsFor(line.dataBits, line.stopBits)) {
    case StopBits::One:
        port.stopBits = QSerialPort::OneStop;
        break;
    case StopBits::OneAndHalf:
#ifdef Q_OS_WIN
        port.stopBits = QSerialPort::OneAndHalfStop;
#else
        // termios has no one and a half: its "two" is one and a half with five data bits.
        port.stopBits = QSerialPort::TwoStop;
#endif
        break;
    case StopBits::Two:
        port.stopBits = QSerialPort::TwoStop;
        break;
    }
    port.flow = kFlow[int(line.flow)];
    return port;
}

bool ApplyLineSettings(QSerialPort& port, const SerialLineSettings& line)
{
    const SerialPortLine wanted = PortLineFor(line);
    // The settings are applied in this order and stop at the first one the port refuses; those set
    // before it stay set.
    return port.setDataBits(wanted.dataBits) && port.setParity(wanted.parity) && port.setStopBits(wanted.stopBits)
        && port.setFlowControl(wanted.flow);
}

SerialLine OpenSerialLine(QSerialPort& port, const QString& portName, std::uint32_t baud, const SerialLineSettings& line)
{
    port.setPortName(portName);
    // This is the only failure that leaves the port closed; every later failure return leaves it
    // open for the caller to close.
    if (!port.open(QIODevice::ReadWrite))
        return SerialLine::NotOpened;
    // A rate above the largest standard one is refused before the driver is asked for it.
    if (baud > std::uint32_t(MaximumRate()))
        return SerialLine::RateTooHigh;
    if (!port.setBaudRate(qint32(baud)))
        return SerialLine::RateRefused;
    if (!port.clear(QSerialPort::AllDirections))
        return SerialLine::Refused;
    // Byte-transparent, 8N1 with no flow control unless told otherwise.
    if (!ApplyLineSettings(port, line))
        return SerialLine::LineRefused;
    // Nothing drives DTR or RTS at first: both lines start low. A port without modem lines
    // (a pseudo-terminal) refuses this, which is no reason to fail.
    port.setDataTerminalReady(false);
    port.setRequestToSend(false);
    // Clears any error the refused modem-line calls left, so error() reports nothing from them
    // afterwards.
    port.clearError();
    return SerialLine::Ready;
}

QString OpenFailureLine(const PortOpenFacts& f)
{
    // A device node that is not there (unplugged, mistyped), whatever the error says.
    if (f.error == QSerialPort::DeviceNotFoundError || !f.exists)
        return msg::PortMissing(f.device);
    if (f.error == QSerialPort::PermissionError) {
        // The same error for a device we may not open and for one another program holds.
        if (!f.accessible)
            return msg::PortNoPermission(f.device, f.group.isEmpty() || f.group == QLatin1String("root")
                                                       ? QStringLiteral("dialout")
                                                       : f.group);
        // The node is readable and writable yet refused, so another program holds the port.
        return msg::PortBusy(f.device);
    }
    return msg::PortOtherFailure(f.device, f.systemText);
}

QString SerialOpenFailure(const QSerialPort& port, const QString& portName)
{
    PortOpenFacts f;
    // A path as given; a bare name as the system knows it ("ttyUSB0" is /dev/ttyUSB0).
    f.device = portName;
    if (!portName.contains(QLatin1Char('/'))) {
        const QString location = QSerialPortInfo(portName).systemLocation();
        if (!location.isEmpty())
            f.device = location.startsWith(QLatin1String("\\\\.\\")) ? location.mid(4) : location;
    }
    const QFileInfo file(f.device);
    f.error = port.error();
    // A name without a path (a Windows port) is not a file to look at.
    f.exists = !file.isAbsolute() || file.exists();
    // A missing node counts as accessible; the missing-port case above already decides it.
    f.accessible = !file.exists() || (file.isReadable() && file.isWritable());
    f.group = file.exists() ? file.group() : QString();
    f.systemText = port.errorString();
    return OpenFailureLine(f);
}

const QStringList& SerialBaudRates()
{
    static const QStringList rates = {
        QStringLiteral("110"),   QStringLiteral("300"),   QStringLiteral("600"),   QStringLiteral("1200"),
        QStringLiteral("2400"),  QStringLiteral("4800"),  QStringLiteral("9600"),  QStringLiteral("19200"),
        QStringLiteral("38400"), QStringLiteral("57600"), QStringLiteral("115200"),
    };
    return rates;
}

CSerialPort::CSerialPort(UserPrompt& prompt)
    : m_prompt(prompt)
{
}

// Destruction clears the queues and closes a port still open.
CSerialPort::~CSerialPort() { Close(); }

bool CSerialPort::Open(const QString& portName, std::uint32_t baud)
{
    // A link that is already open returns true at once, even for another port or baud; Close must
    // come first to change either.
    if (m_open)
        return true;
    m_openFailure.clear();
    // A zero baud fails with no message. Rejecting it here also keeps Write and Read from dividing
    // by zero, since they work only while the link is open.
    if (baud == 0)
        return false;
    // The link never drives DTR or RTS: both stay low while it is open.
    switch (OpenSerialLine(m_port, portName, baud)) {
    case SerialLine::Ready:
        break;
    case SerialLine::NotOpened:
        // The reason is only recorded here, and it is up to the caller to show it.
        m_openFailure = SerialOpenFailure(m_port, portName);
        return false;
    case SerialLine::RateTooHigh:
    case SerialLine::RateRefused:
        // Only the rate failures tell the user here. The port was opened, so it is closed again.
        m_prompt.Information(msg::kRateNotSupported);
        m_port.close();
        return false;
    case SerialLine::Refused:
    case SerialLine::LineRefused:
        // A refused queue clear or line setting closes the port and fails silently.
        m_port.close();
        return false;
    }
    m_open = true;
    m_name = portName;
    m_baud = baud;
    return true;
}

void CSerialPort::Close()
{
    if (!m_open)
        return;
    m_port.clear(QSerialPort::AllDirections);
    m_port.close();
    m_open = false;
    // m_baud is kept after closing; it is read only while the link is open.
    m_name.clear();
}

std::uint32_t CSerialPort::Write(const std::uint8_t* buffer, std::uint32_t count)
{
    if (!m_open || !buffer)
        return 0;
    const qint64 accepted = m_port.write(reinterpret_cast<const char*>(buffer), count);
    if (accepted < 0)
        return 0;
    // The budget is a fixed part plus a share per byte. The division is done before the
    // multiplication, so each byte's share is rounded down to whole milliseconds.
    const qint64 budget = kTotalConstantMs + qint64(count) * (kMillisecondsPerByteTimesBaud / m_baud);
    QElapsedTimer clock;
    clock.start();
    // Waits until the driver's queue has drained or the budget is spent, whichever comes first.
    while (m_port.bytesToWrite() > 0) {
        const qint64 left = budget - clock.elapsed();
        if (left <= 0 || !m_port.waitForBytesWritten(int(left)))
            break;
    }
    m_port.flush();
    // Counts only the bytes that left the queue: the accepted bytes minus those still queued,
    // never below zero.
    return std::uint32_t(std::max<qint64>(0, accepted - m_port.bytesToWrite()));
}

std::uint32_t CSerialPort::Read(std::uint8_t* buffer, std::uint32_t count)
{
    if (!m_open || !buffer)
        return 0;
    // Uses the same budget formula as Write, for count bytes.
    const qint64 budget = kTotalConstantMs + qint64(count) * (kMillisecondsPerByteTimesBaud / m_baud);
    QElapsedTimer clock;
    clock.start();
    qint64 lastByteAt = -1;
    std::uint32_t got = 0;
    while (got < count) {
        if (m_port.bytesAvailable() > 0) {
            const qint64 n = m_port.read(reinterpret_cast<char*>(buffer) + got, count - got);
            if (n < 0)
                break;
            got += std::uint32_t(n);
            lastByteAt = clock.elapsed();
            continue;
        }
        qint64 wait = budget - clock.elapsed();
        // After the first byte, the read also ends when no further byte comes within kIntervalMs
        // of the last one; before any byte, only the overall budget applies.
        if (lastByteAt >= 0)
            wait = std::min(wait, lastByteAt + kIntervalMs - clock.elapsed());
        if (wait <= 0 || !m_port.waitForReadyRead(int(wait)))
            break;
    }
    // The result may be fewer than count; judging a short reply is left to the caller.
    return got;
}

// Both queue clears return false on a closed link.
bool CSerialPort::ClearTransmitQueue() { return m_open && m_port.clear(QSerialPort::Output); }

bool CSerialPort::ClearReceiveQueue() { return m_open && m_port.clear(QSerialPort::Input); }

bool PortExists(const QString& portName)
{
    if (portName.isEmpty())
        return false;
    QSerialPort port(portName);
    // A port that exists but is held by another program also fails here, so false means the port
    // cannot be opened now, not only that it is absent.
    if (!port.open(QIODevice::ReadWrite))
        return false;
    port.close();
    return true;
}

QStringList SerialPortCandidates()
{
    QStringList names;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : ports)
        names << info.portName();
    // The names are sorted as strings, so "COM10" comes before "COM2".
    std::sort(names.begin(), names.end());
    return names;
}
