// The terminal's log: its lines (direction, time stamp, bytes as the output box shows them),
// the file appended as the data comes, and the files it refuses or cannot write.
#include "device/TerminalLog.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Direction = TerminalLog::Direction;

namespace {

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QTime At(int ms) { return QTime(12, 0).addMSecs(ms); }

} // namespace

class TerminalLogTest : public QObject {
    Q_OBJECT
private slots:
    void linesInHexWithStamps()
    {
        TerminalLogFormatter log;
        log.SetTimeStamps(true);
        QString text = log.Format(Direction::Received, "OK", 0, At(0));
        // Closer than the gap: the same line.
        text += log.Format(Direction::Received, "\r\n", 5, At(5));
        // Another direction: a new line, however close.
        text += log.Format(Direction::Sent, "AT", 10, At(10));
        // The same direction after a silence: a new line.
        text += log.Format(Direction::Sent, "\r", 40, At(40));
        text += log.Finish();
        QCOMPARE(text, QStringLiteral("[12:00:00.000] RX 4F 4B 0D 0A \n"
                                      "[12:00:00.010] TX 41 54 \n"
                                      "[12:00:00.040] TX 0D \n"));
        QCOMPARE(log.Finish(), QString());
    }

    void linesInTextWithoutStamps()
    {
        TerminalLogFormatter log;
        log.SetHex(false);
        QString text = log.Format(Direction::Received, "OK\r\nER", 0, At(0));
        text += log.Format(Direction::Received, "ROR\n", 1, At(1));
        text += log.Format(Direction::Sent, "AT\r", 2, At(2));
        // As the output box shows it: text up to the zero byte, cp1251.
        text += log.Format(Direction::Received, QByteArray("\xc0\x00\x42", 3), 3, At(3));
        text += log.Format(Direction::Received, QByteArray(), 4, At(4));
        text += log.Finish();
        QCOMPARE(text, QStringLiteral("RX OK\r\nRX ERROR\nTX AT\r\nRX А\n"));
    }

    void fileIsAppendedAsTheDataComes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("журнал.txt"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier session\n");
        old.close();

        TerminalLog log;
        QVERIFY(log.Append(Direction::Received, "X", 0, At(0)));  // off: nothing, no failure
        QString error;
        QVERIFY2(log.Start(path, QString(), &error), qPrintable(error));
        QVERIFY(log.IsOn());
        QCOMPARE(log.Path(), path);
        QVERIFY(log.Append(Direction::Received, "\x01\x02", 0, At(0)));
        // In the file at once, before the log stops: a crash would lose nothing shown.
        QCOMPARE(FileBytes(path), QByteArray("earlier session\nRX 01 02 "));
        log.SetHex(false);
        QVERIFY(log.Append(Direction::Sent, "\xcf\xf3\xf1\xea", 1, At(1)));
        QCOMPARE(FileBytes(path), QByteArray("earlier session\nRX 01 02 \nTX \xcf\xf3\xf1\xea"));
        log.Stop();
        QVERIFY(!log.IsOn());
        QCOMPARE(FileBytes(path), QByteArray("earlier session\nRX 01 02 \nTX \xcf\xf3\xf1\xea\n"));

        // A new file is its owner's alone: a password typed to a device ends up in it.
        const QString fresh = dir.filePath(QStringLiteral("new.txt"));
        QVERIFY(log.Start(fresh, QString(), &error));
        log.Stop();
        QCOMPARE(QFile::permissions(fresh) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    }

    void refusedAndFailingFiles()
    {
        QTemporaryDir dir;
        TerminalLog log;
        QString error;
        QVERIFY(!log.Start(dir.filePath(QStringLiteral("no/such/folder.txt")), QString(), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!log.IsOn());
        // The port's own device: the log would go out to the device it logs.
        const QString port = dir.filePath(QStringLiteral("port"));
        QFile device(port);
        QVERIFY(device.open(QIODevice::WriteOnly));
        device.close();
        QVERIFY(!log.Start(dir.filePath(QStringLiteral("./port")), port, &error));
        QVERIFY(!log.IsOn());
        QCOMPARE(FileBytes(port), QByteArray());

#ifdef Q_OS_LINUX
        // A file that takes nothing more: the log stops.
        QVERIFY(log.Start(QStringLiteral("/dev/full"), QString(), &error));
        QVERIFY(!log.Append(Direction::Received, "OK", 0, At(0)));
        QVERIFY(!log.IsOn());
#endif
    }
};

QTEST_GUILESS_MAIN(TerminalLogTest)
#include "tst_terminallog.moc"
