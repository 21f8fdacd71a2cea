// The catalogue of device blocks against the meter's command table: which request reads or
// writes which block, and how long it is.
#include "device/DeviceBlocks.h"

#include <QTest>

#include <set>
#include <utility>

// Checks the lookup functions of blocks:: against a table of command and sub-command pairs, and
// checks that the catalogue's own requests do not clash.
class DeviceBlocksTest : public QObject {
    Q_OBJECT
private slots:
    void find_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("subCommand");
        // 0 means Find returns no block for the pair.
        QTest::addColumn<int>("length");  // 0: no block
        QTest::addColumn<bool>("read");
        // The setpoint read 0x08 and write 0x88 name the same two-byte block.
        QTest::newRow("setpoint read") << 0x09 << 0x08 << 2 << true;
        QTest::newRow("setpoint write") << 0x09 << 0x88 << 2 << false;
        QTest::newRow("no ninth setpoint block") << 0x09 << 0x09 << 0 << false;
        QTest::newRow("clock read") << 0x0A << 0x01 << 19 << true;
        QTest::newRow("clock set") << 0x0A << 0x81 << 6 << false;
        QTest::newRow("operating mode") << 0x0A << 0x83 << 1 << false;
        QTest::newRow("operating mode is not read") << 0x0A << 0x03 << 0 << false;
        QTest::newRow("identification") << 0x0A << 0x02 << 62 << true;
        QTest::newRow("identification is not written") << 0x0A << 0x82 << 0 << false;
        QTest::newRow("address is only written") << 0x0C << 0x01 << 0 << false;
        QTest::newRow("address") << 0x0C << 0x81 << 2 << false;
        // One read returns two bytes, while the soft correction is written alone as one byte.
        // readBack_data places it at offset 1 of this read.
        QTest::newRow("corrections read together") << 0x0F << 0x01 << 2 << true;
        QTest::newRow("soft correction written alone") << 0x0F << 0x82 << 1 << false;
        QTest::newRow("groups") << 0x10 << 0x81 << 1308 << false;
        QTest::newRow("control code") << 0x13 << 0x01 << 512 << true;
        QTest::newRow("deviation limits") << 0x15 << 0x81 << 500 << false;
        QTest::newRow("link test is no block") << 0x00 << 0x00 << 0 << false;
        QTest::newRow("passwords are no block") << 0x0E << 0x81 << 0 << false;
    }
    // Find accepts read and write requests alike, while FindRead answers only for reads. "setpoint
    // write" has length 2 from Find and nothing from FindRead.
    void find()
    {
        QFETCH(int, command);
        QFETCH(int, subCommand);
        QFETCH(int, length);
        QFETCH(bool, read);
        const blocks::DeviceBlock* block = blocks::Find(std::uint8_t(command), std::uint8_t(subCommand));
        QCOMPARE(block ? block->length : 0, length);
        QCOMPARE(blocks::FindRead(std::uint8_t(command), std::uint8_t(subCommand)) != nullptr, read);
    }

    // Every request names one block at most, and every block is found by its own requests.
    void requestsAreUnique()
    {
        // insert fails on a repeated pair, so two blocks sharing a request fail the test. So does
        // one block whose read and write use the same request.
        std::set<std::pair<int, int>> requests;
        for (const blocks::DeviceBlock* b : blocks::kAll) {
            if (b->IsRead()) {
                QVERIFY(requests.insert({b->command, b->ReadSubCommand()}).second);
                // Each request must lead back to the very block that declared it.
                QCOMPARE(blocks::FindRead(b->command, b->ReadSubCommand()), b);
            }
            if (b->IsWritten()) {
                QVERIFY(requests.insert({b->command, b->WriteSubCommand()}).second);
                QCOMPARE(blocks::Find(b->command, b->WriteSubCommand()), b);
            }
        }
    }

    // Where a written block is read back for a verified write.
    void readBack_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("writeSub");
        // An offset is the byte at which the written block starts within the block that is read
        // back.
        QTest::addColumn<int>("readSub");  // -1: the meter keeps no copy
        QTest::addColumn<int>("offset");
        QTest::newRow("setpoint block") << 0x09 << 0x82 << 0x02 << 0;
        QTest::newRow("groups") << 0x10 << 0x81 << 0x01 << 0;
        QTest::newRow("automatic correction") << 0x0F << 0x81 << 0x01 << 0;
        QTest::newRow("soft correction") << 0x0F << 0x82 << 0x01 << 1;
        QTest::newRow("clock") << 0x0A << 0x81 << -1 << 0;
        QTest::newRow("operating mode") << 0x0A << 0x83 << -1 << 0;
        QTest::newRow("network address") << 0x0C << 0x81 << -1 << 0;
        // A read sub-command passed as a write gets no read-back.
        QTest::newRow("a read is no write") << 0x09 << 0x02 << -1 << 0;
        QTest::newRow("a password is no block") << 0x0E << 0x82 << -1 << 0;
    }
    void readBack()
    {
        QFETCH(int, command);
        QFETCH(int, writeSub);
        QFETCH(int, readSub);
        QFETCH(int, offset);
        // nullopt when the written block has no read-back, as for the clock, the operating mode
        // and the address.
        const std::optional<blocks::ReadBack> back = blocks::ReadBackOf(std::uint8_t(command), std::uint8_t(writeSub));
        QCOMPARE(back.has_value(), readSub >= 0);
        if (back) {
            QCOMPARE(int(back->block->command), command);
            QCOMPARE(int(back->block->ReadSubCommand()), readSub);
            QCOMPARE(back->offset, offset);
        }
    }
};

QTEST_GUILESS_MAIN(DeviceBlocksTest)
#include "tst_deviceblocks.moc"
