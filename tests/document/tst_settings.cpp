// The settings file: defaults on a first start, the round trip of every key, the maxima
// and the non-numeric values.
#include "device/ActivePage.h"
#include "document/AppSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class SettingsTest : public QObject {
    Q_OBJECT
private slots:
    void firstStartGivesEveryDefault();
    void roundTripKeepsEveryKey();
    void emptyValuesAreWrittenAndReadBackEmpty();
    void longValuesAreCutToTheirMaximum_data();
    void longValuesAreCutToTheirMaximum();
    void portNamesAreKeptWhole();
    void leadingNumber_data();
    void leadingNumber();
    void fileLivesUnderVendorFolder();

private:
    QTemporaryDir m_dir;
    QString Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
};

// With no file and no folder, every field is still filled. Only the terminal's port name is also
// read through ReadSavedPortName, which gives the same COM1 that termName gets.
void SettingsTest::firstStartGivesEveryDefault()
{
    const AppSettings s = ReadSettings(Path("missing/none.ini"));
    QCOMPARE(s.number, QStringLiteral("1"));
    QCOMPARE(s.type, QStringLiteral("0"));
    QCOMPARE(s.telephone, QString());
    QCOMPARE(s.telephoneInit, QString());
    QCOMPARE(s.comName, QStringLiteral("COM1"));
    QCOMPARE(s.comBaud, QStringLiteral("115200"));
    QCOMPARE(s.ethernetName, QString());
    QCOMPARE(s.ethernetPort, QString());
    QCOMPARE(s.ethernetTimeout, QStringLiteral("10"));
    QCOMPARE(s.termName, QStringLiteral("COM1"));
    QCOMPARE(s.termBaud, QStringLiteral("115200"));
    QCOMPARE(s.retries, QStringLiteral("2"));
    QCOMPARE(s.replyCheck, QStringLiteral("1"));
    QCOMPARE(s.verifyWrites, QStringLiteral("0"));
    // The terminal's line: 8N1 without flow control; Enter sends CR; no pause between lines.
    QCOMPARE((QStringList{s.termDataBits, s.termParity, s.termStopBits, s.termFlow, s.termEnter, s.termLinePause}),
             (QStringList{"8", "none", "1", "none", "CR", "0"}));
    QCOMPARE(ReadSavedPortName(Path("missing/none.ini"), QStringLiteral("TERM")), QStringLiteral("COM1"));
}

// Every field is given a value that differs from its default. A key lost on either the write or
// the read then shows as a default in the one whole-struct comparison.
void SettingsTest::roundTripKeepsEveryKey()
{
    AppSettings s;
    s.number = QStringLiteral("250");
    s.type = QStringLiteral("1");
    s.telephone = QStringLiteral("+7 812 000-00-00");
    // Spaces, a plus sign, an ampersand and a comma in the values check that such text comes back
    // unchanged.
    s.telephoneInit = QStringLiteral("AT&F, E0");
    s.comName = QStringLiteral("ttyUSB0");
    s.comBaud = QStringLiteral("9600");
    s.ethernetName = QStringLiteral("192.168.0.7");
    s.ethernetPort = QStringLiteral("5555");
    s.ethernetTimeout = QStringLiteral("3");
    s.termName = QStringLiteral("ttyS1");
    s.termBaud = QStringLiteral("57600");
    s.retries = QStringLiteral("5");
    s.replyCheck = QStringLiteral("0");
    s.verifyWrites = QStringLiteral("1");
    s.termDataBits = QStringLiteral("7");
    s.termParity = QStringLiteral("even");
    s.termStopBits = QStringLiteral("2");
    s.termFlow = QStringLiteral("rtscts");
    s.termEnter = QStringLiteral("CRLF");
    s.termLinePause = QStringLiteral("250");
    // The folders do not exist yet: writing creates them.
    const QString path = Path("VX/Ладограф/Ладограф.ini");
    WriteSettings(path, s);
    // The comparison covers only the fields AppSettings's equality operator compares.
    QCOMPARE(ReadSettings(path), s);
    QCOMPARE(ReadSavedPortName(path, QStringLiteral("COM")), QStringLiteral("ttyUSB0"));

    // The raw text is checked as well, so the exact section names and key spellings on disk are
    // pinned, not only what ReadSettings makes of them.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    for (const char* section : {"[SETTING]", "[COM]", "[Ethernet]", "[TERM]"})
        QVERIFY2(text.contains(section), section);
    QVERIFY(text.contains("Telephon="));
    QVERIFY(text.contains("TelephonString="));
    for (const char* key : {"DataBits=7", "Parity=even", "StopBits=2", "Flow=rtscts", "Enter=CRLF", "LinePause=250"})
        QVERIFY2(text.contains(key), key);
}

// An empty value is still written as a key with nothing after it. Either LF or CRLF line endings
// pass.
void SettingsTest::emptyValuesAreWrittenAndReadBackEmpty()
{
    AppSettings s;
    s.ethernetTimeout.clear();
    const QString path = Path("empty.ini");
    WriteSettings(path, s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // ethernetName is empty by default, while the COM and TERM names default to COM1. So the bare
    // "Name=" line here is the Ethernet one.
    QVERIFY(text.contains("\nName=\n") || text.contains("\nName=\r\n"));
    // A present but empty key is empty, not the default.
    QCOMPARE(ReadSettings(path).ethernetTimeout, QString());
}

// Each row gives a "Section/Key" and the number of characters a read keeps. For example, Number
// gets nine sevens plus "89", eleven characters in all, and must come back as nine sevens.
void SettingsTest::longValuesAreCutToTheirMaximum_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("maximum");
    QTest::newRow("number") << "SETTING/Number" << 9;
    QTest::newRow("telephone") << "SETTING/Telephon" << 99;
    QTest::newRow("init string") << "SETTING/TelephonString" << 99;
    QTest::newRow("host") << "Ethernet/Name" << 19;
    QTest::newRow("timeout") << "Ethernet/Timeout" << 19;
    QTest::newRow("terminal baud") << "TERM/Baud" << 9;
}

// The file is written by hand with a single key rather than through WriteSettings, so any cutting
// must happen on the read.
void SettingsTest::longValuesAreCutToTheirMaximum()
{
    QFETCH(QString, key);
    QFETCH(int, maximum);
    const QString path = Path("long.ini");
    QFile::remove(path);
    // The "89" tail shows which end is cut. "77777777789" with a maximum of 9 must become
    // "777777777", so keeping the tail or dropping the front both fail.
    const QString longText = QString(maximum, QLatin1Char('7')) + QStringLiteral("89");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QStringList parts = key.split(QLatin1Char('/'));
        file.write(("[" + parts[0] + "]\n" + parts[1] + "=" + longText + "\n").toUtf8());
    }
    const AppSettings s = ReadSettings(path);
    // Rather than mapping each key to its field, the listed fields are searched for the expected
    // run of sevens. The defaults such as "1", "0" or "COM1" cannot match a run that long.
    const QString values[] = {s.number, s.telephone, s.telephoneInit, s.comName, s.ethernetName,
                              s.ethernetTimeout, s.termBaud};
    const QString expected(maximum, QLatin1Char('7'));
    QVERIFY(std::find(std::begin(values), std::end(values), expected) != std::end(values));
}

// Port names are the exception to the lengths cut in the test above. They must come back whole
// through both ReadSettings and ReadSavedPortName.
void SettingsTest::portNamesAreKeptWhole()
{
    // Cut at nine characters these would name /dev/ttyU and /dev/seri at the next start.
    const QString usb = QStringLiteral("/dev/ttyUSB10");
    const QString byId = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    AppSettings s;
    s.comName = usb;
    s.termName = byId;
    const QString path = Path("ports.ini");
    WriteSettings(path, s);
    const AppSettings back = ReadSettings(path);
    QCOMPARE(back.comName, usb);
    QCOMPARE(back.termName, byId);
    QCOMPARE(ReadSavedPortName(path, QStringLiteral("COM")), usb);
    QCOMPARE(ReadSavedPortName(path, QStringLiteral("TERM")), byId);
}

// LeadingNumber takes the digits at the front of the text. It gives 0 when there are none and
// stops at INT_MAX rather than wrapping.
void SettingsTest::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "65535" << 65535;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("not a number") << "abc" << 0;
    QTest::newRow("digits then text") << "12ab" << 12;
    // Twenty digits are beyond the range of int, so the result must saturate.
    QTest::newRow("huge saturates") << "99999999999999999999" << INT_MAX;
}

void SettingsTest::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(LeadingNumber(text), value);
}

void SettingsTest::fileLivesUnderVendorFolder()
{
    // Only the ending of the path is checked; the part before it is not fixed by this test.
    QVERIFY(SettingsFilePath().endsWith(QStringLiteral("/VX/Ладограф/Ладограф.ini")));
}

QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
