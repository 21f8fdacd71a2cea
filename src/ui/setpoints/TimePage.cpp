/*
 * Builds the time sub-page: eight load-period pickers, the clock to write with its zone and
 * computer-time option, two clock corrections checked on leaving their edits, the winter and
 * summer changes, and the daylight-saving, week-start and day-start settings. Load fills the
 * controls under a ProgramUpdate and withdraws the model's one-shot clock requests. Store
 * validates the corrections, reporting Announced when one is refused, and copies the rest back.
 * Every user change marks the model changed through MarkUserChange, which m_programUpdate guards.
 */
#include "TimePage.h"

#include "common/UserPrompt.h"
#include "model/ConfigModel.h"
#include "setpoints/SetpointLists.h"
#include "setpoints/SetpointRules.h"
#include "ui/widgets/Markup.h"
#include "ui/widgets/MarkupLabel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

using namespace setpoints;

namespace {

// The computer-time clock is refreshed once a second while its box is ticked.
constexpr int kClockInterval = 1000;
constexpr int kDefaultTimeZone = 3;
// Day, month and four-digit year, shared by the clock picker and the change-date pickers.
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

// The format decides which sections the picker shows, as "HH" for the day start shows only the
// hour.
QTimeEdit* TimePicker(QWidget* parent, const QString& format, const QString& objectName)
{
    auto* picker = new QTimeEdit(parent);
    picker->setDisplayFormat(format);
    picker->setObjectName(objectName);
    return picker;
}

QDateEdit* DatePicker(QWidget* parent, const QString& objectName)
{
    auto* picker = new QDateEdit(parent);
    picker->setDisplayFormat(kDateFormat);
    picker->setObjectName(objectName);
    return picker;
}

} // namespace

CDataTimeDialog::CDataTimeDialog(QWidget* parent)
    : CSetpointSubPage(parent)
    , m_prompt(this)
{
    setObjectName(QStringLiteral("CDataTimeDialog"));

    // Load periods: four rows "T~пик n~" start "---" end.
    auto* periods = new QGroupBox(QStringLiteral("Время начала/окончания нагрузок (чч:мм)"), this);
    auto* periodGrid = new QGridLayout(periods);
    periodGrid->setHorizontalSpacing(10);
    // Picker index row * 2 + end follows the model's load-period arrays; the third row's end
    // picker is 2 * 2 + 1 = 5, named loadPeriod5. The grid columns are: label 0, start 1, dashes
    // 2, end 3, with column 4 taking the spare width.
    for (int row = 0; row < 4; ++row) {
        // The markup goes through UTF-8 into cp1251 bytes for CMarkupLabel, and its plain text
        // names the row's pickers for screen readers.
        const QByteArray markup = MarkupBytes(QStringLiteral("T~пик %1~").arg(row + 1).toUtf8().constData());
        const QString name = MarkupPlainText(markup);
        periodGrid->addWidget(new CMarkupLabel(markup, periods), row, 0, Qt::AlignVCenter);
        for (int end = 0; end < 2; ++end) {
            const int index = row * 2 + end;
            QTimeEdit* picker = TimePicker(periods, QStringLiteral("HH:mm"), QStringLiteral("loadPeriod%1").arg(index));
            // The minute settles on a half hour when the picker is left or stepped.
            picker->setKeyboardTracking(false);
            // Stepping past a section's end wraps around to its start.
            picker->setWrapping(true);
            NameControl(picker, name + (end ? QStringLiteral(": окончание") : QStringLiteral(": начало")));
            periodGrid->addWidget(picker, row, 1 + end * 2);
            m_periods[size_t(index)] = picker;
            // Each picker passes its own index, so the handler snaps the right one.
            connect(picker, &QTimeEdit::timeChanged, this, [this, index] { OnPeriodChanged(index); });
        }
        periodGrid->addWidget(new QLabel(QStringLiteral("---"), periods), row, 2, Qt::AlignCenter);
    }
    periodGrid->setColumnStretch(4, 1);

    // The clock: its group's title is the "Запись времени и даты" box.
    m_writeTimeBox = new QGroupBox(QStringLiteral("Запись времени и даты"), this);
    m_writeTimeBox->setObjectName(QStringLiteral("writeTime"));
    // Checkable and unticked: a tick is the write-time request that store copies into write_time
    // and WriteTimeTicked reports.
    m_writeTimeBox->setCheckable(true);
    m_writeTimeBox->setChecked(false);
    auto* clockForm = new QGridLayout(m_writeTimeBox);
    auto* timeLabel = new QLabel(QStringLiteral("Время:"), m_writeTimeBox);
    m_clockTime = TimePicker(m_writeTimeBox, QStringLiteral("HH:mm:ss"), QStringLiteral("clockTime"));
    NameControl(m_clockTime, timeLabel->text(), timeLabel);
    auto* dateLabel = new QLabel(QStringLiteral("Дата:"), m_writeTimeBox);
    m_clockDate = DatePicker(m_writeTimeBox, QStringLiteral("clockDate"));
    // The meter keeps the year as year - 2000 in one byte.
    m_clockDate->setDateRange(QDate(2000, 1, 1), QDate(2255, 12, 31));
    NameControl(m_clockDate, dateLabel->text(), dateLabel);
    auto* zoneLabel = new QLabel(QStringLiteral("Часовой пояс:"), m_writeTimeBox);
    m_timeZone = new QComboBox(m_writeTimeBox);
    m_timeZone->setObjectName(QStringLiteral("timeZone"));
    m_timeZone->addItems(TimeZoneEntries());
    NameControl(m_timeZone, zoneLabel->text(), zoneLabel);
    auto* pcTimeLabel = new QLabel(QStringLiteral("Использовать дату и время компьютера"), m_writeTimeBox);
    m_usePcTime = new QCheckBox(m_writeTimeBox);
    m_usePcTime->setObjectName(QStringLiteral("usePcTime"));
    NameControl(m_usePcTime, pcTimeLabel->text(), pcTimeLabel);
    clockForm->addWidget(timeLabel, 0, 0);
    clockForm->addWidget(m_clockTime, 0, 1);
    clockForm->addWidget(dateLabel, 1, 0);
    clockForm->addWidget(m_clockDate, 1, 1);
    clockForm->addWidget(zoneLabel, 2, 0);
    clockForm->addWidget(m_timeZone, 2, 1);
    auto* pcTimeRow = new QHBoxLayout;
    pcTimeRow->addWidget(pcTimeLabel);
    pcTimeRow->addWidget(m_usePcTime);
    pcTimeRow->addStretch();
    // The computer-time row spans the first three columns; column 2 takes the spare width.
    clockForm->addLayout(pcTimeRow, 3, 0, 1, 3);
    clockForm->setColumnStretch(2, 1);

    auto* corrections = new QGroupBox(QStringLiteral("Коррекция времени"), this);
    auto* correctionForm = new QFormLayout(corrections);
    const QString correctionLabels[] = {QStringLiteral("Автоматическая коррекция, с"),
                                        QStringLiteral("Программная коррекция, с")};
    const char* const correctionNames[] = {"autoCorrection", "softCorrection"};
    // Ranges in seconds, in the order of the labels: automatic -8 to 8, program -20 to 20.
    const int limits[] = {8, 20};
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(correctionLabels[i], corrections);
        auto* edit = new QLineEdit(corrections);
        edit->setObjectName(QString::fromLatin1(correctionNames[i]));
        edit->setFixedWidth(60);
        NameControl(edit, label->text(), label);
        correctionForm->addRow(label, edit);
        // The value is 0 until the first load; afterwards it holds the last value that passed its
        // check.
        m_corrections[size_t(i)] = Correction{edit, -limits[i], limits[i], 0};
        // The page's eventFilter checks the value when the focus leaves this edit.
        edit->installEventFilter(this);
        // Typing marks the model changed at once; the range check waits for focus-out or store.
        connect(edit, &QLineEdit::textChanged, this, [this] { MarkUserChange(m_programUpdate); });
    }

    auto* stopIcon = new QLabel(this);
    stopIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    auto* stopText = new QLabel(QStringLiteral("Запись даты и времени возможна только в режиме СТОП."), this);
    stopText->setObjectName(QStringLiteral("stopNotice"));
    stopText->setWordWrap(true);
    auto* stopRow = new QHBoxLayout;
    stopRow->addWidget(stopIcon, 0, Qt::AlignTop);
    stopRow->addWidget(stopText, 1);

    // Winter and summer changes: a radio pair, each radio with its picker beside it.
    const QString changeTitles[] = {QStringLiteral("Зимнее время"), QStringLiteral("Летнее время")};
    const char* const changeNames[] = {"winter", "summer"};
    const QStringList& choices = TimeChangeEntries();
    QGroupBox* changeBoxes[2] = {};
    // Index 0 is winter and 1 is summer, throughout m_changes, ChangeRadio and ChangePicker.
    for (int c = 0; c < 2; ++c) {
        auto* box = new QGroupBox(changeTitles[c], this);
        auto* grid = new QGridLayout(box);
        Change& change = m_changes[size_t(c)];
        change.radios = new QButtonGroup(box);
        // Choice 0 is manual and 1 is automatic; the radio ids, object names (winterManualRadio,
        // summerAutoDate) and picker slots all follow it.
        for (int choice = 0; choice < 2; ++choice) {
            auto* radio = new QRadioButton(choices[choice], box);
            const QString name = QStringLiteral("%1%2").arg(QLatin1String(changeNames[c]),
                                                              choice ? QStringLiteral("Auto") : QStringLiteral("Manual"));
            radio->setObjectName(name + QStringLiteral("Radio"));
            // The two groups carry the same two choices.
            NameControl(radio, changeTitles[c] + QStringLiteral(": ") + choices[choice]);
            QDateEdit* picker = DatePicker(box, name + QStringLiteral("Date"));
            NameControl(picker, changeTitles[c] + QStringLiteral(": ") + choices[choice]);
            change.radios->addButton(radio, choice);
            grid->addWidget(radio, choice, 0);
            grid->addWidget(picker, choice, 1);
            (choice ? change.automatic : change.manual) = picker;
        }
        // The automatic date is the meter's own: shown, never taken back.
        change.automatic->setReadOnly(true);
        change.automatic->setButtonSymbols(QAbstractSpinBox::NoButtons);
        grid->setColumnStretch(2, 1);
        // Only a user click reaches here: the manual picker is usable only while manual is chosen,
        // and load sets the same state itself in LoadChange.
        connect(change.radios, &QButtonGroup::idClicked, this, [this, c](int choice) {
            m_changes[size_t(c)].manual->setEnabled(choice == 0);
            MarkUserChange(m_programUpdate);
        });
        connect(change.manual, &QDateEdit::dateChanged, this, [this] { MarkUserChange(m_programUpdate); });
        changeBoxes[c] = box;
    }

    auto* modeLabel = new QLabel(QStringLiteral("Режим перехода:"), this);
    m_dstMode = new QComboBox(this);
    m_dstMode->setObjectName(QStringLiteral("dstMode"));
    m_dstMode->addItems(DstModeEntries());
    NameControl(m_dstMode, modeLabel->text(), modeLabel);
    auto* weekLabel = new QLabel(QStringLiteral("День начала недели:"), this);
    m_weekStart = new QComboBox(this);
    m_weekStart->setObjectName(QStringLiteral("weekStart"));
    m_weekStart->addItems(WeekDayEntries());
    NameControl(m_weekStart, weekLabel->text(), weekLabel);
    auto* dayLabel = new QLabel(QStringLiteral("Час начала суток:"), this);
    // Only the hour shows, and store takes only the hour.
    m_dayStart = TimePicker(this, QStringLiteral("HH"), QStringLiteral("dayStart"));
    NameControl(m_dayStart, dayLabel->text(), dayLabel);
    auto* lists = new QFormLayout;
    // Fields keep their hint widths instead of stretching to the form's width.
    lists->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    lists->addRow(modeLabel, m_dstMode);
    lists->addRow(weekLabel, m_weekStart);
    lists->addRow(dayLabel, m_dayStart);

    auto* left = new QVBoxLayout;
    left->addWidget(periods);
    left->addWidget(m_writeTimeBox);
    left->addWidget(corrections);
    left->addLayout(stopRow);
    auto* right = new QVBoxLayout;
    right->addWidget(changeBoxes[0]);
    right->addWidget(changeBoxes[1]);
    right->addLayout(lists);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addSpacing(16);
    columns->addLayout(right);
    SetPageContent(this, columns);

    // Not started here: ticking the computer-time box starts it, and unticking or a load stops it.
    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(kClockInterval);
    connect(m_clockTimer, &QTimer::timeout, this, &CDataTimeDialog::OnClockTimer);

    // Also runs when a load unticks the box; load then sets the controls' enabled state from the
    // model itself.
    connect(m_writeTimeBox, &QGroupBox::toggled, this, [this](bool ticked) {
        for (QWidget* w : ClockControls())
            w->setEnabled(ticked);
        MarkUserChange(m_programUpdate);
    });
    // Connected to clicked, not toggled, so only user clicks start or stop the clock; load stops
    // the timer on its own.
    connect(m_usePcTime, &QCheckBox::clicked, this, &CDataTimeDialog::OnUsePcTimeClicked);
    connect(m_clockTime, &QTimeEdit::timeChanged, this, [this] { MarkUserChange(m_programUpdate); });
    connect(m_clockDate, &QDateEdit::dateChanged, this, [this] { MarkUserChange(m_programUpdate); });
    for (QComboBox* list : {m_timeZone, m_dstMode, m_weekStart})
        connect(list, &QComboBox::currentIndexChanged, this, [this] { MarkUserChange(m_programUpdate); });
    connect(m_dayStart, &QTimeEdit::timeChanged, this, [this] { MarkUserChange(m_programUpdate); });

    // Before the first load: the clock request is off, the computer's-time box and the zone
    // list are disabled, and the zone list shows UTC+03.
    ProgramUpdate initial(m_programUpdate);
    // initial lasts to the end of the constructor, so the index and texts set here mark nothing.
    m_timeZone->setCurrentIndex(kDefaultTimeZone);
    m_clockTime->setEnabled(true);
    m_clockDate->setEnabled(true);
    m_usePcTime->setEnabled(false);
    m_timeZone->setEnabled(false);
    // Each correction edit shows its starting value, 0.
    for (Correction& correction : m_corrections)
        correction.edit->setText(QString::number(correction.value));
}

// Read through the page's writeTimeTicked hook.
bool CDataTimeDialog::WriteTimeTicked() const
{
    return m_writeTimeBox->isChecked();
}

// The controls the write-time box enables and disables together; load enables them from
// write_time.
std::array<QWidget*, 4> CDataTimeDialog::ClockControls() const
{
    return {m_usePcTime, m_clockTime, m_clockDate, m_timeZone};
}

// change is 0 for winter or 1 for summer; choice is the radio id, 0 for manual or 1 for automatic.
QAbstractButton* CDataTimeDialog::ChangeRadio(int change, int choice) const
{
    return m_changes[size_t(change)].radios->button(choice);
}

QDateEdit* CDataTimeDialog::ChangePicker(int change, int choice) const
{
    return choice ? m_changes[size_t(change)].automatic : m_changes[size_t(change)].manual;
}

// Watches the two correction edits it was installed on in the constructor. The event always goes
// on to the base filter, so the edit loses the focus normally first.
bool CDataTimeDialog::eventFilter(QObject* watched, QEvent* event)
{
    // m_checking is set by CheckCorrection around its warning, so the focus the message box takes
    // starts no second check.
    if (event->type() == QEvent::FocusOut && !m_checking) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A menu or another window taking the focus is no leaving of the field.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            // Checked once the focus has settled: a message box in the middle of a focus
            // change would take the focus from whatever is receiving it.
            for (int i = 0; i < int(m_corrections.size()); ++i) {
                if (m_corrections[size_t(i)].edit == watched) {
                    // The check runs from the event loop after the focus change has finished; a
                    // refused value returns the focus to its edit.
                    QTimer::singleShot(0, this, [this, i] {
                        Correction& correction = m_corrections[size_t(i)];
                        if (!CheckCorrection(correction))
                            correction.edit->setFocus(Qt::OtherFocusReason);
                    });
                }
            }
        }
    }
    return CSetpointSubPage::eventFilter(watched, event);
}

bool CDataTimeDialog::CheckCorrection(Correction& correction)
{
    // A passing text updates value; a failing one leaves value at its last good number and shows
    // check.message.
    const IntegerCheck check = CheckIntegerText(correction.edit->text(), correction.low, correction.high);
    if (check.value) {
        correction.value = *check.value;
        return true;
    }
    // The message box takes the focus; that is no second leaving of the field.
    m_checking = true;
    m_prompt.Get().Notice(check.message);
    m_checking = false;
    return false;
}

void CDataTimeDialog::OnPeriodChanged(int index)
{
    // Changes made under a ProgramUpdate, including the snap below, are left alone.
    if (m_programUpdate)
        return;
    QTimeEdit* picker = m_periods[size_t(index)];
    const QTime time = picker->time();
    // SnapLoadPeriodMinute gives the minute the picker should show. The picker is set only when
    // that differs, and the setTime re-enters this handler, which returns at the depth check.
    const int minute = SnapLoadPeriodMinute(time.minute());
    if (minute != time.minute()) {
        ProgramUpdate update(m_programUpdate);
        picker->setTime(QTime(time.hour(), minute));
    }
    // The ProgramUpdate has ended by here, so a user's change sets modelChanged.
    MarkUserChange(m_programUpdate);
}

void CDataTimeDialog::OnUsePcTimeClicked(bool ticked)
{
    // Marked first, so ticking and unticking both count as changes.
    MarkUserChange(m_programUpdate);
    if (!ticked) {
        // The pickers keep the last time they showed.
        m_clockTimer->stop();
        return;
    }
    {
        ProgramUpdate update(m_programUpdate);
        // The zone list is set from the computer's zone bias; an index the list lacks clears it.
        SetListIndex(m_timeZone, TimeZoneIndexFromBias(ComputerTimeZoneBias()));
    }
    // The first tick comes a second later; until then the pickers keep what they showed.
    m_clockTimer->start();
}

void CDataTimeDialog::OnClockTimer()
{
    // m_now, when set, supplies the time in place of the computer's clock.
    ShowClock(m_now ? m_now() : QDateTime::currentDateTime());
}

void CDataTimeDialog::ShowClock(const QDateTime& now)
{
    // Under a ProgramUpdate, so the ticking clock never marks the model changed.
    ProgramUpdate programUpdate(m_programUpdate);
    // Milliseconds are dropped: 12:30:05.750 shows as 12:30:05.
    m_clockTime->setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    m_clockDate->setDate(now.date());
    update();
}

void CDataTimeDialog::LoadChange(Change& change, int automatic, int month, int day)
{
    // The stored month and day are placed in the current year; an invalid date leaves both pickers
    // as they were.
    const QDate date = ChangeDate(QDate::currentDate().year(), month, day);
    // The manual picker is usable unless the change is automatic (1).
    change.manual->setEnabled(automatic != 1);
    // The manual picker is what is stored in either mode; showing the model's date in it
    // too keeps the date as it came when the page is stored unchanged.
    if (date.isValid()) {
        change.manual->setDate(date);
        if (automatic == 1)
            change.automatic->setDate(date);
    }
}

StoreResult CDataTimeDialog::ExchangeWithModel(ConfigModel& model, ModelDirection direction)
{
    if (direction == ModelDirection::Load) {
        ProgramUpdate update(m_programUpdate);
        // The corrections are taken from the model without a check and become the values a refused
        // edit falls back to.
        m_corrections[0].value = model.auto_correction_s;
        m_corrections[1].value = model.soft_correction_s;
        for (Correction& correction : m_corrections)
            correction.edit->setText(QString::number(correction.value));
        const QDate clockDate(model.set_year, model.set_month, model.set_day);
        // A date or time the model holds as invalid, such as month 13 or hour 25, leaves the
        // picker showing what it had.
        if (clockDate.isValid())
            m_clockDate->setDate(clockDate);
        const QTime clockTime(model.set_hour, model.set_minute, model.set_second);
        if (clockTime.isValid())
            m_clockTime->setTime(clockTime);
        SetListIndex(m_timeZone, model.time_zone);
        SetListIndex(m_dstMode, model.dst_mode);
        // SetChoice emits no idClicked, so LoadChange sets the manual pickers' enabled state.
        SetChoice(m_changes[0].radios, model.winter_auto);
        SetChoice(m_changes[1].radios, model.summer_auto);
        LoadChange(m_changes[0], model.winter_auto, model.winter_month, model.winter_day);
        LoadChange(m_changes[1], model.summer_auto, model.summer_month, model.summer_day);
        // The eight periods in model order; a pair such as 24:00 is invalid and leaves its picker
        // unchanged.
        for (int i = 0; i < 8; ++i) {
            const QTime time(model.load_period_hour[size_t(i)], model.load_period_minute[size_t(i)]);
            if (time.isValid())
                m_periods[size_t(i)]->setTime(time);
        }
        // WeekStartIndex maps the stored day to a list entry; an index the list lacks clears it.
        SetListIndex(m_weekStart, WeekStartIndex(model.week_start_day));
        const QTime dayStart(model.day_start_hour, 0);
        if (dayStart.isValid())
            m_dayStart->setTime(dayStart);
        // The clock request is one-shot: every load withdraws it.
        model.use_pc_time = 0;
        // setChecked emits no clicked, so the timer is stopped here rather than in
        // OnUsePcTimeClicked.
        if (m_usePcTime->isChecked()) {
            m_clockTimer->stop();
            m_usePcTime->setChecked(false);
        }
        // Unticking emits toggled, whose handler sets the clock controls' enabled state; the loop
        // below then overrides that with the model's request.
        m_writeTimeBox->setChecked(false);
        // The controls follow the request as it came, before it is withdrawn.
        for (QWidget* w : ClockControls())
            w->setEnabled(model.write_time == 1);
        model.write_time = 0;
        return StoreResult::Accepted;
    }
    // A correction out of its range is told and keeps its previous value; the rest is stored.
    StoreResult result = StoreResult::Accepted;
    // Both corrections are checked even after one is refused, so each refusal shows its own
    // message.
    for (Correction& correction : m_corrections) {
        if (!CheckCorrection(correction))
            result = StoreResult::Announced;
    }
    model.soft_correction_s = m_corrections[1].value;
    model.auto_correction_s = m_corrections[0].value;
    const QDate clockDate = m_clockDate->date();
    // The full year from the picker is stored, within 2000 to 2255.
    model.set_year = clockDate.year();
    model.set_month = clockDate.month();
    model.set_day = clockDate.day();
    const QTime clockTime = m_clockTime->time();
    model.set_second = clockTime.second();
    model.set_minute = clockTime.minute();
    model.set_hour = clockTime.hour();
    // A list with no selection leaves its model field as it came.
    if (m_timeZone->currentIndex() >= 0)
        model.time_zone = quint8(m_timeZone->currentIndex());
    if (m_dstMode->currentIndex() >= 0)
        model.dst_mode = quint8(m_dstMode->currentIndex());
    // Both change dates come from the manual pickers, whichever mode is chosen; the automatic
    // pickers are never read.
    const QDate summer = m_changes[1].manual->date();
    model.summer_month = summer.month();
    model.summer_day = summer.day();
    const QDate winter = m_changes[0].manual->date();
    model.winter_month = winter.month();
    model.winter_day = winter.day();
    if (m_changes[0].radios->checkedId() >= 0)
        model.winter_auto = quint8(m_changes[0].radios->checkedId());
    if (m_changes[1].radios->checkedId() >= 0)
        model.summer_auto = quint8(m_changes[1].radios->checkedId());
    for (int i = 0; i < 8; ++i) {
        const QTime time = m_periods[size_t(i)]->time();
        // Stored as shown; a minute is snapped only when the user changes it.
        model.load_period_minute[size_t(i)] = time.minute();
        model.load_period_hour[size_t(i)] = time.hour();
    }
    // A negative day from WeekStartDay leaves week_start_day as it was.
    const int weekDay = WeekStartDay(m_weekStart->currentIndex());
    if (weekDay >= 0)
        model.week_start_day = weekDay;
    model.day_start_hour = m_dayStart->time().hour();
    // The two requests go to the model as 0 or 1; the next load sets both back to 0.
    model.use_pc_time = m_usePcTime->isChecked() ? 1 : 0;
    model.write_time = m_writeTimeBox->isChecked() ? 1 : 0;
    return result;
}
