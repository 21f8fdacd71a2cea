#pragma once
// The LINK options shared by every command that talks to a meter:
//   (--tcp HOST:PORT [--timeout SECONDS] | --serial PORT [--baud N])
//   --address N [--level 1|2] [--password P] [--yes] [--trace FILE]
//   [--retries N] [--no-reply-check]
// A command that writes pages may add the flag --verify (read back what was written).
#include "CliPrompt.h"
#include "device/FrameTrace.h"
#include "device/MeterConnection.h"

#include <QFile>
#include <QStringList>

#include <memory>
#include <optional>

namespace cli {

class Options;

// Option names for cli::Options::Parse.
QStringList LinkValuedOptions();
QStringList LinkFlagOptions();

// The meter's last reply status as the last MeterLink heard it (kept after the link is
// gone), for the closing line of a failed command.
std::optional<ReplyStatus> LastMeterStatus();

class MeterLink {
public:
    ~MeterLink();
    // Checks the options, sets up prompt and meter connection and points the engine at the
    // meter. On a usage error returns null after printing it; *exitCode is then set.
    static std::unique_ptr<MeterLink> FromOptions(const Options& options, int* exitCode);

    CProcessCommand& Engine() { return m_connection->Engine(); }
    CliPrompt& Prompt() { return *m_prompt; }
    // The address as given; outside 1..65535 the command shows the address notice.
    long long Address() const { return m_address; }
    bool AddressValid() const { return m_address >= 1 && m_address <= 65535; }
    // Port, link value and address for the page routines; an address beyond the 16-bit
    // field becomes 0, which the address test refuses, so it is never wrapped.
    const LinkSettings& Target() const { return m_target; }

private:
    MeterLink();
    // --trace FILE: every frame the engine sends and receives, one line each.
    bool StartTrace(const QString& path);

    std::unique_ptr<CliPrompt> m_prompt;
    std::unique_ptr<MeterConnection> m_connection;
    long long m_address = 0;
    LinkSettings m_target;
    QFile m_traceFile;
    std::unique_ptr<frametrace::TraceWriter> m_trace;
};

} // namespace cli
