/*
 * Builds a meter link from parsed command-line options. FromOptions checks the link options,
 * creates the prompt and the MeterConnection, applies the connection settings and, if asked,
 * attaches a frame trace file. The destructor saves the engine's last reply status in a namespace
 * variable, so LastMeterStatus can still report it once the link is gone. It then detaches the
 * trace observer and reports a trace file that failed to write. StartTrace has to run after the
 * connection exists, because it registers the writer with Engine().
 */
#include "CliLink.h"

#include "CliCommon.h"
#include "common/Cp1251.h"
#include "device/FrameTrace.h"
#include "device/SerialPort.h"

namespace cli {

namespace {

// Plain decimal digits (no sign, no spaces), at most nine of them.
std::optional<int> WholeNumber(const QString& text)
{
    // Empty text or more than nine characters is refused. Nine digits stay below the int limit
    // (999999999 < 2147483647), so toInt cannot overflow.
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    for (QChar c : text) {
        // Each character must be a digit, so a sign, a space or any other character gives nullopt.
        // "+5" and " 5" are both refused.
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return text.toInt();
}

// Set by every MeterLink destructor that had a connection, and kept after that link is destroyed.
std::optional<ReplyStatus> g_lastStatus;

} // namespace

std::optional<ReplyStatus> LastMeterStatus() { return g_lastStatus; }

MeterLink::~MeterLink()
{
    // m_connection is still null when FromOptions returned a usage error before creating it.
    // Calling Engine() then would dereference null.
    if (m_connection) {
        g_lastStatus = Engine().LastStatus();
        // The destructor body runs before the members are destroyed, so the engine stops pointing
        // at m_trace before it goes away.
        Engine().SetFrameObserver(nullptr);
    }
    // A trace that lost lines is no trace: the command fails once its own work is done.
    if (m_traceFile.isOpen() && m_traceFile.error() != QFileDevice::NoError)
        NoteOutputFailure(QStringLiteral("error: Не удалось записать файл %1. %2")
                              .arg(m_traceFile.fileName(), m_traceFile.errorString()));
}

QStringList LinkValuedOptions()
{
    return {QStringLiteral("--tcp"), QStringLiteral("--timeout"), QStringLiteral("--serial"), QStringLiteral("--baud"),
            QStringLiteral("--address"), QStringLiteral("--level"), QStringLiteral("--password"),
            QStringLiteral("--trace"),  QStringLiteral("--retries")};
}

MeterLink::MeterLink() = default;

bool MeterLink::StartTrace(const QString& path)
{
    m_traceFile.setFileName(path);
    // Unbuffered: every line is in the file as soon as its frame has gone or come. The login
    // frame carries the password: a new trace is the owner's alone (a file that exists keeps
    // its mode).
    if (!m_traceFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        Err(QStringLiteral("error: Не удалось открыть файл журнала обмена %1: %2").arg(path, m_traceFile.errorString()));
        return false;
    }
    // The writer writes into m_traceFile. That member is declared before m_trace, so it is
    // destroyed after it.
    m_trace = std::make_unique<frametrace::TraceWriter>(m_traceFile);
    Engine().SetFrameObserver(m_trace.get());
    return true;
}

QStringList LinkFlagOptions() { return {QStringLiteral("--yes"), QStringLiteral("--no-reply-check")}; }

std::unique_ptr<MeterLink> MeterLink::FromOptions(const Options& options, int* exitCode)
{
    auto usage = [exitCode](const QString& text) {
        *exitCode = Usage(text);
        return nullptr;
    };
    const bool tcp = options.Has(QStringLiteral("--tcp"));
    const bool serial = options.Has(QStringLiteral("--serial"));
    // Giving both options, or neither, is a usage error.
    if (tcp == serial)
        return usage(QStringLiteral("give exactly one of --tcp HOST:PORT and --serial PORT"));
    if (!options.Has(QStringLiteral("--address")))
        return usage(QStringLiteral("--address N is required"));

    std::unique_ptr<MeterLink> link(new MeterLink);
    bool ok = false;
    // Stored as long long so an out-of-range value such as 70000 stays as given for Address() and
    // the address notice.
    link->m_address = options.Value(QStringLiteral("--address")).toLongLong(&ok);
    if (!ok)
        link->m_address = 0;  // not a number: refused like an address of 0

    std::optional<Credentials> credentials;
    if (options.Has(QStringLiteral("--password"))) {
        const QString level = options.Value(QStringLiteral("--level"), QStringLiteral("1"));
        if (level != QLatin1String("1") && level != QLatin1String("2"))
            return usage(QStringLiteral("--level takes 1 or 2"));
        // --level is read only when --password is given; without a password it is ignored. The
        // password is encoded to cp1251 bytes.
        credentials = Credentials{level.toInt(), cp1251::Encode(options.Value(QStringLiteral("--password")))};
    }
    link->m_prompt = std::make_unique<CliPrompt>(options.Has(QStringLiteral("--yes")), credentials);
    link->m_connection = std::make_unique<MeterConnection>(*link->m_prompt);

    ConnectionSettings settings;
    if (tcp) {
        settings.link = LinkKind::Ethernet;
        const QString target = options.Value(QStringLiteral("--tcp"));
        // The last colon splits host from port, so "fe80::1:502" gives host "fe80::1" and port
        // 502. colon <= 0 refuses both no colon (-1) and an empty host (":502").
        const int colon = target.lastIndexOf(QLatin1Char(':'));
        const uint port = target.mid(colon + 1).toUInt(&ok);
        if (colon <= 0 || !ok || port > 65535)
            return usage(QStringLiteral("--tcp takes HOST:PORT"));
        if (options.Has(QStringLiteral("--timeout"))) {
            const std::optional<int> seconds = WholeNumber(options.Value(QStringLiteral("--timeout")));
            if (!seconds || *seconds < kMinTimeoutSeconds || *seconds > kMaxTimeoutSeconds)
                return usage(QStringLiteral("--timeout takes whole seconds from %1 to %2")
                                 .arg(kMinTimeoutSeconds)
                                 .arg(kMaxTimeoutSeconds));
            settings.timeoutSeconds = std::uint64_t(*seconds);
        }
        settings.host = target.left(colon);
        settings.tcpPort = port;
    } else {
        settings.link = LinkKind::Serial;
        settings.serialPort = options.Value(QStringLiteral("--serial"));
        // The rates of the connection page's list, nothing else.
        const QString baud = options.Value(QStringLiteral("--baud"), QStringLiteral("115200"));
        if (!SerialBaudRates().contains(baud))
            return usage(QStringLiteral("--baud takes one of %1").arg(SerialBaudRates().join(QStringLiteral(", "))));
        settings.baud = baud.toUInt();
    }
    if (options.Has(QStringLiteral("--retries"))) {
        const std::optional<int> retries = WholeNumber(options.Value(QStringLiteral("--retries")));
        // A negative count cannot reach here, because WholeNumber refuses signs.
        if (!retries || *retries > CProcessCommand::kMaxRetries)
            return usage(QStringLiteral("--retries takes a whole number from 0 to %1").arg(CProcessCommand::kMaxRetries));
        settings.retries = *retries;
    }
    settings.replyCheck = !options.Has(QStringLiteral("--no-reply-check"));
    settings.verifyWrites = options.Has(QStringLiteral("--verify"));
    // An address outside 1..65535 becomes 0: 70000 gives 0, never the wrapped value 4464.
    settings.deviceAddress = link->AddressValid() ? int(link->m_address) : 0;
    link->m_target = link->m_connection->Apply(settings);
    // A failed trace open has already printed its error, so the exit code is kFailure rather than
    // a usage error.
    if (options.Has(QStringLiteral("--trace")) && !link->StartTrace(options.Value(QStringLiteral("--trace")))) {
        *exitCode = kFailure;
        return nullptr;
    }
    return link;
}

} // namespace cli
