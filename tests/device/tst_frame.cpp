/*
 * Checks the frame layer's byte-level rules with data-driven Qt tests: the checksum, the exact
 * bytes BuildRequest lays out, how many bytes ParseHeader needs, how CheckChecksum grades a frame
 * that is whole, damaged, short or followed by more, and when MajorityVote agrees on copies of a
 * reply. Each _data method fills rows that the slot of the same name fetches and compares, so all
 * expected values live in the tables.
 */
#include "device/Frame.h"

#include <QTest>

class FrameTest : public QObject {
    Q_OBJECT
private slots:
    void checksum_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("expected");
        QTest::newRow("no bytes") << QByteArray() << 0xEB;
        QTest::newRow("abc") << QByteArray("abc") << 0x77;
    }
    void checksum()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, expected);
        QCOMPARE(int(frame::Checksum(bytes)), expected);
    }

    void requests_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("expectedHex");
        const QByteArray constants = "08000101000000010101";  // offsets 10..19
        // Reading the hex from the left: four zero bytes, a little-endian data length, command,
        // sub-command, a little-endian address, the constant block, the frame kind, three zero
        // bytes, the data and one checksum byte, so 24 header bytes come before the data.
        QTest::newRow("link test, address 1")
            << frame::BuildRequest(0x00, 0x00, 1, frame::kKindOther)
            << QByteArray("00000000" "0000" "00" "00" "0100" + constants + "01" "00" "0000" "c9");
        QTest::newRow("identification, address 1")
            << frame::BuildRequest(0x0A, 0x02, 1, frame::kKindOther)
            << QByteArray("00000000" "0000" "0a" "02" "0100" + constants + "01" "00" "0000" "89");
        // A write carries frame kind 0x00; data length and address are little-endian.
        const QByteArray written = frame::BuildRequest(0x10, 0x81, 0x1234, frame::kKindWrite, QByteArray("\x01\x02", 2));
        // The expected checksum is computed over the 24-byte header plus the two data bytes, 26
        // bytes in all, so this row pins the layout while the first test pins Checksum itself.
        QTest::newRow("write request")
            << written
            << QByteArray("00000000" "0200" "10" "81" "3412" + constants + "00" "00" "0000" "0102")
                   + QByteArray::number(frame::Checksum(written.left(26)), 16).rightJustified(2, '0');
    }
    void requests()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, expectedHex);
        QCOMPARE(frame.toHex(), expectedHex);
    }

    void parseHeaderNeedsTwentyFourBytes()
    {
        frame::Header h;
        const QByteArray reply = frame::BuildRequest(0x0A, 0x02, 7, frame::kKindOther, QByteArray(3, 'x'));
        // 23 bytes are one short of the header, so ParseHeader must refuse; the three data bytes
        // behind the header are not needed to read its fields.
        QVERIFY(!frame::ParseHeader(reply.left(23), &h));
        QVERIFY(frame::ParseHeader(reply.left(24), &h));
        QCOMPARE(h.length, 3);
        QCOMPARE(h.address, 7);
        QCOMPARE(h.command, 0x0A);
        QCOMPARE(h.subCommand, 0x02);
    }

    void checksumOfAFrame_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("state");
        const QByteArray whole = frame::BuildRequest(0x10, 0x01, 1, frame::kKindOther, QByteArray("\x01\x02\x03", 3));
        QByteArray flipped = whole;
        // Offset 25 is the second of the three data bytes, just past the 24-byte header.
        flipped[25] = char(flipped[25] ^ 0x10);
        QByteArray longer = whole;
        longer[frame::kLengthOffset] = 4;  // the header now claims a byte more than came
        using S = frame::ChecksumState;
        QTest::newRow("whole") << whole << int(S::Match);
        QTest::newRow("a data bit flipped") << flipped << int(S::Mismatch);
        QTest::newRow("the checksum byte missing") << whole.chopped(1) << int(S::Missing);
        QTest::newRow("header longer than the bytes") << longer << int(S::Missing);
        QTest::newRow("no whole header") << whole.left(23) << int(S::Missing);
        // Bytes behind the frame are not part of it.
        QTest::newRow("followed by more") << whole + "xyz" << int(S::Match);
    }
    void checksumOfAFrame()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, state);
        QCOMPARE(int(frame::CheckChecksum(bytes)), state);
    }

    void majorityVote_data()
    {
        QTest::addColumn<QList<QByteArray>>("copies");
        QTest::addColumn<QByteArray>("voted");  // empty: no vote
        QTest::newRow("two that agree") << QList<QByteArray>{"abcd", "abcd"} << QByteArray("abcd");
        QTest::newRow("two that differ") << QList<QByteArray>{"abcd", "abxd"} << QByteArray();
        // Each copy garbled elsewhere: the vote mends them all.
        QTest::newRow("three, scattered errors") << QList<QByteArray>{"xbcd", "abyd", "abcz"} << QByteArray("abcd");
        // Each byte position is voted on alone; at the third byte all three copies differ, so no
        // value has a majority and the whole vote fails.
        QTest::newRow("three, all differ at one byte") << QList<QByteArray>{"abcd", "abxd", "abyd"} << QByteArray();
        // Two against two is no majority either.
        QTest::newRow("four, a tie") << QList<QByteArray>{"abcd", "abcd", "abxd", "abxd"} << QByteArray();
        QTest::newRow("sizes differ") << QList<QByteArray>{"abcd", "abcd", "abc"} << QByteArray();
        QTest::newRow("one copy is no vote") << QList<QByteArray>{"abcd"} << QByteArray();
    }
    void majorityVote()
    {
        QFETCH(QList<QByteArray>, copies);
        QFETCH(QByteArray, voted);
        const std::optional<QByteArray> result = frame::MajorityVote(copies);
        // An empty expected value stands for no vote, so the table cannot express a vote that
        // yields an empty array.
        QCOMPARE(result.has_value(), !voted.isEmpty());
        if (result)
            QCOMPARE(*result, voted);
    }
};

QTEST_APPLESS_MAIN(FrameTest)
#include "tst_frame.moc"
