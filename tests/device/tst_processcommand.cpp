// The protocol engine against the virtual meter through an in-memory link.
#include "MemoryLink.h"
#include "MeterSim.h"
#include "ScriptedPrompt.h"
#include "device/DeviceBlocks.h"
#include "device/DeviceMessages.h"
#include "device/Frame.h"
#include "device/ProcessCommand.h"

#include <QTest>

namespace {

// Bench wires a simulated meter, an in-memory link and a scripted prompt to one engine. Members
// start in declaration order, so meter must stay above link and prompt above engine, because link
// and engine take references to them as they are built.
struct Bench {
    MeterSim meter;
    MemoryLink link{meter};
    ScriptedPrompt prompt;
    CProcessCommand engine{prompt};
    // Records each pause length the engine asks for, in call order, instead of sleeping.
    QList<int> pauses;

    Bench()
    {
        // Every Bench talks to port "COM3" at 9600 with device address 1. Tests check those values
        // on the link and change the address to reach the address-range checks.
        engine.SetTransport(&link);
        engine.SetPortName(QStringLiteral("COM3"));
        engine.SetLinkParameter(9600);
        engine.SetDeviceAddress(1);
        // The engine sleeps through this hook, so tests run without real delays and can compare
        // pause lengths, such as the two 100 ms pauses of a login plus one read.
        engine.SetPauseFunction([this](int ms) { pauses << ms; });
    }
    // Log in at a level without the dialog, as a finished "Проверка связи" leaves it.
    void LoggedIn(int level)
    {
        // Queues the level and the meter's own password for that level, so Login with an empty
        // password answers from the prompt instead of a real dialog.
        prompt.LoginNext(level, meter.Password(level));
        QVERIFY(engine.Login(QByteArray()));
        // Clearing the login frame and its prompt traffic leaves only the command under test in
        // Requests, SubCommands and texts.
        meter.ClearRequests();
        prompt.clear();
    }
    // Replies judged as the protocol's first program judged them: no checksum, no resend.
    void UncheckedReplies()
    {
        // Turns off the reply check and resending, so each fault reaches the caller from the first
        // reply alone.
        engine.SetReplyCheck(false);
        engine.SetRetries(0);
    }
    // Lists the sub-command byte of each frame the meter received, in order. The uint8_t cast
    // keeps values above 0x7F positive, so 0x82 compares as 130.
    QList<int> SubCommands() const
    {
        QList<int> out;
        for (const QByteArray& r : meter.Requests())
            out << std::uint8_t(r[frame::kSubCommandOffset]);
        return out;
    }
};

// Builds a fault that hits frames of the given command. count is how many replies it affects, 1 by
// default; the tests pass -1 to hit every reply.
MeterFault Fault(MeterFault::Kind kind, int value, int command, int count = 1)
{
    MeterFault f;
    f.kind = kind;
    f.value = value;
    f.command = command;
    f.count = count;
    return f;
}

} // namespace

// Lets MeterFault::Kind serve as a QTest data column, so addColumn and QFETCH accept it below.
Q_DECLARE_METATYPE(MeterFault::Kind)

class ProcessCommandTest : public QObject {
    Q_OBJECT
private slots:
    // Argument checks run before anything is sent: a zero length, a null buffer or a zero write
    // length fails with no frame and no message.
    void refusesBadArgumentsWithoutSending()
    {
        Bench b;
        std::uint8_t buffer[8];
        std::uint16_t length = 0;
        // length is 0 here, so the read is refused before the buffer is looked at.
        QVERIFY(!b.engine.ReadBlock(0x16, 0x01, buffer, &length));
        length = 4;
        QVERIFY(!b.engine.ReadBlock(0x16, 0x01, nullptr, &length));
        QVERIFY(!b.engine.WriteBlock(0x16, 0x81, buffer, 0));
        QVERIFY(b.meter.Requests().isEmpty());
        QVERIFY(b.prompt.shown().isEmpty());

        // Address 0 is outside the accepted range. Read, write and password change each show one
        // plain kAddressRange notice, three in all, and still send nothing.
        b.engine.SetDeviceAddress(0);
        QVERIFY(!b.engine.ReadBlock(0x16, 0x01, buffer, &length));
        QVERIFY(!b.engine.WriteBlock(0x16, 0x81, buffer, 4));
        QVERIFY(!b.engine.ChangePassword(0, "1111", "2"));
        QCOMPARE(b.prompt.texts(), QStringList(3, msg::kAddressRange));
        QCOMPARE(b.prompt.kinds(), QStringList(3, QStringLiteral("plain")));
        QVERIFY(b.meter.Requests().isEmpty());
    }

    // With no login yet, the first read runs the level-and-password dialog, sends a login frame,
    // then the read.
    void firstReadAsksForLevelAndPassword()
    {
        Bench b;
        b.prompt.LoginNext(2, "2222");
        std::uint8_t buffer[4] = {};
        std::uint16_t length = 4;
        b.meter.SetBlock(0x16, 0x01, QByteArray("\x0a\x0b\x0c\x0d", 4));
        QVERIFY(b.engine.ReadBlock(0x16, 0x01, buffer, &length));
        // The login at level 2 goes out as sub-command 0x82 ahead of the read's 0x01.
        QCOMPARE(b.SubCommands(), (QList<int>{0x82, 0x01}));
        QCOMPARE(b.engine.AccessLevel(), 2);
        QCOMPARE(b.engine.StoredPassword(), QByteArray("2222"));
        // A complete reply of n data bytes returns n + 2.
        QCOMPARE(length, 6);
        QCOMPARE(QByteArray(reinterpret_cast<char*>(buffer), 4), QByteArray("\x0a\x0b\x0c\x0d", 4));
        // The login frame carries the password and one zero byte; every frame opens and closes the link.
        QCOMPARE(b.meter.Requests().first().mid(24, 5), QByteArray("2222\0", 5));
        // Two frames mean two opens, two closes and one 100 ms pause for each.
        QCOMPARE(b.link.OpenCount(), 2);
        QCOMPARE(b.link.CloseCount(), 2);
        QCOMPARE(b.pauses, (QList<int>{100, 100}));
        QCOMPARE(b.link.LastPortName(), QStringLiteral("COM3"));
        QCOMPARE(b.link.LastParameter(), 9600u);
    }

    // Each row gives a status the meter answers a read with, and the one prompt it should cause.
    // An empty kind means no prompt at all.
    void readStatuses_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        // Statuses 2 and 3 end the read with false and show nothing.
        QTest::newRow("2 silent") << 2 << QString() << QString();
        QTest::newRow("3 silent") << 3 << QString() << QString();
        // Status 7 gets the plain busy notice; 16, 17, 18 and other codes such as 200 get an error
        // box with that status's own read text.
        QTest::newRow("7 busy") << 7 << "plain" << msg::kBusy;
        QTest::newRow("16") << 16 << "error" << msg::ReadStatus(16);
        QTest::newRow("17") << 17 << "error" << msg::ReadStatus(17);
        QTest::newRow("18") << 18 << "error" << msg::ReadStatus(18);
        QTest::newRow("200") << 200 << "error" << msg::ReadStatus(200);
    }
    void readStatuses()
    {
        QFETCH(int, status);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        Bench b;
        // Level 1 is enough for a read, so no extra login frame goes out before the faulted one.
        b.LoggedIn(1);
        b.meter.InjectFault(Fault(MeterFault::Kind::Status, status, 0x16));
        std::uint8_t buffer[4] = {1, 2, 3, 4};
        std::uint16_t length = 4;
        QVERIFY(!b.engine.ReadBlock(0x16, 0x01, buffer, &length));
        QCOMPARE(b.prompt.kinds(), kind.isEmpty() ? QStringList() : QStringList{kind});
        QCOMPARE(b.prompt.texts(), text.isEmpty() ? QStringList() : QStringList{text});
        // The destination of a failed read is not written.
        QCOMPARE(QByteArray(reinterpret_cast<char*>(buffer), 4), QByteArray("\x01\x02\x03\x04", 4));
        // Whatever the status, each open is matched by a close.
        QCOMPARE(b.link.OpenCount(), b.link.CloseCount());
        // The cause stays readable for a caller that reports every failure.
        const std::optional<ReplyStatus> last = b.engine.LastStatus();
        // LastStatus keeps the command, sub-command and status of the failed reply, so a caller
        // can report it after ReadBlock returns false.
        QVERIFY(last);
        QCOMPARE(int(last->command), 0x16);
        QCOMPARE(int(last->subCommand), 0x01);
        QCOMPARE(last->status, status);
    }

    // Each row gives a write status, the answer to any question, the expected result, and the
    // status reported through out. The value 99 means out was left as it was.
    void writeStatuses_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("statusOut");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        // Statuses 0, 2 and 18 succeed silently and report themselves. Status 3 also succeeds but
        // is reported as 2.
        QTest::newRow("0") << 0 << false << true << 0 << QString() << QString();
        QTest::newRow("2") << 2 << false << true << 2 << QString() << QString();
        QTest::newRow("3") << 3 << false << true << 2 << QString() << QString();
        QTest::newRow("18") << 18 << false << true << 18 << QString() << QString();
        QTest::newRow("7") << 7 << false << false << 99 << "plain" << msg::kBusy;
        // For 16 the user is asked whether to go on with an incomplete write. The answer becomes
        // the result, and out is not touched either way.
        QTest::newRow("16 ok") << 16 << true << true << 99 << "okcancel" << msg::kNotAllWrittenContinue;
        QTest::newRow("16 cancel") << 16 << false << false << 99 << "okcancel" << msg::kNotAllWrittenContinue;
        QTest::newRow("17") << 17 << false << false << 99 << "error" << msg::WriteStatus(17);
        QTest::newRow("40") << 40 << false << false << 99 << "error" << msg::WriteStatus(40);
    }
    void writeStatuses()
    {
        QFETCH(int, status);
        QFETCH(bool, answer);
        QFETCH(bool, result);
        QFETCH(int, statusOut);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        Bench b;
        // Level 2 is logged in first, since a write at level 1 stops to ask for level 2.
        b.LoggedIn(2);
        // Status 0 needs no fault, because the meter answers 0 by itself.
        if (status != 0)
            b.meter.InjectFault(Fault(MeterFault::Kind::Status, status, 0x16));
        b.prompt.AnswerNext(answer);
        const std::uint8_t data[4] = {9, 8, 7, 6};
        std::uint8_t out = 99;
        QCOMPARE(b.engine.WriteBlock(0x16, 0x81, data, 4, &out), result);
        QCOMPARE(int(out), statusOut);
        QCOMPARE(b.prompt.kinds(), kind.isEmpty() ? QStringList() : QStringList{kind});
        QCOMPARE(b.prompt.texts(), text.isEmpty() ? QStringList() : QStringList{text});
        if (status == 16)
            QCOMPARE(b.prompt.lastIcon(), QuestionIcon::Error);
        const QByteArray sent = b.meter.Requests().last();
        // The last frame sent is the write itself: its kind byte is 0x00 and the data start at
        // offset 24 in the order given.
        QCOMPARE(int(sent[frame::kFrameKindOffset]), 0x00);
        QCOMPARE(sent.mid(24, 4), QByteArray("\x09\x08\x07\x06", 4));
    }

    // The meter answers 15 to every frame of command 0x16, so each try is followed by a login.
    // After three logins the command stops and one status-15 message is shown.
    void passwordRequiredEverywhereStopsAfterThreeLogins()
    {
        Bench b;
        b.LoggedIn(2);
        b.meter.InjectFault(Fault(MeterFault::Kind::Status, 15, 0x16, -1));
        std::uint8_t buffer[4] = {};
        std::uint16_t length = 4;
        QVERIFY(!b.engine.ReadBlock(0x16, 0x01, buffer, &length));
        // Read, login, read, login, read, login: six frames, with the level-2 login sent as 0x82
        // each time.
        QCOMPARE(b.SubCommands(), (QList<int>{0x01, 0x82, 0x01, 0x82, 0x01, 0x82}));
        QCOMPARE(b.prompt.texts(), QStringList{msg::ReadStatus(15)});

        b.meter.ClearRequests();
        b.prompt.clear();
        const std::uint8_t data[4] = {};
        // The write goes the same way: three writes of 0x81, each followed by a 0x82 login.
        QVERIFY(!b.engine.WriteBlock(0x16, 0x81, data, 4));
        QCOMPARE(b.SubCommands(), (QList<int>{0x81, 0x82, 0x81, 0x82, 0x81, 0x82}));
        QCOMPARE(b.prompt.texts(), QStringList{msg::WriteStatus(15)});
    }

    // A single status 15 is answered by logging in again with the stored password, with no dialog,
    // then resending the read, which succeeds.
    void passwordRequiredOnceResendsWithStoredPassword()
    {
        Bench b;
        b.LoggedIn(1);
        b.meter.InjectFault(Fault(MeterFault::Kind::Status, 15, 0x16));
        std::uint8_t buffer[4] = {};
        std::uint16_t length = 4;
        QVERIFY(b.engine.ReadBlock(0x16, 0x01, buffer, &length));
        QCOMPARE(b.SubCommands(), (QList<int>{0x01, 0x81, 0x01}));
        // The level-1 login frame goes out as sub-command 0x81 and carries the stored password
        // "1111".
        QCOMPARE(b.meter.Requests()[1].mid(24, 5), QByteArray("1111\0", 5));
        QVERIFY(b.prompt.shown().isEmpty());
    }

    // Unchecked, the reply echoing another command fails the read with kBadReply. The second
    // faulted reply, to the write, is taken as success with status 0.
    void echoMismatchFailsReadButNotWrite()
    {
        Bench b;
        b.UncheckedReplies();
        b.LoggedIn(2);
        b.meter.InjectFault(Fault(MeterFault::Kind::EchoMismatch, 0, 0x16, 2));
        std::uint8_t buffer[4] = {};
        std::uint16_t length = 4;
        QVERIFY(!b.engine.ReadBlock(0x16, 0x01, buffer, &length));
        QCOMPARE(b.prompt.texts(), QStringList{msg::kBadReply});
        std::uint8_t out = 99;
        QVERIFY(b.engine.WriteBlock(0x16, 0x81, buffer, 4, &out));
        QCOMPARE(out, 0);
    }

    // The complete reply is 29 bytes: 24 of header, 4 data and one more. Each cut length gives the
    // reported length.
    void shortReplies_data()
    {
        QTest::addColumn<int>("cut");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("data");
        // Below 24 bytes the read fails; the length of 62 is never compared, because that row
        // returns early.
        QTest::newRow("23 bytes") << 23 << false << 62 << QByteArray();
        // A bare header passes; the data are then read from offset 24 on, and none came.
        QTest::newRow("24 bytes") << 24 << true << 1 << QByteArray(4, '\0');
        QTest::newRow("25 bytes") << 25 << true << 2 << QByteArray("\x0a\0\0\0", 4);
        QTest::newRow("27 bytes") << 27 << true << 4 << QByteArray("\x0a\x0b\x0c\0", 4);
        QTest::newRow("complete") << 29 << true << 6 << QByteArray("\x0a\x0b\x0c\x0d", 4);
    }
    void shortReplies()
    {
        QFETCH(int, cut);
        QFETCH(bool, result);
        QFETCH(int, length);
        QFETCH(QByteArray, data);
        Bench b;
        b.UncheckedReplies();
        b.LoggedIn(1);
        b.meter.SetBlock(0x16, 0x01, QByteArray("\x0a\x0b\x0c\x0d", 4));
        b.meter.InjectFault(Fault(MeterFault::Kind::Short, cut, 0x16));
        // The 0x55 fill shows which bytes the engine wrote. In every row that succeeds, all four
        // are overwritten, with zero where no data came.
        std::uint8_t buffer[4] = {0x55, 0x55, 0x55, 0x55};
        std::uint16_t got = 4;
        QCOMPARE(b.engine.ReadBlock(0x16, 0x01, buffer, &got), result);
        if (!result) {
            QCOMPARE(b.prompt.texts(), QStringList{msg::kBadReply});
            QVERIFY(!b.engine.LastStatus());  // no status arrived
            return;
        }
        QCOMPARE(int(got), length);
        QCOMPARE(QByteArray(reinterpret_cast<char*>(buffer), 4), data);
    }

    void loginOutcomes()
    {
        // Three wrong passwords: the question twice, a 3 s pause, failure without a message.
        // The link is held through the pause and closed after it.
        Bench b;
        // Three wrong logins are queued, and "yes" to the retry question twice. The third failure
        // asks nothing more.
        for (int i = 0; i < 3; ++i)
            b.prompt.LoginNext(1, "0000");
        b.prompt.AnswerNext(true);
        b.prompt.AnswerNext(true);
        QList<bool> openDuringPause;
        // This pause hook also records whether the link was open at that moment, to show the 3000
        // ms pause comes before the close.
        b.engine.SetPauseFunction([&b, &openDuringPause](int ms) {
            b.pauses << ms;
            openDuringPause << b.link.IsOpen();
        });
        QVERIFY(!b.engine.Login(QByteArray()));
        QCOMPARE(b.prompt.kinds(), (QStringList{"auth", "yesno", "auth", "yesno", "auth"}));
        QCOMPARE(b.prompt.texts()[1], msg::kLoginWrongPassword);
        QCOMPARE(b.pauses.last(), 3000);
        QCOMPARE(openDuringPause.last(), true);
        QVERIFY(!b.link.IsOpen());
        // Each of the three login attempts opens and closes the link once. Failure leaves the
        // access level at 0.
        QCOMPARE(b.link.OpenCount(), 3);
        QCOMPARE(b.link.CloseCount(), 3);
        QCOMPARE(b.engine.AccessLevel(), 0);

        // "No" to the question stops at once.
        Bench c;
        // Answering "no" after the first wrong password ends the login, so only one frame was
        // sent.
        c.prompt.LoginNext(2, "0000");
        c.prompt.AnswerNext(false);
        QVERIFY(!c.engine.Login(QByteArray()));
        QCOMPARE(c.meter.Requests().size(), 1);

        // Any status other than 0 and 17 counts as success and leaves the level as it was.
        Bench d;
        // Command 0x0E is the one Login's frames use here. A status 7 on it still returns true,
        // but the level and the stored password stay unset.
        d.meter.InjectFault(Fault(MeterFault::Kind::Status, 7, 0x0E));
        QVERIFY(d.engine.Login("1111"));
        QCOMPARE(d.engine.AccessLevel(), 0);
        QVERIFY(d.engine.StoredPassword().isEmpty());

        // A short reply: the channel notice.
        Bench e;
        e.UncheckedReplies();
        // A 24-byte reply to the login, with no resend, fails with the channel-failure notice
        // instead of a wrong-password question.
        e.meter.InjectFault(Fault(MeterFault::Kind::Short, 24, 0x0E));
        QVERIFY(!e.engine.Login("1111"));
        QCOMPARE(e.prompt.texts(), QStringList{msg::kLoginChannelFailure});

        // Cancelled dialog: nothing is sent.
        Bench f;
        // Cancelling the dialog fails before any frame is built.
        f.prompt.CancelNextLogin();
        QVERIFY(!f.engine.Login(QByteArray()));
        QVERIFY(f.meter.Requests().isEmpty());
    }

    // At level 1, a write first asks for level 2. "No" fails with nothing sent.
    void writeAtFirstLevelAsksForSecond()
    {
        Bench b;
        b.LoggedIn(1);
        const std::uint8_t data[4] = {};
        b.prompt.AnswerNext(false);
        QVERIFY(!b.engine.WriteBlock(0x16, 0x81, data, 4));
        QCOMPARE(b.prompt.texts(), QStringList{msg::kNeedSecondLevel});
        QVERIFY(b.meter.Requests().isEmpty());

        b.prompt.clear();
        // "Yes" logs in at level 2 (0x82), then sends the write (0x81), and the engine stays at
        // level 2 afterwards.
        b.prompt.AnswerNext(true);
        b.prompt.LoginNext(2, "2222");
        QVERIFY(b.engine.WriteBlock(0x16, 0x81, data, 4));
        QCOMPARE(b.SubCommands(), (QList<int>{0x82, 0x81}));
        QCOMPARE(b.engine.AccessLevel(), 2);
    }

    void changePassword()
    {
        Bench b;
        // First argument 1 selects level 2, as the message and the meter's level-2 password below
        // show. The change runs as a login (0x82) then sub-command 0x84, whose frame carries the
        // new password and a zero byte.
        QVERIFY(b.engine.ChangePassword(1, "2222", "abc9"));
        QCOMPARE(b.SubCommands(), (QList<int>{0x82, 0x84}));
        QCOMPARE(b.meter.Requests().last().mid(24, 5), QByteArray("abc9\0", 5));
        QCOMPARE(b.prompt.texts(), QStringList{msg::PasswordChanged(2)});
        QCOMPARE(msg::PasswordChanged(2), QStringLiteral("Пароль второго уровня изменён."));
        QCOMPARE(b.meter.Password(2), QByteArray("abc9"));
        // After a successful change, the engine stores the new password for later logins.
        QCOMPARE(b.engine.StoredPassword(), QByteArray("abc9"));

        // A wrong old password fails at the login but leaves the level as set.
        Bench c;
        // The old password "9999" is wrong, and "no" ends the login. The call fails, but
        // AccessLevel already reads 2.
        c.prompt.AnswerNext(false);
        QVERIFY(!c.engine.ChangePassword(1, "9999", "abc9"));
        QCOMPARE(c.engine.AccessLevel(), 2);

        // Three refusals of the new password: failure, the question each time.
        Bench d;
        // Every frame on 0x0E answers status 5. The call makes three tries, shows the
        // wrong-password question after each, and fails after the third "yes".
        d.meter.InjectFault(Fault(MeterFault::Kind::Status, 5, 0x0E, -1));
        d.engine.SetDeviceAddress(4);
        for (int i = 0; i < 3; ++i)
            d.prompt.AnswerNext(true);
        QVERIFY(!d.engine.ChangePassword(0, QByteArray(), "x1"));
        QCOMPARE(d.prompt.texts(), QStringList(3, msg::kChangeWrongPassword));
        QCOMPARE(d.meter.Requests().size(), 3);
        // In every case the link ends closed, with opens and closes balanced.
        for (const Bench* x : {&b, &c, &d}) {
            QVERIFY(!x->link.IsOpen());
            QCOMPARE(x->link.OpenCount(), x->link.CloseCount());
        }
    }

    void testLink()
    {
        Bench b;
        b.UncheckedReplies();
        QVERIFY(b.engine.TestLink());
        // The link-test request is 25 bytes, and for address 1 its final byte is pinned to 0xC9.
        QCOMPARE(b.meter.Requests().first().size(), 25);
        QCOMPARE(std::uint8_t(b.meter.Requests().first().back()), 0xC9);

        // A reply that is otherwise sound but carries a different link checksum fails with
        // kRateErrors.
        b.meter.InjectFault(Fault(MeterFault::Kind::BadLinkChecksum, 0, 0x00));
        QVERIFY(!b.engine.TestLink());
        QCOMPARE(b.prompt.texts(), QStringList{msg::kRateErrors});

        b.prompt.clear();
        // A header-only reply to the link test fails with kBadReply.
        b.meter.InjectFault(Fault(MeterFault::Kind::Short, 24, 0x00));
        QVERIFY(!b.engine.TestLink());
        QCOMPARE(b.prompt.texts(), QStringList{msg::kBadReply});

        b.prompt.clear();
        b.link.SetOpenFails(true);
        QVERIFY(!b.engine.TestLink());
        // When the port cannot be opened, TestLink shows this fixed text without the port name. A
        // read shows OpenFailure with the port instead, as the next test checks.
        QCOMPARE(b.prompt.texts(), QStringList{QStringLiteral("Не удалось установить соединение")});
    }

    void openFailureNamesThePort()
    {
        Bench b;
        b.link.SetOpenFails(true);
        b.prompt.LoginNext(1, "1111");
        std::uint8_t buffer[4];
        std::uint16_t length = 4;
        QVERIFY(!b.engine.ReadBlock(0x16, 0x01, buffer, &length));
        QCOMPARE(b.prompt.texts().last(), msg::OpenFailure(QStringLiteral("COM3")));
        // Pins the exact wording of the open-failure text, with COM3 inserted after the first line
        // break.
        QCOMPARE(msg::OpenFailure(QStringLiteral("COM3")),
                 QStringLiteral("Не удалось установить соединение.\nКоммуникационный порт COM3 занят \nили неверно настроен."));
    }

    // A reply that is not sound goes out again; an absent meter does not; only when every
    // try failed is the user told, and the destination is never written then.
    void garbledRepliesAreAskedForAgain_data()
    {
        QTest::addColumn<MeterFault::Kind>("kind");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("retries");
        QTest::addColumn<bool>("check");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("message");
        using K = MeterFault::Kind;
        // Worked: one corruption with 2 retries takes 2 requests. Three corruptions use all 1+2
        // tries and fail with kRateErrors. Five with 5 retries succeed on the sixth request.
        QTest::newRow("corrupted once") << K::Corrupt << 0 << 1 << 2 << true << true << 2 << QString();
        QTest::newRow("corrupted three times") << K::Corrupt << 0 << 3 << 2 << true << false << 3 << msg::kRateErrors;
        QTest::newRow("corrupted five times, five retries") << K::Corrupt << 0 << 5 << 5 << true << true << 6 << QString();
        QTest::newRow("no retries") << K::Corrupt << 0 << 1 << 0 << true << false << 1 << msg::kRateErrors;
        // A reply cut at 27 bytes, inside its data, counts as a garbled reply and is resent. Cut
        // every time, it fails after 3 requests with kBadReply.
        QTest::newRow("cut inside the data") << K::Short << 27 << 1 << 2 << true << true << 2 << QString();
        QTest::newRow("cut every time") << K::Short << 27 << -1 << 2 << true << false << 3 << msg::kBadReply;
        // A reply to another command, twice, is resent until the third request succeeds. 40 bytes
        // that form no frame need one resend.
        QTest::newRow("another command's reply") << K::EchoMismatch << 0 << 2 << 2 << true << true << 3 << QString();
        QTest::newRow("bytes that are no frame") << K::Garbage << 40 << 1 << 2 << true << true << 2 << QString();
        // An absent meter is not asked again.
        QTest::newRow("silent") << K::Silent << 0 << -1 << 2 << true << false << 1 << msg::kBadReply;
        QTest::newRow("hung up") << K::Hangup << 0 << -1 << 2 << true << false << 1 << msg::kBadReply;
        // Statuses are answers, not line faults: handled as ever, never resent.
        QTest::newRow("busy") << K::Status << 7 << 1 << 2 << true << false << 1 << msg::kBusy;
        QTest::newRow("status 16") << K::Status << 16 << 1 << 2 << true << false << 1 << msg::ReadStatus(16);
        QTest::newRow("status 17") << K::Status << 17 << 1 << 2 << true << false << 1 << msg::ReadStatus(17);
    }
    void garbledRepliesAreAskedForAgain()
    {
        QFETCH(MeterFault::Kind, kind);
        QFETCH(int, value);
        QFETCH(int, count);
        QFETCH(int, retries);
        QFETCH(bool, check);
        QFETCH(bool, ok);
        QFETCH(int, requests);
        QFETCH(QString, message);
        Bench b;
        // LoggedIn runs before the retry and check settings change, so only the login uses the
        // Bench defaults.
        b.LoggedIn(1);
        b.engine.SetRetries(retries);
        b.engine.SetReplyCheck(check);
        const QByteArray stored("\x0a\x0b\x0c\x0d", 4);
        b.meter.SetBlock(0x16, 0x01, stored);
        b.meter.InjectFault(Fault(kind, value, 0x16, count));
        std::uint8_t buffer[4] = {0x55, 0x55, 0x55, 0x55};
        std::uint16_t length = 4;
        QCOMPARE(b.engine.ReadBlock(0x16, 0x01, buffer, &length), ok);
        QCOMPARE(b.meter.Requests().size(), requests);
        QCOMPARE(b.prompt.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        const QByteArray got(reinterpret_cast<char*>(buffer), 4);
        // On failure all four bytes keep the 0x55 fill. On success they are the stored block and
        // length is 4 + 2.
        QCOMPARE(got, ok ? stored : QByteArray(4, '\x55'));
        if (ok)
            QCOMPARE(length, 6);
        QVERIFY(!b.link.IsOpen());
        QCOMPARE(b.link.OpenCount(), b.link.CloseCount());
    }

    void withoutTheCheckACorruptedReplyIsTaken()
    {
        // As the protocol's first program took it: the changed byte reaches the caller.
        Bench b;
        b.LoggedIn(1);
        b.engine.SetReplyCheck(false);
        b.meter.SetBlock(0x16, 0x01, QByteArray("\x0a\x0b\x0c\x0d", 4));
        b.meter.InjectFault(Fault(MeterFault::Kind::Corrupt, 0, 0x16));
        std::uint8_t buffer[4] = {};
        std::uint16_t length = 4;
        QVERIFY(b.engine.ReadBlock(0x16, 0x01, buffer, &length));
        // The Corrupt fault raises the third data byte from 0x0c to 0x0d. Unchecked and without
        // resending, that byte is returned as read.
        QCOMPARE(QByteArray(reinterpret_cast<char*>(buffer), 4), QByteArray("\x0a\x0b\x0d\x0d", 4));
        QCOMPARE(b.meter.Requests().size(), 1);
    }

    void writesAndLinkTestsAreCheckedToo_data()
    {
        QTest::addColumn<MeterFault::Kind>("kind");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("message");
        using K = MeterFault::Kind;
        // One corrupted write reply is resent once and the write succeeds, reporting status 0.
        QTest::newRow("write corrupted once") << K::Corrupt << 1 << true << 2 << QString();
        // Once taken as a success: a reply to another command says nothing about this write.
        QTest::newRow("write answered for another command") << K::EchoMismatch << -1 << false << 3 << msg::kBadReply;
        QTest::newRow("write reply cut before its checksum") << K::Short << -1 << false << 3 << msg::kBadReply;
    }
    void writesAndLinkTestsAreCheckedToo()
    {
        QFETCH(MeterFault::Kind, kind);
        QFETCH(int, count);
        QFETCH(bool, ok);
        QFETCH(int, requests);
        QFETCH(QString, message);
        Bench b;
        b.LoggedIn(2);
        // A cut reply ends before its checksum: one byte short.
        b.meter.InjectFault(Fault(kind, kind == MeterFault::Kind::Short ? 24 : 0, 0x16, count));
        const std::uint8_t data[4] = {1, 2, 3, 4};
        std::uint8_t status = 99;
        QCOMPARE(b.engine.WriteBlock(0x16, 0x81, data, 4, &status), ok);
        QCOMPARE(b.meter.Requests().size(), requests);
        QCOMPARE(b.prompt.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (ok)
            QCOMPARE(status, 0);
    }

    void linkTestReadsItsWholeReply()
    {
        Bench b;
        // A corrupted link-test reply is caught and the test is resent, so the full reply must be
        // read to check it.
        b.meter.InjectFault(Fault(MeterFault::Kind::Corrupt, 0, 0x00));
        QVERIFY(b.engine.TestLink());
        QCOMPARE(b.meter.Requests().size(), 2);
        // The echo is checked besides: a sound reply with another checksum is no line fault
        // (on a line not yet known to be noisy).
        b.engine.ForgetLineFaults();
        b.meter.ClearRequests();
        b.meter.InjectFault(Fault(MeterFault::Kind::BadLinkChecksum, 0, 0x00));
        QVERIFY(!b.engine.TestLink());
        QCOMPARE(b.prompt.texts(), QStringList{msg::kRateErrors});
        QCOMPARE(b.meter.Requests().size(), 1);
    }

    void aNoisyLineWantsTwoAgreeingCopies()
    {
        Bench b;
        b.LoggedIn(1);
        // One corrupted reply to the read is enough to mark the line noisy, while the read itself
        // still succeeds through a resend.
        b.meter.InjectFault(Fault(MeterFault::Kind::Corrupt, 0, 0x16));
        std::uint8_t buffer[4] = {};
        std::uint16_t length = 4;
        QVERIFY(b.engine.ReadBlock(0x16, 0x01, buffer, &length));
        QVERIFY(b.engine.NoisyLine());
        // The next reply counts once a second copy agrees with it.
        b.meter.ClearRequests();
        // Worked: on a noisy line one read costs 2 requests, the reply and an agreeing copy.
        QVERIFY(b.engine.ReadBlock(0x16, 0x01, buffer, &length));
        QCOMPARE(b.meter.Requests().size(), 2);
        // Without a second try there is nothing to agree with: the one reply is taken.
        b.meter.ClearRequests();
        b.engine.SetRetries(0);
        QVERIFY(b.engine.ReadBlock(0x16, 0x01, buffer, &length));
        QCOMPARE(b.meter.Requests().size(), 1);
        // A new command starts trusting the line again.
        b.meter.ClearRequests();
        b.engine.SetRetries(2);
        b.engine.ForgetLineFaults();
        QVERIFY(b.engine.ReadBlock(0x16, 0x01, buffer, &length));
        // After ForgetLineFaults a clean read needs one request again, and no message was shown
        // throughout.
        QCOMPARE(b.meter.Requests().size(), 1);
        QVERIFY(b.prompt.shown().isEmpty());
    }

    // Random bit errors at rates from rare to heavy: a read either brings the meter's exact
    // bytes or fails with a message. Never wrong bytes.
    void noiseNeverDeliversWrongBytes_data()
    {
        QTest::addColumn<double>("rate");
        // At 1e-3 no reads need succeed, but each failure must still show exactly one message.
        QTest::addColumn<int>("leastRead");  // of 200 reads of the 1308-byte groups block
        QTest::newRow("1e-5") << 1e-5 << 200;
        QTest::newRow("1e-4") << 1e-4 << 190;
        QTest::newRow("1e-3") << 1e-3 << 0;
    }
    void noiseNeverDeliversWrongBytes()
    {
        QFETCH(double, rate);
        QFETCH(int, leastRead);
        MeterSim::Options options;
        // A fixed seed makes the random bit errors the same on every run, so the success
        // thresholds hold steadily.
        options.seed = 20240521;
        MeterSim meter(options);
        MemoryLink link(meter);
        ScriptedPrompt prompt;
        CProcessCommand engine(prompt);
        engine.SetTransport(&link);
        // This test builds its own parts and gives the engine a pause hook that does nothing, so
        // 200 reads take no real time.
        engine.SetPauseFunction([](int) {});
        engine.SetDeviceAddress(1);
        prompt.LoginNext(1, "1111");
        QVERIFY(engine.Login(QByteArray()));
        QByteArray stored(blocks::kGroups.length, '\0');
        // Fills the block with the pattern i*7+3 modulo 256, that is 3, 10, 17 and so on, so a
        // shifted or changed byte shows up.
        for (int i = 0; i < stored.size(); ++i)
            stored[i] = char(i * 7 + 3);
        meter.SetBlock(0x10, 0x01, stored);
        MeterFault noise;
        noise.kind = MeterFault::Kind::Noise;
        noise.rate = rate;
        meter.InjectFault(noise);
        int read = 0;
        for (int i = 0; i < 200; ++i) {
            prompt.clear();
            QByteArray block;
            int reported = 0;
            // A read counts only when it succeeds with the full reported length, block length + 2,
            // and then the bytes must equal the stored ones.
            if (engine.ReadBlockInto(blocks::kGroups, block, &reported) && reported == blocks::kGroups.length + 2) {
                QCOMPARE(block, stored);
                ++read;
            } else {
                QCOMPARE(prompt.shown().size(), 1);
            }
        }
        // On failure, the message gives how many of the 200 reads succeeded.
        QVERIFY2(read >= leastRead, qPrintable(QString::number(read)));
    }

    void identify()
    {
        Bench b;
        b.UncheckedReplies();
        b.LoggedIn(1);
        DeviceIdentity id;
        // Identify fills the identity from the meter's reply: version, model name and serial as
        // raw bytes, plus 31 detail entries.
        QVERIFY(b.engine.Identify(&id));
        QCOMPARE(id.version, QByteArray("1.7.0 / 2.1.3"));
        QCOMPARE(id.modelName, QByteArray("\xc2\xee\xf0\xe0\xed\xf2-\xcf\xca\xdd-1.7"));
        QCOMPARE(id.serial, QByteArray("12345"));
        QCOMPARE(id.details.size(), 31);
        // The last request sent for Identify ends in the byte 0x89.
        QCOMPARE(std::uint8_t(b.meter.Requests().last().back()), 0x89);

        // A 60-byte cut on command 0x0A, the one Identify's request uses here, fails it with
        // kReadFailure.
        b.meter.InjectFault(Fault(MeterFault::Kind::Short, 60, 0x0A));
        QVERIFY(!b.engine.Identify(&id));
        QCOMPARE(b.prompt.texts(), QStringList{msg::kReadFailure});
    }
};

// The engine needs no QApplication, so the test runs without one.
QTEST_APPLESS_MAIN(ProcessCommandTest)
#include "tst_processcommand.moc"
