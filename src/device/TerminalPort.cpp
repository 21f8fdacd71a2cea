#include "TerminalPort.h"

#include "SerialPort.h"

#include <QSerialPort>
#include <QTimer>

TerminalPort::TerminalPort(QObject* parent)
    : QObject(parent)
    , m_port(new QSerialPort(this))
    , m_modemTimer(new QTimer(this))
{
    m_modemTimer->setInterval(kModemPollMs);
    connect(m_modemTimer, &QTimer::timeout, this, &TerminalPort::PollModemLines);
    connect(m_port, &QSerialPort::readyRead, this, &TerminalPort::ReceiveAvailable);
    connect(m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        if (error == QSerialPort::ResourceError && m_port->isOpen()) {
            Close();
            emit DeviceLost();
        }
    });
}

TerminalPort::~TerminalPort() { Close(); }

TerminalPort::OpenResult TerminalPort::Open(const QString& portName, std::uint32_t baud)
{
    Close();
    switch (OpenSerialLine(*m_port, portName, baud)) {
    case SerialLine::Ready:
        break;
    case SerialLine::NotOpened:
        return OpenResult::Busy;
    case SerialLine::RateTooHigh:
        Close();
        return OpenResult::RateNotSupported;
    case SerialLine::RateRefused:
    case SerialLine::Refused:
        Close();
        return OpenResult::Failed;
    }
    m_lastLines.reset();
    m_modemTimer->start();
    return OpenResult::Opened;
}

void TerminalPort::Close()
{
    m_modemTimer->stop();
    if (m_port->isOpen())
        m_port->close();
}

bool TerminalPort::IsOpen() const { return m_port->isOpen(); }

void TerminalPort::Write(const QByteArray& bytes)
{
    if (m_port->isOpen() && !bytes.isEmpty())
        m_port->write(bytes);
}

void TerminalPort::SetDataTerminalReady(bool on)
{
    if (m_port->isOpen())
        m_port->setDataTerminalReady(on);
}

void TerminalPort::SetRequestToSend(bool on)
{
    if (m_port->isOpen())
        m_port->setRequestToSend(on);
}

void TerminalPort::ReceiveAvailable()
{
    if (!m_port->isOpen())
        return;
    const QByteArray data = m_port->readAll();
    if (!data.isEmpty())
        emit DataReceived(data);
}

void TerminalPort::PollModemLines()
{
    if (!m_port->isOpen())
        return;
    const QSerialPort::PinoutSignals pins = m_port->pinoutSignals();
    // A port without modem lines (a pseudo-terminal) reports an error here: not one to keep.
    m_port->clearError();
    const ModemLines lines{pins.testFlag(QSerialPort::ClearToSendSignal), pins.testFlag(QSerialPort::DataSetReadySignal),
                           pins.testFlag(QSerialPort::DataCarrierDetectSignal),
                           pins.testFlag(QSerialPort::RingIndicatorSignal)};
    if (m_lastLines == lines)
        return;
    m_lastLines = lines;
    emit ModemLinesChanged(lines);
}
