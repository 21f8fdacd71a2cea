#pragma once
// The way to a meter: the choice of link, the two links (serial port and Ethernet), the
// protocol engine that talks through them, and the link settings of one command. The
// connection page and the command-line tool both reach the meter through it: each command
// hands its settings in once, before its first exchange, and the engine stays pointed at
// that meter until the next command.
#include "EthernetPort.h"
#include "PageRoutine.h"
#include "ProcessCommand.h"

#include <QString>

#include <cstdint>
#include <memory>

class CSerialPort;
class UserPrompt;

enum class LinkKind { Serial = 0, Ethernet = 1 };

// The time-out a user may give the Ethernet link, in seconds: an hour is far beyond any
// meter's answer, and no wait at all fails every connection at once.
constexpr int kMinTimeoutSeconds = 1;
constexpr int kMaxTimeoutSeconds = 3600;

// Where one command reaches the meter: both links' values (only the chosen one's are used)
// and the device address.
struct ConnectionSettings {
    LinkKind link = LinkKind::Serial;
    QString serialPort;
    std::uint32_t baud = 0;
    QString host;  // dotted-decimal IPv4
    std::uint32_t tcpPort = 0;
    // Each connect, send and receive over Ethernet may take this long; the link's own wait
    // (5 s) unless a command says otherwise.
    std::uint64_t timeoutSeconds = CEthernetPort::kInitialWaitCount / CEthernetPort::kStepsPerSecond;
    int deviceAddress = 0;
    // A request goes out again this often after a reply that was not sound (0..5).
    int retries = CProcessCommand::kDefaultRetries;
    // Off for a meter that does not compute its reply checksum.
    bool replyCheck = true;
    // After a page is written, read back what the meter kept and compare.
    bool verifyWrites = false;

    // Port name, link value and address of the chosen link, as the page routines take them.
    LinkSettings Target() const;
};

class MeterConnection {
public:
    explicit MeterConnection(UserPrompt& prompt);
    ~MeterConnection();
    MeterConnection(const MeterConnection&) = delete;
    MeterConnection& operator=(const MeterConnection&) = delete;

    CProcessCommand& Engine() { return m_engine; }

    // Points the engine at the meter for one command: the link of the chosen kind, its port
    // name and link value, the device address, the Ethernet link's time-out, the retries,
    // the reply check and the write verification. Returns the target the page routines take.
    LinkSettings Apply(const ConnectionSettings& settings);

    CSerialPort& SerialLink() { return *m_serial; }
    CEthernetPort& EthernetLink() { return *m_ethernet; }
    // The link the commands of one kind use from now on (in tests an in-memory meter or a
    // recorder, in a fleet run a wrapper that stops between exchanges, both around or instead
    // of the connection's own link); null gives the connection's own link back. The Ethernet
    // settings still go to the connection's own Ethernet link.
    void SubstituteLink(LinkKind kind, CSerial* link);

private:
    CSerial* LinkFor(LinkKind kind) const;

    std::unique_ptr<CSerialPort> m_serial;
    std::unique_ptr<CEthernetPort> m_ethernet;
    CSerial* m_serialSubstitute = nullptr;
    CSerial* m_ethernetSubstitute = nullptr;
    // Declared after the links: it goes first.
    CProcessCommand m_engine;
};
