// Reading and writing the setpoints against the in-process virtual meter: the blocks, their
// order and bytes, the decoded values, the clock, the mode, the address, the questions and
// the reports.
#include "ExchangeBench.h"
#include "device/DeviceMessages.h"
#include "model/ConfigModel.h"
#include "model/ModelChanged.h"
#include "setpoints/SetpointBlocks.h"
#include "setpoints/SetpointExchange.h"
#include "setpoints/SetpointMessages.h"

#include <QTest>

using namespace setpoints;

namespace {

// char(value) keeps only the low eight bits, so Byte(0xEC) is the single byte 0xEC.
QByteArray Byte(int value) { return QByteArray(1, char(value)); }

// The twelve setpoint blocks of a write, in their order, for a model.
QList<SentFrame> SetpointFrames(const ConfigModel& m)
{
    // Write sub-commands carry 0x80 on top of the read sub-commands. Averaging (0x88) goes between
    // frequency (0x83) and unbalance (0x84), and calculation (0x87) goes near the end, so the
    // order follows this list and not the sub-command numbers.
    return {
        {0x09, 0x81, EncodeTimeBlock(m)},         {0x09, 0x82, EncodeVoltageBlock(m)},
        {0x09, 0x83, EncodeFrequencyBlock(m)},    {0x09, 0x88, EncodeAveragingBlock(m)},
        {0x09, 0x84, EncodeUnbalanceBlock(m)},    {0x09, 0x85, EncodeHarmonicsBlock(m)},
        {0x09, 0x86, EncodeInterharmonicsBlock(m)}, {0x0F, 0x81, EncodeAutoCorrectionBlock(m)},
        {0x0F, 0x82, EncodeSoftCorrectionBlock(m)}, {0x11, 0x81, EncodeInterfacesBlock(m)},
        {0x09, 0x87, EncodeCalculationBlock(m)},  {0x16, 0x81, EncodeRvcBlock(m)},
    };
}

// A clock read is sent without data; writes that set the clock send it both before and after the
// clock-set frame.
const SentFrame kClockRead{0x0A, 0x01, {}};

} // namespace

class SetpointExchangeTest : public QObject {
    Q_OBJECT
private slots:
    // Every block is read in order and decoded into the model, and then the page is loaded once
    // and the model is marked changed.
    void readDecodesEveryBlockInOrder()
    {
        ExchangeBench b;
        ConfigModel meterSide = NewConfigModel();
        meterSide.u_nom_phase = 230.0;
        meterSide.phase_limits.dev[0][VoltageLimitSet::steady] = -0.4;
        meterSide.calc_flags = 0x0FF0;
        meterSide.soft_correction_s = -20;
        meterSide.rs485_baud = 9;
        meterSide.rvc_hysteresis_line = 33.0f;
        meterSide.harm_normal[9] = 333;
        // The meter stores blocks under read sub-commands, so 0x80 is masked off. The two
        // correction frames (0x0F) are skipped because a read gets both values from a single
        // 0x0F/0x01 block, which is set by hand below.
        for (const SentFrame& f : SetpointFrames(meterSide)) {
            if (f.command != 0x0F)
                b.meter.SetBlock(std::uint8_t(f.command), std::uint8_t(f.subCommand & 0x7F), f.data);
        }
        // 3 is the automatic correction. The byte 0xEC, taken as signed, is 236 - 256 = -20, which
        // is the soft correction expected further down.
        b.meter.SetBlock(0x0F, 1, Byte(3) + Byte(0xEC));
        // The averaging reply is replaced by these two raw bytes, and f_avg_period is expected to
        // come out as 1 from them.
        b.meter.SetBlock(0x09, 8, QByteArray("\x14\x00", 2));
        b.meter.SetMode(kModeCalibration);
        b.meter.SetClock(QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7)));

        ConfigModel m = NewConfigModel();
        modelChanged().Clear();
        int loads = 0;
        PageHooks hooks;
        hooks.loadPage = [&loads] { ++loads; };
        QVERIFY(ReadSetpoints(b.settings, b.engine, m, b.progress, b.prompt, true, hooks));

        QList<QPair<int, int>> order;
        for (const SentFrame& f : b.Sent())
            order << qMakePair(f.command, f.subCommand);
        // Twelve frames: the eleven block reads, and the clock read (0x0A/0x01) placed between
        // interharmonics and the correction block.
        QCOMPARE(order, (QList<QPair<int, int>>{{9, 1}, {9, 2}, {9, 3}, {9, 8}, {9, 4}, {9, 5}, {9, 6},
                                                 {0x0A, 1}, {0x0F, 1}, {0x11, 1}, {9, 7}, {0x16, 1}}));
        QCOMPARE(m.u_nom_phase, 230.0);
        // The expected value is worked out in float and then widened, because the decoded value
        // goes through single precision: it is not exactly -0.4.
        QCOMPARE(m.phase_limits.dev[0][VoltageLimitSet::steady], double(-40.0f / 100.0f));
        QCOMPARE(m.device_mode, 3);
        QCOMPARE(int(m.f_avg_period), 1);
        QCOMPARE(m.calc_flags, quint16(0x0FF0));
        QCOMPARE(m.auto_correction_s, 3);
        QCOMPARE(m.soft_correction_s, -20);
        QCOMPARE(m.rs485_baud, 9);
        QCOMPARE(m.rvc_hysteresis_line, 33.0f);
        QCOMPARE(m.harm_normal[9], quint16(333));
        // Seconds are not compared; the set_ fields come from the meter's clock at 13:05:07.
        QCOMPARE(QList<int>({m.set_year, m.set_month, m.set_day, m.set_hour, m.set_minute}),
                 QList<int>({2024, 2, 29, 13, 5}));
        QCOMPARE(int(m.device_address), 7);
        QCOMPARE(loads, 1);
        QVERIFY(modelChanged().IsSet());
        // One range of 0..11 for twelve frames, twelve steps, and one final position of 11.
        QCOMPARE(b.progress.ranges, (QList<QPair<int, int>>{{0, 11}}));
        QCOMPARE(b.progress.stepped, 12);
        QCOMPARE(b.progress.positions, QList<int>{11});
        QVERIFY(b.prompt.shown().isEmpty());
    }

    void refusedOptionalBlocksGiveTheirDefaults()
    {
        ExchangeBench b;
        // The averaging read (0x09/0x08) is refused with 2 and the RVC read (0x16/0x01) with 3;
        // neither stops the read.
        b.Fault(MeterFault::Kind::Status, 2, 0x09, 0x08);
        b.Fault(MeterFault::Kind::Status, 3, 0x16, 0x01);
        ConfigModel m = NewConfigModel();
        m.f_avg_period = 1;
        m.rvc_threshold_phase = 9.0f;
        m.rvc_hysteresis_line = 70.0f;
        QVERIFY(ReadSetpoints(b.settings, b.engine, m, b.progress, b.prompt, false));
        QCOMPARE(int(m.f_avg_period), 0);
        // The values set in the model before the read are replaced by these fixed ones, not kept.
        QCOMPARE(QList<float>({m.rvc_threshold_phase, m.rvc_hysteresis_phase, m.rvc_threshold_line,
                               m.rvc_hysteresis_line}),
                 QList<float>({2.0f, 50.0f, 2.0f, 50.0f}));
        // Ten steps, one fewer for each of the two refused blocks.
        QCOMPARE(b.progress.stepped, 10);
        QVERIFY(b.prompt.shown().isEmpty());
    }

    void shortOrRefusedBlockStopsTheRead_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("subCommand");
        // A non-zero value cuts the reply to that many bytes, given as 24 plus the count of data
        // bytes.
        QTest::addColumn<int>("replyBytes");  // 0: refused with status 2
        // The failing frame's position in the read order, so also the number of frames sent before
        // the read stops.
        QTest::addColumn<int>("frames");
        QTest::newRow("short voltage block") << 0x09 << 0x02 << 24 + 100 << 2;
        QTest::newRow("short clock") << 0x0A << 0x01 << 24 + 15 << 8;
        QTest::newRow("short calculation") << 0x09 << 0x07 << 24 + 9 << 11;
        QTest::newRow("refused harmonics") << 0x09 << 0x05 << 0 << 6;
    }
    void shortOrRefusedBlockStopsTheRead()
    {
        QFETCH(int, command);
        QFETCH(int, subCommand);
        QFETCH(int, replyBytes);
        QFETCH(int, frames);
        ExchangeBench b;
        b.UncheckedReplies();
        ConfigModel meterSide = NewConfigModel();
        meterSide.load_period_hour[0] = 17;
        // The time block read first carries 17, a value that differs from a new model, so the test
        // can see that blocks read before the failure stay decoded.
        b.meter.SetBlock(0x09, 1, EncodeTimeBlock(meterSide));
        if (replyBytes)
            b.Fault(MeterFault::Kind::Short, replyBytes, command, subCommand);
        else
            b.Fault(MeterFault::Kind::Status, 2, command, subCommand);
        ConfigModel m = NewConfigModel();
        m.device_address = 99;
        modelChanged().Clear();
        bool loaded = false;
        PageHooks hooks;
        hooks.loadPage = [&loaded] { loaded = true; };
        QVERIFY(!ReadSetpoints(b.settings, b.engine, m, b.progress, b.prompt, true, hooks));
        QCOMPARE(b.Sent().size(), frames);
        // A short reply produces one warning, kReadFailure; a refusal produces no prompt.
        QCOMPARE(b.prompt.texts(), replyBytes ? QStringList{msg::kReadFailure} : QStringList());
        if (replyBytes)
            QCOMPARE(b.prompt.kinds(), QStringList{QStringLiteral("warning")});
        // Blocks before the failure stay decoded; nothing after it happens.
        QCOMPARE(m.load_period_hour[0], 17);
        // The address keeps 99, so it is set only after every block was read.
        QCOMPARE(int(m.device_address), 99);
        QVERIFY(!loaded);
        QVERIFY(!modelChanged().IsSet());
    }

    // A clock reply that passes the length test counts its mode byte only when it came.
    void clockModeByteOnlyWhenItArrived_data()
    {
        QTest::addColumn<int>("dataBytes");
        QTest::addColumn<int>("deviceMode");
        // With 17 or 18 data bytes the reply is accepted but has no mode byte, so the model keeps
        // 0; with 19 the meter's calibration mode, 3, is taken.
        QTest::newRow("17 data bytes: mode kept") << 17 << 0;
        QTest::newRow("18 data bytes: mode kept") << 18 << 0;
        QTest::newRow("19 data bytes without the checksum: mode taken") << 19 << 3;
    }
    void clockModeByteOnlyWhenItArrived()
    {
        QFETCH(int, dataBytes);
        QFETCH(int, deviceMode);
        ExchangeBench b;
        b.UncheckedReplies();
        b.meter.SetMode(kModeCalibration);
        b.Fault(MeterFault::Kind::Short, 24 + dataBytes, 0x0A, 0x01);
        ConfigModel m = NewConfigModel();
        m.device_mode = 0;
        // The read succeeds in all three rows; only the mode field differs.
        QVERIFY(ReadSetpoints(b.settings, b.engine, m, b.progress, b.prompt, false));
        QCOMPARE(m.device_mode, deviceMode);
    }

    void writeSendsTheBlocksAroundTheMode_data()
    {
        QTest::addColumn<int>("deviceMode");
        QTest::addColumn<int>("modeBefore");  // -1: none
        QTest::addColumn<int>("modeAfter");
        QTest::addColumn<int>("modeAfterWrite");
        // Mode 1 sends 0 before the blocks. Modes 0, 2, 3 and 4 send 1, 2, 0 and 5 after the
        // blocks. Only mode 2 changes the model, to 1.
        QTest::newRow("stop: before the blocks") << 1 << 0 << -1 << 1;
        QTest::newRow("start") << 0 << -1 << 1 << 0;
        QTest::newRow("reset, then stop") << 2 << -1 << 2 << 1;
        QTest::newRow("calibration sends stop") << 3 << -1 << 0 << 3;
        QTest::newRow("verification") << 4 << -1 << 5 << 4;
    }
    void writeSendsTheBlocksAroundTheMode()
    {
        QFETCH(int, deviceMode);
        QFETCH(int, modeBefore);
        QFETCH(int, modeAfter);
        QFETCH(int, modeAfterWrite);
        ExchangeBench b;
        ConfigModel m = NewConfigModel();
        m.device_mode = deviceMode;
        m.u_nom_phase = 57.735;
        m.rvc_threshold_line = 2.25f;
        // The expected blocks are encoded from this copy, because the write may change
        // m.device_mode.
        const ConfigModel before = m;
        int stores = 0, loads = 0;
        PageHooks hooks;
        hooks.storePage = [&stores] {
            ++stores;
            return StoreResult::Accepted;
        };
        hooks.loadPage = [&loads] { ++loads; };
        const SetpointWriteResult r = WriteSetpoints(b.settings, b.engine, m, b.progress, b.prompt, hooks);
        QVERIFY(r.Succeeded());

        QList<SentFrame> expected;
        if (modeBefore >= 0)
            expected << SentFrame{0x0A, 0x83, Byte(modeBefore)};
        expected << SetpointFrames(before);
        if (modeAfter >= 0)
            expected << SentFrame{0x0A, 0x83, Byte(modeAfter)};
        QCOMPARE(b.Sent(), expected);
        QCOMPARE(m.device_mode, modeAfterWrite);
        QCOMPARE(stores, 1);
        // The page is loaded again only in the row where the model's mode changes, mode 2.
        QCOMPARE(loads, deviceMode == 2 ? 1 : 0);
        QVERIFY(b.prompt.shown().isEmpty());
        QCOMPARE(b.progress.ranges, (QList<QPair<int, int>>{{0, 12}}));
        QCOMPARE(b.progress.positions, QList<int>{12});
        // Every row sends thirteen frames, and the progress is still stepped fifteen times.
        QCOMPARE(b.progress.stepped, 15);
        // The meter keeps what was written.
        QCOMPARE(b.meter.Block(0x09, 2), EncodeVoltageBlock(before));
    }

    void clockIsSetWhenTheMeterIsStopped()
    {
        ExchangeBench b;
        ConfigModel m = NewConfigModel();
        m.write_time = 1;
        m.set_year = 2024;
        m.set_month = 3;
        m.set_day = 1;
        m.set_hour = 8;
        m.set_minute = 30;
        m.set_second = 15;
        // The answer "yes" goes to kSetClockQuestion, the only question this write asks.
        b.prompt.AnswerNext(true);
        QStringList calls;
        PageHooks hooks;
        hooks.storePage = [&calls] {
            calls << QStringLiteral("pages");
            return StoreResult::Accepted;
        };
        hooks.storeTimePage = [&calls] {
            calls << QStringLiteral("time");
            return StoreResult::Accepted;
        };
        QVERIFY(WriteSetpoints(b.settings, b.engine, m, b.progress, b.prompt, hooks).Succeeded());
        QCOMPARE(b.prompt.texts(), QStringList{msg::kSetClockQuestion});
        // The time page is stored after the other pages.
        QCOMPARE(calls, QStringList({QStringLiteral("pages"), QStringLiteral("time")}));
        const QList<SentFrame> sent = b.Sent();
        // Clock read, clock set, another clock read after the pause of 20, then the stop byte
        // before the blocks; no mode frame follows the twelve blocks, so 4 + 12 frames are sent.
        QCOMPARE(sent.mid(0, 4), (QList<SentFrame>{kClockRead, {0x0A, 0x81, EncodeClockSetBlock(2024, 3, 1, 8, 30, 15)},
                                                   kClockRead, {0x0A, 0x83, Byte(0)}}));
        QCOMPARE(sent.size(), 4 + 12);
        QCOMPARE(b.progress.pauses, QList<int>{20});
        QCOMPARE(b.meter.Clock().date(), QDate(2024, 3, 1));
    }

    void clockFromTheComputer()
    {
        ExchangeBench b;
        ConfigModel m = NewConfigModel();
        m.write_time = 1;
        m.use_pc_time = 1;
        b.prompt.AnswerNext(true);
        PageHooks hooks;
        hooks.now = [] { return QDateTime(QDate(2000, 1, 2), QTime(3, 4, 5)); };
        QVERIFY(WriteSetpoints(b.settings, b.engine, m, b.progress, b.prompt, hooks).Succeeded());
        // With use_pc_time the clock-set frame carries hooks.now instead of the set_ fields.
        QCOMPARE(b.Sent().at(1), (SentFrame{0x0A, 0x81, EncodeClockSetBlock(2000, 1, 2, 3, 4, 5)}));
    }

    void clockQuestions_data()
    {
        QTest::addColumn<bool>("firstAnswer");
        QTest::addColumn<bool>("secondAnswer");
        QTest::addColumn<int>("frames");
        // The first answer goes to kSetClockQuestion and the second to kClockNeedsStopQuestion. 1
        // + 1 + 12 counts the clock read, the mode frame and the blocks, with no clock set.
        QTest::newRow("no to deleting the data: nothing is sent") << false << false << 0;
        QTest::newRow("running, no: only the clock read") << true << false << 1;
        QTest::newRow("running, yes: setpoints without the clock") << true << true << 1 + 1 + 12;
    }
    // The page asks its box before the sub-pages are stored into the model.
    void clockQuestions()
    {
        QFETCH(bool, firstAnswer);
        QFETCH(bool, secondAnswer);
        QFETCH(int, frames);
        ExchangeBench b;
        b.meter.SetMode(kModeRunning);
        ConfigModel m = NewConfigModel();
        b.prompt.AnswerNext(firstAnswer);
        b.prompt.AnswerNext(secondAnswer);
        bool stored = false;
        PageHooks hooks;
        // The write-time tick comes from the hook while write_time is still 0; the store sets
        // write_time only afterwards, so the questions must come from the tick.
        hooks.writeTimeTicked = [] { return true; };
        hooks.storePage = [&stored, &m] {
            stored = true;
            m.write_time = 1;
            return StoreResult::Accepted;
        };
        const SetpointWriteResult r = WriteSetpoints(b.settings, b.engine, m, b.progress, b.prompt, hooks);
        QCOMPARE(r.finished, firstAnswer && secondAnswer);
        QCOMPARE(b.Sent().size(), frames);
        QCOMPARE(stored, firstAnswer);
        QStringList asked{msg::kSetClockQuestion};
        if (firstAnswer)
            asked << msg::kClockNeedsStopQuestion;
        QCOMPARE(b.prompt.texts(), asked);
        // No row may send a clock-set frame (0x0A/0x81).
        for (const SentFrame& f : b.Sent())
            QVERIFY(f.subCommand != 0x81 || f.command != 0x0A);
    }

    void meterThatDoesNotStopAfterTheClockEndsTheWrite()
    {
        ExchangeBench b;
        ConfigModel m = NewConfigModel();
        m.write_time = 1;
        b.prompt.AnswerNext(true);
        PageHooks hooks;
        hooks.storeTimePage = [&b] {
            // The meter switches to running during the time-page store, so it is running when the
            // write later checks it.
            b.meter.SetMode(kModeRunning);  // it starts meanwhile
            return StoreResult::Accepted;
        };
        QVERIFY(!WriteSetpoints(b.settings, b.engine, m, b.progress, b.prompt, hooks).finished);
        // After the clock read and clock set come 250 more frames, each preceded by a pause of 20;
        // the write then ends unfinished with a warning.
        QCOMPARE(b.Sent().size(), 1 + 1 + 250);
        QCOMPARE(b.progress.pauses, QList<int>(250, 20));
        QCOMPARE(b.prompt.texts().last(), msg::kSetpointsNeedStop);
        QCOMPARE(b.prompt.kinds().last(), QStringLiteral("warning"));
    }

    void shortClockReadBeforeTheClock_data()
    {
        QTest::addColumn<int>("dataBytes");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<int>("frames");
        // Eighteen data bytes carry no mode byte, so the write stops after the first clock read
        // and reports kClockReadFailure.
        QTest::newRow("no mode byte: the write ends") << 18 << false << 1;
        // The reported length is 20, above the 19 asked for, and the mode byte is there.
        QTest::newRow("19 data bytes without the checksum: the clock is set")
            << 19 << true << 1 + 1 + 1 + 1 + 12;
    }
    void shortClockReadBeforeTheClock()
    {
        QFETCH(int, dataBytes);
        QFETCH(bool, finished);
        QFETCH(int, frames);
        ExchangeBench b;
        b.UncheckedReplies();
        b.Fault(MeterFault::Kind::Short, 24 + dataBytes, 0x0A, 0x01);
        ConfigModel m = NewConfigModel();
        m.write_time = 1;
        b.prompt.AnswerNext(true);
        QCOMPARE(WriteSetpoints(b.settings, b.engine, m, b.progress, b.prompt).finished, finished);
        QCOMPARE(b.Sent().size(), frames);
        QStringList texts{msg::kSetClockQuestion};
        if (!finished)
            texts << msg::kClockReadFailure;
        QCOMPARE(b.prompt.texts(), texts);
    }

    void writeReports_data()
    {
        // Each entry is command << 8 | sub-command; for example, 0x0988 is 0x09/0x88.
        QTest::addColumn<QList<int>>("refusedWithTwo");  // sub-commands of 0x09 / 0x16 answered 2
        QTest::addColumn<bool>("running");
        QTest::addColumn<QStringList>("reports");
        // A meter that requires stop refuses every block with 18 while it runs, and that produces
        // a single report, not one per block.
        QTest::newRow("18 on every block: one report")
            << QList<int>() << true << QStringList{msg::kNotStoppedNotAllWritten};
        QTest::newRow("2 on the averaging block")
            << QList<int>{0x0988} << false << QStringList{msg::kNotAllWritten};
        QTest::newRow("2 on the RVC block") << QList<int>{0x1681} << false << QStringList{msg::kNotAllWritten};
        // A refused block is never reported as written, whichever it is.
        QTest::newRow("2 on the time and interface blocks")
            << QList<int>{0x0981, 0x1181} << false << QStringList{msg::kNotAllWritten};
        QTest::newRow("both, in order") << QList<int>{0x1681} << true
                                        << QStringList{msg::kNotStoppedNotAllWritten, msg::kNotAllWritten};
    }
    void writeReports()
    {
        QFETCH(QList<int>, refusedWithTwo);
        QFETCH(bool, running);
        QFETCH(QStringList, reports);
        ExchangeBench b;
        // With stop required, whether the meter runs decides between status 18 on every block and
        // normal answers.
        b.meter.SetRequireStop(true);
        if (running)
            b.meter.SetMode(kModeRunning);
        for (int block : refusedWithTwo)
            b.Fault(MeterFault::Kind::Status, 2, block >> 8, block & 0xFF);
        ConfigModel m = NewConfigModel();
        // Mode 0 sends nothing before the blocks and 1 after them: 12 + 1 = 13 frames in every
        // row.
        m.device_mode = 0;  // start: no stop before the blocks
        const SetpointWriteResult r = WriteSetpoints(b.settings, b.engine, m, b.progress, b.prompt);
        QVERIFY(r.finished);
        // The write finishes even with reports; it succeeds only when no report was shown.
        QCOMPARE(r.Succeeded(), reports.isEmpty());
        QCOMPARE(b.Sent().size(), 13);
        QCOMPARE(b.prompt.texts(), reports);
        QCOMPARE(b.prompt.kinds(), QStringList(reports.size(), QStringLiteral("error")));
    }

    void failedWriteEndsAtOnce()
    {
        ExchangeBench b;
        // Status 7 on the frequency write ends the write at once with kBusy, so no later block is
        // sent.
        b.Fault(MeterFault::Kind::Status, 7, 0x09, 0x83);
        ConfigModel m = NewConfigModel();
        QVERIFY(!WriteSetpoints(b.settings, b.engine, m, b.progress, b.prompt).finished);
        QCOMPARE(b.Sent().size(), 4);  // mode, 0x81, 0x82, 0x83
        QCOMPARE(b.prompt.texts(), QStringList{msg::kBusy});
    }

    // A value the pages refused keeps the model's previous one, and that is what goes out; the
    // store runs before the first block and the write adds no message to the page's own.
    void refusedStoreKeepsThePreviousValue_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("accepted") << int(StoreResult::Accepted) << QStringList();
        QTest::newRow("the page told") << int(StoreResult::Announced) << QStringList();
        QTest::newRow("refused without a word") << int(StoreResult::Refused) << QStringList();
    }
    void refusedStoreKeepsThePreviousValue()
    {
        QFETCH(int, result);
        QFETCH(QStringList, told);
        ExchangeBench b;
        ConfigModel m = NewConfigModel();
        const ConfigModel before = m;
        // -1 would remain if the store never ran.
        int sentBeforeTheStore = -1;
        PageHooks hooks;
        hooks.storePage = [&] {
            sentBeforeTheStore = int(b.Sent().size());
            return StoreResult(result);
        };
        QVERIFY(WriteSetpoints(b.settings, b.engine, m, b.progress, b.prompt, hooks).Succeeded());
        // No frame has gone out when the store runs.
        QCOMPARE(sentBeforeTheStore, 0);
        QCOMPARE(b.prompt.texts(), told);
        QCOMPARE(b.prompt.kinds(), QStringList(told.size(), QStringLiteral("notice")));
        // The hook leaves m unchanged whatever it returns, so the last twelve frames must be the
        // blocks of the model as it was before the write.
        QCOMPARE(b.Sent().mid(b.Sent().size() - 12), SetpointFrames(before));
    }

    void networkAddress_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("answer");  // -1: no question
        QTest::addColumn<bool>("sent");
        // 7 is taken as the meter's current address, so writing it asks nothing. 300 needs more
        // than one byte, which is why the address is a quint16.
        QTest::newRow("same address: no question") << 7 << -1 << true;
        QTest::newRow("new address, yes") << 300 << 1 << true;
        QTest::newRow("new address, no") << 300 << 0 << false;
    }
    void networkAddress()
    {
        QFETCH(int, address);
        QFETCH(int, answer);
        QFETCH(bool, sent);
        ExchangeBench b;
        ConfigModel m = NewConfigModel();
        m.address_write_flag = 1;
        m.device_address = quint16(address);
        if (answer >= 0)
            b.prompt.AnswerNext(answer == 1);
        QVERIFY(WriteSetpoints(b.settings, b.engine, m, b.progress, b.prompt).Succeeded());
        QCOMPARE(b.prompt.texts(), answer >= 0 ? QStringList{msg::kChangeAddressQuestion} : QStringList());
        const SentFrame last = b.Sent().last();
        // The address frame, when sent, is the last frame of the write.
        QCOMPARE(last == (SentFrame{0x0C, 0x81, EncodeAddressBlock(quint16(address))}), sent);
        // When no address frame goes out, the meter's network address is expected to stay 0.
        QCOMPARE(int(b.meter.NetworkAddress()), sent ? address : 0);
    }
};

// Builds a main() with a QCoreApplication that runs every private slot of the class.
QTEST_GUILESS_MAIN(SetpointExchangeTest)
#include "tst_setpointexchange.moc"
