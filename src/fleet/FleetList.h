#pragma once
// The list of a fleet's meters: a CSV file (UTF-8, ';' or ',' between fields, RFC 4180
// quoting, a header line) with the columns name, link, address, level and password, and
// optionally timeout and retries, in any order:
//
//   name;link;address;level;password
//   feeder-1;tcp:10.0.0.21:5555;1;2;env:FEEDER_PASSWORD
//   bus-a-3;serial:/dev/ttyUSB0@9600;3;1;
//
// The whole list is checked before any meter is talked to, and every bad field is named by
// its line and column. A password may stay out of the list: an empty one is taken from
// LADOGRAF_PASSWORD, "env:NAME" from the variable NAME.
#include "device/MeterConnection.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace fleet {

// The variable an empty password is taken from.
inline constexpr char kPasswordVariable[] = "LADOGRAF_PASSWORD";
// How often a failed exchange may be resent, as the link options take it.
inline constexpr int kMaxRetries = 5;

struct FleetMeter {
    QString name;      // also the file name DIR/<name>.cfg
    QString linkText;  // the list's link field as written, for reports
    LinkKind link = LinkKind::Ethernet;
    QString host;      // dotted-decimal IPv4 (Ethernet)
    std::uint32_t tcpPort = 0;
    QString serialPort;  // (serial)
    std::uint32_t baud = 0;
    int address = 0;     // 1..65535
    int level = 1;       // 1 or 2
    QByteArray password; // cp1251, never empty
    std::optional<int> timeoutSeconds;  // Ethernet: 1..3600; the link's own wait when unset
    std::optional<int> retries;         // 0..kMaxRetries; the engine's default when unset
    int line = 0;        // where the meter stands in the list (1 = the header)
    QString wire;        // what the meter shares its line with (see WireOf)
};

// One refused field (column 0: the whole line).
struct FleetListError {
    int line = 0;
    int column = 0;
    QString columnName;
    QString text;

    // "строка 3, столбец 2 (link): ..."
    QString Describe() const;
};

// The value of an environment variable, or nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<QString>(const QString& name)>;

// Parses and checks the list. On success *meters gets them in list order and the result is
// empty; otherwise the result names every refused field and *meters is left empty.
QList<FleetListError> ParseFleetList(QByteArrayView bytes, const EnvironmentLookup& environment,
                                     QList<FleetMeter>* meters);

// The line a meter is reached over: one TCP endpoint (a gateway may serve several device
// addresses behind it) or one serial port, whatever name the port is given by. The frames
// of one line go one after another.
QString WireOf(LinkKind link, const QString& hostOrPort, std::uint32_t tcpPort);

// The connection settings of one meter, as a single command's LINK options would give them.
ConnectionSettings FleetConnectionSettings(const FleetMeter& meter);

} // namespace fleet
