// The groups, archive-selection and deviation-limit blocks against the in-process meter:
// whole blocks byte for byte in both directions, and a short reply that changes nothing.
#include "ExchangeBench.h"
#include "device/DeviceMessages.h"
#include "model/ConfigModel.h"
#include "model/ModelChanged.h"
#include "selection/SelectionExchange.h"

#include <QTest>

namespace {

// Bundles a block's command byte, size, SelectionBlockId and a function that takes that block's
// bytes out of the model, so one test body serves all three pages.
struct Page {
    int command;
    int size;
    SelectionBlockId id;
    // Returns the model part in the byte form that goes to the meter. The write test compares it
    // with the sent frame and the read test with the meter's block.
    QByteArray (*section)(const ConfigModel&);

    bool read(CProcessCommand& e, ConfigModel& m, ProgressSink& p, UserPrompt& u, const PageHooks& h) const
    {
        return ReadSelection(id, e, m, p, u, h);
    }
    bool write(CProcessCommand& e, ConfigModel& m, ProgressSink& p, UserPrompt& u, const PageHooks& h) const
    {
        return WriteSelection(id, e, m, p, u, h);
    }
};

QByteArray GroupsSection(const ConfigModel& m) { return GroupsToBytes(m.groups); }
QByteArray ArchiveSection(const ConfigModel& m)
{
    // The archive mask is copied raw, kArchiveMaskSize bytes from its start.
    return QByteArray(reinterpret_cast<const char*>(m.archive_mask.data()), kArchiveMaskSize);
}
QByteArray LimitsSection(const ConfigModel& m)
{
    return QByteArray(reinterpret_cast<const char*>(m.deviation_limits.data()), kDeviationLimitsSize);
}

// Any name other than groups or archive gives the limits page.
Page PageNamed(const QString& name)
{
    if (name == QLatin1String("groups"))
        return {0x10, kGroupsBlockSize, SelectionBlockId::Groups, GroupsSection};
    if (name == QLatin1String("archive"))
        return {0x0B, kArchiveMaskSize, SelectionBlockId::Archive, ArchiveSection};
    return {0x15, kDeviationLimitsSize, SelectionBlockId::Limits, LimitsSection};
}

// Bytes no configuration default has: every position distinct.
QByteArray Pattern(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + 3) & 0xFF);
    return b;
}

} // namespace

class SelectionExchangeTest : public QObject {
    Q_OBJECT
private:
    // This is a private helper rather than a slot, so QtTest does not run it as a test. Each _data
    // slot calls it to get the same three rows.
    void pages()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("groups") << QStringLiteral("groups");
        QTest::newRow("archive") << QStringLiteral("archive");
        QTest::newRow("limits") << QStringLiteral("limits");
    }

private slots:
    void readTakesTheWholeBlock_data() { pages(); }
    void readTakesTheWholeBlock()
    {
        QFETCH(QString, page);
        const Page p = PageNamed(page);
        ExchangeBench b;
        // The meter holds the pattern as block 1 of the page's command, which is what the read
        // asks for.
        b.meter.SetBlock(std::uint8_t(p.command), 1, Pattern(p.size));
        ConfigModel m = NewConfigModel();
        modelChanged().Clear();
        int loads = 0;
        PageHooks hooks;
        hooks.loadPage = [&loads] { ++loads; };
        QVERIFY(p.read(b.engine, m, b.progress, b.prompt, hooks));
        QCOMPARE(p.section(m), Pattern(p.size));
        // The read sends one frame, the command with 0x01 and no data, and takes the whole block
        // from the reply.
        QCOMPARE(b.Sent(), (QList<SentFrame>{{p.command, 0x01, {}}}));
        // The page reloads its controls exactly once after a good read.
        QCOMPARE(loads, 1);
        QVERIFY(modelChanged().IsSet());
        QVERIFY(b.prompt.shown().isEmpty());
    }

    void writeSendsTheWholeBlock_data() { pages(); }
    void writeSendsTheWholeBlock()
    {
        QFETCH(QString, page);
        const Page p = PageNamed(page);
        ExchangeBench b;
        ConfigModel m = NewConfigModel();
        PageHooks hooks;
        // The page stores its controls first; what it stores is what goes out.
        hooks.storePage = [&m] {
            // The hook changes one field in each of the three parts, so whichever page is under
            // test has a change that must show up in the sent data.
            m.groups[5].SetNameText("X");
            m.archive_mask[55] = 0x12;
            m.deviation_limits[0] = 9;
            return StoreResult::Accepted;
        };
        QVERIFY(p.write(b.engine, m, b.progress, b.prompt, hooks));
        // section(m) is evaluated after the write, so it already includes the hook's changes.
        QCOMPARE(b.Sent(), (QList<SentFrame>{{p.command, 0x81, p.section(m)}}));
        QCOMPARE(b.Sent().first().data.size(), p.size);
        // The meter now holds those same bytes as block 1.
        QCOMPARE(b.meter.Block(std::uint8_t(p.command), 1), p.section(m));
        QVERIFY(b.prompt.shown().isEmpty());
    }

    // A meter that keeps its old block must not look like a successful write.
    void refusedWriteIsAFailure_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        for (const char* page : {"groups", "archive", "limits"}) {
            // Statuses 2 and 3 both give kNotAllWritten, and 18 gives kNotStoppedNotAllWritten.
            QTest::addRow("%s, 2", page) << QString::fromLatin1(page) << 2 << msg::kNotAllWritten;
            QTest::addRow("%s, 3", page) << QString::fromLatin1(page) << 3 << msg::kNotAllWritten;
            QTest::addRow("%s, 18", page) << QString::fromLatin1(page) << 18 << msg::kNotStoppedNotAllWritten;
        }
    }
    void refusedWriteIsAFailure()
    {
        QFETCH(QString, page);
        QFETCH(int, status);
        QFETCH(QString, message);
        const Page p = PageNamed(page);
        ExchangeBench b;
        b.Fault(MeterFault::Kind::Status, status, p.command, 0x81);
        ConfigModel m = NewConfigModel();
        QVERIFY(!p.write(b.engine, m, b.progress, b.prompt, {}));
        // Exactly one write goes to the meter; a refused write is not repeated.
        QCOMPARE(b.Written().size(), 1);
        QCOMPARE(b.prompt.texts(), QStringList{message});
        QCOMPARE(b.prompt.kinds(), QStringList{QStringLiteral("error")});
    }

    // The groups read checks the length like the other two: a short answer would otherwise
    // overwrite the groups with zeros.
    void shortReadChangesNothing_data() { pages(); }
    void shortReadChangesNothing()
    {
        QFETCH(QString, page);
        const Page p = PageNamed(page);
        ExchangeBench b;
        b.UncheckedReplies();
        b.meter.SetBlock(std::uint8_t(p.command), 1, Pattern(p.size));
        // The reply is cut to 24 + size - 10 bytes, which is ten bytes short of a full block reply
        // for each page.
        b.Fault(MeterFault::Kind::Short, 24 + p.size - 10, p.command);
        ConfigModel m = NewConfigModel();
        // The copy lets ConfigModel's equality show that no field changed.
        const ConfigModel before = m;
        modelChanged().Clear();
        bool loaded = false;
        PageHooks hooks;
        hooks.loadPage = [&loaded] { loaded = true; };
        QVERIFY(!p.read(b.engine, m, b.progress, b.prompt, hooks));
        QVERIFY(m == before);
        QVERIFY(!loaded);
        QVERIFY(!modelChanged().IsSet());
        QCOMPARE(b.prompt.texts(), QStringList{msg::kReadFailure});
        // A short read here is reported as a warning.
        QCOMPARE(b.prompt.kinds(), QStringList{QStringLiteral("warning")});
    }

    void failedExchangeChangesNothing()
    {
        ExchangeBench b;
        // Status 7 on the archive read (0x0B) is shown as kBusy, and the model stays as it was.
        b.Fault(MeterFault::Kind::Status, 7, 0x0B);
        ConfigModel m = NewConfigModel();
        const ConfigModel before = m;
        QVERIFY(!ReadSelection(SelectionBlockId::Archive, b.engine, m, b.progress, b.prompt));
        QVERIFY(m == before);
        QCOMPARE(b.prompt.texts(), QStringList{msg::kBusy});
    }

    void progressSteps()
    {
        ExchangeBench b;
        ConfigModel m = NewConfigModel();
        QVERIFY(ReadSelection(SelectionBlockId::Groups, b.engine, m, b.progress, b.prompt));
        // A groups read sets one range of 0 to 10, steps through all 10 and records ten pauses of
        // 20.
        QCOMPARE(b.progress.ranges, (QList<QPair<int, int>>{{0, 10}}));
        QCOMPARE(b.progress.stepped, 10);
        QCOMPARE(b.progress.pauses, QList<int>(10, 20));

        // A fresh RecordingProgress keeps the read's counts out of the write's. The archive write
        // records a single 50 in steps, 4 steps taken and three pauses of 100.
        RecordingProgress archive;
        QVERIFY(WriteSelection(SelectionBlockId::Archive, b.engine, m, archive, b.prompt));
        QCOMPARE(archive.steps, QList<int>{50});
        QCOMPARE(archive.stepped, 4);
        QCOMPARE(archive.pauses, QList<int>({100, 100, 100}));
    }
};

QTEST_GUILESS_MAIN(SelectionExchangeTest)
#include "tst_selectionexchange.moc"
