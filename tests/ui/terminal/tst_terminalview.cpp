// The terminal page against a real pseudo-terminal: the test plays the device on the master
// side and the page opens the slave side as its serial port.
#include "PtyReader.h"
#include "ScriptedPrompt.h"
#include "TerminalWindow.h"
#include "document/AppSettings.h"
#include "device/TerminalFileSender.h"
#include "device/TerminalPort.h"
#include "ui/terminal/TerminalConsole.h"
#include "ui/terminal/TerminalPage.h"
#include "ui/widgets/AccessibleControls.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

using Parity = SerialLineSettings::Parity;
using StopBits = SerialLineSettings::StopBits;
using Flow = SerialLineSettings::Flow;

namespace {

// Reads the whole file, or gives an empty array when it cannot be opened. An empty file gives the
// same result, so callers compare against expected content rather than test whether the file
// exists.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each test gets a new pseudo-terminal and a new page from init(), and cleanup() drops both. The
// page's console reads its time from m_now, so time stamps and the gaps between bursts are set by
// the test rather than by the wall clock.
class TerminalViewTest : public QObject {
    Q_OBJECT
private:
    // The test writes and reads on the master side; the slave path is the port the page opens.
    std::unique_ptr<Pty> m_pty;
    // Reset before m_pty in cleanup(), so the page closes its port while the terminal still
    // exists.
    std::unique_ptr<CTerminalView> m_page;
    // Records every message the page shows. It is cleared in init(), so each test checks only its
    // own messages.
    ScriptedPrompt m_prompt;
    // Fake clock in milliseconds. Tests add to it between sends to make a pause the page can
    // measure, such as the 50 ms and 5 ms gaps in the time-stamp rows.
    qint64 m_now = 1000;

    QString Device() const { return m_pty->SlavePath(); }
    // Fails the test when the master side takes fewer bytes than were given. QCOMPARE only returns
    // from this helper, so the calling test goes on after such a failure.
    void Send(const QByteArray& bytes) { QCOMPARE(m_pty->WriteAll(bytes.constData(), bytes.size()), long(bytes.size())); }
    // What the page sent, waiting until count bytes have come.
    QByteArray Received(int count, int tries = 200) { return ReadFromPty(*m_pty, count, tries); }
    // The console's output box as plain text, which is what the receive tests compare against.
    QString Output() const { return m_page->Console().Output()->toPlainText(); }
    // Widgets are found by object name among the page's descendants, giving null when no widget
    // has that name.
    QPushButton* Button(const char* name) const { return m_page->findChild<QPushButton*>(QLatin1String(name)); }
    QCheckBox* Box(const char* name) const { return m_page->findChild<QCheckBox*>(QLatin1String(name)); }
    template <typename Widget>
    Widget* Find(const char* name) const { return m_page->findChild<Widget*>(QLatin1String(name)); }
    // The same text is expected both for a log that cannot be written and for a save that cannot
    // be written.
    const QString kFileNotOpened = QStringLiteral("Не удалось открыть файл.");

private slots:
    // As the program runs: its lists answer a reader with their label's name.
    void initTestCase() { InstallAccessibleControls(); }
    // Order matters here. The pseudo-terminal must exist before SetPortList can name its slave
    // path. The prompt and the clock are set before any show(), so the first open error and the
    // first stamp already go through them.
    void init()
    {
        m_pty = std::make_unique<Pty>();
        QString error;
        QVERIFY2(m_pty->Create(QString(), &error), qPrintable(error));
        m_prompt.clear();
        // The page is created hidden, so its port stays closed until a test shows it.
        m_page = std::make_unique<CTerminalView>();
        m_page->SetPrompt(&m_prompt);
        m_page->Console().SetClock([this] { return m_now; });
        // The second argument picks the entry to use, so the page will open this slave path when
        // it shows.
        m_page->SetPortList({Device()}, Device());
        m_page->resize(900, 600);
    }
    // Deletes the page before the terminal, so the page never sees its device disappear during
    // teardown.
    void cleanup()
    {
        m_page.reset();
        m_pty.reset();
    }

    void startsInHexWithoutStamps()
    {
        QVERIFY(Button("hexMode")->isChecked());
        QVERIFY(!Button("timeStamps")->isChecked());
        QVERIFY(!m_page->IsPortOpen());  // until the page shows
        // The console font is checked by family name and by line height, 16 pixels.
        QCOMPARE(m_page->Console().Output()->font().family(), QStringLiteral("Courier New"));
        // "Courier New, height 16": lines 16 pixels high.
        QCOMPARE(QFontMetrics(m_page->Console().Output()->font()).height(), 16);
    }

    void receivesInHexAndText()
    {
        // Showing the page is what opens its port.
        m_page->show();
        QVERIFY(m_page->IsPortOpen());
        // In hex mode each byte shows as two upper-case digits and a space: 0x41, 0x00 and 0x42
        // give "41 00 42 ".
        Send(QByteArray("\x41\x00\x42", 3));
        QTRY_COMPARE(Output(), QStringLiteral("41 00 42 "));
        // The click switches hex mode off, so the page shows received bytes as text.
        Button("hexMode")->click();
        // Cleared so the comparison below sees only the second burst.
        m_page->Console().Output()->clear();
        Send(QByteArray("\x41\x00\x42", 3));
        // In text mode the same three bytes are expected to show as just "A": nothing after the
        // zero byte appears.
        QTRY_COMPARE(Output(), QStringLiteral("A"));
        QVERIFY(m_prompt.shown().isEmpty());
    }

    void typedCharactersGoOutAsCp1251Bytes()
    {
        m_page->show();
        QTest::keyClicks(m_page->Console().Input(), QStringLiteral("A"));
        // QTest::keyClicks cannot produce this Cyrillic letter as a key, so a raw key press
        // carrying only the text is sent. The page must take the character from the event's text,
        // not from its key code.
        QKeyEvent cyrillic(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("б"));
        QApplication::sendEvent(m_page->Console().Input(), &cyrillic);
        QTest::keyClick(m_page->Console().Input(), Qt::Key_Return);
        // Three bytes go out: 'A', the letter as one byte of the Windows Cyrillic code page, and
        // the default CR ending for Return.
        QCOMPARE(Received(3), QByteArray("A\xe1\r"));
        // The input box keeps what was typed, and Return stays in it as a newline.
        QCOMPARE(m_page->Console().Input()->toPlainText(), QStringLiteral("Aб\n"));
        // A shortcut is not typed: select all sends nothing.
        QTest::keyClick(m_page->Console().Input(), Qt::Key_A, Qt::ControlModifier);
        // Only a few tries are made here, because no byte is expected at all.
        QCOMPARE(Received(1, 10), QByteArray());
    }

    void hexPasteSendsTheBytesAndEchoes()
    {
        m_page->show();
        // Hex pairs are read regardless of case.
        QApplication::clipboard()->setText(QStringLiteral("0D0a"));
        QTest::keyClick(m_page->Console().Input(), Qt::Key_V, Qt::ControlModifier);
        // "0D0a" becomes the two bytes CR and LF.
        QCOMPARE(Received(2), QByteArray("\r\n"));
        // The box shows the pasted text unchanged.
        QCOMPARE(m_page->Console().Input()->toPlainText(), QStringLiteral("0D0a"));
        // The echo is the sent bytes in lower-case hex, with no spaces.
        QCOMPARE(Output(), QStringLiteral("0d0a"));

        // The whole box is read again; a bad pair ends what is sent.
        QApplication::clipboard()->setText(QStringLiteral("41zz42"));
        // The box now holds "0D0a41zz42". Reading it from the start gives 0D, 0a and 41, and then
        // "zz" stops the reading. So CR, LF and 'A' are sent, and "42" is not.
        m_page->Console().PasteHex();
        QCOMPARE(Received(3), QByteArray("\r\nA"));
        // The second echo adds "0d0a41" after the first "0d0a".
        QCOMPARE(Output(), QStringLiteral("0d0a0d0a41"));
    }

    void portIsOpenOnlyWhileThePageShows()
    {
        m_page->show();
        QVERIFY(m_page->IsPortOpen());
        // Hiding the page closes its port, not only its widgets.
        m_page->hide();
        QVERIFY(!m_page->IsPortOpen());
        {
            // The port is free for another program.
            QSerialPort other(Device());
            // Another QSerialPort can open the device only once the page has let go of it. The
            // next test shows that a holder blocks the page in the same way.
            QVERIFY(other.open(QIODevice::ReadWrite));
        }
        m_page->show();
        QVERIFY(m_page->IsPortOpen());
        // Data sent after reopening still reaches the output, so the reopened port is the one
        // being read.
        Send("\x7f");
        QTRY_COMPARE(Output(), QStringLiteral("7F "));
    }

    void portHeldByAnotherProgram()
    {
        QSerialPort holder(Device());
        // The port is opened here before the page shows, so the page's own attempt to open it
        // fails.
        QVERIFY(holder.open(QIODevice::ReadWrite));
        m_page->show();
        QVERIFY(!m_page->IsPortOpen());
        // A single error message naming the port is expected, with no repeats.
        QCOMPARE(m_prompt.texts(),
                 QStringList{QStringLiteral("Не удалось открыть порт %1.\nВозможно он занят другой программой.").arg(Device())});
        QCOMPARE(m_prompt.kinds(), QStringList{QStringLiteral("error")});
        // Choosing the port again once it is free tries again.
        holder.close();
        // Choosing the same path again is what makes the page try once more.
        m_page->ChoosePort(Device());
        QVERIFY(m_page->IsPortOpen());
    }

    // The test unplugs the device (closes the master side) and plugs it in again (a new
    // terminal at the same path): the page says both and reopens on its own.
    void survivesUnplugging()
    {
        // The terminal is created at a path of the test's choosing, so a new terminal can take the
        // same path later, as a plugged-in device would.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ttyUSB0"));
        auto device = std::make_unique<Pty>();
        QString error;
        QVERIFY2(device->Create(path, &error), qPrintable(error));
        m_page->SetPortList({path}, path);
        // A short retry interval, so reopening happens well within the QTRY wait.
        m_page->SetReopenInterval(20);
        m_page->show();
        QVERIFY(m_page->IsPortOpen());
        // These settings differ from the default line, so the test can tell afterwards whether the
        // reopened port kept them.
        const SerialLineSettings chosen{8, Parity::None, StopBits::Two, Flow::XonXoff};
        m_page->ChooseLineSettings(chosen);

        // Destroying the master side is how this test unplugs the device.
        device.reset();
        const QString lost = QStringLiteral("[порт %1 закрыт: устройство отключено]\n").arg(path);
        QTRY_COMPARE(Output(), lost);
        QVERIFY(!m_page->IsPortOpen());
        // The combo box keeps the lost port's path instead of clearing it.
        QCOMPARE(m_page->PortText(), path);
        QVERIFY(m_page->WaitingForDevice());
        // Typing goes nowhere and says so once; a paste echoes nothing it did not send.
        QTest::keyClicks(m_page->Console().Input(), QStringLiteral("AB"));
        QApplication::clipboard()->setText(QStringLiteral("41"));
        m_page->Console().PasteHex();
        QCOMPARE(Output(), lost + QStringLiteral("[порт закрыт: ввод не отправлен]\n"));
        // Tries while the device is away are silent.
        QTest::qWait(100);
        QVERIFY(m_prompt.shown().isEmpty());

        // A new terminal at the same path stands for the device being plugged in again.
        device = std::make_unique<Pty>();
        QVERIFY2(device->Create(path, &error), qPrintable(error));
        QTRY_VERIFY(m_page->IsPortOpen());
        QVERIFY(!m_page->WaitingForDevice());
        QVERIFY(Output().endsWith(QStringLiteral("[порт %1 открыт снова]\n").arg(path)));
        // Back with the line it had, not the default one.
        QVERIFY(m_page->Port().LineInUse() == chosen);
        // The byte is written to the new terminal directly, because m_pty is a different terminal
        // that the page is not using.
        const char byte = 0x7f;
        device->WriteAll(&byte, 1);
        QTRY_VERIFY(Output().endsWith(QStringLiteral("7F ")));
        QTest::keyClicks(m_page->Console().Input(), QStringLiteral("C"));
        // Typing after the reopen reaches the new device.
        QCOMPARE(ReadFromPty(*device, 1), QByteArray("C"));

        // Hidden, the page neither holds the port nor waits for it.
        device.reset();
        // The second unplug must first be noticed, so that hiding the page is seen to end the
        // waiting.
        QTRY_VERIFY(m_page->WaitingForDevice());
        m_page->hide();
        QVERIFY(!m_page->WaitingForDevice());
    }

    void changingTheRateReopens()
    {
        m_page->show();
        // Changing the rate reopens the port; the checks below show it is open again and still
        // receiving.
        m_page->ChooseBaud(QStringLiteral("9600"));
        QVERIFY(m_page->IsPortOpen());
        Send("\x01");
        QTRY_COMPARE(Output(), QStringLiteral("01 "));
        AppSettings stored;
        // The settings are stored as strings: the rate as its digits and the port as its path.
        m_page->StoreSettings(stored);
        QCOMPARE(stored.termBaud, QStringLiteral("9600"));
        QCOMPARE(stored.termName, Device());
    }

    void refreshKeepsThePortItHolds()
    {
        m_page->show();
        // While the page holds the port, a refresh keeps that port in the list and selected. This
        // holds even though the machine's list of ports does not contain the pseudo-terminal.
        m_page->RefreshPorts();
        QVERIFY(m_page->Ports().contains(Device()));
        QCOMPARE(m_page->PortText(), Device());
        QVERIFY(m_page->IsPortOpen());
        // Closed, a path the machine's list does not know is not offered again.
        m_page->hide();
        m_page->RefreshPorts();
        QVERIFY(!m_page->Ports().contains(Device()));
    }

    void dtrWithThePortClosedChangesOnlyTheBox()
    {
        // Showing and then hiding the page leaves it fully set up with its port closed.
        m_page->show();
        m_page->hide();
        QCheckBox* dtr = Box("dtr");
        dtr->show();
        QTest::mouseClick(dtr, Qt::LeftButton);
        // With the port closed, a click only changes the box. No message is shown and the port is
        // not opened.
        QVERIFY(dtr->isChecked());
        QVERIFY(!m_page->IsPortOpen());
        QVERIFY(m_prompt.shown().isEmpty());
        // And with the port open the line is set (a pseudo-terminal has none: nothing to report).
        m_page->show();
        QTest::mouseClick(dtr, Qt::LeftButton);
        QVERIFY(!dtr->isChecked());
        // A pseudo-terminal has no modem lines, so this forced read must pass without any message.
        m_page->Port().PollModemLines();
        QVERIFY(m_prompt.shown().isEmpty());
    }

    void timeStampsCutBurstsIntoLines_data()
    {
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<int>("lines");
        // The rows pass the gap to add to the clock between bursts and the number of lines
        // expected. The cut falls somewhere between 5 and 50 ms.
        QTest::newRow("50 ms apart: two lines") << 50 << 2;
        QTest::newRow("5 ms apart: one line") << 5 << 1;
    }
    void timeStampsCutBurstsIntoLines()
    {
        QFETCH(int, gapMs);
        QFETCH(int, lines);
        m_page->show();
        // Time stamps are switched on here; they are off at start.
        Button("timeStamps")->click();
        Send("\x10\x11");
        // Three spaces are expected: one after the stamp's "]" and one after each of "10" and
        // "11". The count confirms the first burst has been shown before the clock moves.
        QTRY_COMPARE(Output().count(QLatin1Char(' ')), 3);
        // The fake clock moves forward before the second burst, so the page sees a gap of exactly
        // gapMs.
        m_now += gapMs;
        Send("\x12");
        QTRY_VERIFY(Output().endsWith(QStringLiteral("12 ")));
        const QStringList shown = Output().split(QLatin1Char('\n'));
        QCOMPARE(shown.size(), lines);
        // Each line must begin with a stamp of the form [hh:mm:ss.mmm] followed by a space.
        const QRegularExpression stamp(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d\\] "));
        for (const QString& line : shown)
            QVERIFY2(stamp.match(line).hasMatch(), qPrintable(line));
        // With the stamps removed, the bytes remain in their order, however the lines were cut.
        QCOMPARE(shown.join(QString()).remove(QRegularExpression(QStringLiteral("\\[[^]]*\\] "))),
                 QStringLiteral("10 11 12 "));
        AppSettings stored;
        m_page->StoreSettings(stored);
        // The stamp setting is stored as "1".
        QCOMPARE(stored.termStamps, QStringLiteral("1"));
    }

    void saveWritesTheOutput()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Новый.txt"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The old file is longer than the new text, so any bytes left over would show the file was
        // not truncated.
        old.write("a much longer old transcript");
        old.close();
        m_page->Console().Output()->setPlainText(QStringLiteral("41 42 \nтекст"));
        // The dialog is replaced by a function that returns the chosen path.
        m_page->SetSaveDialog([path] { return path; });
        m_page->findChild<QWidget*>(QStringLiteral("saveOutput"))->setVisible(true);
        m_page->SaveOutput();
        QVERIFY(old.open(QIODevice::ReadOnly));
        // Latin text is kept as it is, and the Cyrillic word is one byte per letter, five bytes
        // for five letters. Nothing of the old transcript remains after them.
        QCOMPARE(old.readAll(), QByteArray("41 42 \n\xf2\xe5\xea\xf1\xf2"));
        QVERIFY(m_prompt.shown().isEmpty());
    }

    void saveThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("path");
        // A path inside a folder that does not exist.
        QTest::newRow("no such folder") << QStringLiteral("/nonexistent-folder/t.txt");
        // An existing file in a place nobody can write (root included): it must stay as it is.
        QTest::newRow("file of a read-only place") << QStringLiteral("/proc/version");
    }
    void saveThatCannotBeWritten()
    {
        QFETCH(QString, path);
        QFile before(path);
        // What the file held before the failed save: an empty array when it could not be read.
        const QByteArray oldBytes = before.open(QIODevice::ReadOnly) ? before.readAll() : QByteArray();
        before.close();
        m_page->Console().Output()->setPlainText(QStringLiteral("new"));
        // SaveOutputTo takes the path directly, without the dialog.
        m_page->SaveOutputTo(path);
        QCOMPARE(m_prompt.texts(), QStringList{QStringLiteral("Не удалось открыть файл.")});
        // This failure is shown as an okcancel prompt rather than an error.
        QCOMPARE(m_prompt.kinds(), QStringList{QStringLiteral("okcancel")});
        QFile after(path);
        // The target must be unchanged afterwards: still missing, or still holding its old bytes.
        QCOMPARE(after.open(QIODevice::ReadOnly) ? after.readAll() : QByteArray(), oldBytes);
    }

    // In the main window the tab decides: the port opens when "Терминал" is chosen and
    // closes when another tab is. With LADOGRAF_SCREENSHOTS set it saves the README's picture.
    void followsItsTabInTheMainWindow()
    {
        // The window's settings go to a temporary file.
        QTemporaryDir dir;
        // TerminalWindow gives a frame whose port scan finds nothing and whose messages go to
        // m_prompt.
        const std::unique_ptr<CMainFrame> window = TerminalWindow(m_prompt, dir.filePath(QStringLiteral("settings.ini")));
        CMainFrame& frame = *window;
        CTerminalView* page = frame.View().TerminalPage();
        page->Console().SetClock([this] { return m_now; });
        QTRY_VERIFY(page->RefreshEnabled());  // the scan has ended
        // The pseudo-terminal is added to the list only after the scan has ended.
        page->SetPortList({Device()}, Device());
        // A page inside the window stays closed until its tab is chosen.
        QVERIFY(!page->IsPortOpen());
        frame.View().SetCurrentTab(PageId::Terminal);
        QVERIFY(page->IsPortOpen());
        // A log is started by path, without the dialog.
        page->StartLogTo(dir.filePath(QStringLiteral("журнал.txt")));
        QVERIFY(page->IsLogging());

        // These bytes are shown in hex, as the page starts in hex mode.
        Send(QByteArray("\x68\x0a\x00\x81\xfe", 5));
        QTRY_COMPARE(page->Console().Output()->toPlainText(), QStringLiteral("68 0A 00 81 FE "));
        page->findChild<QPushButton*>(QStringLiteral("hexMode"))->click();
        // Each 100 ms step on the fake clock makes the next burst start its own stamped line.
        m_now += 100;
        page->findChild<QPushButton*>(QStringLiteral("timeStamps"))->click();
        Send("OK\r\n");
        // The received CR LF shows as a single line break.
        QTRY_VERIFY(page->Console().Output()->toPlainText().endsWith(QStringLiteral("OK\n")));
        m_now += 100;
        Send("\xc3\xee\xf2\xee\xe2\r\n");
        // The five received bytes show as the five-letter word, decoded through the same one-byte
        // Cyrillic encoding used for typing.
        QTRY_VERIFY(page->Console().Output()->toPlainText().endsWith(QStringLiteral("Готов\n")));
        const QStringList lines = page->Console().Output()->toPlainText().split(QLatin1Char('\n'));
        // The hex line, the two stamped bursts, the empty end.
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[1].startsWith(QLatin1Char('[')) && lines[1].endsWith(QStringLiteral("] OK")));
        QVERIFY(lines[2].startsWith(QLatin1Char('[')) && lines[2].endsWith(QStringLiteral("] Готов")));
        // The two boxes are filled only so that the saved picture shows them in use.
        page->Console().Input()->setPlainText(QStringLiteral("AT"));
        page->findChild<QLineEdit*>(QStringLiteral("termHexLine"))->setText(QStringLiteral("0D0A"));
        const QString folder = qEnvironmentVariable("LADOGRAF_SCREENSHOTS");
        if (!folder.isEmpty())
            QVERIFY(frame.grab().save(folder + QStringLiteral("/terminal-page.png")));

        // Choosing another tab closes the port without any message.
        frame.View().SetCurrentTab(PageId::Connection);
        QVERIFY(!page->IsPortOpen());
        QVERIFY(m_prompt.shown().isEmpty());

        // The page's messages go to the prompt the page host handed it.
        QSerialPort holder(Device());
        // With the port held elsewhere, coming back to the tab fails to open it. The resulting
        // error must reach the prompt given to the window.
        QVERIFY(holder.open(QIODevice::ReadWrite));
        frame.View().SetCurrentTab(PageId::Terminal);
        QVERIFY(!page->IsPortOpen());
        QCOMPARE(m_prompt.kinds(), QStringList{QStringLiteral("error")});
    }

    void enterSendsTheChosenEnding_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QByteArray>("sent");
        // -1 means the combo box is left at its starting entry. Index 1 chooses LF and index 2
        // chooses CR LF.
        QTest::newRow("CR, as at start") << -1 << QByteArray("A\r");
        QTest::newRow("LF") << 1 << QByteArray("A\n");
        QTest::newRow("CR LF") << 2 << QByteArray("A\r\n");
    }
    void enterSendsTheChosenEnding()
    {
        QFETCH(int, choice);
        QFETCH(QByteArray, sent);
        m_page->show();
        auto* enter = Find<QComboBox>("termEnter");
        QCOMPARE(enter->currentText(), QStringLiteral("CR"));
        if (choice >= 0)
            enter->setCurrentIndex(choice);
        QTest::keyClicks(m_page->Console().Input(), QStringLiteral("A"));
        QTest::keyClick(m_page->Console().Input(), Qt::Key_Return);
        // The test asks for one byte more than expected, so an extra byte would show up in the
        // comparison. For CR LF it asks for 4 bytes and expects "A\r\n".
        QCOMPARE(Received(sent.size() + 1, 40), sent);
        // The keypad's Enter sends the same.
        QTest::keyClick(m_page->Console().Input(), Qt::Key_Enter, Qt::KeypadModifier);
        // Nothing was typed before the keypad Enter, so only the ending is sent, one byte shorter
        // than sent.
        QCOMPARE(Received(sent.size() - 1), sent.mid(1));
        AppSettings stored;
        m_page->StoreSettings(stored);
        CTerminalView again;
        // A new page that loads the stored settings must show the same ending.
        again.LoadSettings(stored);
        QCOMPARE(again.findChild<QComboBox*>(QStringLiteral("termEnter"))->currentIndex(), enter->currentIndex());
    }

    void hexLineSendsAtOnce()
    {
        m_page->show();
        auto* line = Find<QLineEdit>("termHexLine");
        // Parsing stops at the space, so "41 42" sends only 'A'.
        line->setText(QStringLiteral("41 42"));  // the space ends it at the first pair
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(Received(1), QByteArray("A"));
        line->setText(QStringLiteral("0d0A"));
        Find<QPushButton>("termHexSend")->click();
        QCOMPARE(Received(2), QByteArray("\r\n"));
        // The button sent exactly two bytes, with no ending added.
        QCOMPARE(Received(1, 10), QByteArray());
        // Echoed like a paste; the input box is not touched.
        QCOMPARE(Output(), QStringLiteral("410d0a"));
        QCOMPARE(m_page->Console().Input()->toPlainText(), QString());
    }

    void lineSettingsApplyAtOnceAndAreKept()
    {
        m_page->show();
        const SerialLineSettings eightNoneTwo{8, Parity::None, StopBits::Two, Flow::XonXoff};
        // Choosing the line reopens the open port with it straight away; the port stays open.
        m_page->ChooseLineSettings(eightNoneTwo);
        QVERIFY(m_page->IsPortOpen());
        QVERIFY(m_page->Port().LineInUse() == eightNoneTwo);
        // The combo boxes follow a choice made in code.
        QCOMPARE(Find<QComboBox>("termStopBits")->currentText(), QStringLiteral("2"));
        QCOMPARE(Find<QComboBox>("termFlow")->currentText(), QStringLiteral("XON/XOFF"));
        Send("\x5a");
        QTRY_COMPARE(Output(), QStringLiteral("5A "));
        AppSettings stored;
        m_page->StoreSettings(stored);
        // Stored as "8", "none", "2" and "xonxoff".
        QCOMPARE((QStringList{stored.termDataBits, stored.termParity, stored.termStopBits, stored.termFlow}),
                 (QStringList{"8", "none", "2", "xonxoff"}));

        // The next start shows them and opens with them.
        m_page.reset();
        m_page = std::make_unique<CTerminalView>();
        m_page->SetPrompt(&m_prompt);
        // Settings are loaded before the port list is set and before show(), so the first open
        // already uses them.
        m_page->LoadSettings(stored);
        m_page->SetPortList({Device()}, Device());
        QVERIFY(m_page->LineSettings() == eightNoneTwo);
        m_page->show();
        QVERIFY(m_page->Port().LineInUse() == eightNoneTwo);

        // RTS/CTS: the driver drives RTS, its box is not the user's.
        QVERIFY(Box("rts")->isEnabled());
        // With RTS/CTS flow the RTS box is disabled. It is enabled again with the default line,
        // whose flow is not RTS/CTS.
        m_page->ChooseLineSettings(SerialLineSettings{8, Parity::None, StopBits::One, Flow::RtsCts});
        QVERIFY(!Box("rts")->isEnabled());
        m_page->ChooseLineSettings(SerialLineSettings());
        QVERIFY(Box("rts")->isEnabled());
        QVERIFY(m_prompt.shown().isEmpty());
    }

    void stopBitsFollowTheDataBits()
    {
        // The entries are checked on a page that is never shown, so no port is open.
        auto* stop = Find<QComboBox>("termStopBits");
        auto* entries = qobject_cast<QStandardItemModel*>(stop->model());
        QVERIFY(entries);
        // Entry 1 is 1.5 stop bits, not allowed with 8 data bits.
        QVERIFY(!entries->item(1)->isEnabled());  // no 1.5 with 8 data bits
        m_page->ChooseLineSettings(SerialLineSettings{8, Parity::None, StopBits::Two, Flow::None});
        // With 5 data bits, 2 stop bits becomes disabled. The choice of Two moves to 1.5, the one
        // length allowed there besides 1.
        m_page->ChooseLineSettings(SerialLineSettings{5, Parity::None, StopBits::Two, Flow::None});
        QCOMPARE(stop->currentText(), QStringLiteral("1.5"));
        QVERIFY(entries->item(1)->isEnabled());
        QVERIFY(!entries->item(2)->isEnabled());
        QVERIFY(m_page->LineSettings().stopBits == StopBits::OneAndHalf);
    }

    // A pseudo-terminal keeps 8 data bits and no parity: 7E1 is refused with a message, and
    // the port stays closed until a line it can have is chosen.
    void lineThePortCannotHave()
    {
        m_page->show();
        // 7E1 is 7 data bits, even parity and one stop bit.
        m_page->ChooseLineSettings(SerialLineSettings{7, Parity::Even, StopBits::One, Flow::None});
        QVERIFY(!m_page->IsPortOpen());
        QCOMPARE(m_prompt.texts(), QStringList{QStringLiteral("Выбранные параметры линии не поддерживаются портом.")});
        QCOMPARE(m_prompt.kinds(), QStringList{QStringLiteral("error")});
        m_page->ChooseLineSettings(SerialLineSettings());
        QVERIFY(m_page->IsPortOpen());
        // Reopening with the default line adds no message, so only the first refusal was shown.
        QCOMPARE(m_prompt.shown().size(), 1);
    }

    void logHoldsBothDirectionsInOrder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("журнал.txt"));
        // The dialog is replaced by a function that returns the log path.
        m_page->SetLogDialog([path] { return path; });
        m_page->show();
        Button("timeStamps")->click();
        Find<QPushButton>("termLogStart")->click();
        QVERIFY(m_page->IsLogging());
        QCOMPARE(m_page->LogPath(), path);
        // The label shows only the log's file name, not its folder.
        QCOMPARE(Find<QLabel>("termLogState")->text(), QStringLiteral("Журнал: журнал.txt"));
        QVERIFY(Find<QPushButton>("termLogStop")->isEnabled());

        // This received burst is logged as "RX" with hex bytes.
        Send("OK");
        QTRY_VERIFY(Output().endsWith(QStringLiteral("4F 4B ")));
        QTest::keyClicks(m_page->Console().Input(), QStringLiteral("A"));
        // The typed 'A' is logged as "TX" in its own line, even at the same fake time as the
        // received burst before it.
        QCOMPARE(Received(1), QByteArray("A"));
        m_now += 100;
        Send("\x01");
        QTRY_VERIFY(Output().endsWith(QStringLiteral("01 ")));
        // Switching hex mode off makes the log write the next sent ending as raw text, a CR after
        // "TX ".
        Button("hexMode")->click();
        m_now += 100;
        QTest::keyClick(m_page->Console().Input(), Qt::Key_Return);
        QCOMPARE(Received(1), QByteArray("\r"));
        Find<QPushButton>("termLogStop")->click();
        QVERIFY(!m_page->IsLogging());
        QCOMPARE(Find<QLabel>("termLogState")->text(), QStringLiteral("Журнал не ведётся"));

        // Reading the file as Latin-1 keeps the CR as a character, so the "\r" in the pattern can
        // match it.
        const QStringList lines = QString::fromLatin1(FileBytes(path)).split(QLatin1Char('\n'));
        const QString stamp = QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d\\] ");
        // Each entry is the end of a pattern: "$" anchors it, and the final "$" stands for the
        // empty text after the last newline.
        const QStringList expected = {"RX 4F 4B $", "TX 41 $", "RX 01 $", "TX \r$", "$"};
        QCOMPARE(lines.size(), expected.size());
        // The last line has no stamp, so it is compared on its own below.
        for (int i = 0; i + 1 < lines.size(); ++i)
            QVERIFY2(QRegularExpression(stamp + expected[i]).match(lines[i]).hasMatch(), qPrintable(lines[i]));
        QCOMPARE(lines.last(), QString());
        QVERIFY(m_prompt.shown().isEmpty());
    }

    void logThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("starts");
        QTest::newRow("no such folder") << QStringLiteral("/nonexistent-folder/log.txt") << false;
        // An empty path stands for the port's own path, used as the log file; it is refused.
        QTest::newRow("the port itself") << QString() << false;
        // Starts, and stops at the first line the full disk refuses.
        QTest::newRow("a full disk") << QStringLiteral("/dev/full") << true;
    }
    void logThatCannotBeWritten()
    {
        QFETCH(QString, path);
        QFETCH(bool, starts);
        m_page->show();
        // The log is started by path, without the dialog.
        m_page->StartLogTo(path.isEmpty() ? Device() : path);
        QCOMPARE(m_page->IsLogging(), starts);
        if (starts) {
            QVERIFY(m_prompt.shown().isEmpty());
            Send("OK");
            // The first received burst makes a log write, which fails and stops the log.
            QTRY_VERIFY(!m_page->IsLogging());
        }
        // Every row ends with one okcancel message.
        QCOMPARE(m_prompt.texts(), QStringList{kFileNotOpened});
        QCOMPARE(m_prompt.kinds(), QStringList{QStringLiteral("okcancel")});
        QCOMPARE(Find<QLabel>("termLogState")->text(), QStringLiteral("Журнал не ведётся"));
        // A log failure leaves the port open.
        QVERIFY(m_page->IsPortOpen());
        // Nothing meant for the log was written to the port.
        QCOMPARE(Received(1, 10), QByteArray());  // nothing of a log went out
    }

    void sendFileArrivesWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data.bin"));
        // 64 KiB of random bytes. The fixed seed gives the same file on every run.
        QByteArray bytes(64 * 1024, Qt::Uninitialized);
        QRandomGenerator random(64);
        for (char& byte : bytes)
            byte = char(random.bounded(256));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // The dialog is replaced by a function that returns the file's path.
        m_page->SetSendDialog([path] { return path; });
        auto* send = Find<QPushButton>("termSendFile");
        // The send button stays disabled until the page is shown and has a port.
        QVERIFY(!send->isEnabled());  // no port, nothing to send to
        m_page->show();
        QVERIFY(send->isEnabled());
        send->click();
        QVERIFY(Find<QPushButton>("termCancelSend")->isEnabled());
        QVERIFY(!send->isEnabled());
        // Many tries are allowed, so the whole 64 KiB can arrive before the comparison.
        QCOMPARE(Received(bytes.size(), 20000), bytes);
        auto* progress = Find<QProgressBar>("termSendProgress");
        QTRY_VERIFY(!m_page->Sender().IsSending());
        // When the send ends, the progress bar is full and its maximum equals the file size in
        // bytes.
        QCOMPARE(progress->value(), progress->maximum());
        QCOMPARE(progress->maximum(), bytes.size());
        QVERIFY(send->isEnabled());
        QVERIFY(!Find<QPushButton>("termCancelSend")->isEnabled());
        QVERIFY(m_prompt.shown().isEmpty());
    }

    void sendFileThatCannotBeSent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "missing.bin" << "Не удалось открыть файл.";
        // An empty name stands for the port's own path, used as the file to send.
        QTest::newRow("the port itself") << "" << "Не удалось открыть файл.";
        // The message names the limit, 16777216 bytes, and is filled in with the path below.
        QTest::newRow("too large") << "large.bin"
                                   << QStringLiteral("Файл %1 слишком велик для отправки в порт (больше 16777216 байт).");
    }
    void sendFileThatCannotBeSent()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = name.isEmpty() ? Device() : dir.filePath(name);
        if (name == QLatin1String("large.bin")) {
            QFile large(path);
            QVERIFY(large.open(QIODevice::WriteOnly));
            // The file is made one byte larger than kMaxSentFileSize by resizing, so the page
            // refuses it on its size.
            QVERIFY(large.resize(kMaxSentFileSize + 1));
        }
        m_page->show();
        m_page->SendFileFrom(path);
        // Only the message with "%1" gets the path put into it.
        QCOMPARE(m_prompt.texts(), QStringList{message.contains(QLatin1String("%1")) ? message.arg(path) : message});
        QVERIFY(!m_page->Sender().IsSending());
        QCOMPARE(Received(1, 10), QByteArray());
    }

    void sendCancelledAndEndedByTheTab()
    {
        m_page->show();
        ModemLines lines;  // CTS low: the file waits
        // The injected reader reports CTS low at first. With RTS/CTS flow this keeps the sender
        // waiting, so it is still sending when cancelled.
        m_page->Port().SetModemLineReader([&lines] { return std::optional<ModemLines>(lines); });
        m_page->ChooseLineSettings(SerialLineSettings{8, Parity::None, StopBits::One, Flow::RtsCts});
        m_page->Sender().Start(QByteArray(100, 'x'), 0);
        QVERIFY(Find<QPushButton>("termCancelSend")->isEnabled());
        Find<QPushButton>("termCancelSend")->click();
        QVERIFY(!m_page->Sender().IsSending());
        // Raising CTS after the cancel sends nothing, so the cancelled data was dropped rather
        // than held back.
        lines.clearToSend = true;
        QCOMPARE(Received(1, 30), QByteArray());
        // Hiding the page closes the port and ends a send under way.
        lines.clearToSend = false;
        m_page->Sender().Start(QByteArray(100, 'x'), 0);
        // Hiding the page ends the send, and the send button is disabled because there is no
        // longer a port.
        m_page->hide();
        QVERIFY(!m_page->Sender().IsSending());
        QVERIFY(!Find<QPushButton>("termSendFile")->isEnabled());
    }

    void modemLinesShowWithinAWatch()
    {
        m_page->show();
        ModemLines lines;
        // From here on, the port's modem-line watch reads the test's lines instead of the device.
        m_page->Port().SetModemLineReader([&lines] { return std::optional<ModemLines>(lines); });
        QTRY_VERIFY(!Box("cts")->isChecked());
        lines.clearToSend = true;
        lines.dataSetReady = true;
        // QTRY waits for the watch's next look, which shows the two raised lines.
        QTRY_VERIFY(Box("cts")->isChecked() && Box("dsr")->isChecked());
        QVERIFY(!Box("rlsd")->isChecked() && !Box("ring")->isChecked());
    }

    void newControlsHaveTheirNames_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("name");
        // Each row pairs an object name with the accessible name a screen reader gets, mostly
        // taken from the control's label.
        QTest::newRow("data bits") << "termDataBits" << "Биты данных:";
        QTest::newRow("parity") << "termParity" << "Чётность:";
        QTest::newRow("stop bits") << "termStopBits" << "Стоповые биты:";
        QTest::newRow("flow") << "termFlow" << "Управление потоком:";
        QTest::newRow("enter") << "termEnter" << "Enter посылает:";
        QTest::newRow("hex line") << "termHexLine" << "Отправить HEX";
        QTest::newRow("hex button") << "termHexSend" << "Отправить HEX";
        QTest::newRow("pause") << "termLinePause" << "Пауза между строками, мс:";
        QTest::newRow("send file") << "termSendFile" << "Отправить файл...";
        QTest::newRow("progress") << "termSendProgress" << "Отправка файла";
        QTest::newRow("cancel") << "termCancelSend" << "Отмена";
        QTest::newRow("log") << "termLogStart" << "Журнал в файл...";
        QTest::newRow("stop log") << "termLogStop" << "Остановить журнал";
        QTest::newRow("log state") << "termLogState" << "Журнал не ведётся";
    }
    void newControlsHaveTheirNames()
    {
        QFETCH(QString, object);
        QFETCH(QString, name);
        auto* widget = m_page->findChild<QWidget*>(object);
        QVERIFY(widget);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible);
        // Names come from the handling that initTestCase() installs with
        // InstallAccessibleControls().
        QCOMPARE(accessible->text(QAccessible::Name), name);
    }

    void contextMenus()
    {
        // The input and output boxes offer the same six actions, each with its shortcut after a
        // tab.
        for (QMenu* menu : {m_page->Console().CreateInputMenu(m_page.get()), m_page->Console().CreateOutputMenu(m_page.get())}) {
            QStringList texts;
            for (QAction* a : menu->actions())
                texts << a->text();
            QCOMPARE(texts, (QStringList{"Отмена\tCtrl+Z", "Вырезать\tCtrl+X", "Копировать\tCtrl+C", "Вставить\tCtrl+V",
                                         "Удалить\tCtrl+D", "Выделить всё\tCtrl+A"}));
        }
        m_page->Console().Output()->setPlainText(QStringLiteral("41 42 "));
        m_page->Console().Output()->selectAll();
        // Ctrl+D deletes the selection in the output box, so "Удалить" works there too.
        QTest::keyClick(m_page->Console().Output(), Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(Output(), QString());
    }
};

// Creates the application that the widgets need and runs every private slot as a test, calling
// init() before each one and cleanup() after it.
QTEST_MAIN(TerminalViewTest)
#include "tst_terminalview.moc"
