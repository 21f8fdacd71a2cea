/*
 * Owns both links and the protocol engine, and points the engine at one meter per command. Apply
 * copies the settings of the chosen link into the engine. A substitute link, when set, replaces
 * the connection's own link of that kind.
 */
#include "MeterConnection.h"

#include "ActivePage.h"
#include "SerialPort.h"

LinkSettings ConnectionSettings::Target() const
{
    if (link == LinkKind::Ethernet)
        return LinkSettings{host, tcpPort, deviceAddress};
    return LinkSettings{serialPort, baud, deviceAddress};
}

// The engine is declared after both links, so it is destroyed before the links it may still point
// at.
MeterConnection::MeterConnection(UserPrompt& prompt)
    : m_serial(std::make_unique<CSerialPort>(prompt))
    , m_ethernet(std::make_unique<CEthernetPort>())
    , m_engine(prompt)
{
}

MeterConnection::~MeterConnection() = default;

CSerial* MeterConnection::LinkFor(LinkKind kind) const
{
    // A set substitute wins; null falls back to the owned link.
    if (kind == LinkKind::Ethernet)
        return m_ethernetSubstitute ? m_ethernetSubstitute : m_ethernet.get();
    return m_serialSubstitute ? m_serialSubstitute : m_serial.get();
}

void MeterConnection::SubstituteLink(LinkKind kind, CSerial* link)
{
    (kind == LinkKind::Ethernet ? m_ethernetSubstitute : m_serialSubstitute) = link;
}

LinkSettings MeterConnection::Apply(const ConnectionSettings& settings)
{
    // The Ethernet wait goes to the owned Ethernet link whichever link is chosen or substituted.
    m_ethernet->SetWaitCount(CEthernetPort::WaitCountForSeconds(settings.timeoutSeconds));
    const LinkSettings target = settings.Target();
    m_engine.SetTransport(LinkFor(settings.link));
    m_engine.SetPortName(target.portName);
    m_engine.SetLinkParameter(target.linkParameter);
    // The address goes into a 16-bit field: a number beyond it would reach another meter, so
    // it becomes 0, which the engine refuses with its address notice.
    m_engine.SetDeviceAddress(IsValidDeviceAddress(target.deviceAddress) ? std::uint16_t(target.deviceAddress) : 0);
    m_engine.SetRetries(settings.retries);
    m_engine.SetReplyCheck(settings.replyCheck);
    m_engine.ForgetLineFaults();
    m_engine.SetWriteVerification(settings.verifyWrites);
    return target;
}
