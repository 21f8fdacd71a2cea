// The terminal's line settings as the settings file keeps them, the stop bits a line can have,
// a line's time on the wire, and what Enter sends.
#include "device/SerialLineSettings.h"
#include "device/SerialPort.h"

#include <QTest>

using Parity = SerialLineSettings::Parity;
using StopBits = SerialLineSettings::StopBits;
using Flow = SerialLineSettings::Flow;

// Registering the type lets SerialLineSettings serve as a QTest column and be read back with
// QFETCH; addColumn and QFETCH need a known metatype.
Q_DECLARE_METATYPE(SerialLineSettings)

class SerialLineSettingsTest : public QObject {
    Q_OBJECT
private slots:
    // Each row holds four stored strings in key order (data bits, parity, stop bits, flow), the
    // settings they must read as, and the four strings written back from those settings.
    void keys_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<SerialLineSettings>("line");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("defaults: 8N1 without flow control")
            << QStringList{"8", "none", "1", "none"} << SerialLineSettings() << QStringList{"8", "none", "1", "none"};
        QTest::newRow("7E1") << QStringList{"7", "even", "1", "none"}
                             << SerialLineSettings{7, Parity::Even, StopBits::One, Flow::None}
                             << QStringList{"7", "even", "1", "none"};
        QTest::newRow("8N2 RTS/CTS") << QStringList{"8", "none", "2", "rtscts"}
                                     << SerialLineSettings{8, Parity::None, StopBits::Two, Flow::RtsCts}
                                     << QStringList{"8", "none", "2", "rtscts"};
        QTest::newRow("5 bits, 1.5 stop, mark, XON/XOFF")
            << QStringList{"5", "mark", "1.5", "xonxoff"}
            << SerialLineSettings{5, Parity::Mark, StopBits::OneAndHalf, Flow::XonXoff}
            << QStringList{"5", "mark", "1.5", "xonxoff"};
        // A hand-edited file: what is not a value of its key is the default.
        QTest::newRow("unknown values") << QStringList{"9", "чёт", "3", "yes"} << SerialLineSettings()
                                        << QStringList{"8", "none", "1", "none"};
        // Empty strings fall back to the defaults just as unknown values do, so an absent key
        // costs nothing.
        QTest::newRow("empty values") << QStringList{"", "", "", ""} << SerialLineSettings()
                                      << QStringList{"8", "none", "1", "none"};
        // The line cannot have them together: the UART's one setting for more stop bits.
        QTest::newRow("2 stop bits with 5 data bits")
            << QStringList{"5", "space", "2", "none"}
            << SerialLineSettings{5, Parity::Space, StopBits::OneAndHalf, Flow::None}
            << QStringList{"5", "space", "1.5", "none"};
        // The reverse pairing: with 7 data bits, 1.5 stop bits reads as two. With 5 data bits, two
        // reads as 1.5, as in the row above.
        QTest::newRow("1.5 stop bits with 7 data bits")
            << QStringList{"7", "odd", "1.5", "none"} << SerialLineSettings{7, Parity::Odd, StopBits::Two, Flow::None}
            << QStringList{"7", "odd", "2", "none"};
    }
    // Each row checks two steps in turn: reading keys into settings, then writing those settings
    // back. Reading already corrects the clashing stop bits, so the written strings show the
    // corrected value, not the one in the file.
    void keys()
    {
        QFETCH(QStringList, keys);
        QFETCH(SerialLineSettings, line);
        QFETCH(QStringList, stored);
        // The braced list passes the keys in the same order as the column: data bits, parity, stop
        // bits, flow.
        const SerialLineSettings read = LineSettingsFromKeys({keys[0], keys[1], keys[2], keys[3]});
        QVERIFY(read == line);
        const SerialLineKeys written = LineSettingsKeys(read);
        // The extra parentheses stop the braced list's commas from splitting the macro's
        // arguments.
        QCOMPARE((QStringList{written.dataBits, written.parity, written.stopBits, written.flow}), stored);
    }

    // What the serial driver is asked for: the meter's 8N1 stays as it was.
    void driverValues_data()
    {
        QTest::addColumn<SerialLineSettings>("line");
        QTest::addColumn<int>("dataBits");
        QTest::addColumn<int>("parity");
        QTest::addColumn<int>("stopBits");
        QTest::addColumn<int>("flow");
        // The expected values are QSerialPort enumerators stored as int, because the columns are
        // int and PortLineFor's fields are cast to int before they are compared.
        QTest::newRow("8N1") << SerialLineSettings() << 8 << int(QSerialPort::NoParity) << int(QSerialPort::OneStop)
                             << int(QSerialPort::NoFlowControl);
        QTest::newRow("7E1") << SerialLineSettings{7, Parity::Even, StopBits::One, Flow::None} << 7
                             << int(QSerialPort::EvenParity) << int(QSerialPort::OneStop)
                             << int(QSerialPort::NoFlowControl);
        QTest::newRow("8N2 RTS/CTS") << SerialLineSettings{8, Parity::None, StopBits::Two, Flow::RtsCts} << 8
                                     << int(QSerialPort::NoParity) << int(QSerialPort::TwoStop)
                                     << int(QSerialPort::HardwareControl);
        QTest::newRow("6O1 XON/XOFF") << SerialLineSettings{6, Parity::Odd, StopBits::One, Flow::XonXoff} << 6
                                      << int(QSerialPort::OddParity) << int(QSerialPort::OneStop)
                                      << int(QSerialPort::SoftwareControl);
        QTest::newRow("7 mark 2") << SerialLineSettings{7, Parity::Mark, StopBits::Two, Flow::None} << 7
                                  << int(QSerialPort::MarkParity) << int(QSerialPort::TwoStop)
                                  << int(QSerialPort::NoFlowControl);
#ifdef Q_OS_WIN
        const int oneAndHalf = int(QSerialPort::OneAndHalfStop);
#else
        // Off Windows the row expects 1.5 stop bits to go to the driver as two stop bits.
        const int oneAndHalf = int(QSerialPort::TwoStop);
#endif
        QTest::newRow("5 space 1.5") << SerialLineSettings{5, Parity::Space, StopBits::OneAndHalf, Flow::None} << 5
                                     << int(QSerialPort::SpaceParity) << oneAndHalf << int(QSerialPort::NoFlowControl);
    }
    void driverValues()
    {
        QFETCH(SerialLineSettings, line);
        QFETCH(int, dataBits);
        QFETCH(int, parity);
        QFETCH(int, stopBits);
        QFETCH(int, flow);
        // PortLineFor turns the settings into the driver's values. Each field is compared as an
        // int against the row's enumerator.
        const SerialPortLine port = PortLineFor(line);
        QCOMPARE(int(port.dataBits), dataBits);
        QCOMPARE(int(port.parity), parity);
        QCOMPARE(int(port.stopBits), stopBits);
        QCOMPARE(int(port.flow), flow);
    }

    void wireTime_data()
    {
        QTest::addColumn<SerialLineSettings>("line");
        QTest::addColumn<uint>("baud");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qint64>("ms");
        // 10 bits a character: 960 characters a second.
        QTest::newRow("8N1 at 9600") << SerialLineSettings() << 9600u << qint64(96) << qint64(100);
        // Start, 7 data, parity and 2 stop bits make 11 bits a character. At 1100 baud that is 100
        // characters a second, so 10 characters take 100 ms.
        QTest::newRow("7E2: 11 bits") << SerialLineSettings{7, Parity::Even, StopBits::Two, Flow::None} << 1100u
                                      << qint64(10) << qint64(100);
        // Start, 5 data and 1.5 stop bits make 7.5 bits. 40 characters are 300 bits, one second at
        // 300 baud.
        QTest::newRow("5N1.5: 7.5 bits") << SerialLineSettings{5, Parity::None, StopBits::OneAndHalf, Flow::None}
                                         << 300u << qint64(40) << qint64(1000);
        // One 10-bit character at 115200 baud lasts about 0.087 ms, and the expected result is 1.
        QTest::newRow("a part of a millisecond counts whole") << SerialLineSettings() << 115200u << qint64(1)
                                                              << qint64(1);
        // A count of zero must give 0, so the rounding up applies only when there is time to
        // count.
        QTest::newRow("nothing") << SerialLineSettings() << 9600u << qint64(0) << qint64(0);
    }
    void wireTime()
    {
        QFETCH(SerialLineSettings, line);
        QFETCH(uint, baud);
        QFETCH(qint64, count);
        QFETCH(qint64, ms);
        QCOMPARE(WireTimeMs(line, baud, count), ms);
    }

    // LineEnding(i) must match position i of LineEndingChoices: 0 is CR, 1 is LF, 2 is CR LF. Each
    // ending's key must also read back as the same ending.
    void enterSends()
    {
        const QList<QByteArray> bytes = {"\r", "\n", "\r\n"};
        for (int i = 0; i < LineEndingChoices().size(); ++i) {
            const auto ending = LineEnding(i);
            QCOMPARE(LineEndingBytes(ending), bytes[i]);
            QCOMPARE(LineEndingFromKey(LineEndingKey(ending)), ending);
        }
        QCOMPARE(LineEndingChoices(), (QStringList{"CR", "LF", "CR LF"}));
        // An unrecognised key reads as Cr, the first ending.
        QCOMPARE(LineEndingFromKey(QStringLiteral("CR LF")), LineEnding::Cr);  // the list's text is no key
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(SerialLineSettingsTest)
#include "tst_seriallinesettings.moc"
