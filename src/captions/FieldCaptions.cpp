/*
 * Turns one configuration into a flat list of captioned rows. Each row holds a field, a key, its
 * page and sub-page, a caption, a unit, the value as the page shows it and the stored form. A Rows
 * object keeps the current page and sub-page set by Place and appends to the caller's list. One
 * function per page section fills it, and CaptionedValues calls them in a fixed order that becomes
 * the order of the list. Once all rows are in, a repeated full caption gets a running number.
 */
#include "FieldCaptions.h"

#include "common/CFormat.h"
#include "common/Cp1251.h"
#include "model/ConfigDiff.h"
#include "model/ConfigDump.h"
#include "model/ConfigFields.h"
#include "selection/ArchiveMask.h"
#include "selection/ParameterCatalogue.h"
#include "setpoints/CoefficientRules.h"
#include "setpoints/SetpointLists.h"
#include "setpoints/SetpointRules.h"
#include "setpoints/TransformerRatios.h"
#include "setpoints/VoltageLimitRows.h"

#include <QHash>
#include <QSet>

#include <bit>

using namespace setpoints;

namespace {

// Shared by CaptionedValue::FullCaption and the sub-page captions of the deviation tabs.
const QString kSeparator = QStringLiteral(" / ");

QString Number(qint64 value) { return QString::number(value); }
// Pads to at least two digits: 7 gives "07", and 123 stays "123".
QString TwoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }
QString YesNo(bool value) { return value ? kCaptionYes : kCaptionNo; }
QString Text(const QByteArray& cp1251Bytes) { return cp1251::Decode(cp1251Bytes); }
// Space-separated lower-case hex pairs: bytes 0x0A and 0xFF give "0a ff".
QString Hex(QByteArrayView bytes) { return QString::fromLatin1(bytes.toByteArray().toHex(' ')); }

// Appends the rows of one configuration, page by page.
class Rows {
public:
    // Both the model and the output list are held by reference, so they must outlive the Rows
    // object. CaptionedValues keeps all three in one stack frame.
    Rows(const ConfigModel& model, QList<CaptionedValue>& out) : m(model), m_out(out) {}

    // Every later Add files its rows under this page and sub-page until the next Place, and an
    // omitted sub-page clears the previous one.
    void Place(PageId page, const QString& subPage = QString())
    {
        m_page = page;
        m_subPage = subPage;
    }

    void Add(const QByteArray& field, const QByteArray& key, const QString& caption, const QString& unit,
             const QString& value, const QByteArray& exact)
    {
        m_out.append({field, key, m_page, ::Page(m_page).Caption(), m_subPage, caption, unit, value, exact});
    }

    // A field that is one value; exact is what the dump prints for it.
    void Field(const char* name, const QString& caption, const QString& unit, const QString& value)
    {
        // FindConfigField's result is dereferenced unchecked, so name must be a field the field
        // table knows. The stored form is element 0 as the dump prints it.
        Add(name, name, caption, unit, value, ElementJson(*FindConfigField(name), m, 0));
    }

    // Element e of an array field.
    void Element(const char* name, int e, const QString& caption, const QString& unit, const QString& value)
    {
        // The field and the key are the same, for example "harm_max[3]", so each element pairs
        // with the same element on the other side.
        const QByteArray field = QByteArray(name) + '[' + QByteArray::number(e) + ']';
        Add(field, field, caption, unit, value, ElementJson(*FindConfigField(name), m, e));
    }

    const ConfigModel& m;

private:
    QList<CaptionedValue>& m_out;
    PageId m_page = PageId::Connection;
    QString m_subPage;
};

void ConnectionRows(Rows& r, const ConfigModel& m)
{
    r.Place(PageId::Connection);
    r.Field("connection_address", QStringLiteral("Адрес прибора:"), {},
            m.connection_address == 0 ? QString() : Number(m.connection_address));
    r.Field("firmware_version", QStringLiteral("Версия ПО:"), {}, Text(m.firmware_version));
    r.Field("modification", QStringLiteral("Модификация:"), {}, Text(m.modification));
    const QByteArrayView identity(m.identity_block.data(), qsizetype(m.identity_block.size()));
    // No control shows this block, so both the shown value and the stored form are its hex bytes,
    // and a change in any byte is reported.
    r.Add("identity_block", "identity_block", QStringLiteral("Данные идентификации прибора (не показываются)"), {},
          Hex(identity), JsonHex(identity));
}

void VoltageRows(Rows& r, const ConfigModel& m, const CaptionSources& sources)
{
    r.Place(PageId::Setpoints, SetpointSubPageCaption(SetpointSubPage::Voltage));
    // The ratio list comes from sources, which by default holds TransformerRatioEntries.
    r.Field("ratio_index", QStringLiteral("Коэффициент трансформации"), {}, EntryAt(sources.ratioEntries, m.ratio_index));
    r.Field("u_nom_phase", QStringLiteral("Uном.ф,В"), QStringLiteral("В"), FormatC("%.3f", m.u_nom_phase));
    r.Field("u_nom_line", QStringLiteral("Uном.мф,В"), QStringLiteral("В"), FormatC("%.3f", m.u_nom_line));
    r.Field("wiring_scheme", QStringLiteral("Схема включения"), {}, EntryAt(WiringSchemeEntries(), m.wiring_scheme));
    r.Field("input_type", QStringLiteral("Тип входа напряжения"), {}, EntryAt(InputTypeEntries(), m.input_type));
    // The boolean picks list entry 1 when set and entry 0 when clear.
    r.Field("reference_nominal", QStringLiteral("Опорное напряжение"), {},
            EntryAt(ReferenceVoltageEntries(), m.reference_nominal ? 1 : 0));
    r.Field("clear_archive_three_wire",
            QStringLiteral("Очищать список архивируемых данных для фаз А, В и С при трёхпроводной схеме включения"), {},
            YesNo(m.clear_archive_three_wire != 0));
}

// The dump's name of the value a limit row edits in one of the sets.
QByteArray LimitSetElement(const char* set, const VoltageLimitRow& row, VoltageKind kind)
{
    // Dip, swell and interruption are one value per set. A deviation row names a cell instead, as
    // in "phase_limits.dev[2][1]" for slot 2 and column 1, where LimitSlot gives the slot for the
    // row's limit and kind.
    const QByteArray name(set);
    switch (row.field) {
    case VoltageLimitRow::Dip:
        return name + ".dip_level";
    case VoltageLimitRow::Swell:
        return name + ".swell_level";
    case VoltageLimitRow::Interruption:
        return name + ".interruption_level";
    case VoltageLimitRow::Deviation:
        break;
    }
    return name + ".dev[" + QByteArray::number(LimitSlot(row.limit, kind)) + "][" + QByteArray::number(row.column) + ']';
}

void LimitRows(Rows& r, const ConfigModel& m, const QString& tab, const std::vector<VoltageLimitRow>& rows)
{
    r.Place(PageId::Setpoints, SetpointSubPageCaption(SetpointSubPage::Deviations) + kSeparator + tab);
    const struct {
        const char* name;
        const QString& group;
        const VoltageLimitSet& set;
        VoltageKind kind;
    } sets[] = {{"phase_limits", kPhaseVoltageGroup, m.phase_limits, VoltageKind::Phase},
                {"line_limits", kLineVoltageGroup, m.line_limits, VoltageKind::Line}};
    // Every row of the tab is emitted for the phase set, then again for the line set, so a tab
    // gives twice its row count.
    for (const auto& set : sets) {
        for (const VoltageLimitRow& row : rows) {
            const QByteArray field = LimitSetElement(set.name, row, set.kind);
            const double value = row.Value(set.set, set.kind);
            // The stored form is the row's value as a JSON number, so a difference hidden by the
            // row's format still shows as differing.
            r.Add(field, field, set.group + QStringLiteral(": ") + row.Label(), QStringLiteral("%"),
                  FormatC(row.format, value), JsonNumber(value));
        }
    }
}

void CoefficientRows(Rows& r, const ConfigModel& m)
{
    r.Place(PageId::Setpoints, SetpointSubPageCaption(SetpointSubPage::Coefficients));
    const QString percent = QStringLiteral("%");
    const struct {
        const char* name;
        const char16_t* label;
        quint16 value;
    } edits[] = {
        {"k0u_normal", u"K0u нд,%", m.k0u_normal}, {"k0u_max", u"K0u пред,%", m.k0u_max},
        {"k2u_normal", u"K2u нд,%", m.k2u_normal}, {"k2u_max", u"K2u пред,%", m.k2u_max},
        {"ku_normal", u"KU нд,%", m.ku_normal},    {"ku_max", u"KU пред,%", m.ku_max},
    };
    for (const auto& edit : edits)
        r.Field(edit.name, QString::fromUtf16(edit.label), percent, CoefficientText(edit.value));
    // The grid's rows; a cell is named by its row label and its order, as its editor is.
    const struct {
        const char* name;
        const char16_t* label;
        const std::array<quint16, kHarmonicCount>& values;
        int firstOrder;
    } grid[] = {
        {"harm_normal", u"KU(n)нд,%", m.harm_normal, kFirstHarmonic},
        {"harm_max", u"KU(n)пред,%", m.harm_max, kFirstHarmonic},
        {"iharm_normal", u"KUig(n)нд,%", m.iharm_normal, 1},
        {"iharm_max", u"KUig(n)пред,%", m.iharm_max, 1},
    };
    // Cell i of a row is captioned with order firstOrder + i. The KU(n) rows start at
    // kFirstHarmonic and the interharmonic rows at 1, so cell 0 of iharm_max reads "KUig(n)пред,%
    // n = 1".
    for (const auto& row : grid) {
        for (int i = 0; i < kHarmonicCount; ++i)
            r.Element(row.name, i, QStringLiteral("%1 n = %2").arg(QString::fromUtf16(row.label)).arg(row.firstOrder + i),
                      percent, CoefficientText(row.values[std::size_t(i)]));
    }
    r.Field("coeff_auto", QStringLiteral("Коэффициенты зависят от междуфазного напряжения и схемы включения"), {},
            YesNo(m.coeff_auto != 0));
}

void FrequencyRows(Rows& r, const ConfigModel& m)
{
    r.Place(PageId::Setpoints, SetpointSubPageCaption(SetpointSubPage::Frequency));
    const QString hertz = QStringLiteral("Гц");
    r.Field("f_nom", QStringLiteral("Номинальная частота, Гц"), hertz, NominalFrequencyText(m.f_nom));
    r.Field("df_max_up", QStringLiteral("ΔFпред в,Гц"), hertz, FrequencyDeviationText(m.df_max_up));
    r.Field("df_normal_up", QStringLiteral("ΔFнд в,Гц"), hertz, FrequencyDeviationText(m.df_normal_up));
    r.Field("df_normal_down", QStringLiteral("ΔFнд н,Гц"), hertz, FrequencyDeviationText(m.df_normal_down));
    r.Field("df_max_down", QStringLiteral("ΔFпред н,Гц"), hertz, FrequencyDeviationText(m.df_max_down));
    r.Field("f_avg_period", QStringLiteral("Период усреднения частоты, с"), QStringLiteral("с"),
            EntryAt(AveragingPeriodEntries(), m.f_avg_period));
}

void FlickerRows(Rows& r, const ConfigModel& m)
{
    r.Place(PageId::Setpoints, SetpointSubPageCaption(SetpointSubPage::Flicker));
    r.Field("pst_normal", QStringLiteral("Pstнд"), {}, FormatC("%.2f", m.pst_normal));
    r.Field("pst_max", QStringLiteral("Pstпред"), {}, FormatC("%.2f", m.pst_max));
    r.Field("plt_normal", QStringLiteral("Pltнд"), {}, FormatC("%.2f", m.plt_normal));
    r.Field("plt_max", QStringLiteral("Pltпред"), {}, FormatC("%.2f", m.plt_max));
}

void CalculationRows(Rows& r, const ConfigModel& m)
{
    r.Place(PageId::Setpoints, SetpointSubPageCaption(SetpointSubPage::Calculation));
    const char16_t* const marked[kMarkedValueRows] = {
        u"δU", u"δU(1)", u"δU(+) и δU(-)", u"KU", u"KU(n)", u"δU1", u"K0U", u"K2U", u"KUig(n)", u"Pst", u"Plt", u"Δf",
    };
    const QString markedGroup = QStringLiteral("Обработка маркированных значений: ");
    const QByteArray flags = ElementJson(*FindConfigField("calc_flags"), m, 0);
    for (int row = 0; row < kMarkedValueRows; ++row) {
        // All these rows share the field "calc_flags" but each has its own "bit" key, so each
        // pairs only with its own row on the other side. The stored form is the choice number that
        // MarkedValueChoice reads.
        const int choice = MarkedValueChoice(m.calc_flags, row);
        r.Add("calc_flags", "calc_flags.bit" + QByteArray::number(row), markedGroup + QString::fromUtf16(marked[row]), {},
              EntryAt(MarkedValueEntries(), choice), QByteArray::number(choice));
    }
    // Bits outside kMarkedValueMask get their own row, so a change there is still reported. The
    // shown value is shifted down by 12 while the stored form keeps it unshifted: 0x3000 shows "3"
    // and is stored as "12288".
    const int hidden = m.calc_flags & ~kMarkedValueMask;
    r.Add("calc_flags", "calc_flags.hidden", markedGroup + QStringLiteral("биты 12–15 (не показываются)"), {},
          Number(hidden >> 12), QByteArray::number(hidden));
    const char16_t* const statistics[kCalcChoiceCount] = {
        u"δU", u"δU(1)", u"δU(+) и δU(-)", u"KU", u"KU(n)", u"δU1", u"K0u", u"K2u", u"KUig(n)",
    };
    for (int row = 0; row < kCalcChoiceCount; ++row)
        r.Element("calc_choice", row, QStringLiteral("Расчёт статистики ПКЭ: ") + QString::fromUtf16(statistics[row]), {},
                  EntryAt(StatisticsEntries(), StatisticsChoiceIndex(m.calc_choice[std::size_t(row)])));
    r.Field("calc_opt_a", QStringLiteral("Интервал синхронизации"), {}, EntryAt(SyncIntervalEntries(), m.calc_opt_a));
    r.Field("calc_opt_b", QStringLiteral("Измерение ПКЭ"), {}, EntryAt(AssessmentEntries(), m.calc_opt_b));
    r.Field("calc_spare", QStringLiteral("Резервный байт расчёта (не показывается)"), {}, Number(m.calc_spare));
}

void TimeRows(Rows& r, const ConfigModel& m)
{
    r.Place(PageId::Setpoints, SetpointSubPageCaption(SetpointSubPage::Time));
    // A picker shows hours and minutes together; each of its two fields shows the picker.
    for (int i = 0; i < kLoadPeriodBoundaries; ++i) {
        // Boundaries come in start and end pairs: i = 0 is picker 1's start, i = 1 its end and i =
        // 2 picker 2's start.
        const QString picker = QStringLiteral("Tпик %1: %2").arg(i / 2 + 1).arg(i % 2 ? u"окончание" : u"начало");
        const QString time = TwoDigits(m.load_period_hour[std::size_t(i)]) + QLatin1Char(':')
            + TwoDigits(m.load_period_minute[std::size_t(i)]);
        // Both rows show "HH:MM", but each row's stored form is its own element. A change of
        // minutes alone therefore marks only the minute row as differing, even though both rows
        // show the new time.
        r.Element("load_period_hour", i, picker + QStringLiteral(", часы"), {}, time);
        r.Element("load_period_minute", i, picker + QStringLiteral(", минуты"), {}, time);
    }
    const QString date = TwoDigits(m.set_day) + QLatin1Char('.') + TwoDigits(m.set_month) + QLatin1Char('.')
        + QStringLiteral("%1").arg(m.set_year, 4, 10, QLatin1Char('0'));
    const QString time = TwoDigits(m.set_hour) + QLatin1Char(':') + TwoDigits(m.set_minute) + QLatin1Char(':')
        + TwoDigits(m.set_second);
    r.Field("write_time", QStringLiteral("Запись времени и даты"), {}, YesNo(m.write_time != 0));
    // The time and the date work like the pickers: each part's row shows the whole value but
    // compares by its own field.
    r.Field("set_hour", QStringLiteral("Время: часы"), {}, time);
    r.Field("set_minute", QStringLiteral("Время: минуты"), {}, time);
    r.Field("set_second", QStringLiteral("Время: секунды"), {}, time);
    r.Field("set_day", QStringLiteral("Дата: день"), {}, date);
    r.Field("set_month", QStringLiteral("Дата: месяц"), {}, date);
    r.Field("set_year", QStringLiteral("Дата: год"), {}, date);
    r.Field("time_zone", QStringLiteral("Часовой пояс:"), {}, EntryAt(TimeZoneEntries(), m.time_zone));
    r.Field("use_pc_time", QStringLiteral("Использовать дату и время компьютера"), {}, YesNo(m.use_pc_time != 0));
    const QString seconds = QStringLiteral("с");
    r.Field("auto_correction_s", QStringLiteral("Автоматическая коррекция, с"), seconds, Number(m.auto_correction_s));
    r.Field("soft_correction_s", QStringLiteral("Программная коррекция, с"), seconds, Number(m.soft_correction_s));
    const struct {
        const char16_t* title;
        const char* automatic;
        const char* month;
        const char* day;
        int autoValue;
        int monthValue;
        int dayValue;
    } changes[] = {
        {u"Зимнее время", "winter_auto", "winter_month", "winter_day", m.winter_auto, m.winter_month, m.winter_day},
        {u"Летнее время", "summer_auto", "summer_month", "summer_day", m.summer_auto, m.summer_month, m.summer_day},
    };
    for (const auto& change : changes) {
        const QString title = QString::fromUtf16(change.title);
        r.Field(change.automatic, title, {}, EntryAt(TimeChangeEntries(), change.autoValue));
        // The manual picker holds the date stored in either mode.
        const QString picker = title + QStringLiteral(": ") + TimeChangeEntries()[0];
        const QString shown = TwoDigits(change.dayValue) + QLatin1Char('.') + TwoDigits(change.monthValue);
        r.Field(change.day, picker + QStringLiteral(", день"), {}, shown);
        r.Field(change.month, picker + QStringLiteral(", месяц"), {}, shown);
    }
    r.Field("dst_mode", QStringLiteral("Режим перехода:"), {}, EntryAt(DstModeEntries(), m.dst_mode));
    r.Field("week_start_day", QStringLiteral("День начала недели:"), {},
            EntryAt(WeekDayEntries(), WeekStartIndex(m.week_start_day)));
    r.Field("day_start_hour", QStringLiteral("Час начала суток:"), {}, TwoDigits(m.day_start_hour));
}

void SystemRows(Rows& r, const ConfigModel& m)
{
    r.Place(PageId::Setpoints, SetpointSubPageCaption(SetpointSubPage::System));
    const QString rs232 = QStringLiteral("Интерфейс RS-232: ");
    const QString rs485 = QStringLiteral("Интерфейс RS-485: ");
    const QString mode = QStringLiteral("Режим работы");
    const QString rate = QStringLiteral("Скорость обмена, бит/с");
    const QString bits = QStringLiteral("бит/с");
    // One list shows both RS-232 fields.
    const QString rs232Mode = EntryAt(Rs232ModeEntries(), Rs232ModeIndex(m.rs232_mode_ext, m.rs232_mode));
    r.Field("rs232_mode", rs232 + mode, {}, rs232Mode);
    r.Field("rs232_mode_ext", rs232 + mode + QStringLiteral(", через RS-485"), {}, rs232Mode);
    // BaudIndex turns the stored rate into a position in the rate list, and the RS-485 rate uses
    // the same list.
    r.Field("rs232_baud", rs232 + rate, bits, EntryAt(InterfaceRateEntries(), BaudIndex(m.rs232_baud)));
    r.Field("rs485_mode", rs485 + mode, {}, EntryAt(Rs485ModeEntries(), m.rs485_mode));
    r.Field("rs485_baud", rs485 + rate, bits, EntryAt(InterfaceRateEntries(), BaudIndex(m.rs485_baud)));
    r.Field("device_mode", QStringLiteral("Режим работы прибора"), {}, EntryAt(DeviceModeEntries(), m.device_mode));
    r.Field("device_address", QStringLiteral("Адрес в сети:"), {}, Number(m.device_address));
    // Kept by the page in controls it never shows.
    r.Field("modem_rings", QStringLiteral("Количество звонков до \"снятия трубки\" модемом:"), {}, Number(m.modem_rings));
    r.Field("sys_byte4", QStringLiteral("Системный параметр прибора (не показывается)"), {}, Number(m.sys_byte4));
    // The first hidden group holds the second profile of each pair, with its two waits
    // crosswise.
    const QString minutes = QStringLiteral("мин.");
    // Profile 1 comes first, as group 1 (2 - 1). Its call wait reads gprs_wait_a[1] and its
    // request wait reads gprs_wait_b[1]. Profile 0 then forms group 2 and reads the two arrays the
    // other way round.
    for (int profile = 1; profile >= 0; --profile) {
        const QString group = QStringLiteral("Настройки GPRS %1: ").arg(2 - profile);
        const std::size_t p = std::size_t(profile);
        const char* call = profile == 1 ? "gprs_wait_a" : "gprs_wait_b";
        const char* request = profile == 1 ? "gprs_wait_b" : "gprs_wait_a";
        r.Element(call, profile, group + QStringLiteral("Ожидание вызова"), minutes,
                  Number(profile == 1 ? m.gprs_wait_a[p] : m.gprs_wait_b[p]));
        r.Element(request, profile, group + QStringLiteral("Ожидание запроса"), minutes,
                  Number(profile == 1 ? m.gprs_wait_b[p] : m.gprs_wait_a[p]));
        r.Element("gprs_apn", profile, group + QStringLiteral("Адрес точки входа в сеть:"), {}, Text(m.gprs_apn[p]));
        r.Element("gprs_extra", profile, group + QStringLiteral("Дополнительные настройки:"), {}, Text(m.gprs_extra[p]));
    }
}

void RapidChangeRows(Rows& r, const ConfigModel& m)
{
    r.Place(PageId::Setpoints, SetpointSubPageCaption(SetpointSubPage::RapidChanges));
    const char* const names[kRvcFieldCount] = {"rvc_threshold_phase", "rvc_hysteresis_phase", "rvc_threshold_line",
                                               "rvc_hysteresis_line"};
    const char16_t* const labels[kRvcFieldCount] = {u"Фазный порог: Порог, %", u"Фазный порог: Гистерезис, %",
                                                    u"Междуфазный порог: Порог, %", u"Междуфазный порог: Гистерезис, %"};
    for (int i = 0; i < kRvcFieldCount; ++i)
        r.Field(names[i], QString::fromUtf16(labels[i]), QStringLiteral("%"), RvcText(RvcField(i), RvcModelValue(m, RvcField(i))));
}

// A parameter's name, or what it is when the catalogue does not know it.
QString ParameterCaption(ParameterId id)
{
    const QString name = ParameterName(id);
    // An unknown code 7 with phase 2 reads "параметр 7, фаза 2".
    return name.isEmpty() ? QStringLiteral("параметр %1, фаза %2").arg(id.code).arg(id.phase) : name;
}

// A group shows a phase-less parameter once whatever its phase byte says.
QByteArray ParameterKey(ParameterId id)
{
    // Code 5 with phase 3 gives "5.3". A phase-less code always gives phase 0, so its copies with
    // different phase bytes collapse into one row.
    return QByteArray::number(id.code) + '.' + QByteArray::number(IsPhaseless(id.code) ? 0 : id.phase);
}

void GroupRows(Rows& r, const ConfigModel& m)
{
    r.Place(PageId::Groups);
    for (int n = 0; n < kGroupCount; ++n) {
        const ParameterGroupRecord& group = m.groups[std::size_t(n)];
        const QByteArray field = "groups[" + QByteArray::number(n) + ']';
        const QString name = Text(group.NameText());
        // The stored form is the raw name bytes, so two names that decode alike but differ in
        // bytes still differ.
        r.Add(field, field + ".name", QStringLiteral("Группа %1: название").arg(n + 1), {}, name, JsonText(group.NameText()));
        // The page numbers the parameters it knows; one it does not know has no row there.
        QList<QByteArray> order;
        QHash<QByteArray, QStringList> places;
        QHash<QByteArray, ParameterId> ids;
        int shown = 0;
        for (int i = 0; i < group.UsableCount(); ++i) {
            const ParameterId id = group.parameters[std::size_t(i)];
            const QByteArray key = ParameterKey(id);
            // The first occurrence of a key fixes its place in the order, and each later
            // occurrence only adds to the key's list of places.
            if (!places.contains(key)) {
                order << key;
                ids.insert(key, id);
            }
            // Only parameters the catalogue knows advance the shown number, and an unknown one
            // gives its 1-based slot instead. Slots holding known, unknown and known parameters
            // read "№ 1", "не показывается (место 2)" and "№ 2".
            places[key] << (CatalogueEntryFor(id.code) ? QStringLiteral("№ %1").arg(++shown)
                                                        : QStringLiteral("не показывается (место %1)").arg(i + 1));
        }
        const QString prefix = QStringLiteral("Группа %1 «%2»: ").arg(n + 1).arg(name);
        for (const QByteArray& key : order) {
            const QString value = places.value(key).join(QStringLiteral(", "));
            // The value joins every place of the parameter, and the stored form is that same text,
            // so moving a parameter inside a group counts as a difference. A key reads like
            // "groups[0].p5.0".
            r.Add(field, field + ".p" + key, prefix + ParameterCaption(ids.value(key)), {}, value, value.toUtf8());
        }
    }
}

void ArchiveRows(Rows& r, const ConfigModel& m)
{
    static const char* const phases[] = {"A", "B", "C", "AB", "BC", "CA"};
    for (int k = 0; k < kArchiveKinds; ++k) {
        const auto kind = ArchiveKind(k);
        r.Place(PageId::Archive, ArchiveKindCaption(kind));
        const QByteArray field = QByteArray("archive_mask.") + kArchiveRecords[k].name;
        const ArchiveMarks marks = MarksFromModel(m, kind);
        const ArchiveMarks used = UsedBits(kind);
        // Skips a bit that is missing, unused by this kind or uncaptioned. Each remaining bit is
        // keyed by its word and bit numbers, and its stored form is "1" or "0".
        const auto add = [&](std::optional<ArchiveBit> bit, const QString& caption) {
            if (!bit || !IsMarked(used, *bit) || caption.isEmpty())
                return;
            const bool marked = IsMarked(marks, *bit);
            r.Add(field, field + ".q" + QByteArray::number(bit->word) + '.' + QByteArray::number(bit->bit), caption, {},
                  marked ? kCaptionMarked : kCaptionUnmarked, marked ? "1" : "0");
        };
        // Column 0 is skipped, so column c takes phase name c - 1.
        for (int c = 1; c < kPhaseGridColumns; ++c)
            add(PhaseCellBit(c), QStringLiteral("Фаза ") + QLatin1String(phases[c - 1]));
        for (int row = 0; row < QuantityRows(kind); ++row)
            add(QuantityRowBit(kind, row), QuantityRowName(kind, row).trimmed());
        // Row 1 holds the KU(n) cells and every later row the KUig(n) cells; column headings give
        // the order.
        for (int row = 1; row < HarmonicGridRows(kind); ++row) {
            for (int column = 1; column < HarmonicGridColumns(kind); ++column)
                add(HarmonicCellBit(kind, row, column), QStringLiteral("%1 n = %2")
                                                           .arg(row == 1 ? u"KU(n)" : u"KUig(n)")
                                                           .arg(HarmonicColumnHeading(kind, column)));
        }
    }
}

void LimitParameterRows(Rows& r, const ConfigModel& m)
{
    r.Place(PageId::Limits);
    int chosen = 0;
    // A slot whose first byte is 0xFF counts as unchosen here and is skipped below.
    for (int slot = 0; slot < kLimitSlots; ++slot)
        chosen += m.deviation_limits[std::size_t(slot * kLimitSlotSize)] != 0xFF ? 1 : 0;
    // "Выбрано <n> параметра (ов) из 50 возможных."
    r.Add("deviation_limits", "deviation_limits.count", QStringLiteral("Выбрано параметров"), {}, Number(chosen),
          QByteArray::number(chosen));
    QHash<QByteArray, int> seen;
    for (int slot = 0; slot < kLimitSlots; ++slot) {
        const quint8* record = m.deviation_limits.data() + slot * kLimitSlotSize;
        if (record[0] == 0xFF)
            continue;
        // The slot's first byte is the parameter code and its second byte the phase.
        const ParameterId id{record[0], record[1], 0};
        QByteArray key = "deviation_limits." + QByteArray::number(id.code) + '.' + QByteArray::number(id.phase);
        // seen returns the earlier count, so the first entry keeps its key, the second gets "#2"
        // and the third "#3".
        if (const int repeat = seen[key]++)
            key += '#' + QByteArray::number(repeat + 1);
        const QString name = ParameterCaption(id);
        const struct {
            const char* part;
            const char16_t* label;
            int offset;
        } limits[] = {{".upper", u": верхний предел", 2}, {".lower", u": нижний предел", 6}};
        for (const auto& limit : limits) {
            // Four bytes are taken as a little-endian 32-bit pattern and read as a float: the
            // upper limit from bytes 2–5 and the lower from bytes 6–9 of the slot.
            const float value = std::bit_cast<float>(quint32(record[limit.offset]) | quint32(record[limit.offset + 1]) << 8
                                                     | quint32(record[limit.offset + 2]) << 16
                                                     | quint32(record[limit.offset + 3]) << 24);
            r.Add("deviation_limits", key + limit.part, name + QString::fromUtf16(limit.label), {}, FormatC("%0.2f", value),
                  JsonNumber(value));
        }
    }
}

void PulseRows(Rows& r, const ConfigModel& m)
{
    r.Place(PageId::Pulse);
    // A text that ends in a newline yields a last empty line, because split keeps empty pieces.
    const QList<QByteArray> lines = m.pulse_rules_text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        // A trailing carriage return is dropped from both the shown and stored text, so the line
        // reads and compares alike with LF or CRLF endings.
        if (line.endsWith('\r'))
            line.chop(1);
        // Lines are keyed by their 1-based number, so an inserted line moves every later line's
        // key.
        r.Add("pulse_rules_text", "pulse_rules_text." + QByteArray::number(i + 1),
              QStringLiteral("Правила, строка %1").arg(i + 1), {}, Text(line), JsonText(line));
    }
}

} // namespace

QString CaptionedValue::FullCaption() const
{
    QStringList parts{page};
    if (!subPage.isEmpty())
        parts << subPage;
    parts << caption;
    return parts.join(kSeparator);
}

// By default the ratio captions come from TransformerRatioEntries.
CaptionSources::CaptionSources()
    : ratioEntries(TransformerRatioEntries())
{
}

QList<CaptionedValue> CaptionedValues(const ConfigModel& model, const CaptionSources& sources)
{
    QList<CaptionedValue> out;
    Rows r(model, out);
    ConnectionRows(r, model);
    VoltageRows(r, model, sources);
    LimitRows(r, model, kSteadyLimitsCaption, SteadyLimitRows());
    LimitRows(r, model, kWholeSignalLimitsCaption, WholeSignalLimitRows());
    CoefficientRows(r, model);
    FrequencyRows(r, model);
    FlickerRows(r, model);
    CalculationRows(r, model);
    TimeRows(r, model);
    SystemRows(r, model);
    RapidChangeRows(r, model);
    GroupRows(r, model);
    ArchiveRows(r, model);
    LimitParameterRows(r, model);
    PulseRows(r, model);
    // Entries that read alike (a parameter twice in the limits, two parameters the catalogue
    // does not name apart) are told apart by their number.
    QHash<QString, int> uses;
    // The first row with a given full caption keeps it unchanged, the second gets " (2)" and the
    // third " (3)". The count is taken before the caption changes.
    for (CaptionedValue& row : out) {
        if (const int before = uses[row.FullCaption()]++)
            row.caption += QStringLiteral(" (%1)").arg(before + 1);
    }
    return out;
}
