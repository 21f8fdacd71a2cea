#pragma once
// The per-user settings file: how the user last reached a meter (and how hard the
// exchanges check what comes back) and the terminal's port. An INI file of four sections, read once when the page host starts and written once at
// exit. Every value is text; a value longer than its key's maximum is cut when read.
#include <QString>

struct AppSettings {
    // "SETTING"
    QString number = QStringLiteral("1");   // device address of the last used link
    QString type = QStringLiteral("0");     // "0" serial, "1" TCP
    QString telephone;
    QString telephoneInit;
    QString retries = QStringLiteral("2");     // resends after a reply that was not sound, 0..5
    QString replyCheck = QStringLiteral("1");  // "1": a reply's checksum is checked
    QString verifyWrites = QStringLiteral("0");  // "1": a written page is read back and compared
    // "COM"
    QString comName = QStringLiteral("COM1");
    QString comBaud = QStringLiteral("115200");
    // "Ethernet"
    QString ethernetName;
    QString ethernetPort;
    QString ethernetTimeout = QStringLiteral("10");
    // "TERM"
    QString termName = QStringLiteral("COM1");
    QString termBaud = QStringLiteral("115200");
    QString termStamps = QStringLiteral("0");  // the terminal's "Метки времени": "1" on
    // The terminal's line and sending (device/SerialLineSettings.h gives their values).
    QString termDataBits = QStringLiteral("8");
    QString termParity = QStringLiteral("none");
    QString termStopBits = QStringLiteral("1");
    QString termFlow = QStringLiteral("none");
    QString termEnter = QStringLiteral("CR");  // what Enter sends
    QString termLinePause = QStringLiteral("0");  // ms between the lines of a sent file

    bool operator==(const AppSettings&) const = default;
};

// Longest values read back (the rest of a longer stored value is dropped). Port names
// ("COM"/"Name", "TERM"/"Name") are kept whole: a device path cut short names another port.
constexpr int kShortValueMax = 9;      // Number, Type, the rates and the switches
constexpr int kTelephoneValueMax = 99; // Telephon, TelephonString
constexpr int kEthernetValueMax = 19;  // Ethernet keys

// <local application data>/VX/Ладограф/Ладограф.ini
QString SettingsFilePath();

// Missing file, section or key: the default. Nothing is reported.
AppSettings ReadSettings(const QString& path);

// Writes every key, empty ones included, creating the folders and the file when missing.
// Failures are ignored.
void WriteSettings(const QString& path, const AppSettings& settings);

// The saved serial port of "COM" or "TERM", read again by the port scan.
QString ReadSavedPortName(const QString& path, const QString& section);
