#pragma once
// How a serial line frames its characters: data bits, parity, stop bits and flow control.
// The meter talks 8N1 without flow control (the defaults); the terminal lets the user choose,
// for devices on site that are set otherwise.
#include <QString>
#include <QStringList>

#include <cstdint>

struct SerialLineSettings {
    enum class Parity { None, Even, Odd, Mark, Space };
    enum class StopBits { One, OneAndHalf, Two };
    enum class Flow { None, RtsCts, XonXoff };

    int dataBits = 8;  // 5 to 8
    Parity parity = Parity::None;
    StopBits stopBits = StopBits::One;
    Flow flow = Flow::None;

    bool operator==(const SerialLineSettings&) const = default;
};

// A UART has one setting for "more than one stop bit": one and a half with five data bits,
// two with six to eight. A choice the line cannot have becomes the one it can.
SerialLineSettings::StopBits StopBitsFor(int dataBits, SerialLineSettings::StopBits stopBits);
// Whether the line can have these stop bits with that many data bits.
bool StopBitsAllowed(int dataBits, SerialLineSettings::StopBits stopBits);

// Bits on the wire per character: start bit, data bits, parity bit, stop bits.
double BitsPerCharacter(const SerialLineSettings& line);
// How long count characters take on the wire at baud, in whole milliseconds rounded up.
qint64 WireTimeMs(const SerialLineSettings& line, std::uint32_t baud, qint64 count);

// What the terminal's lists show, in the order of the enums ("5".."8" for the data bits).
const QStringList& DataBitsChoices();
const QStringList& ParityChoices();    // "нет", "чёт", "нечёт", "маркер", "пробел"
const QStringList& StopBitsChoices();  // "1", "1.5", "2"
const QStringList& FlowChoices();      // "нет", "RTS/CTS", "XON/XOFF"

// The settings file's values: "8"; "none", "even", "odd", "mark", "space"; "1", "1.5", "2";
// "none", "rtscts", "xonxoff". A value that is none of these gives the default.
struct SerialLineKeys {
    QString dataBits;
    QString parity;
    QString stopBits;
    QString flow;
};
SerialLineKeys LineSettingsKeys(const SerialLineSettings& line);
SerialLineSettings LineSettingsFromKeys(const SerialLineKeys& keys);

// What Enter sends in the terminal.
enum class LineEnding { Cr, Lf, CrLf };
QByteArray LineEndingBytes(LineEnding ending);
const QStringList& LineEndingChoices();  // "CR", "LF", "CR LF"
QString LineEndingKey(LineEnding ending);  // "CR", "LF", "CRLF"
LineEnding LineEndingFromKey(const QString& key);  // anything else: CR
