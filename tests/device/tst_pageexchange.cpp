// The read and write commands of the main window: address test, identification, the
// version check before a write, and the hand-over to the active page.
#include "ExchangeBench.h"
#include "device/DeviceBlocks.h"
#include "device/FrameTrace.h"
#include "device/WriteVerify.h"
#include "common/Cp1251.h"
#include "device/DeviceMessages.h"
#include "model/ConfigModel.h"
#include "pages/AllPages.h"
#include "pages/PageTable.h"

#include <QTest>

namespace {

// The identity the simulated meter reports; the write tests compare a model's identity with these
// byte for byte.
const QByteArray kMeterVersion = "1.7.0 / 2.1.3";
// Encoded in CP1251, the form in which the model's modification field holds it.
const QByteArray kMeterModel = cp1251::Encode(u"Ворант-ПКЭ-1.7");
// Exact texts shown to the user, spaces and line breaks included, so any change fails the
// comparison.
const QString kVersionConflict = QStringLiteral("Конфликт версий.     \nДанные не записаны.");
const QString kExchangeFailure = QStringLiteral("Сбой при обмене данными.   \n Повторите запись.");

// The identification request: command 0x0A, sub-command 0x02.
bool IsIdentify(const SentFrame& f) { return f.command == 0x0A && f.subCommand == 0x02; }

using Command = bool (*)(PageId, PageContext&, const PageHooks&);

// Runs a page's read or write command against the bench with empty hooks; identityTaken is called
// when the command takes the meter's identity into the model.
bool Run(Command command, PageId page, ExchangeBench& b, ConfigModel& m, std::function<void()> identityTaken = {})
{
    PageContext context{b.settings, b.engine, m, b.progress, b.prompt, std::move(identityTaken)};
    return command(page, context, {});
}

} // namespace

Q_DECLARE_METATYPE(const blocks::DeviceBlock*)

class PageExchangeTest : public QObject {
    Q_OBJECT
private slots:
    // One link test, one login, one identification, then the pages in tab order; here the
    // last page cannot run (no dictionary), and the four pages read before it leave no trace
    // in the model.
    void readAllInTabOrderAndAllOrNothing()
    {
        ExchangeBench b(0);
        // Answers the single login prompt with level 2 and the meter's password for that level.
        b.prompt.LoginNext(2, b.meter.Password(2));
        // A 0x5A pattern in the meter's archive mask: had the archive page's read reached the
        // model, archive_mask would differ from the copy taken before.
        b.meter.SetBlock(frame::kCmdArchive, 1, QByteArray(kArchiveMaskSize, '\x5A'));
        ConfigModel m = NewConfigModel();
        const ConfigModel before = m;
        PageContext context{b.settings, b.engine, m, b.progress, b.prompt, {}};
        std::optional<PageId> failed;
        QVERIFY(!ReadAllPages(context, {}, &failed));
        // The whole read fails and names the pulse page as the one that stopped it.
        QCOMPARE(failed, std::optional<PageId>(PageId::Pulse));
        QCOMPARE(b.prompt.texts().last(), msg::ReadAllStopped(QStringLiteral("Импульсные входы/выходы")));
        QVERIFY(m.archive_mask == before.archive_mask);
        // Even the identity read at the start is not kept after the failure.
        QCOMPARE(m.firmware_version, QByteArray());

        QList<int> commands;
        for (const QByteArray& r : b.meter.Requests())
            commands << ((std::uint8_t(r[frame::kCommandOffset]) << 8) | std::uint8_t(r[frame::kSubCommandOffset]));
        QCOMPARE(commands.mid(0, 3), (QList<int>{0x0000, 0x0E82, 0x0A02}));
        QCOMPARE(commands.count(0x0000), 1);
        QCOMPARE(commands.count(0x0E82), 1);
        QCOMPARE(commands.count(0x0A02), 1);
        // The last setpoint read comes after the three opening requests and before the next pages'
        // blocks 0x1001, 0x0B01 and 0x1501, in that order.
        const int lastSetpoint = int(commands.lastIndexOf(0x1601));
        QVERIFY(lastSetpoint > 2);
        QVERIFY(lastSetpoint < commands.indexOf(0x1001));
        QVERIFY(commands.indexOf(0x1001) < commands.indexOf(0x0B01));
        QVERIFY(commands.indexOf(0x0B01) < commands.indexOf(0x1501));
        // 0x1501 is the last request, so the failing page sends nothing.
        QCOMPARE(commands.last(), 0x1501);
    }

    // With write verification on, a written page's blocks that the meter keeps are read
    // back and compared; a difference fails the write naming the page and the block.
    void verifiedWrite_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("fault");  // meter-sim's form; empty: a healthy meter
        QTest::addColumn<bool>("verify");
        // Where the meter keeps a wrong byte (null block: the write succeeds).
        QTest::addColumn<const blocks::DeviceBlock*>("block");
        QTest::addColumn<int>("offset");
        // Null marks rows where the write must succeed with no message.
        const blocks::DeviceBlock* const none = nullptr;
        QTest::newRow("setpoints, healthy") << int(PageId::Setpoints) << QString() << true << none << 0;
        QTest::newRow("groups, healthy") << int(PageId::Groups) << QString() << true << none << 0;
        // The meter keeps byte 5 of the 0x09/0x82 write wrong, and the voltage setpoint block
        // reports the difference at that same offset.
        QTest::newRow("setpoints, voltage byte 5 kept wrong")
            << int(PageId::Setpoints) << "misstore=5@0x09/0x82" << true << &blocks::kSetpointVoltage << 5;
        // Written alone, read back inside the corrections block.
        QTest::newRow("setpoints, soft correction kept wrong")
            << int(PageId::Setpoints) << "misstore=0@0x0F/0x82" << true << &blocks::kClockCorrection << 1;
        // Command 0x10 with any sub-command; byte 100 of the groups block.
        QTest::newRow("groups, byte 100 kept wrong")
            << int(PageId::Groups) << "misstore=100@0x10" << true << &blocks::kGroups << 100;
        // Off (the default), the write is believed as ever.
        QTest::newRow("not verified") << int(PageId::Groups) << "misstore=100@0x10" << false << none << 0;
    }
    void verifiedWrite()
    {
        QFETCH(int, page);
        QFETCH(QString, fault);
        QFETCH(bool, verify);
        QFETCH(const blocks::DeviceBlock*, block);
        QFETCH(int, offset);
        ExchangeBench b;
        // Verification is switched directly on the engine, not through connection settings.
        b.engine.SetWriteVerification(verify);
        if (!fault.isEmpty()) {
            QString error;
            const std::optional<MeterFault> f = ParseMeterFault(fault, &error);
            QVERIFY2(f, qPrintable(error));
            b.meter.InjectFault(*f);
        }
        ConfigModel m = NewConfigModel();
        // The write succeeds exactly when no block is expected to differ.
        QCOMPARE(Run(WriteActivePage, PageId(page), b, m), block == nullptr);
        if (block) {
            // The byte as the meter stored it; misstore flips the lowest bit, so the written value
            // is stored ^ 0x01, and the message gives both.
            const int stored = std::uint8_t(b.meter.Block(block->command, block->ReadSubCommand())[offset]);
            QCOMPARE(b.prompt.texts(),
                     QStringList{msg::WriteNotConfirmed(Page(PageId(page)).Caption(),
                                                        QString::fromUtf16(block->description),
                                                        frametrace::CommandCode(block->command, block->ReadSubCommand()),
                                                        offset, stored ^ 0x01, stored)});
        } else {
            QCOMPARE(b.prompt.texts(), QStringList());
        }

        // After the first write only reads of blocks that were written, each once.
        const QList<SentFrame> sent = b.Sent();
        // Write requests have the 0x80 bit in their sub-command; everything before the first is
        // identification and reads.
        const qsizetype firstWrite
            = std::find_if(sent.begin(), sent.end(), [](const SentFrame& f) { return f.subCommand & 0x80; }) - sent.begin();
        QList<int> readBack;
        for (const SentFrame& f : sent.mid(firstWrite)) {
            if (!(f.subCommand & 0x80))
                readBack << ((f.command << 8) | f.subCommand);
        }
        // Without verification no read follows a write; with it the groups page reads back only
        // 0x1001, a successful setpoints write reads back each of its eleven blocks once in this
        // order, and a failed write's reads are not checked.
        if (!verify)
            QCOMPARE(readBack, QList<int>());
        else if (page == int(PageId::Groups))
            QCOMPARE(readBack, QList<int>{0x1001});
        else if (!block)
            QCOMPARE(readBack, (QList<int>{0x0901, 0x0902, 0x0903, 0x0908, 0x0904, 0x0905, 0x0906, 0x0F01, 0x1101,
                                           0x0907, 0x1601}));
    }

    // The page gave the meter a new address: what it keeps is read back from there.
    void verifiedWriteFollowsANewAddress()
    {
        MeterSim::Options options;
        options.address = 7;  // the bench's address; the meter answers no other
        ExchangeBench b(2, options);
        b.engine.SetWriteVerification(true);
        ConfigModel m = NewConfigModel();
        // The model asks for the address to be written, with 9 as the new one.
        m.address_write_flag = 1;
        m.device_address = 9;
        b.prompt.AnswerNext(true);  // change the address
        QVERIFY(Run(WriteActivePage, PageId::Setpoints, b, m));
        // The only prompt is the question about the address change.
        QCOMPARE(b.prompt.kinds(), QStringList{QStringLiteral("yesno")});
        QCOMPARE(b.meter.NetworkAddress(), 9);
        frame::Header last;
        QVERIFY(frame::ParseHeader(b.meter.Requests().last(), &last));
        // The last request, a read-back, went to address 9, where the meter now answers.
        QCOMPARE(int(last.address), 9);
        // The engine itself keeps the bench's address 7 after the command.
        QCOMPARE(b.engine.DeviceAddress(), 7);
    }

    void writeChecksTheMeterIdentity_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QByteArray>("model");
        QTest::addColumn<bool>("written");
        QTest::newRow("same meter") << kMeterVersion << kMeterModel << true;
        // An empty version is accepted, and afterwards both fields hold the meter's values.
        QTest::newRow("empty identity adopts the meter's") << QByteArray() << QByteArray() << true;
        QTest::newRow("empty version only") << QByteArray() << kMeterModel << true;
        QTest::newRow("other version") << QByteArray("1.7.0 / 2.1.4") << kMeterModel << false;
        QTest::newRow("other model") << kMeterVersion << cp1251::Encode(u"Ворант-ПКЭ-1.8") << false;
        // The model comparison is exact: one letter in lower case is a conflict.
        QTest::newRow("case matters") << kMeterVersion << cp1251::Encode(u"ворант-ПКЭ-1.7") << false;
    }
    void writeChecksTheMeterIdentity()
    {
        QFETCH(QByteArray, version);
        QFETCH(QByteArray, model);
        QFETCH(bool, written);
        ExchangeBench b;
        ConfigModel m = NewConfigModel();
        m.firmware_version = version;
        m.modification = model;
        QCOMPARE(Run(WriteActivePage, PageId::Groups, b, m), written);
        const QList<SentFrame> sent = b.Sent();
        // Identification comes first, even for a write.
        QVERIFY(IsIdentify(sent.first()));
        // The groups page sends its single write only when the identity matches.
        QCOMPARE(b.Written().size(), written ? 1 : 0);
        QCOMPARE(b.prompt.texts(), written ? QStringList() : QStringList{kVersionConflict});
        if (written) {
            QCOMPARE(m.firmware_version, kMeterVersion);
            QCOMPARE(m.modification, kMeterModel);
        }
        // The progress starts with a range of 0 to 150.
        QCOMPARE(b.progress.ranges.first(), qMakePair(0, 150));
    }

    void readIdentifiesOnlyAnUnknownMeter()
    {
        ExchangeBench b;
        ConfigModel m = NewConfigModel();
        int loads = 0;
        const auto identityTaken = [&loads] { ++loads; };
        // For an unknown meter the connection page only identifies: one frame, and identityTaken
        // runs once.
        QVERIFY(Run(ReadActivePage, PageId::Connection, b, m, identityTaken));
        QCOMPARE(b.Sent().size(), 1);
        QCOMPARE(m.firmware_version, kMeterVersion);
        QCOMPARE(m.modification, kMeterModel);
        QCOMPARE(loads, 1);

        // Known now: the connection page sends nothing, another page only its own block,
        // whatever meter answers.
        b.meter.ClearRequests();
        // A version that differs from the meter's still counts as known; reads are not checked
        // against it.
        m.firmware_version = "9.9.9 / 9.9.9";
        QVERIFY(Run(ReadActivePage, PageId::Connection, b, m, identityTaken));
        QVERIFY(Run(ReadActivePage, PageId::Archive, b, m, identityTaken));
        // The archive read sends only its 0x0B/0x01 request, with no identification.
        QCOMPARE(b.Sent(), (QList<SentFrame>{{0x0B, 0x01, {}}}));
        QCOMPARE(loads, 1);
    }

    void addressOutsideTheRangeSendsNothing_data()
    {
        QTest::addColumn<int>("address");
        QTest::newRow("0") << 0;
        QTest::newRow("65536") << 65536;
        // Negative addresses are refused as well, before anything is sent.
        QTest::newRow("negative") << -1;
    }
    void addressOutsideTheRangeSendsNothing()
    {
        QFETCH(int, address);
        ExchangeBench b;
        b.settings.deviceAddress = address;
        ConfigModel m = NewConfigModel();
        QVERIFY(!Run(ReadActivePage, PageId::Groups, b, m));
        QVERIFY(!Run(WriteActivePage, PageId::Groups, b, m));
        QVERIFY(b.meter.Requests().isEmpty());
        // Each command shows the page form of the address notice once, as a plain message.
        QCOMPARE(b.prompt.texts(), QStringList(2, msg::kAddressRangePage));
        QCOMPARE(b.prompt.kinds(), QStringList(2, QStringLiteral("plain")));
    }

    void identificationFailure()
    {
        ExchangeBench b;
        // Status 7 on the identification request for two replies, one for each command.
        b.Fault(MeterFault::Kind::Status, 7, 0x0A, 0x02, 2);
        ConfigModel m = NewConfigModel();
        QVERIFY(!Run(ReadActivePage, PageId::Setpoints, b, m));
        QVERIFY(!Run(WriteActivePage, PageId::Setpoints, b, m));
        // Status 7 shows as the busy notice followed by the exchange failure, for the read and
        // again for the write.
        QCOMPARE(b.prompt.texts(), QStringList({msg::kBusy, kExchangeFailure, msg::kBusy, kExchangeFailure}));
        // Neither command resends after the status reply: two frames in all.
        QCOMPARE(b.Sent().size(), 2);
        QVERIFY(m.firmware_version.isEmpty());
    }

    void disabledPagesDoNothing()
    {
        ExchangeBench b;
        ConfigModel m = NewConfigModel();
        // The terminal page has neither read nor write, and the connection page has no write; each
        // returns false without a prompt or request.
        QVERIFY(!Run(ReadActivePage, PageId::Terminal, b, m));
        QVERIFY(!Run(WriteActivePage, PageId::Terminal, b, m));
        QVERIFY(!Run(WriteActivePage, PageId::Connection, b, m));
        QVERIFY(b.meter.Requests().isEmpty());
        QVERIFY(b.prompt.shown().isEmpty());
    }
};

QTEST_GUILESS_MAIN(PageExchangeTest)
#include "tst_pageexchange.moc"
