// The sub-pages "Частота", "Фликер", "Быстрые изменения напряжения", "Расчёт", "Время" and
// "Системные" on their own: what they show of a model, what they store back, their messages
// and their accessible names.
#include "ScriptedPrompt.h"
#include "model/ConfigModel.h"
#include "model/ModelChanged.h"
#include "ui/setpoints/CalculationPage.h"
#include "ui/setpoints/FlickerPage.h"
#include "ui/setpoints/FrequencyPage.h"
#include "ui/setpoints/RapidVoltageChangePage.h"
#include "ui/setpoints/SetpointsPage.h"
#include "ui/setpoints/SystemPage.h"
#include "ui/setpoints/TimePage.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

namespace {

// Looks up a page's line edit by object name; findChild returns nullptr when no child has that
// name, so a renamed edit makes the calling test crash rather than fail.
QLineEdit* Edit(QWidget& page, const char* name)
{
    return page.findChild<QLineEdit*>(QString::fromLatin1(name));
}

// Replaces an edit's text as typing would.
void Type(QLineEdit* edit, const QString& text)
{
    // Selecting everything first makes the typed keys replace the old text, and typing through
    // QTest goes through the edit's validator and user-edit signals, which a plain setText skips.
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Sends a focus-out event straight to the widget, as tabbing away would, so per-field checks run
// without the window needing real keyboard focus.
void Leave(QWidget* edit)
{
    // Tab is given as the reason so the event looks like a keyboard move to the next field.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &out);
}

// Builds a date in the current year; a day that the year lacks, such as 29 February outside a leap
// year, yields an invalid QDate.
QDate ThisYear(int month, int day)
{
    return QDate(QDate::currentDate().year(), month, day);
}

} // namespace

// Each test builds its own page and model from NewConfigModel, drives the widgets directly, and
// calls ExchangeWithModel with Load to show the model and Store to read it back; the global
// modelChanged flag records user edits between the two.
class SetpointPagesTest : public QObject {
    Q_OBJECT
private slots:
    // Qt reads TZ when it resolves local time, so this must be set before any test asks for the
    // computer's time zone; the zone is expected to show as UTC+05.
    void initTestCase()
    {
        // A computer five hours east of UTC, without daylight saving.
        qputenv("TZ", "Asia/Yekaterinburg");
    }
    // The changed flag is global and survives between tests, so it is cleared before each one;
    // several tests then check that a Load alone leaves it clear.
    void init() { modelChanged().Clear(); }

    void frequencyShowsTheModel();
    void frequencyStoresRoundedLow16Bits_data();
    void frequencyStoresRoundedLow16Bits();
    void frequencyNominalTakesDigitsOnly();
    void flickerTwoDecimalsUnchecked();
    void rvcAllOrNothing();
    void calcNewConfiguration();
    void calcBitsAndKeptUpperBits();
    void calcChoiceZeroSelectsNeither();
    void calcRowLabelsLineUpWithTheirRadios();
    void timeWeekStartDay();
    void timeLoadPeriodsSnapToHalfHours_data();
    void timeLoadPeriodsSnapToHalfHours();
    void timeLoadPeriodSpinToggles();
    void timeComputerTimeZoneAndClock();
    void timeReloadWithdrawsTheClockRequest();
    void timeCorrectionMessages_data();
    void timeCorrectionMessages();
    void timeChangeDates();
    void systemRs232AndRates();
    void systemDeviceModes();
    void systemAddress();
    void systemPassesModemAndGprsThrough();
    void userEditsMarkTheModelChanged();
    void hostHandsTheTestedAddressToTheSystemPage();
};

// Nominal frequency is held in thousandths and shown with two decimals, 60000 giving "60.00"; the
// deviations are held in hundredths and shown with an explicit sign, 20 giving "+0.20" and -40
// giving "-0.40".
void SetpointPagesTest::frequencyShowsTheModel()
{
    CDataFreqDialog page;
    ConfigModel model = NewConfigModel();
    model.f_nom = 60000;
    model.df_max_up = 20;
    model.df_max_down = -40;
    page.ExchangeWithModel(model, ModelDirection::Load);
    QCOMPARE(Edit(page, "nominalFrequency")->text(), QStringLiteral("60.00"));
    QCOMPARE(Edit(page, "dfMaxUp")->text(), QStringLiteral("+0.20"));
    QCOMPARE(Edit(page, "dfMaxDown")->text(), QStringLiteral("-0.40"));
    QCOMPARE(Edit(page, "dfNormalDown")->accessibleName(), QStringLiteral("ΔFнд н,Гц"));
    QCOMPARE(page.findChild<QComboBox*>(QStringLiteral("averagingPeriod"))->currentText(), QStringLiteral("10"));
    // Loading must not count as a user edit.
    QVERIFY(!modelChanged().IsSet());

    // The warning is part of the page, not a message.
    page.show();
    // isVisible is only true once the page itself is shown, hence the show() just above.
    QVERIFY(page.findChild<QLabel*>(QStringLiteral("averagingWarning"))->isVisible());
}

// Each row names an edit, the text put into it, and the integer expected in the matching model
// field after a Store.
void SetpointPagesTest::frequencyStoresRoundedLow16Bits_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("stored");
    QTest::newRow("nominal 60") << "nominalFrequency" << "60" << 60000;
    // 70 is 70000 thousandths, which does not fit in 16 bits; 70000 minus 65536 leaves 4464.
    QTest::newRow("nominal 70 keeps the low 16 bits") << "nominalFrequency" << "70" << 4464;
    // The deviation is stored in hundredths: 0.125 is 12.5, which rounds up to 13.
    QTest::newRow("0.125 rounds away from zero") << "dfNormalUp" << "0.125" << 13;
    // Text that does not parse as a number is stored as 0.
    QTest::newRow("not a number") << "dfNormalDown" << "-" << 0;
}

void SetpointPagesTest::frequencyStoresRoundedLow16Bits()
{
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(int, stored);
    CDataFreqDialog page;
    ConfigModel model = NewConfigModel();
    page.ExchangeWithModel(model, ModelDirection::Load);
    // setText is used here, not Type, so the text reaches the edit even when typing would be
    // refused.
    page.findChild<QLineEdit*>(edit)->setText(text);
    page.findChild<QComboBox*>(QStringLiteral("averagingPeriod"))->setCurrentIndex(1);
    page.ExchangeWithModel(model, ModelDirection::Store);
    // Picks the model field that matches the edit named in the data row, in the order nominal,
    // normal up, normal down.
    const int values[] = {model.f_nom, model.df_normal_up, model.df_normal_down};
    const int which = edit == QLatin1String("nominalFrequency") ? 0 : edit == QLatin1String("dfNormalUp") ? 1 : 2;
    QCOMPARE(values[which], stored);
    // Index 1 of the averaging list is stored as 1 in every row, whatever happens to the edited
    // field.
    QCOMPARE(int(model.f_avg_period), 1);
}

// No Load is done here; typing into a freshly built page is enough to raise the changed flag.
void SetpointPagesTest::frequencyNominalTakesDigitsOnly()
{
    CDataFreqDialog page;
    QLineEdit* nominal = Edit(page, "nominalFrequency");
    // The comma, the dot and the letter are refused as they are typed, so only the digits "60"
    // remain.
    Type(nominal, QStringLiteral("6,0.x"));
    QCOMPARE(nominal->text(), QStringLiteral("60"));
    QVERIFY(modelChanged().IsSet());
}

// Flicker values are shown with two decimals and stored back without a range check; the model's
// 1.38 survives a round trip unchanged.
void SetpointPagesTest::flickerTwoDecimalsUnchecked()
{
    CDataFliker page;
    ConfigModel model = NewConfigModel();
    page.ExchangeWithModel(model, ModelDirection::Load);
    QCOMPARE(Edit(page, "pstNormal")->text(), QStringLiteral("1.38"));
    QCOMPARE(Edit(page, "pltMax")->text(), QStringLiteral("1.00"));
    QCOMPARE(Edit(page, "pstMax")->accessibleName(), QStringLiteral("Pstпред"));
    // A value far above the usual flicker range is still stored as typed.
    Edit(page, "pstMax")->setText(QStringLiteral("250.5"));
    // Non-numeric text is stored as 0.0.
    Edit(page, "pltNormal")->setText(QStringLiteral("доза"));
    page.ExchangeWithModel(model, ModelDirection::Store);
    QCOMPARE(model.pst_max, 250.5);
    QCOMPARE(model.plt_normal, 0.0);
    QCOMPARE(model.pst_normal, 1.38);
}

// The rapid voltage change page stores either every value or none, and reports a refusal through
// its return value rather than a prompt.
void SetpointPagesTest::rvcAllOrNothing()
{
    CDataRvc page;
    ConfigModel model = NewConfigModel();
    page.ExchangeWithModel(model, ModelDirection::Load);
    QCOMPARE(Edit(page, "thresholdPhase")->text(), QStringLiteral("2.0"));
    QCOMPARE(Edit(page, "hysteresisLine")->text(), QStringLiteral("50"));
    QCOMPARE(Edit(page, "hysteresisLine")->accessibleName(), QStringLiteral("Междуфазный порог: Гистерезис, %"));

    // One value out of range: nothing is stored, the failed edit shows the model's value
    // again, the others keep what was typed. The page says nothing; its caller learns of it.
    Edit(page, "thresholdPhase")->setText(QStringLiteral("0.5"));
    Edit(page, "hysteresisPhase")->setText(QStringLiteral("60"));
    QCOMPARE(page.ExchangeWithModel(model, ModelDirection::Store), StoreResult::Refused);
    QCOMPARE(model.rvc_threshold_phase, 2.0f);
    QCOMPARE(model.rvc_hysteresis_phase, 50.0f);
    QCOMPARE(Edit(page, "thresholdPhase")->text(), QStringLiteral("2.0"));
    QCOMPARE(Edit(page, "hysteresisPhase")->text(), QStringLiteral("60"));

    // With both values now accepted, the store goes through and both fields take the typed
    // numbers.
    Edit(page, "thresholdPhase")->setText(QStringLiteral("60"));
    Edit(page, "hysteresisPhase")->setText(QStringLiteral("80"));
    QCOMPARE(page.ExchangeWithModel(model, ModelDirection::Store), StoreResult::Accepted);
    QCOMPARE(model.rvc_threshold_phase, 60.0f);
    QCOMPARE(model.rvc_hysteresis_phase, 80.0f);
}

// Radios are addressed as MarkedRadio(row, column), StatisticsRadio(row, column), and SyncRadio or
// AssessmentRadio(index); column 0 is the first radio of a row.
void SetpointPagesTest::calcNewConfiguration()
{
    CDataCalc page;
    // Before any load every row is on its first radio and the single groups on neither.
    QVERIFY(page.MarkedRadio(5, 0)->isChecked());
    QVERIFY(!page.SyncRadio(0)->isChecked() && !page.SyncRadio(1)->isChecked());

    // After loading a new configuration every marked row sits on column 0, every statistics row on
    // column 1, and both single groups on index 1.
    ConfigModel model = NewConfigModel();
    page.ExchangeWithModel(model, ModelDirection::Load);
    for (int row = 0; row < CDataCalc::kMarkedRows; ++row)
        QVERIFY2(page.MarkedRadio(row, 0)->isChecked(), qPrintable(QString::number(row)));
    for (int row = 0; row < CDataCalc::kStatisticsRows; ++row)
        QVERIFY2(page.StatisticsRadio(row, 1)->isChecked(), qPrintable(QString::number(row)));
    QVERIFY(page.SyncRadio(1)->isChecked());
    QVERIFY(page.AssessmentRadio(1)->isChecked());
    QCOMPARE(page.SyncRadio(1)->text(), QStringLiteral("10 минут"));
    QCOMPARE(page.AssessmentRadio(1)->text(), QStringLiteral("Неделя"));
    QCOMPARE(page.MarkedRadio(0, 1)->accessibleName(), QStringLiteral("δU: Производится"));
    QCOMPARE(page.MarkedRadio(9, 0)->accessibleName(), QStringLiteral("Pst: Не производится"));
    QCOMPARE(page.StatisticsRadio(6, 0)->accessibleName(), QStringLiteral("K0u: Минута"));

    // Storing into a copy and comparing all four calculation fields shows that a Load followed by
    // a Store reproduces the new configuration exactly.
    ConfigModel stored = model;
    page.ExchangeWithModel(stored, ModelDirection::Store);
    QCOMPARE(stored.calc_flags, model.calc_flags);
    QCOMPARE(stored.calc_choice, model.calc_choice);
    QCOMPARE(stored.calc_opt_a, model.calc_opt_a);
    QCOMPARE(stored.calc_opt_b, model.calc_opt_b);
}

// Each marked row is one bit of calc_flags, with row n as bit n, and column 1 means the bit is
// set.
void SetpointPagesTest::calcBitsAndKeptUpperBits()
{
    CDataCalc page;
    ConfigModel model = NewConfigModel();
    // 0x0801 has bits 0 and 11 set, so only rows 0 and 11 load on column 1.
    model.calc_flags = 0x0801;
    page.ExchangeWithModel(model, ModelDirection::Load);
    for (int row = 0; row < CDataCalc::kMarkedRows; ++row)
        QCOMPARE(page.MarkedRadio(row, 1)->isChecked(), row == 0 || row == 11);
    page.MarkedRadio(3, 1)->click();  // K~U~
    QVERIFY(modelChanged().IsSet());
    page.ExchangeWithModel(model, ModelDirection::Store);
    // Clicking row 3 adds bit 3: 0x0801 plus 0x0008 gives 0x0809.
    QCOMPARE(model.calc_flags, quint16(0x0809));

    // Bit 15 is expected to come back from a Load and Store as it was, alongside the row bits.
    model.calc_flags = 0x8001;
    page.ExchangeWithModel(model, ModelDirection::Load);
    page.ExchangeWithModel(model, ModelDirection::Store);
    QCOMPARE(model.calc_flags, quint16(0x8001));
}

// A calc_choice or calc_opt_b value that matches no radio leaves both radios of that row or group
// unchecked.
void SetpointPagesTest::calcChoiceZeroSelectsNeither()
{
    CDataCalc page;
    ConfigModel model = NewConfigModel();
    // Row 4 is set to 0 while row 3 keeps the value 2 from NewConfigModel, which loads as column
    // 1.
    model.calc_choice[4] = 0;
    model.calc_opt_b = 7;
    page.ExchangeWithModel(model, ModelDirection::Load);
    QVERIFY(!page.StatisticsRadio(4, 0)->isChecked() && !page.StatisticsRadio(4, 1)->isChecked());
    QVERIFY(page.StatisticsRadio(3, 1)->isChecked());
    QVERIFY(!page.AssessmentRadio(0)->isChecked() && !page.AssessmentRadio(1)->isChecked());
    // Changing the model after the Load shows that Store writes from the radios and not from the
    // model: row 4 goes back to 0.
    model.calc_choice[4] = 2;
    page.ExchangeWithModel(model, ModelDirection::Store);
    QCOMPARE(model.calc_choice[4], quint8(0));
    QCOMPARE(model.calc_choice[3], quint8(2));
    // The assessment value 7, matching no radio, comes through the Store unchanged.
    QCOMPARE(model.calc_opt_b, quint8(7));
}

// For each marked and statistics row, the label named markedLabel<n> or statisticsLabel<n> must
// sit at the same height as the row's first radio, within 1 pixel, and to its left.
void SetpointPagesTest::calcRowLabelsLineUpWithTheirRadios()
{
    CDataCalc page;
    page.resize(900, 600);
    page.show();
    // Waiting for exposure lets the layout assign real geometry before any positions are compared.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    for (int row = 0; row < CDataCalc::kMarkedRows + CDataCalc::kStatisticsRows; ++row) {
        const bool marked = row < CDataCalc::kMarkedRows;
        const int r = marked ? row : row - CDataCalc::kMarkedRows;
        QAbstractButton* radio = marked ? page.MarkedRadio(r, 0) : page.StatisticsRadio(r, 0);
        auto* label = page.findChild<QWidget*>(QStringLiteral("%1Label%2").arg(marked ? "marked" : "statistics").arg(r));
        QVERIFY(label);
        // Both centres are mapped into page coordinates so widgets inside different group boxes
        // can be compared.
        const int labelCentre = label->mapTo(&page, label->rect().center()).y();
        const int radioCentre = radio->mapTo(&page, radio->rect().center()).y();
        QVERIFY2(qAbs(labelCentre - radioCentre) <= 1, qPrintable(QStringLiteral("row %1").arg(row)));
        QVERIFY(label->geometry().right() < radio->geometry().left());
    }
}

// The model's 0 loads as the last list entry, "Воскресенье", while index 0 of the list stores as
// 1.
void SetpointPagesTest::timeWeekStartDay()
{
    CDataTimeDialog page;
    ConfigModel model = NewConfigModel();
    model.week_start_day = 0;
    page.ExchangeWithModel(model, ModelDirection::Load);
    QCOMPARE(page.WeekStartList()->currentText(), QStringLiteral("Воскресенье"));
    page.WeekStartList()->setCurrentIndex(0);
    page.ExchangeWithModel(model, ModelDirection::Store);
    QCOMPARE(model.week_start_day, 1);
}

// Each row gives a time put into a load period picker and the time it is expected to show
// afterwards.
void SetpointPagesTest::timeLoadPeriodsSnapToHalfHours_data()
{
    QTest::addColumn<QTime>("typed");
    QTest::addColumn<QTime>("shown");
    QTest::newRow("08:45") << QTime(8, 45) << QTime(8, 0);
    QTest::newRow("08:15") << QTime(8, 15) << QTime(8, 30);
    QTest::newRow("08:59") << QTime(8, 59) << QTime(8, 30);
    QTest::newRow("08:30") << QTime(8, 30) << QTime(8, 30);
}

// Snapping applies only to times set in the picker; a model value such as 17:15 loads unchanged
// and does not raise the changed flag.
void SetpointPagesTest::timeLoadPeriodsSnapToHalfHours()
{
    QFETCH(QTime, typed);
    QFETCH(QTime, shown);
    CDataTimeDialog page;
    ConfigModel model = NewConfigModel();
    // What the model holds loads as it is.
    model.load_period_hour[5] = 17;
    model.load_period_minute[5] = 15;
    page.ExchangeWithModel(model, ModelDirection::Load);
    QCOMPARE(page.LoadPeriodPicker(5)->time(), QTime(17, 15));
    QVERIFY(!modelChanged().IsSet());

    // Picker 2 is set while picker 5 holds the loaded 17:15, which must stay at 15 minutes after
    // the Store.
    page.LoadPeriodPicker(2)->setTime(typed);
    QCOMPARE(page.LoadPeriodPicker(2)->time(), shown);
    QVERIFY(modelChanged().IsSet());
    page.ExchangeWithModel(model, ModelDirection::Store);
    QCOMPARE(model.load_period_hour[2], shown.hour());
    QCOMPARE(model.load_period_minute[2], shown.minute());
    QCOMPARE(model.load_period_minute[5], 15);
}

// Stepping the minute section moves between the hour and the half hour instead of by single
// minutes.
void SetpointPagesTest::timeLoadPeriodSpinToggles()
{
    CDataTimeDialog page;
    QTimeEdit* picker = page.LoadPeriodPicker(0);
    picker->setTime(QTime(9, 0));
    picker->setCurrentSection(QDateTimeEdit::MinuteSection);
    const QTime expected[] = {QTime(9, 30), QTime(9, 0)};
    // Two steps up from 09:00 go to 09:30 and back to 09:00.
    for (const QTime& time : expected) {
        picker->stepUp();
        QCOMPARE(picker->time(), time);
    }
    picker->stepDown();  // 09:00 -> 09:59 -> 09:30
    QCOMPARE(picker->time(), QTime(9, 30));
    picker->stepDown();  // 09:29 -> 09:00
    QCOMPARE(picker->time(), QTime(9, 0));
}

// Before any Load the time zone list shows UTC+03, and both it and the use-PC-time box are
// disabled.
void SetpointPagesTest::timeComputerTimeZoneAndClock()
{
    CDataTimeDialog page;
    // Before the first load.
    QCOMPARE(page.TimeZoneList()->currentText(), QStringLiteral("UTC+03"));
    // The use-PC-time box becomes enabled only after a Load in which write_time is 1.
    QVERIFY(!page.TimeZoneList()->isEnabled());
    QVERIFY(!page.UsePcTimeBox()->isEnabled());

    ConfigModel model = NewConfigModel();
    model.time_zone = 1;
    model.write_time = 1;
    page.ExchangeWithModel(model, ModelDirection::Load);
    QVERIFY(page.UsePcTimeBox()->isEnabled());
    page.WriteTimeBox()->setChecked(true);
    const QDateTime now(QDate(2024, 2, 29), QTime(23, 59, 58));
    // A fixed clock source makes the pickers' contents predictable when the timer fires.
    page.SetClockSource([now] { return now; });
    page.UsePcTimeBox()->click();
    // Ticking use-PC-time replaces the loaded zone 1 with the computer's zone, UTC+05 from TZ, and
    // starts a one-second timer.
    QCOMPARE(page.TimeZoneList()->currentText(), QStringLiteral("UTC+05"));
    QVERIFY(page.ClockTimer()->isActive());
    QCOMPARE(page.ClockTimer()->interval(), 1000);
    page.OnClockTimer();
    QCOMPARE(page.ClockTimePicker()->time(), QTime(23, 59, 58));
    QCOMPARE(page.ClockDatePicker()->date(), QDate(2024, 2, 29));

    // The Store writes the zone as 5, both flags as 1, and the date and time fields from the
    // pickers filled by OnClockTimer.
    page.ExchangeWithModel(model, ModelDirection::Store);
    QCOMPARE(int(model.time_zone), 5);
    QCOMPARE(model.use_pc_time, 1);
    QCOMPARE(model.write_time, 1);
    QVERIFY(page.WriteTimeTicked());
    QCOMPARE(model.set_year, 2024);
    QCOMPARE(model.set_day, 29);
    QCOMPARE(model.set_second, 58);

    page.UsePcTimeBox()->click();
    QVERIFY(!page.ClockTimer()->isActive());
}

// A Load that finds a clock request still in the model clears that request both on the page and in
// the model passed to Load.
void SetpointPagesTest::timeReloadWithdrawsTheClockRequest()
{
    CDataTimeDialog page;
    ConfigModel model = NewConfigModel();
    model.write_time = 1;
    page.ExchangeWithModel(model, ModelDirection::Load);
    page.WriteTimeBox()->setChecked(true);
    page.UsePcTimeBox()->click();
    page.ExchangeWithModel(model, ModelDirection::Store);
    QCOMPARE(model.write_time, 1);
    QCOMPARE(model.use_pc_time, 1);

    // A reload with the request still in the model, as after reading the meter.
    page.ExchangeWithModel(model, ModelDirection::Load);
    // The boxes are unticked, the timer is stopped, and write_time and use_pc_time in the model
    // are set to 0 by the Load itself.
    QVERIFY(!page.WriteTimeBox()->isChecked());
    QVERIFY(!page.UsePcTimeBox()->isChecked());
    QVERIFY(!page.ClockTimer()->isActive());
    QCOMPARE(model.write_time, 0);
    QCOMPARE(model.use_pc_time, 0);
    QVERIFY(!page.WriteTimeTicked());
    // The model asked for the clock, so its controls stay usable for ticking the box again.
    QVERIFY(page.ClockTimePicker()->isEnabled());

    // On a second Load the model no longer asks for the clock, so the clock pickers and the use-PC
    // box are disabled.
    page.ExchangeWithModel(model, ModelDirection::Load);
    QVERIFY(!page.ClockTimePicker()->isEnabled());
    QVERIFY(!page.UsePcTimeBox()->isEnabled());
    // Ticking the write-time box is enough to enable the use-PC box again.
    page.WriteTimeBox()->setChecked(true);
    QVERIFY(page.UsePcTimeBox()->isEnabled());
}

// Each row names a correction field, the text entered, and the message expected when the field
// loses focus, or an empty string for none.
void SetpointPagesTest::timeCorrectionMessages_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("automatic 9") << "autoCorrection" << "9"
                                 << "Please enter an integer between -8 and 8.";
    QTest::newRow("soft -21") << "softCorrection" << "-21" << "Please enter an integer between -20 and 20.";
    QTest::newRow("not an integer") << "autoCorrection" << "2.5" << "Please enter an integer.";
    QTest::newRow("in range") << "softCorrection" << "-20" << "";
}

// Messages go through the ScriptedPrompt, which records each text it is asked to show instead of
// opening a dialog.
void SetpointPagesTest::timeCorrectionMessages()
{
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, message);
    ScriptedPrompt prompt;
    CDataTimeDialog page;
    page.SetPrompt(&prompt);
    ConfigModel model = NewConfigModel();
    model.auto_correction_s = -3;
    model.soft_correction_s = 4;
    page.ExchangeWithModel(model, ModelDirection::Load);
    QLineEdit* field = page.findChild<QLineEdit*>(edit);
    field->setText(text);
    // The focus-out runs the field's own check, which is expected to produce the message.
    Leave(field);
    const QStringList expected = message.isEmpty() ? QStringList() : QStringList{message};
    // Lets queued events run before the recorded texts are compared.
    QCoreApplication::processEvents();
    QCOMPARE(prompt.texts(), expected);

    // Storing checks again; a refused text keeps the previous value, as the message told.
    prompt.clear();
    QCOMPARE(page.ExchangeWithModel(model, ModelDirection::Store),
             message.isEmpty() ? StoreResult::Accepted : StoreResult::Announced);
    QCOMPARE(prompt.texts(), expected);
    // A refused text leaves the loaded value, -3 for automatic and 4 for soft; an accepted text
    // such as "-20" is stored as its integer.
    const int stored = edit == QLatin1String("autoCorrection") ? model.auto_correction_s : model.soft_correction_s;
    const int previous = edit == QLatin1String("autoCorrection") ? -3 : 4;
    QCOMPARE(stored, message.isEmpty() ? text.toInt() : previous);
}

// Each change, winter as 0 and summer as 1, has a manual radio and picker at index 0 and an
// automatic one at index 1; only the picker of the selected radio is enabled.
void SetpointPagesTest::timeChangeDates()
{
    CDataTimeDialog page;
    ConfigModel model = NewConfigModel();
    model.winter_auto = 1;
    model.winter_month = 10;
    model.winter_day = 27;
    model.summer_auto = 0;
    model.summer_month = 2;
    model.summer_day = 29;  // whatever the year
    page.ExchangeWithModel(model, ModelDirection::Load);
    // Dates load into the current year.
    QCOMPARE(page.ChangePicker(0, 1)->date(), ThisYear(10, 27));
    QVERIFY(!page.ChangePicker(0, 0)->isEnabled());
    QVERIFY(page.ChangeRadio(0, 1)->isChecked());
    QCOMPARE(page.ChangeRadio(0, 1)->accessibleName(), QStringLiteral("Зимнее время: Автоматически"));
    QVERIFY(page.ChangePicker(1, 0)->isEnabled());
    // Only the month and day are compared, since 29 February becomes an invalid date in a year
    // without it.
    QCOMPARE(page.ChangePicker(1, 0)->date().month(), 2);
    QCOMPARE(page.ChangePicker(1, 0)->date().day(), 29);

    // Month and day go back to the model unchanged, 2 and 29 included.
    ConfigModel stored = model;
    page.ExchangeWithModel(stored, ModelDirection::Store);
    QCOMPARE(stored.winter_month, 10);
    QCOMPARE(stored.winter_day, 27);
    QCOMPARE(stored.summer_month, 2);
    QCOMPARE(stored.summer_day, 29);

    // Choosing the manual entry opens its picker; the date is taken from it.
    page.ChangeRadio(0, 0)->click();
    QVERIFY(page.ChangePicker(0, 0)->isEnabled());
    QVERIFY(modelChanged().IsSet());
    page.ChangePicker(0, 0)->setDate(ThisYear(11, 3));
    page.ExchangeWithModel(stored, ModelDirection::Store);
    QCOMPARE(stored.winter_auto, quint8(0));
    QCOMPARE(stored.winter_month, 11);
    QCOMPARE(stored.winter_day, 3);
}

// rs232_mode_ext 1 with rs232_mode 1 loads as "RS-485 (Преобр.)"; choosing "GPS" stores ext 0 and
// mode 2.
void SetpointPagesTest::systemRs232AndRates()
{
    CDataSystemDialog page;
    ConfigModel model = NewConfigModel();
    model.device_address = 5;
    model.rs232_mode_ext = 1;
    model.rs232_mode = 1;
    page.ExchangeWithModel(model, ModelDirection::Load);
    // The accessible name is matched exactly, trailing space included.
    QCOMPARE(page.Rs232ModeList()->currentText(), QStringLiteral("RS-485 (Преобр.)"));
    QCOMPARE(page.Rs232BaudList()->currentText(), QStringLiteral("115200"));
    QCOMPARE(page.Rs232ModeList()->accessibleName(), QStringLiteral("Интерфейс RS-232: Режим работы "));
    QCOMPARE(page.Rs485BaudList()->accessibleName(), QStringLiteral("Интерфейс RS-485: Скорость обмена, бит/с"));
    QVERIFY(!modelChanged().IsSet());

    // Setting list entries by text fires the same change signals as choosing them, so the changed
    // flag is raised.
    page.Rs232ModeList()->setCurrentText(QStringLiteral("GPS"));
    page.Rs232BaudList()->setCurrentText(QStringLiteral("9600"));
    page.Rs485ModeList()->setCurrentIndex(1);
    QVERIFY(modelChanged().IsSet());
    page.ExchangeWithModel(model, ModelDirection::Store);
    QCOMPARE(model.rs232_mode_ext, 0);
    QCOMPARE(model.rs232_mode, 2);
    QCOMPARE(model.rs232_baud, 7);
    QCOMPARE(model.rs485_mode, 1);
    QCOMPARE(model.rs485_baud, 11);
}

// A mode loaded from the model is shown as checked even on a radio the user cannot pick.
void SetpointPagesTest::systemDeviceModes()
{
    CDataSystemDialog page;
    ConfigModel model = NewConfigModel();
    model.device_address = 5;
    model.device_mode = 3;  // calibration, as a meter may report it
    page.ExchangeWithModel(model, ModelDirection::Load);
    QVERIFY(page.ModeRadio(3)->isChecked());
    // Radio 3 is disabled, yet the page still shows that the model holds mode 3.
    QVERIFY(!page.ModeRadio(3)->isEnabled());
    QCOMPARE(page.ModeRadio(2)->text(), QStringLiteral("Сброс"));
    page.ModeRadio(4)->click();
    page.ExchangeWithModel(model, ModelDirection::Store);
    QCOMPARE(model.device_mode, 4);
}

// The address edit is enabled only while the address box is ticked; an address outside 1 to 65535
// is refused with a notice only when it is to be written.
void SetpointPagesTest::systemAddress()
{
    ScriptedPrompt prompt;
    CDataSystemDialog page;
    page.SetPrompt(&prompt);
    ConfigModel model = NewConfigModel();
    model.device_address = 12;
    page.ExchangeWithModel(model, ModelDirection::Load);
    QCOMPARE(page.AddressEdit()->text(), QStringLiteral("12"));
    // With the box unticked the loaded address is shown but cannot be edited.
    QVERIFY(!page.AddressEdit()->isEnabled());
    QCOMPARE(page.AddressEdit()->accessibleName(), QStringLiteral("Адрес в сети:"));

    page.AddressBox()->setChecked(true);
    QVERIFY(page.AddressEdit()->isEnabled());
    // The letter is refused as it is typed, leaving "70000", which is above 65535.
    Type(page.AddressEdit(), QStringLiteral("7a0000"));
    QCOMPARE(page.AddressEdit()->text(), QStringLiteral("70000"));
    // The refusal is reported as Announced with one notice; the model keeps 12, while the write
    // flag still becomes 1.
    QCOMPARE(page.ExchangeWithModel(model, ModelDirection::Store), StoreResult::Announced);
    QCOMPARE(prompt.kinds(), QStringList{QStringLiteral("notice")});
    QCOMPARE(prompt.texts(), QStringList{QStringLiteral("Адрес прибора не в диапазоне от 1 до 65535.\nАдрес не будет изменён.")});
    QCOMPARE(model.device_address, quint16(12));
    QCOMPARE(model.address_write_flag, 1);

    prompt.clear();
    // 65535 is the largest accepted address and is stored without any prompt.
    page.AddressEdit()->setText(QStringLiteral("65535"));
    QCOMPARE(page.ExchangeWithModel(model, ModelDirection::Store), StoreResult::Accepted);
    QVERIFY(prompt.shown().isEmpty());
    QCOMPARE(model.device_address, quint16(65535));

    // Not to be written: an address out of range is kept without a warning.
    page.AddressEdit()->clear();
    page.AddressBox()->setChecked(false);
    QCOMPARE(page.ExchangeWithModel(model, ModelDirection::Store), StoreResult::Accepted);
    QVERIFY(prompt.shown().isEmpty());
    QCOMPARE(model.device_address, quint16(65535));
    QCOMPARE(model.address_write_flag, 0);
}

// Fields the page does not show, including modem_rings 300 and the GPRS pairs, must come back from
// a Load and Store unchanged and without a prompt.
void SetpointPagesTest::systemPassesModemAndGprsThrough()
{
    ScriptedPrompt prompt;
    CDataSystemDialog page;
    page.SetPrompt(&prompt);
    ConfigModel model = NewConfigModel();
    model.device_address = 3;
    model.modem_rings = 300;  // outside what a rings field would take
    model.gprs_wait_a = {0, 61};
    model.gprs_wait_b = {15, 60};
    model.gprs_apn = {QByteArray("internet.example"), QByteArray()};
    model.gprs_extra = {QByteArray("+CGDCONT=1"), QByteArray("x")};
    // A full copy taken before the Load is the reference for every passed-through field.
    const ConfigModel before = model;
    page.ExchangeWithModel(model, ModelDirection::Load);
    page.ExchangeWithModel(model, ModelDirection::Store);
    QVERIFY(prompt.shown().isEmpty());
    QCOMPARE(model.modem_rings, before.modem_rings);
    QCOMPARE(model.gprs_wait_a, before.gprs_wait_a);
    QCOMPARE(model.gprs_wait_b, before.gprs_wait_b);
    QCOMPARE(model.gprs_apn, before.gprs_apn);
    QCOMPARE(model.gprs_extra, before.gprs_extra);
    QCOMPARE(model.sys_byte4, before.sys_byte4);
}

// Every page is loaded first, so the flag starts clear; then each edit runs alone with the flag
// cleared before it.
void SetpointPagesTest::userEditsMarkTheModelChanged()
{
    // Edits that reach the model only at the next store still count as changes.
    CDataFliker fliker;
    CDataRvc rvc;
    CDataCalc calc;
    CDataTimeDialog time;
    CDataSystemDialog system;
    ConfigModel model = NewConfigModel();
    model.device_address = 1;
    // All the pages share one model, and their Loads together must leave the flag clear.
    for (CSetpointSubPage* page : std::initializer_list<CSetpointSubPage*>{&fliker, &rvc, &calc, &time, &system})
        page->ExchangeWithModel(model, ModelDirection::Load);
    QVERIFY(!modelChanged().IsSet());
    const std::pair<const char*, std::function<void()>> edits[] = {
        {"flicker dose", [&] { Type(Edit(fliker, "pltMax"), QStringLiteral("2")); }},
        {"rvc threshold", [&] { Type(Edit(rvc, "thresholdLine"), QStringLiteral("3")); }},
        {"synchronisation interval", [&] { calc.SyncRadio(0)->click(); }},
        {"assessment period", [&] { calc.AssessmentRadio(0)->click(); }},
        {"summer change", [&] { time.ChangeRadio(1, 0)->click(); }},
        {"clock request", [&] { time.WriteTimeBox()->setChecked(true); }},
        {"device mode", [&] { system.ModeRadio(0)->click(); }},
        {"address request", [&] { system.AddressBox()->setChecked(true); }},
        {"address", [&] { Type(system.AddressEdit(), QStringLiteral("9")); }},
    };
    // The label of each edit is passed to QVERIFY2, so a failure names the control that did not
    // raise the flag.
    for (const auto& [what, edit] : edits) {
        modelChanged().Clear();
        edit();
        QVERIFY2(modelChanged().IsSet(), what);
    }
}

// CSecondView hands address text to its system page, where both the edit and AddressText return it
// as given.
void SetpointPagesTest::hostHandsTheTestedAddressToTheSystemPage()
{
    CSecondView view;
    view.SetSystemAddressText(QStringLiteral("17"));
    QCOMPARE(view.SystemPage()->AddressEdit()->text(), QStringLiteral("17"));
    QCOMPARE(view.SystemPage()->AddressText(), QStringLiteral("17"));
}

// QTEST_MAIN builds the application object the widgets need and runs every private slot as a test,
// with init before each one.
QTEST_MAIN(SetpointPagesTest)
#include "tst_subpages.moc"
