/*
 * Wraps a QSerialPort, owned as a child, and a timer that polls the modem lines. Open runs
 * OpenSerialLine, closes again on any failure after the open, and starts the watch. Write either
 * sends at once or, under RTS/CTS with modem lines present, appends to m_held; ReleaseHeld sends
 * those bytes once CTS is not known to be low. PollModemLines reads the lines, reports changes,
 * releases held bytes and reschedules itself through ScheduleWatch. ScheduleWatch picks the faster
 * interval while bytes are held and stops the timer on a closed port or one without lines.
 */
#include "TerminalPort.h"

#include "SerialPort.h"

#include <QSerialPort>
#include <QSerialPortInfo>
#include <QTimer>

#include <utility>

TerminalPort::TerminalPort(QObject* parent)
    : QObject(parent)
    , m_port(new QSerialPort(this))
    , m_modemTimer(new QTimer(this))
{
    m_modemTimer->setInterval(kModemPollMs);
    connect(m_modemTimer, &QTimer::timeout, this, &TerminalPort::PollModemLines);
    connect(m_port, &QSerialPort::readyRead, this, &TerminalPort::ReceiveAvailable);
    connect(m_port, &QSerialPort::bytesWritten, this, &TerminalPort::BytesWritten);
    // Only a resource error on an open port counts as the device gone: the port is closed, which
    // emits OpenChanged(false), and then DeviceLost follows.
    connect(m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        if (error == QSerialPort::ResourceError && m_port->isOpen()) {
            Close();
            emit DeviceLost();
        }
    });
}

TerminalPort::~TerminalPort()
{
    // Nobody is to hear of this close any more.
    blockSignals(true);
    Close();
}

TerminalPort::OpenResult TerminalPort::Open(const QString& portName, std::uint32_t baud, const SerialLineSettings& line)
{
    Close();
    m_line = line;
    // The stop bits go through StopBitsFor with the data bits, and that result, not the caller's,
    // is what LineSettings later returns.
    m_line.stopBits = StopBitsFor(line.dataBits, line.stopBits);
    switch (OpenSerialLine(*m_port, portName, baud, m_line)) {
    case SerialLine::Ready:
        break;
    // No close is needed here: the port did not open.
    case SerialLine::NotOpened:
        return OpenResult::Busy;
    case SerialLine::RateTooHigh:
        Close();
        return OpenResult::RateNotSupported;
    case SerialLine::LineRefused:
        Close();
        return OpenResult::LineRefused;
    case SerialLine::RateRefused:
    case SerialLine::Refused:
        Close();
        return OpenResult::Failed;
    }
    // Resetting m_lastLines makes the first poll after the open report the lines even when they
    // are all low, and m_hasModemLines lets that poll find out whether the port has lines at all.
    m_baud = baud;
    m_lastLines.reset();
    m_hasModemLines = true;
    ScheduleWatch();
    emit OpenChanged(true);
    return OpenResult::Opened;
}

void TerminalPort::Close()
{
    m_modemTimer->stop();
    // Held bytes are dropped on every close, so nothing that waited for CTS goes out after a
    // reopen.
    m_held.clear();
    if (m_port->isOpen()) {
        m_port->close();
        emit OpenChanged(false);
    }
}

bool TerminalPort::IsOpen() const { return m_port->isOpen(); }

bool TerminalPort::SetLineSettings(const SerialLineSettings& line)
{
    m_line = line;
    m_line.stopBits = StopBitsFor(line.dataBits, line.stopBits);
    if (!m_port->isOpen())
        return true;
    const bool taken = ApplyLineSettings(*m_port, m_line);
    m_port->clearError();
    // Bytes that waited for CTS go once nothing makes them wait.
    ReleaseHeld();
    ScheduleWatch();
    return taken;
}

SerialLineSettings TerminalPort::LineInUse() const
{
    SerialLineSettings line;
    line.dataBits = int(m_port->dataBits());
    switch (m_port->parity()) {
    case QSerialPort::EvenParity:
        line.parity = SerialLineSettings::Parity::Even;
        break;
    case QSerialPort::OddParity:
        line.parity = SerialLineSettings::Parity::Odd;
        break;
    case QSerialPort::MarkParity:
        line.parity = SerialLineSettings::Parity::Mark;
        break;
    case QSerialPort::SpaceParity:
        line.parity = SerialLineSettings::Parity::Space;
        break;
    default:
        line.parity = SerialLineSettings::Parity::None;
        break;
    }
    const QSerialPort::StopBits stop = m_port->stopBits();
    // Any stop setting but one reads as one and a half when the data bits are 5 (5 data bits with
    // TwoStop gives OneAndHalf), and otherwise as two.
    line.stopBits = stop == QSerialPort::OneStop ? SerialLineSettings::StopBits::One
        : stop == QSerialPort::OneAndHalfStop || line.dataBits == 5 ? SerialLineSettings::StopBits::OneAndHalf
                                                                     : SerialLineSettings::StopBits::Two;
    // Any flow control but hardware or software reads as none.
    line.flow = m_port->flowControl() == QSerialPort::HardwareControl ? SerialLineSettings::Flow::RtsCts
        : m_port->flowControl() == QSerialPort::SoftwareControl      ? SerialLineSettings::Flow::XonXoff
                                                                      : SerialLineSettings::Flow::None;
    return line;
}

QString TerminalPort::DevicePathOf(const QString& portName)
{
    // A port the system lists by name ("ttyUSB0") has its device file there; a path typed
    // whole (a pseudo-terminal) is the device file itself.
    const QSerialPortInfo info(portName);
    // A null info means the name is not one the system lists.
    return info.isNull() ? portName : info.systemLocation();
}

void TerminalPort::Write(const QByteArray& bytes)
{
    if (!m_port->isOpen() || bytes.isEmpty())
        return;
    // Bytes are held only while the port is known to have modem lines; without lines, CTS cannot
    // be read and the bytes go at once.
    if (m_line.flow == SerialLineSettings::Flow::RtsCts && m_hasModemLines) {
        m_held += bytes;
        // CTS as it is now decides; what may go, goes.
        PollModemLines();
        return;
    }
    Send(bytes);
}

void TerminalPort::Send(const QByteArray& bytes)
{
    m_port->write(bytes);
    emit DataSent(bytes);
}

bool TerminalPort::HoldsForClearToSend() const
{
    // Holding needs CTS to have been read and found low; before the first look, with m_lastLines
    // empty, bytes go.
    return m_line.flow == SerialLineSettings::Flow::RtsCts && m_hasModemLines && m_lastLines
        && !m_lastLines->clearToSend;
}

void TerminalPort::ReleaseHeld()
{
    if (m_held.isEmpty() || !m_port->isOpen() || HoldsForClearToSend())
        return;
    // All held bytes go in one write, and exchange leaves m_held empty before Send.
    const QByteArray bytes = std::exchange(m_held, QByteArray());
    Send(bytes);
}

qint64 TerminalPort::PendingOutput() const
{
    // Held bytes count as pending, so the file sender also waits while CTS is low.
    return m_held.size() + (m_port->isOpen() ? m_port->bytesToWrite() : 0);
}

void TerminalPort::DiscardOutput()
{
    m_held.clear();
    if (m_port->isOpen()) {
        // The driver's output queue is cleared as well, and the port's error state is cleared
        // after that.
        m_port->clear(QSerialPort::Output);
        m_port->clearError();
    }
    // With nothing held now, the watch goes back to the slower interval.
    ScheduleWatch();
}

void TerminalPort::SetDataTerminalReady(bool on)
{
    if (m_port->isOpen())
        m_port->setDataTerminalReady(on);
}

void TerminalPort::SetRequestToSend(bool on)
{
    // Under RTS/CTS the call is ignored, so the driver alone drives RTS.
    if (m_port->isOpen() && m_line.flow != SerialLineSettings::Flow::RtsCts)
        m_port->setRequestToSend(on);
}

void TerminalPort::SetModemLineReader(ModemLineReader reader)
{
    m_reader = std::move(reader);
    // A new reader may give lines where the port gave none, so the lines are looked at again.
    m_hasModemLines = true;
    if (m_port->isOpen())
        ScheduleWatch();
}

void TerminalPort::ReceiveAvailable()
{
    if (!m_port->isOpen())
        return;
    const QByteArray data = m_port->readAll();
    if (!data.isEmpty())
        emit DataReceived(data);
}

std::optional<ModemLines> TerminalPort::ReadModemLines()
{
    // A reader, when set, takes the port's place entirely, errors included.
    if (m_reader)
        return m_reader();
    // An earlier error is cleared first, so the check below sees only an error from pinoutSignals
    // itself.
    if (m_port->error() != QSerialPort::NoError)
        m_port->clearError();
    const QSerialPort::PinoutSignals pins = m_port->pinoutSignals();
    // A port without modem lines (a pseudo-terminal) reports an error here: not one to keep.
    if (m_port->error() != QSerialPort::NoError) {
        const bool unsupported = m_port->error() == QSerialPort::UnsupportedOperationError;
        if (m_port->isOpen())
            m_port->clearError();
        // Other errors are cleared, and the pins that were read are still reported.
        if (unsupported)
            return std::nullopt;
    }
    return ModemLines{pins.testFlag(QSerialPort::ClearToSendSignal), pins.testFlag(QSerialPort::DataSetReadySignal),
                      pins.testFlag(QSerialPort::DataCarrierDetectSignal),
                      pins.testFlag(QSerialPort::RingIndicatorSignal)};
}

void TerminalPort::PollModemLines()
{
    if (!m_port->isOpen())
        return;
    ModemLines lines;
    // Once the port has shown it has no lines, they count as all low and are not asked for again.
    if (m_hasModemLines) {
        const std::optional<ModemLines> read = ReadModemLines();
        // The device may have gone while it was asked.
        if (!m_port->isOpen())
            return;
        // A nullopt here makes ScheduleWatch below stop the watch; the all-low lines are still
        // reported if they differ from the last look.
        m_hasModemLines = read.has_value();
        lines = read.value_or(ModemLines{});
    }
    if (m_lastLines != lines) {
        m_lastLines = lines;
        emit ModemLinesChanged(lines);
    }
    // Each look may free held bytes, either because CTS is now high or because the port turned out
    // to have no lines.
    ReleaseHeld();
    ScheduleWatch();
}

void TerminalPort::ScheduleWatch()
{
    if (!m_port->isOpen() || !m_hasModemLines) {
        m_modemTimer->stop();
        return;
    }
    // The interval is 80 ms while idle and 10 ms while bytes wait. The timer restarts only when
    // stopped or when the interval changes, so calling this from every write or look does not push
    // the next poll back.
    const int interval = m_held.isEmpty() ? kModemPollMs : kHeldPollMs;
    if (!m_modemTimer->isActive() || m_modemTimer->interval() != interval)
        m_modemTimer->start(interval);
}
