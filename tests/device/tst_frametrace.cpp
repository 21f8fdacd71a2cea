// The frame trace: what a frame's description says and flags, the trace line, the bounded
// log, and the engine telling its observer every frame of an exchange in order.
#include "ExchangeBench.h"
#include "device/FrameTrace.h"

#include <QBuffer>
#include <QTest>

using namespace frametrace;

namespace {

// Builds a request to address 1 with the frame kind used for non-write commands.
QByteArray Request(std::uint8_t command, std::uint8_t subCommand, QByteArrayView data = {})
{
    return frame::BuildRequest(command, subCommand, 1, frame::kKindOther, data);
}

// Builds the reply from a filled header rather than from BuildRequest so the status field can be
// set; the data length follows the data, and the address defaults to 1 to match Request.
QByteArray Reply(std::uint8_t command, std::uint8_t subCommand, int status, QByteArrayView data = {},
                 std::uint16_t address = 1)
{
    frame::Header h;
    h.command = command;
    h.subCommand = subCommand;
    h.address = address;
    h.length = std::uint16_t(data.size());
    h.status = std::uint16_t(status);
    return frame::Build(h, data);
}

// Packs a reply with the request it answers and the byte count awaited; Examine uses the awaited
// count for the "of N bytes" figure, as in 26 of 29 below.
FrameEvent Received(const QByteArray& request, const QByteArray& reply, int awaited)
{
    FrameEvent e;
    e.direction = FrameEvent::Direction::Received;
    e.bytes = reply;
    e.request = request;
    e.awaited = awaited;
    return e;
}

// Takes the bytes by value, so the caller's frame stays intact; bit 0 is the least significant.
QByteArray FlipBit(QByteArray bytes, int offset, int bit)
{
    bytes[offset] = char(bytes[offset] ^ (1 << bit));
    return bytes;
}

// Keeps every event in arrival order so the engine tests can check count, direction and bytes
// afterwards.
class Recorder final : public FrameObserver {
public:
    void OnFrame(const FrameEvent& event) override { events << event; }
    QList<FrameEvent> events;
};

} // namespace

// Needed for FrameEvent to serve as a QTest data column.
Q_DECLARE_METATYPE(FrameEvent)

class TestFrameTrace : public QObject {
    Q_OBJECT
private slots:
    void describe_data()
    {
        QTest::addColumn<FrameEvent>("event");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("flagged");

        const QByteArray voltageRead = Request(0x09, 0x02);
        const QByteArray data("\x01\x02\x03\x04", 4);
        const QByteArray good = Reply(0x09, 0x02, 0, data);
        // A 25-byte reply head plus four data bytes gives 29, the total the cut row reports.
        const int awaited = frame::kReplyHeadSize + 4;
        FrameEvent sent;
        sent.bytes = voltageRead;
        // A sent frame has no request or awaited count; it is described by its command meaning
        // alone, and a write adds its data length.
        QTest::newRow("request") << sent << "09/02 чтение: уставки, напряжение" << false;
        FrameEvent write;
        write.bytes = frame::BuildRequest(0x10, 0x81, 1, frame::kKindWrite, data);
        QTest::newRow("write request") << write << "10/81 запись: группы параметров, длина данных 4" << false;

        const QString ok = QStringLiteral("09/02 чтение: уставки, напряжение, статус 0 (выполнено), длина данных 4");
        QTest::newRow("good reply") << Received(voltageRead, good, awaited) << ok << false;
        // Offset 26 lies in the data and offset 28 is the checksum byte (24 header bytes, four
        // data bytes, then the checksum); either flip yields the same mismatch flag.
        QTest::newRow("one data bit flipped") << Received(voltageRead, FlipBit(good, 26, 3), awaited)
                                              << ok + ", ! контрольная сумма не совпадает" << true;
        QTest::newRow("checksum byte flipped") << Received(voltageRead, FlipBit(good, 28, 0), awaited)
                                               << ok + ", ! контрольная сумма не совпадает" << true;
        // Only the command differs, 0x49 against 0x09; the description names the reply's own
        // command, which has no meaning, and then the request it should have answered.
        QTest::newRow("answer to another command")
            << Received(voltageRead, Reply(0x49, 0x02, 0, data), awaited)
            << "49/02 неизвестная команда, статус 0 (выполнено), длина данных 4, ! ответ на другую команду (запрос 09/02)"
            << true;
        // Only the sub-command differs, read 0x01 against written 0x81, and that alone flags the
        // reply.
        QTest::newRow("write answered with the read sub-command")
            << Received(write.bytes, Reply(0x10, 0x01, 0), frame::kReplyHeadSize)
            << "10/01 чтение: группы параметров, статус 0 (выполнено), ! ответ на другую команду (запрос 10/81)" << true;
        // With the header whole, the reply's own fields are described and the shortfall appended;
        // cut inside the header, as in the next row, the text falls back to naming the request
        // answered.
        QTest::newRow("cut after the header")
            << Received(voltageRead, good.left(26), awaited)
            << ok + ", ! короткий ответ: 26 из 29 байт" << true;
        QTest::newRow("cut inside the header")
            << Received(voltageRead, good.left(10), frame::kReplyHeadSize)
            << "ответ на 09/02 чтение: уставки, напряжение, ! короткий ответ: 10 из 25 байт" << true;
        // An empty reply is reported as no reply rather than as a short one.
        QTest::newRow("no reply") << Received(voltageRead, QByteArray(), frame::kReplyHeadSize)
                                  << "ответ на 09/02 чтение: уставки, напряжение, ! нет ответа" << true;
        // A status the meter reports, even a refusal or one without a meaning, is described but
        // does not flag the frame.
        QTest::newRow("status 15") << Received(voltageRead, Reply(0x09, 0x02, 15), frame::kReplyHeadSize)
                                   << "09/02 чтение: уставки, напряжение, статус 15 (нужен пароль)" << false;
        QTest::newRow("status without a meaning") << Received(voltageRead, Reply(0x09, 0x02, 42), frame::kReplyHeadSize)
                                                  << "09/02 чтение: уставки, напряжение, статус 42" << false;

        // The engine reads a link test's reply up to the echoed checksum and no further.
        const QByteArray linkTest = Request(0x00, 0x00);
        const char echoed = linkTest.back();
        // With one data byte the built reply is 26 bytes; keeping the first kReplyHeadSize drops
        // the reply's own checksum and leaves the echoed byte last.
        const QByteArray linkReply = Reply(0x00, 0x00, 0, QByteArrayView(&echoed, 1)).left(frame::kReplyHeadSize);
        QTest::newRow("link test") << Received(linkTest, linkReply, frame::kReplyHeadSize)
                                   << "00/00 проверка связи, статус 0 (выполнено), длина данных 1" << false;
        // Offset 24 is the echoed byte; flipping its top bit makes it differ from the request's
        // checksum.
        QTest::newRow("link test echoing another checksum")
            << Received(linkTest, FlipBit(linkReply, 24, 7), frame::kReplyHeadSize)
            << "00/00 проверка связи, статус 0 (выполнено), длина данных 1, ! проверка связи вернула другую "
               "контрольную сумму"
            << true;
        // The request carries the password as data, yet the description names only the command and
        // level.
        QTest::newRow("login") << Received(Request(0x0E, 0x82, "2222"), Reply(0x0E, 0x82, 17), frame::kReplyHeadSize)
                               << "0e/82 вход, второй уровень, статус 17 (неверный пароль)" << false;
    }
    void describe()
    {
        QFETCH(FrameEvent, event);
        QFETCH(QString, description);
        QFETCH(bool, flagged);
        // Text and flag both derive from the same FrameFacts, computed once.
        const FrameFacts facts = Examine(event);
        QCOMPARE(Describe(facts), description);
        QCOMPARE(facts.Flagged(), flagged);
    }

    void meanings_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("subCommand");
        QTest::addColumn<QString>("meaning");
        QTest::newRow("identification") << 0x0A << 0x02 << "идентификация";
        QTest::newRow("clock read") << 0x0A << 0x01 << "чтение: часы и режим работы";
        QTest::newRow("operating mode") << 0x0A << 0x83 << "запись: режим работы";
        QTest::newRow("soft correction") << 0x0F << 0x82 << "запись: программная коррекция часов";
        QTest::newRow("control code write") << 0x13 << 0x81 << "запись: управляющий код импульсных входов/выходов";
        QTest::newRow("new password") << 0x0E << 0x83 << "смена пароля первого уровня";
        // A known command with an unknown sub-command is still unknown, so meanings are looked up
        // per pair.
        QTest::newRow("unknown block of a known command") << 0x09 << 0x0C << "неизвестная команда";
    }
    void meanings()
    {
        QFETCH(int, command);
        QFETCH(int, subCommand);
        QFETCH(QString, meaning);
        QCOMPARE(CommandMeaning(std::uint8_t(command), std::uint8_t(subCommand)), meaning);
    }

    void traceLine()
    {
        FrameEvent sent;
        sent.bytes = Request(0x00, 0x00);
        // Seconds print with three decimals, rounded (1.23456 becomes 1.235), then spaced hex
        // bytes, then the description after a hash.
        QCOMPARE(TraceLine(1.23456, sent, Examine(sent)),
                 "1.235 TX 00 00 00 00 00 00 00 00 01 00 08 00 01 01 00 00 00 01 01 01 01 00 00 00 c9  # 00/00 проверка "
                 "связи");
        // Written through the writer, seconds count from its start.
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        const auto start = std::chrono::steady_clock::now();
        TraceWriter writer(out, start);
        // A reply with no bytes leaves the byte field empty after RX.
        FrameEvent late = Received(sent.bytes, QByteArray(), frame::kReplyHeadSize);
        // 2500 ms after the writer's start prints as 2.500.
        late.time = start + std::chrono::milliseconds(2500);
        writer.OnFrame(late);
        QCOMPARE(QString::fromUtf8(out.data()), "2.500 RX   # ответ на 00/00 проверка связи, ! нет ответа\n");
    }

    void logKeepsTheLastFrames()
    {
        const auto start = std::chrono::steady_clock::now();
        // Capacity three: five appends keep only the last three, sub-commands 3 to 5.
        FrameLog log(3, start);
        for (int i = 0; i < 5; ++i) {
            FrameEvent e;
            e.bytes = Request(0x09, std::uint8_t(i + 1));
            e.time = start + std::chrono::seconds(i);
            log.Append(e);
        }
        QCOMPARE(log.Size(), 3);
        // Index 0 is the oldest kept frame; seconds count from start, so the last one, appended at
        // i = 4, sits at 4.0.
        QCOMPARE(log.At(0).facts.subCommand, 3);
        QCOMPARE(log.At(2).seconds, 4.0);
        // Two lines starting at index 1: sub-command 4 appended at 3 s, then sub-command 5.
        const QStringList lines = log.Lines(1, 2).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].startsWith(QLatin1String("3.000 TX ")));
        QVERIFY(lines[1].endsWith(QStringLiteral("# 09/05 чтение: уставки, гармоники")));
    }

    // The observer sees each request and the whole reply to it (both reads of a block as
    // one frame), in order, also when the reply is cut short; without the reply check the
    // engine takes what came.
    void engineTellsEveryFrame_data()
    {
        QTest::addColumn<int>("shortTo");  // 0: complete reply
        QTest::addColumn<bool>("readOk");
        QTest::newRow("complete") << 0 << true;
        // 30 bytes keep the whole 24-byte header, so the unchecked engine accepts the read; 12
        // bytes cut into the header and the read fails.
        QTest::newRow("cut inside the data") << 30 << true;
        QTest::newRow("cut inside the header") << 12 << false;
    }
    void engineTellsEveryFrame()
    {
        QFETCH(int, shortTo);
        QFETCH(bool, readOk);
        ExchangeBench b;
        // Lets the engine accept a short reply, so the row cut inside the data can still succeed.
        b.UncheckedReplies();
        Recorder recorder;
        b.engine.SetFrameObserver(&recorder);
        if (shortTo > 0)
            b.Fault(MeterFault::Kind::Short, shortTo, 0x0B);
        QByteArray block;
        QCOMPARE(b.engine.ReadBlockInto(0x0B, 0x01, 56, block), readOk);
        // Detaching here lets the second read below show that a detached engine tells nothing.
        b.engine.SetFrameObserver(nullptr);
        // Rebuilt from the meter's stored block and the configured address, so the observer must
        // get exactly the bytes on the wire, cut the same way when the fault applies.
        QByteArray expectedReply
            = Reply(0x0B, 0x01, 0, b.meter.Block(0x0B, 0x01), std::uint16_t(b.settings.deviceAddress));
        if (shortTo > 0)
            expectedReply.truncate(shortTo);

        // Two events only: one request and one received frame, however many reads the reply took.
        QCOMPARE(recorder.events.size(), 2);
        QCOMPARE(recorder.events[0].direction, FrameEvent::Direction::Sent);
        QCOMPARE(recorder.events[0].bytes, b.meter.Requests().value(0));
        QCOMPARE(recorder.events[1].direction, FrameEvent::Direction::Received);
        QCOMPARE(recorder.events[1].bytes, expectedReply);
        QCOMPARE(recorder.events[1].request, recorder.events[0].bytes);
        QCOMPARE(Examine(recorder.events[1]).shortReply, shortTo > 0);
        // The reply is timed no earlier than its request.
        QVERIFY(recorder.events[1].time >= recorder.events[0].time);

        // Detached, nothing more is told.
        QVERIFY(b.engine.ReadBlockInto(0x0B, 0x01, 56, block));
        QCOMPARE(recorder.events.size(), 2);
    }

    // A login answered "wrong password" keeps the link open for the question; its reply is
    // told before the next request. Without the reply check a write answered with another
    // command is accepted by the engine, as the protocol's first program accepted it, and
    // only the trace flags it.
    void engineOrderAcrossLoginsAndWrites()
    {
        ExchangeBench b(0);
        b.UncheckedReplies();
        Recorder recorder;
        b.engine.SetFrameObserver(&recorder);
        // The first login uses a wrong password, the prompt answers yes to the question that
        // follows, and the second login uses the meter's real level-2 password.
        b.prompt.LoginNext(2, "0000");
        b.prompt.AnswerNext(true);
        b.prompt.LoginNext(2, b.meter.Password(2));
        QVERIFY(b.engine.Login(QByteArray()));
        // Makes the meter answer the write to 0x16 with another command; unchecked, the engine
        // still reports success and status 0.
        b.Fault(MeterFault::Kind::EchoMismatch, 0, 0x16);
        const QByteArray rvc("\x05\x06\x07\x08", 4);
        std::uint8_t status = 99;
        QVERIFY(b.engine.WriteBlock(0x16, 0x81, reinterpret_cast<const std::uint8_t*>(rvc.constData()), 4, &status));
        QCOMPARE(status, 0);

        QStringList directions;
        for (const FrameEvent& e : std::as_const(recorder.events))
            directions << (e.direction == FrameEvent::Direction::Sent ? "TX" : "RX");
        // Two logins and one write, each a request and then its reply, so the events strictly
        // alternate.
        QCOMPARE(directions, QStringList({"TX", "RX", "TX", "RX", "TX", "RX"}));
        // Event 1 is the failed login's reply; event 3, the second login's reply, carries no flag.
        QCOMPARE(Examine(recorder.events[1]).status, frame::kStatusWrongPassword);
        QVERIFY(!Examine(recorder.events[3]).Flagged());
        const FrameFacts write = Examine(recorder.events[5]);
        QVERIFY(write.echoMismatch);
        // The checksum matches, so the command mismatch is the flag on the write's reply.
        QCOMPARE(write.checksum, ChecksumState::Match);
    }

    // A garbled reply is flagged as ever; the request that goes out again after it says
    // which resend it is.
    void resendIsMarked()
    {
        ExchangeBench b;
        Recorder recorder;
        b.engine.SetFrameObserver(&recorder);
        // With replies checked, the corrupted reply is followed by a resend: request, bad reply,
        // the same request again, good reply.
        b.Fault(MeterFault::Kind::Corrupt, 0, 0x0B);
        QByteArray block;
        QVERIFY(b.engine.ReadBlockInto(0x0B, 0x01, 56, block));
        b.engine.SetFrameObserver(nullptr);
        QCOMPARE(recorder.events.size(), 4);
        QCOMPARE(Describe(Examine(recorder.events[0])), QStringLiteral("0b/01 чтение: архивируемые данные"));
        QCOMPARE(Examine(recorder.events[1]).checksum, ChecksumState::Mismatch);
        QCOMPARE(recorder.events[2].bytes, recorder.events[0].bytes);
        // The resend's bytes equal the first request's, so its resend count must come from the
        // event rather than from the bytes.
        QCOMPARE(Describe(Examine(recorder.events[2])), QStringLiteral("0b/01 чтение: архивируемые данные, ! повтор 1"));
        QVERIFY(!Examine(recorder.events[3]).Flagged());
        // 24 header bytes, the 56 data bytes and one checksum byte.
        QCOMPARE(recorder.events[3].bytes.size(), 24 + 56 + 1);
    }
};

QTEST_GUILESS_MAIN(TestFrameTrace)
#include "tst_frametrace.moc"
