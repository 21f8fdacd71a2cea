// The virtual meter's own checks: the fault option's form and a bounded request record.
#include "MeterProcess.h"
#include "MeterSim.h"
#include "device/Frame.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <bit>

// Lets the fault kind be a column type in the data-driven tables below.
Q_DECLARE_METATYPE(MeterFault::Kind)

class MeterSimTest : public QObject {
    Q_OBJECT
private slots:
    void acceptedFaults_data();
    void acceptedFaults();
    void refusedFaults_data();
    void refusedFaults();
    void requestRecordIsBounded();
    void noiseIsSeededAndAtItsRate();
    void corruptChangesOneByte();
    void misstoreKeepsAnotherByte();
    void ptyLinkGoesWithTheMeter();
};

void MeterSimTest::acceptedFaults_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<MeterFault::Kind>("kind");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("subCommand");
    QTest::addColumn<int>("count");
    using K = MeterFault::Kind;
    // Columns after the text: kind, value, command, sub-command, count; -1 for a command or
    // sub-command means any, a count of -1 means every matching reply, and with no count given it
    // is 1.
    QTest::newRow("status") << "status=7" << K::Status << 7 << -1 << -1 << 1;
    QTest::newRow("one block, every reply") << "status=2@0x09/0x88*-1" << K::Status << 2 << 0x09 << 0x88 << -1;
    QTest::newRow("decimal command") << "garbage=4@16" << K::Garbage << 4 << 16 << -1 << 1;
    // A leading zero does not switch to octal: 010 parses as ten, while hex needs the 0x prefix.
    QTest::newRow("leading zero is decimal") << "short=010@0x0A" << K::Short << 10 << 0x0A << -1 << 1;
    QTest::newRow("no value, a count") << "silent*3" << K::Silent << 0 << -1 << -1 << 3;
    QTest::newRow("delay") << "delay=500*-1" << K::Delay << 500 << -1 << -1 << -1;
    QTest::newRow("echo on one command") << "echo@0x10" << K::EchoMismatch << 0 << 0x10 << -1 << 1;
    QTest::newRow("corrupt twice") << "corrupt@0x10*2" << K::Corrupt << 0 << 0x10 << -1 << 2;
    QTest::newRow("misstore a byte of one block") << "misstore=5@0x09/0x82" << K::Misstore << 5 << 0x09 << 0x82 << 1;
    // Noise keeps its rate in its own field, so value stays 0 here.
    QTest::newRow("noise") << "noise=1e-4" << K::Noise << 0 << -1 << -1 << -1;
}

void MeterSimTest::acceptedFaults()
{
    QFETCH(QString, text);
    QFETCH(MeterFault::Kind, kind);
    QFETCH(int, value);
    QFETCH(int, command);
    QFETCH(int, subCommand);
    QFETCH(int, count);
    QString error;
    // The error text is shown only if this parse unexpectedly fails.
    const std::optional<MeterFault> f = ParseMeterFault(text, &error);
    QVERIFY2(f, qPrintable(error));
    QCOMPARE(f->kind, kind);
    QCOMPARE(f->value, value);
    QCOMPARE(f->command, command);
    QCOMPARE(f->subCommand, subCommand);
    QCOMPARE(f->count, count);
}

void MeterSimTest::refusedFaults_data()
{
    QTest::addColumn<QString>("text");
    // Once taken as "status 2 on every command, forever".
    QTest::newRow("count before the command") << "status=2*-1@0x09";
    QTest::newRow("empty") << "";
    QTest::newRow("unknown kind") << "busy=7";
    QTest::newRow("value missing") << "status";
    QTest::newRow("value empty") << "status=";
    QTest::newRow("value not a number") << "status=x";
    QTest::newRow("value negative") << "short=-1";
    QTest::newRow("status beyond 16 bits") << "status=65536";
    QTest::newRow("value where none is taken") << "silent=3";
    QTest::newRow("command missing") << "status=2@";
    QTest::newRow("command beyond a byte") << "status=2@0x100";
    QTest::newRow("command not hex") << "status=2@0x0G";
    QTest::newRow("sub-command missing") << "status=2@0x09/";
    QTest::newRow("three parts") << "status=2@0x09/0x88/1";
    QTest::newRow("count zero") << "status=2*0";
    QTest::newRow("count missing") << "status=2*";
    QTest::newRow("two counts") << "delay=5*2*3";
    QTest::newRow("a space") << "status= 2";
    QTest::newRow("plus sign") << "status=+2";
    QTest::newRow("corrupt with a value") << "corrupt=3";
    QTest::newRow("misstore without its byte") << "misstore@0x10";
    QTest::newRow("noise without a rate") << "noise";
    QTest::newRow("noise of zero") << "noise=0";
    QTest::newRow("noise above one") << "noise=1.5";
    QTest::newRow("noise on one command") << "noise=1e-4@0x10";
    QTest::newRow("noise counted") << "noise=1e-4*3";
}

void MeterSimTest::refusedFaults()
{
    QFETCH(QString, text);
    QString error;
    QVERIFY(!ParseMeterFault(text, &error));
    // Every refusal message quotes the whole text it refused.
    QVERIFY(error.contains(text));

    // The program itself: a usage error that shows the accepted form.
    if (QByteArray(QTest::currentDataTag()) == "count before the command") {
        QString out, err;
        QCOMPARE(RunProgram(QStringLiteral(METER_SIM_PATH), {QStringLiteral("--fault"), text}, &out, &err), 2);
        QVERIFY2(err.contains(QStringLiteral("usage: ") + MeterFaultForm()), qPrintable(err));
        QCOMPARE(out, QString());
    }
}

void MeterSimTest::requestRecordIsBounded()
{
    // Link tests to addresses 1, 2, 3...: the record keeps the newest, in order.
    MeterSim meter;
    // Five more link tests than the record holds, to addresses 1 to sent, so addresses 1 to 5 are
    // dropped and the first kept request is the one to address 6.
    const int sent = MeterSim::kMaxRecordedRequests + 5;
    for (int address = 1; address <= sent; ++address)
        meter.Handle(frame::BuildRequest(frame::kCmdLinkTest, 0, std::uint16_t(address), frame::kKindOther));
    QCOMPARE(meter.Requests().size(), MeterSim::kMaxRecordedRequests);
    QCOMPARE(meter.Requests().first(), frame::BuildRequest(frame::kCmdLinkTest, 0, 6, frame::kKindOther));
    QCOMPARE(meter.Requests().last(), frame::BuildRequest(frame::kCmdLinkTest, 0, std::uint16_t(sent), frame::kKindOther));
}

namespace {

QByteArray Groups(MeterSim& meter)
{
    // A read of command 0x10, sub-command 0x01 at address 1; the noise and corrupt tests measure
    // its reply.
    return meter.Handle(frame::BuildRequest(0x10, 0x01, 1, frame::kKindOther)).bytes;
}

// The seed drives the meter's random faults; level 2 is set before the meter is returned.
MeterSim LoggedInMeter(std::uint64_t seed)
{
    MeterSim::Options options;
    options.seed = seed;
    MeterSim meter(options);
    meter.SetLevel(2);
    return meter;
}

MeterFault Noise(double rate)
{
    MeterFault noise;
    noise.kind = MeterFault::Kind::Noise;
    noise.rate = rate;
    return noise;
}

// Counts differing bits byte by byte over a's length, so b must be at least as long: 0x30 against
// 0x31 counts one.
int BitsDiffering(const QByteArray& a, const QByteArray& b)
{
    int bits = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        bits += std::popcount(unsigned(std::uint8_t(a[i] ^ b[i])));
    return bits;
}

} // namespace

void MeterSimTest::noiseIsSeededAndAtItsRate()
{
    // Seed 1 with no faults gives the reference reply every noisy reply is compared with.
    MeterSim clean = LoggedInMeter(1);
    const QByteArray reply = Groups(clean);
    MeterSim a = LoggedInMeter(7);
    MeterSim b = LoggedInMeter(7);
    MeterSim c = LoggedInMeter(8);
    for (MeterSim* m : {&a, &b, &c})
        m->InjectFault(Noise(0.01));
    int flipped = 0;
    bool otherSeedDiffers = false;
    // Each round takes one reply from each meter, so the three random streams advance alike.
    for (int i = 0; i < 20; ++i) {
        const QByteArray fromA = Groups(a);
        QCOMPARE(Groups(b), fromA);  // the same seed, the same errors
        otherSeedDiffers |= Groups(c) != fromA;
        flipped += BitsDiffering(fromA, reply);
    }
    // At least one of 20 replies must differ between seeds 7 and 8, showing the seed changes the
    // errors.
    QVERIFY(otherSeedDiffers);
    // 20 replies of 1333 bytes at 1 %: about 2133 bits, give or take 46 (one sigma).
    QVERIFY2(flipped > 1900 && flipped < 2370, qPrintable(QString::number(flipped)));
    // With the noise removed the same meter answers exactly as the clean reference.
    a.ClearFaults();
    QCOMPARE(Groups(a), reply);
}

void MeterSimTest::corruptChangesOneByte()
{
    MeterSim meter = LoggedInMeter(1);
    const QByteArray clean = Groups(meter);
    // corrupt*2 garbles two replies in a row: this read and the first write below; the third reply
    // is clean again.
    meter.InjectFault(*ParseMeterFault(QStringLiteral("corrupt*2"), nullptr));
    const QByteArray garbled = Groups(meter);
    QCOMPARE(BitsDiffering(garbled, clean), 1);
    // The changed byte lies 1308 / 2 = 654 bytes past the header.
    QVERIFY(garbled[frame::kHeaderSize + 1308 / 2] != clean[frame::kHeaderSize + 1308 / 2]);
    // One changed byte is enough for the checksum no longer to match.
    QCOMPARE(frame::CheckChecksum(garbled), frame::ChecksumState::Mismatch);
    // A reply without data: its checksum byte.
    const QByteArray write = frame::BuildRequest(0x16, 0x81, 1, frame::kKindWrite, QByteArray(4, '\1'));
    const QByteArray answer = meter.Handle(write).bytes;
    QCOMPARE(answer.size(), frame::kReplyHeadSize);
    QCOMPARE(frame::CheckChecksum(answer), frame::ChecksumState::Mismatch);
    // The same write again: the fault's second use is spent, so the checksum matches.
    QCOMPARE(frame::CheckChecksum(meter.Handle(write).bytes), frame::ChecksumState::Match);
}

void MeterSimTest::misstoreKeepsAnotherByte()
{
    MeterSim meter = LoggedInMeter(1);
    // misstore=2 keeps byte 2 of the next write to command 0x16 with its lowest bit flipped; with
    // no count it applies once.
    meter.InjectFault(*ParseMeterFault(QStringLiteral("misstore=2@0x16"), nullptr));
    // A read of the block does not use the fault up.
    meter.Handle(frame::BuildRequest(0x16, 0x01, 1, frame::kKindOther));
    const QByteArray data("\x10\x20\x30\x40", 4);
    // The write reply reports status 0, so nothing on the link shows that the stored data differs
    // from what was sent.
    const QByteArray reply = meter.Handle(frame::BuildRequest(0x16, 0x81, 1, frame::kKindWrite, data)).bytes;
    frame::Header h;
    QVERIFY(frame::ParseHeader(reply, &h));
    QCOMPARE(int(h.status), 0);
    // 0x30 at offset 2 is kept as 0x31, one bit flipped; the write through sub-command 0x81 lands
    // in the block read through 0x01.
    QCOMPARE(meter.Block(0x16, 0x01), QByteArray("\x10\x20\x31\x40", 4));
    // Beyond the data: the last byte.
    meter.InjectFault(*ParseMeterFault(QStringLiteral("misstore=99@0x16"), nullptr));
    meter.Handle(frame::BuildRequest(0x16, 0x81, 1, frame::kKindWrite, data));
    // Clamped to the last byte, offset 3: 0x40 becomes 0x41.
    QCOMPARE(meter.Block(0x16, 0x01), QByteArray("\x10\x20\x30\x41", 4));
}

void MeterSimTest::ptyLinkGoesWithTheMeter()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("meter"));
    // A link a killed meter left behind is replaced.
    QVERIFY(QFile::link(QStringLiteral("/dev/pts/999"), link));
    {
        MeterProcess meter;
        QVERIFY(meter.Start({QStringLiteral("--pty"), link}));
        // The link now points at the meter's own pseudo-terminal under /dev/pts/.
        QVERIFY(QFileInfo(link).symLinkTarget().startsWith(QLatin1String("/dev/pts/")));
        QVERIFY(QFileInfo::exists(link));
        // Terminating with exit status 0 also removes the link, so no stale link remains at the
        // path.
        QCOMPARE(meter.Terminate(), 0);
        QVERIFY(!QFileInfo(link).isSymLink());
    }
    // Anything else at the path is not the meter's to replace.
    const QString file = dir.filePath(QStringLiteral("notes.txt"));
    QFile notes(file);
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("keep me");
    notes.close();
    QString out, err;
    // Exit status 2 and a "not replaced" message, and the file keeps its contents.
    QCOMPARE(RunProgram(QStringLiteral(METER_SIM_PATH), {QStringLiteral("--pty"), file}, &out, &err), 2);
    QVERIFY2(err.contains(QStringLiteral("not replaced")), qPrintable(err));
    QVERIFY(notes.open(QIODevice::ReadOnly));
    QCOMPARE(notes.readAll(), QByteArray("keep me"));
#else
    QSKIP("pseudo-terminals are POSIX");
#endif
}

QTEST_GUILESS_MAIN(MeterSimTest)
#include "tst_metersim.moc"
