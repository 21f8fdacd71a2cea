/*
 * Converts a serial line's framing between three forms: the enums the program uses, the Russian
 * labels the terminal's lists show, and the plain keys the settings file keeps. Conversion is by
 * position, so all the lists stand in the order of their enums. A stop-bit choice read from the
 * file passes through StopBitsFor, so a pairing the UART cannot have is corrected there. Also
 * computes how long characters take on the wire from the framing and the baud.
 */
#include "SerialLineSettings.h"

#include <QByteArray>

#include <cmath>

namespace {

using Parity = SerialLineSettings::Parity;
using StopBits = SerialLineSettings::StopBits;
using Flow = SerialLineSettings::Flow;

// These keys must stay in enum order, because FromKey and LineSettingsKeys convert by position;
// reordering them would change what stored settings mean.
const QStringList& ParityKeys()
{
    static const QStringList keys = {QStringLiteral("none"), QStringLiteral("even"), QStringLiteral("odd"),
                                     QStringLiteral("mark"), QStringLiteral("space")};
    return keys;
}

const QStringList& FlowKeys()
{
    static const QStringList keys = {QStringLiteral("none"), QStringLiteral("rtscts"), QStringLiteral("xonxoff")};
    return keys;
}

const QStringList& LineEndingKeys()
{
    static const QStringList keys = {QStringLiteral("CR"), QStringLiteral("LF"), QStringLiteral("CRLF")};
    return keys;
}

// The position of key in keys, or fallback when it is not there.
template <typename Enum>
Enum FromKey(const QStringList& keys, const QString& key, Enum fallback)
{
    const qsizetype at = keys.indexOf(key);
    // The match is exact and case-sensitive, so "Even" or "even " is not found and gives the
    // caller's fallback, as does an empty key.
    return at < 0 ? fallback : Enum(at);
}

} // namespace

bool StopBitsAllowed(int dataBits, StopBits stopBits)
{
    switch (stopBits) {
    case StopBits::One:
        return true;
    case StopBits::OneAndHalf:
        return dataBits == 5;
    case StopBits::Two:
        return dataBits != 5;
    }
    // Reached only for a value outside the enum.
    return false;
}

StopBits StopBitsFor(int dataBits, StopBits stopBits)
{
    if (StopBitsAllowed(dataBits, stopBits))
        return stopBits;
    // For example, 5 data bits with Two gives OneAndHalf, and 8 data bits with OneAndHalf gives
    // Two.
    return dataBits == 5 ? StopBits::OneAndHalf : StopBits::Two;
}

double BitsPerCharacter(const SerialLineSettings& line)
{
    const double stop = line.stopBits == StopBits::One ? 1.0 : line.stopBits == StopBits::OneAndHalf ? 1.5 : 2.0;
    // For example, 8N1 gives 1 + 8 + 0 + 1 = 10 bits and 7E2 gives 1 + 7 + 1 + 2 = 11.
    return 1.0 + line.dataBits + (line.parity == Parity::None ? 0 : 1) + stop;
}

qint64 WireTimeMs(const SerialLineSettings& line, std::uint32_t baud, qint64 count)
{
    if (baud == 0 || count <= 0)
        return 0;
    // For example, 25 characters of 8N1 at 9600 baud take 25 × 10 × 1000 / 9600 = 26.04, which
    // rounds up to 27 ms. A zero baud or no characters give 0 instead of dividing by zero.
    return qint64(std::ceil(double(count) * BitsPerCharacter(line) * 1000.0 / double(baud)));
}

const QStringList& DataBitsChoices()
{
    static const QStringList choices = {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
                                        QStringLiteral("8")};
    return choices;
}

const QStringList& ParityChoices()
{
    static const QStringList choices = {QStringLiteral("нет"), QStringLiteral("чёт"), QStringLiteral("нечёт"),
                                        QStringLiteral("маркер"), QStringLiteral("пробел")};
    return choices;
}

// The settings file keeps the stop bits as the list shows them.
const QStringList& StopBitsChoices()
{
    static const QStringList choices = {QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")};
    return choices;
}

const QStringList& FlowChoices()
{
    static const QStringList choices = {QStringLiteral("нет"), QStringLiteral("RTS/CTS"), QStringLiteral("XON/XOFF")};
    return choices;
}

SerialLineKeys LineSettingsKeys(const SerialLineSettings& line)
{
    // Each key list is indexed by the enum value, so the settings must hold values inside their
    // enums.
    return {QString::number(line.dataBits), ParityKeys()[int(line.parity)], StopBitsChoices()[int(line.stopBits)],
            FlowKeys()[int(line.flow)]};
}

SerialLineSettings LineSettingsFromKeys(const SerialLineKeys& keys)
{
    SerialLineSettings line;
    bool ok = false;
    const int bits = keys.dataBits.toInt(&ok);
    // A data-bit value that does not parse, or lies outside 5..8, keeps the default 8.
    if (ok && bits >= 5 && bits <= 8)
        line.dataBits = bits;
    line.parity = FromKey(ParityKeys(), keys.parity, line.parity);
    // Data bits are set first because the stop bits are corrected against them, so "1.5" stored
    // with 8 data bits comes back as Two.
    line.stopBits = StopBitsFor(line.dataBits, FromKey(StopBitsChoices(), keys.stopBits, line.stopBits));
    line.flow = FromKey(FlowKeys(), keys.flow, line.flow);
    return line;
}

QByteArray LineEndingBytes(LineEnding ending)
{
    switch (ending) {
    case LineEnding::Cr:
        return QByteArrayLiteral("\r");
    case LineEnding::Lf:
        return QByteArrayLiteral("\n");
    case LineEnding::CrLf:
        return QByteArrayLiteral("\r\n");
    }
    return {};
}

const QStringList& LineEndingChoices()
{
    // The list shows "CR LF" with a space while the file key is "CRLF", so a label cannot be used
    // as a key.
    static const QStringList choices = {QStringLiteral("CR"), QStringLiteral("LF"), QStringLiteral("CR LF")};
    return choices;
}

QString LineEndingKey(LineEnding ending) { return LineEndingKeys()[int(ending)]; }

// An unknown or empty key gives CR.
LineEnding LineEndingFromKey(const QString& key) { return FromKey(LineEndingKeys(), key, LineEnding::Cr); }
