// The rules of the setpoint sub-pages: number texts, the all-or-nothing rapid-voltage-change
// store, the calculation bits, load-period snapping and the list mappings.
#include "model/ConfigModel.h"
#include "setpoints/SetpointChecks.h"
#include "setpoints/SetpointRules.h"

#include <QTest>

#include <functional>

using namespace setpoints;

// The test class; QtTest runs each private slot as a test, and each _data slot supplies the rows
// for the slot of the same name without the suffix, which then runs once per row.
class SetpointRulesTest : public QObject {
    Q_OBJECT
private slots:
    // LeadingDecimal reads the longest number after leading blanks and a sign and ignores whatever
    // follows it. It gives 0 when there is no number or the result is not finite: "5,5" stops at
    // the comma and gives 5, while "1e400" overflows a double and gives 0 rather than infinity.
    void leadingDecimal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "50.00" << 50.0;
        QTest::newRow("plus sign") << "+0.20" << 0.2;
        QTest::newRow("blanks and unit") << "  -1.5 Гц" << -1.5;
        QTest::newRow("no leading digit") << "-.5" << -0.5;
        QTest::newRow("exponent") << "1e2" << 100.0;
        QTest::newRow("decimal comma stops") << "5,5" << 5.0;
        QTest::newRow("not a number") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("sign alone") << "-" << 0.0;
        QTest::newRow("infinity is no value") << "inf" << 0.0;
        QTest::newRow("nor is nan") << "-nan" << 0.0;
        QTest::newRow("beyond a double") << "1e400" << 0.0;
    }
    void leadingDecimal()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(LeadingDecimal(text), value);
    }

    // Nominal frequency is stored in thousandths of a hertz and shown with two decimals (50000 →
    // "50.00"); the deviation is stored in hundredths and always carries a sign, so zero shows as
    // "+0.00".
    void frequencyTexts()
    {
        QCOMPARE(NominalFrequencyText(50000), QStringLiteral("50.00"));
        QCOMPARE(NominalFrequencyText(60000), QStringLiteral("60.00"));
        QCOMPARE(FrequencyDeviationText(-40), QStringLiteral("-0.40"));
        QCOMPARE(FrequencyDeviationText(20), QStringLiteral("+0.20"));
        QCOMPARE(FrequencyDeviationText(0), QStringLiteral("+0.00"));
    }

    // The reverse of the texts above: the parsed number is scaled (×1000 nominal, ×100 deviation),
    // rounded half away from zero and cut to 16 bits. Worked: "70" → 70000 − 65536 = 4464; "400" →
    // 40000, which as a signed 16-bit value is 40000 − 65536 = −25536; "0.125" → 12.5 → 13.
    void frequencyFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("nominal");
        QTest::addColumn<int>("stored");
        QTest::newRow("nominal as shown") << "50.00" << true << 50000;
        QTest::newRow("nominal typed 60") << "60" << true << 60000;
        QTest::newRow("nominal 70 keeps the low 16 bits") << "70" << true << 4464;
        QTest::newRow("nominal not a number") << "Гц" << true << 0;
        QTest::newRow("deviation half away from zero") << "0.125" << false << 13;
        QTest::newRow("negative half away from zero") << "-0.125" << false << -13;
        QTest::newRow("deviation as shown") << "+0.20" << false << 20;
        QTest::newRow("deviation beyond 16 bits wraps") << "400" << false << -25536;
        QTest::newRow("deviation empty") << "" << false << 0;
    }
    void frequencyFromText()
    {
        QFETCH(QString, text);
        QFETCH(bool, nominal);
        QFETCH(int, stored);
        // The int casts put both results on the one int column, whatever type each function
        // returns.
        if (nominal)
            QCOMPARE(int(NominalFrequencyFromText(text)), stored);
        else
            QCOMPARE(int(FrequencyDeviationFromText(text)), stored);
    }

    // Four texts in the order of the column comment. StoreRvcTexts checks each against its range
    // (thresholds 1..60, hysteresis 20..80, bounds included) and returns one pass flag per text.
    void rvcAllOrNothing_data()
    {
        QTest::addColumn<QStringList>("texts");  // phase threshold, phase hysteresis, line threshold, line hysteresis
        QTest::addColumn<QString>("failed");     // one letter per edit: y passed, n failed
        // "0.5" lies under the threshold's lower bound 1, so only the first flag fails.
        QTest::newRow("threshold 0.5") << QStringList{"0.5", "50", "2.0", "50"} << "nyyy";
        QTest::newRow("upper bounds included") << QStringList{"60", "80", "60.0", "80"} << "yyyy";
        QTest::newRow("lower bounds included") << QStringList{"1", "20", "1.0", "20"} << "yyyy";
        // Phase hysteresis 19 is below 20 and line threshold 60.1 is above 60; the other two pass,
        // but the model must still stay unchanged.
        QTest::newRow("two failures") << QStringList{"2.0", "19", "60.1", "50"} << "ynny";
        QTest::newRow("not a number fails") << QStringList{"2.0", "50", "2.0", "abc"} << "yyyn";
    }
    void rvcAllOrNothing()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, failed);
        // The copy taken before the call lets the failure branch show that a single refused text
        // leaves all four fields as they were.
        ConfigModel model = NewConfigModel();
        const ConfigModel before = model;
        const auto passed = StoreRvcTexts({texts[0], texts[1], texts[2], texts[3]}, model);
        QString got;
        // Turns the flags into the same y/n letters as the data column, in edit order.
        for (bool p : passed)
            got += p ? u'y' : u'n';
        QCOMPARE(got, failed);
        // Only when every text passed are all four stored, each as the float of its text.
        if (failed == QLatin1String("yyyy")) {
            QCOMPARE(model.rvc_threshold_phase, float(texts[0].toDouble()));
            QCOMPARE(model.rvc_hysteresis_phase, float(texts[1].toDouble()));
            QCOMPARE(model.rvc_threshold_line, float(texts[2].toDouble()));
            QCOMPARE(model.rvc_hysteresis_line, float(texts[3].toDouble()));
        } else {
            QCOMPARE(model.rvc_threshold_phase, before.rvc_threshold_phase);
            QCOMPARE(model.rvc_hysteresis_phase, before.rvc_hysteresis_phase);
            QCOMPARE(model.rvc_threshold_line, before.rvc_threshold_line);
            QCOMPARE(model.rvc_hysteresis_line, before.rvc_hysteresis_line);
        }
    }

    // RvcText drops trailing zeros: 2.5f → "2.5", 50.0f → "50".
    void rvcTexts()
    {
        QCOMPARE(RvcText(RvcThresholdPhase, 2.5f), QStringLiteral("2.5"));
        QCOMPARE(RvcText(RvcHysteresisLine, 50.0f), QStringLiteral("50"));
    }

    // MarkedValueChoice gives bit number row of the word as 0 or 1. PackMarkedValueChoices
    // rebuilds the lower bits from the rows and keeps the word's top four bits. Worked: 0x0801 has
    // bits 0 and 11 set; choosing row 3 as well adds 0x0008, which gives 0x0809.
    void calculationBits()
    {
        std::array<int, kMarkedValueRows> choices{};
        for (int row = 0; row < kMarkedValueRows; ++row)
            choices[row] = MarkedValueChoice(0x0801, row);
        QCOMPARE(choices[0], 1);
        QCOMPARE(choices[11], 1);
        QCOMPARE(choices[3], 0);
        choices[3] = 1;  // K~U~
        QCOMPARE(PackMarkedValueChoices(0x0801, choices), std::uint16_t(0x0809));
        // The meter's upper four bits survive whatever the rows say.
        QCOMPARE(PackMarkedValueChoices(0x8FFF, {}), std::uint16_t(0x8000));
        // 0xF000 contributes only its top four bits and the rows contribute 0x0809, so the result
        // is 0xF809.
        QCOMPARE(PackMarkedValueChoices(0xF000, choices), std::uint16_t(0xF809));

        // Stored statistics values 1 and 2 map to list entries 0 and 1, and any other stored value
        // has no entry (-1). No selection (-1) packs back as 0.
        QCOMPARE(StatisticsChoiceIndex(1), 0);
        QCOMPARE(StatisticsChoiceIndex(2), 1);
        QCOMPARE(StatisticsChoiceIndex(0), -1);
        QCOMPARE(StatisticsChoiceIndex(3), -1);
        QCOMPARE(StatisticsChoiceValue(0), std::uint8_t(1));
        QCOMPARE(StatisticsChoiceValue(1), std::uint8_t(2));
        QCOMPARE(StatisticsChoiceValue(-1), std::uint8_t(0));
    }

    // SnapLoadPeriodMinute keeps 0 and 30. It moves every other minute up to the next of the two,
    // wrapping past 59 to 0 (15 → 30, 45 → 0). The exceptions are 29 and 59, which sit one step
    // below a boundary and count as a spin down to the one before: 29 → 0, 59 → 30.
    void loadPeriodSnapping_data()
    {
        QTest::addColumn<int>("minute");
        QTest::addColumn<int>("snapped");
        QTest::newRow("00 stays") << 0 << 0;
        QTest::newRow("spin up from 00") << 1 << 30;
        QTest::newRow("08:15") << 15 << 30;
        QTest::newRow("28") << 28 << 30;
        QTest::newRow("spin down from 30") << 29 << 0;
        QTest::newRow("30 stays") << 30 << 30;
        QTest::newRow("spin up from 30") << 31 << 0;
        QTest::newRow("08:45") << 45 << 0;
        QTest::newRow("58") << 58 << 0;
        QTest::newRow("08:59, spin down from 00") << 59 << 30;
    }
    void loadPeriodSnapping()
    {
        QFETCH(int, minute);
        QFETCH(int, snapped);
        QCOMPARE(SnapLoadPeriodMinute(minute), snapped);
    }

    // Stored day 0 is the list's last entry, 6, and stored days 1..6 become entries 0..5. The
    // second check shows WeekStartDay undoing WeekStartIndex for each row.
    void weekStartDay_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("index");
        QTest::newRow("Sunday is the last entry") << 0 << 6;
        QTest::newRow("Monday first") << 1 << 0;
        QTest::newRow("Saturday") << 6 << 5;
    }
    void weekStartDay()
    {
        QFETCH(int, stored);
        QFETCH(int, index);
        QCOMPARE(WeekStartIndex(stored), index);
        QCOMPARE(WeekStartDay(index), stored);
    }

    // Stored days outside 0..6, and a missing selection, all give -1.
    void weekStartDayOutOfRange()
    {
        QCOMPARE(WeekStartIndex(7), -1);
        QCOMPARE(WeekStartIndex(-1), -1);
        QCOMPARE(WeekStartDay(-1), -1);
    }

    // The bias is in minutes and is negative east of UTC. The index counts whole hours east, from
    // 0 to 12. Worked: −330 / 60 truncates to 5; −780 would give 13, and 180 lies west, so both of
    // those give -1.
    void timeZoneFromBias_data()
    {
        QTest::addColumn<int>("bias");
        QTest::addColumn<int>("index");
        QTest::newRow("UTC") << 0 << 0;
        QTest::newRow("UTC+3") << -180 << 3;
        QTest::newRow("UTC+5") << -300 << 5;
        QTest::newRow("UTC+5:30 truncates") << -330 << 5;
        QTest::newRow("UTC+12") << -720 << 12;
        QTest::newRow("UTC+13 has no entry") << -780 << -1;
        QTest::newRow("UTC-3 has no entry") << 180 << -1;
    }
    void timeZoneFromBias()
    {
        QFETCH(int, bias);
        QFETCH(int, index);
        QCOMPARE(TimeZoneIndexFromBias(bias), index);
    }

    // ChangeDate shows the day in the given year when that date exists. A 29 February in a
    // non-leap year moves on to the next leap year (2026 → 2028). A day that no year has, or month
    // 0, gives a null QDate.
    void changeDate_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<QDate>("shown");
        QTest::newRow("in the year") << 2026 << 10 << 25 << QDate(2026, 10, 25);
        QTest::newRow("29 February of a leap year") << 2024 << 2 << 29 << QDate(2024, 2, 29);
        QTest::newRow("29 February otherwise") << 2026 << 2 << 29 << QDate(2028, 2, 29);
        QTest::newRow("30 February") << 2026 << 2 << 30 << QDate();
        QTest::newRow("month 0") << 2026 << 0 << 1 << QDate();
    }
    void changeDate()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(QDate, shown);
        QCOMPARE(ChangeDate(year, month, day), shown);
    }

    // The index is mode when modeExt is 0 and 3 + mode when modeExt is 1 (1, 1 → 4);
    // Rs232ModeFromIndex splits an index back into both fields.
    void rs232Mode_data()
    {
        QTest::addColumn<int>("modeExt");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("index");
        QTest::newRow("ПК") << 0 << 0 << 0;
        QTest::newRow("GPS") << 0 << 2 << 2;
        QTest::newRow("RS-485 (ПК)") << 1 << 0 << 3;
        QTest::newRow("RS-485 (Преобр.)") << 1 << 1 << 4;
    }
    void rs232Mode()
    {
        QFETCH(int, modeExt);
        QFETCH(int, mode);
        QFETCH(int, index);
        QCOMPARE(Rs232ModeIndex(modeExt, mode), index);
        const Rs232Mode back = Rs232ModeFromIndex(index);
        QCOMPARE(back.modeExt, modeExt);
        QCOMPARE(back.mode, mode);
    }

    // In these two cases the stored value and the list index differ by one: code 11 is entry 10,
    // and entry 6 stores 7.
    void baud()
    {
        QCOMPARE(BaudIndex(11), 10);  // "115200"
        QCOMPARE(BaudValue(6), 7);    // "9600"
    }

    // CheckIntegerText gives a value only with an empty message. A well-formed integer outside
    // −8..8, even one beyond any int, gets the range message; a text that is no integer at all
    // gets the plain one.
    void integerText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");  // meaningful when message is empty
        QTest::addColumn<QString>("message");
        const QString between = QStringLiteral("Please enter an integer between -8 and 8.");
        const QString integer = QStringLiteral("Please enter an integer.");
        QTest::newRow("in range") << "-8" << -8 << "";
        QTest::newRow("sign and blanks") << " +3 " << 3 << "";
        QTest::newRow("above") << "9" << 0 << between;
        QTest::newRow("huge") << "99999999999999999999" << 0 << between;
        QTest::newRow("fraction") << "1.5" << 0 << integer;
        QTest::newRow("empty") << "" << 0 << integer;
        QTest::newRow("sign alone") << "-" << 0 << integer;
    }
    void integerText()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QFETCH(QString, message);
        // −8 and 8 are inclusive bounds and also appear in the range message.
        const IntegerCheck check = CheckIntegerText(text, -8, 8);
        QCOMPARE(check.message, message);
        // A value is present exactly when the message is empty, never both and never neither.
        QCOMPARE(check.value.has_value(), message.isEmpty());
        if (check.value)
            QCOMPARE(*check.value, value);
    }

    // What a whole-meter write checks before its first frame: the values the sub-pages'
    // stores refuse, each named with its range; bounds included.
    void storeRefusals_data()
    {
        using Edit = std::function<void(ConfigModel&)>;
        // Each row's edit is a function applied to a fresh model, so a row can change any mix of
        // fields.
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QStringList>("refusals");
        // An untouched model from NewConfigModel draws no refusal.
        QTest::newRow("a new configuration") << Edit([](ConfigModel&) {}) << QStringList();
        QTest::newRow("every bound") << Edit([](ConfigModel& m) {
            m.rvc_threshold_phase = 1;
            m.rvc_threshold_line = 60;
            m.rvc_hysteresis_phase = 20;
            m.rvc_hysteresis_line = 80;
            m.auto_correction_s = -8;
            m.soft_correction_s = 20;
            m.phase_limits.interruption_level = -100;
            m.line_limits.dev[7][0] = 100;
            m.line_limits.dev[7][1] = 150;  // the whole-signal page stores any number
        }) << QStringList();
        // Each field sits just past its range. Each expected entry names the field, its value and
        // its range. QCOMPARE on a QStringList compares element by element, so the order of the
        // list is tested too.
        QTest::newRow("beyond each") << Edit([](ConfigModel& m) {
            m.rvc_threshold_line = 60.5f;
            m.rvc_hysteresis_phase = 19;
            m.soft_correction_s = -21;
            m.phase_limits.swell_level = 100.5;
            m.line_limits.dev[2][0] = -150;
        }) << QStringList{QStringLiteral("line_limits.dev[2][0]: -150 вне диапазона -100..100"),
                          QStringLiteral("phase_limits.swell_level: 100.5 вне диапазона -100..100"),
                          QStringLiteral("soft_correction_s: -21 вне диапазона -20..20"),
                          QStringLiteral("rvc_hysteresis_phase: 19 вне диапазона 20..80"),
                          QStringLiteral("rvc_threshold_line: 60.5 вне диапазона 1..60")};
        // The address counts only when its write is asked for.
        QTest::newRow("address without its write") << Edit([](ConfigModel& m) { m.device_address = 0; }) << QStringList();
        // device_address 0 is refused only once address_write_flag is set, against the range
        // 1..65535.
        QTest::newRow("address with its write") << Edit([](ConfigModel& m) {
            m.device_address = 0;
            m.address_write_flag = 1;
        }) << QStringList{QStringLiteral("device_address: 0 вне диапазона 1..65535")};
    }
    void storeRefusals()
    {
        QFETCH(std::function<void(ConfigModel&)>, edit);
        QFETCH(QStringList, refusals);
        // Every row starts from NewConfigModel, so only the row's own edits can cause a refusal.
        ConfigModel model = NewConfigModel();
        edit(model);
        QCOMPARE(SetpointStoreRefusals(model), refusals);
    }
};

// QTEST_GUILESS_MAIN runs the tests with a QCoreApplication only; nothing here creates widgets.
QTEST_GUILESS_MAIN(SetpointRulesTest)
#include "tst_setpointrules.moc"
