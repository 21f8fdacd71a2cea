/*
 * Reads and writes AppSettings as an INI file through QSettings, one key per field across four
 * sections. ReadSettings starts from the struct's defaults and replaces a field only when its key
 * is present, passing each key through ReadKey, which cuts the value to that key's maximum.
 * WriteSettings writes every field, then flushes. ReadSavedPortName rereads only one section's
 * port name, falling back to "COM1" as the defaults do.
 */
#include "AppSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

// No limit: the value is kept whole.
constexpr int kWhole = -1;

// Shared by every read: a missing key yields the fallback, so ReadSettings keeps the field's
// default. A maxLength of kWhole skips cutting; otherwise only the first maxLength characters are
// kept.
QString ReadKey(QSettings& ini, const QString& key, const QString& fallback, int maxLength)
{
    // An absent key gives an invalid QVariant; an empty value that is present is valid and comes
    // back as empty text, not as the fallback.
    const QVariant value = ini.value(key);
    if (!value.isValid())
        return fallback;
    // An unquoted value with commas comes back as a list; the user meant one text.
    const QString text = value.typeId() == QMetaType::QStringList ? value.toStringList().join(QStringLiteral(", "))
                                                                   : value.toString();
    // With kShortValueMax of 9, a stored "1152000000" (ten characters) reads back as "115200000".
    return maxLength == kWhole ? text : text.left(maxLength);
}

} // namespace

// The folder under this path may not exist yet; WriteSettings creates it, and ReadSettings treats
// a missing file as all defaults.
QString SettingsFilePath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return base + QStringLiteral("/VX/Ладограф/Ладограф.ini");
}

AppSettings ReadSettings(const QString& path)
{
    AppSettings s;
    // Without a file nothing is opened, and every field keeps its default.
    if (!QFileInfo::exists(path))
        return s;
    QSettings ini(path, QSettings::IniFormat);
    // Each field's own default is its fallback, so a key missing from an older file leaves just
    // that field at its default.
    s.number = ReadKey(ini, QStringLiteral("SETTING/Number"), s.number, kShortValueMax);
    s.type = ReadKey(ini, QStringLiteral("SETTING/Type"), s.type, kShortValueMax);
    s.telephone = ReadKey(ini, QStringLiteral("SETTING/Telephon"), s.telephone, kTelephoneValueMax);
    s.telephoneInit = ReadKey(ini, QStringLiteral("SETTING/TelephonString"), s.telephoneInit, kTelephoneValueMax);
    s.retries = ReadKey(ini, QStringLiteral("SETTING/Retries"), s.retries, kShortValueMax);
    s.replyCheck = ReadKey(ini, QStringLiteral("SETTING/ReplyCheck"), s.replyCheck, kShortValueMax);
    s.verifyWrites = ReadKey(ini, QStringLiteral("SETTING/VerifyWrite"), s.verifyWrites, kShortValueMax);
    // Port names are read with kWhole: cutting a device path could name a different port.
    s.comName = ReadKey(ini, QStringLiteral("COM/Name"), s.comName, kWhole);
    s.comBaud = ReadKey(ini, QStringLiteral("COM/Baud"), s.comBaud, kShortValueMax);
    s.ethernetName = ReadKey(ini, QStringLiteral("Ethernet/Name"), s.ethernetName, kEthernetValueMax);
    s.ethernetPort = ReadKey(ini, QStringLiteral("Ethernet/Port"), s.ethernetPort, kEthernetValueMax);
    s.ethernetTimeout = ReadKey(ini, QStringLiteral("Ethernet/Timeout"), s.ethernetTimeout, kEthernetValueMax);
    s.termName = ReadKey(ini, QStringLiteral("TERM/Name"), s.termName, kWhole);
    s.termBaud = ReadKey(ini, QStringLiteral("TERM/Baud"), s.termBaud, kShortValueMax);
    s.termStamps = ReadKey(ini, QStringLiteral("TERM/Stamps"), s.termStamps, kShortValueMax);
    s.termDataBits = ReadKey(ini, QStringLiteral("TERM/DataBits"), s.termDataBits, kShortValueMax);
    s.termParity = ReadKey(ini, QStringLiteral("TERM/Parity"), s.termParity, kShortValueMax);
    s.termStopBits = ReadKey(ini, QStringLiteral("TERM/StopBits"), s.termStopBits, kShortValueMax);
    s.termFlow = ReadKey(ini, QStringLiteral("TERM/Flow"), s.termFlow, kShortValueMax);
    s.termEnter = ReadKey(ini, QStringLiteral("TERM/Enter"), s.termEnter, kShortValueMax);
    s.termLinePause = ReadKey(ini, QStringLiteral("TERM/LinePause"), s.termLinePause, kShortValueMax);
    return s;
}

void WriteSettings(const QString& path, const AppSettings& s)
{
    // mkpath creates every missing parent folder, so the first save works on a fresh account.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings ini(path, QSettings::IniFormat);
    ini.setValue(QStringLiteral("SETTING/Number"), s.number);
    ini.setValue(QStringLiteral("SETTING/Type"), s.type);
    ini.setValue(QStringLiteral("COM/Name"), s.comName);
    ini.setValue(QStringLiteral("COM/Baud"), s.comBaud);
    ini.setValue(QStringLiteral("Ethernet/Name"), s.ethernetName);
    ini.setValue(QStringLiteral("Ethernet/Port"), s.ethernetPort);
    ini.setValue(QStringLiteral("Ethernet/Timeout"), s.ethernetTimeout);
    ini.setValue(QStringLiteral("SETTING/Telephon"), s.telephone);
    ini.setValue(QStringLiteral("SETTING/TelephonString"), s.telephoneInit);
    ini.setValue(QStringLiteral("SETTING/Retries"), s.retries);
    ini.setValue(QStringLiteral("SETTING/ReplyCheck"), s.replyCheck);
    ini.setValue(QStringLiteral("SETTING/VerifyWrite"), s.verifyWrites);
    ini.setValue(QStringLiteral("TERM/Name"), s.termName);
    ini.setValue(QStringLiteral("TERM/Baud"), s.termBaud);
    ini.setValue(QStringLiteral("TERM/Stamps"), s.termStamps);
    ini.setValue(QStringLiteral("TERM/DataBits"), s.termDataBits);
    ini.setValue(QStringLiteral("TERM/Parity"), s.termParity);
    ini.setValue(QStringLiteral("TERM/StopBits"), s.termStopBits);
    ini.setValue(QStringLiteral("TERM/Flow"), s.termFlow);
    ini.setValue(QStringLiteral("TERM/Enter"), s.termEnter);
    ini.setValue(QStringLiteral("TERM/LinePause"), s.termLinePause);
    // Forces the write now rather than when the QSettings object is destroyed; its status is not
    // checked, so a failed write goes unreported.
    ini.sync();
}

QString ReadSavedPortName(const QString& path, const QString& section)
{
    // Same fallback as a missing key below, so both cases give the same port.
    if (!QFileInfo::exists(path))
        return QStringLiteral("COM1");
    QSettings ini(path, QSettings::IniFormat);
    // The section names the key, for example "TERM" reads "TERM/Name"; the value is kept whole
    // like the other port names.
    return ReadKey(ini, section + QStringLiteral("/Name"), QStringLiteral("COM1"), kWhole);
}
