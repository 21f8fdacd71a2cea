#include "ConfigFields.h"

#include <type_traits>

namespace {

// What a member's C++ type says about its row.
template <class T>
struct Traits;
template <> struct Traits<qint32> { static constexpr FieldType type = FieldType::I32; };
template <> struct Traits<qint16> { static constexpr FieldType type = FieldType::I16; };
template <> struct Traits<quint16> { static constexpr FieldType type = FieldType::U16; };
template <> struct Traits<quint8> { static constexpr FieldType type = FieldType::U8; };
template <> struct Traits<bool> { static constexpr FieldType type = FieldType::Bool; };
template <> struct Traits<float> { static constexpr FieldType type = FieldType::F32; };
template <> struct Traits<double> { static constexpr FieldType type = FieldType::F64; };
template <> struct Traits<QByteArray> { static constexpr FieldType type = FieldType::Text; };
template <> struct Traits<VoltageLimitSet> { static constexpr FieldType type = FieldType::LimitSet; };
template <> struct Traits<std::array<ParameterGroupRecord, kGroupCount>> {
    static constexpr FieldType type = FieldType::Groups;
};

template <class T>
struct Shape {
    static constexpr bool array = false;
    static constexpr int count = 1;
    using Element = T;
};
template <class T, size_t N>
    requires(!std::is_same_v<T, ParameterGroupRecord>)
struct Shape<std::array<T, N>> {
    static constexpr bool array = true;
    static constexpr int count = int(N);
    using Element = T;
};

template <class T>
T MemberType(T ConfigModel::*);

template <auto Member>
void* Address(ConfigModel& m)
{
    auto& value = m.*Member;
    if constexpr (Shape<std::remove_reference_t<decltype(value)>>::array)
        return value.data();
    else
        return &value;
}

struct Options {
    int interleave = 1;
    double min = -ConfigField::kNoLimit;
    double max = ConfigField::kNoLimit;
    int maxLength = 0;
};

template <auto Member>
constexpr ConfigField Row(const char* name, FileSection section, Options o = {})
{
    using T = decltype(MemberType(Member));
    using S = Shape<T>;
    return {name, Traits<typename S::Element>::type, section, S::array, S::count,
            o.interleave, o.min, o.max, o.maxLength, &Address<Member>};
}

// A byte array that is one opaque section, not a list of numbers.
template <auto Member>
constexpr ConfigField RawRow(const char* name, FileSection section)
{
    using T = decltype(MemberType(Member));
    static_assert(std::is_same_v<typename Shape<T>::Element, quint8>);
    return {name, FieldType::Raw, section, false, Shape<T>::count,
            1, -ConfigField::kNoLimit, ConfigField::kNoLimit, 0, &Address<Member>};
}

#define FIELD(member, section, ...) Row<&ConfigModel::member>(#member, FileSection::section, ##__VA_ARGS__)
#define RAW(member, section) RawRow<&ConfigModel::member>(#member, FileSection::section)

// The ranges are what the field's page can hold (its list, spin box, picker or the check
// its store makes) and, where a page takes any number, what the meter's field carries; a
// row without one takes its type's whole range, which the page shows and stores unchanged
// (the coefficients, the frequencies, the calculation flags).
constexpr ConfigField kFields[] = {
    // The connection page's address edit: digits only, empty for 0, tested as 1..65535.
    FIELD(connection_address, Main, {.min = 0, .max = 65535}),
    FIELD(modification, Main),
    FIELD(firmware_version, Main),

    // "Напряжение": the voltages reach the meter as unsigned 32-bit millivolts; the ratio
    // list holds 21 entries; two pairs of radio buttons.
    FIELD(u_nom_phase, Main, {.min = 0, .max = 4294967.295}),
    FIELD(u_nom_line, Main, {.min = 0, .max = 4294967.295}),
    FIELD(ratio_index, Main, {.min = 0, .max = 20}),
    FIELD(wiring_scheme, Main, {.min = 0, .max = 1}),
    FIELD(input_type, Main, {.min = 0, .max = 1}),
    FIELD(reference_nominal, Main),
    // Ranges by part: LimitSetLevelRange, LimitSetColumnRange.
    FIELD(line_limits, Main),
    FIELD(phase_limits, Main),

    // "Коэффициенты": every 16-bit value shows as "%.2f" of value / 100 and reads back.
    FIELD(ku_max, Main),
    FIELD(ku_normal, Main),
    FIELD(k2u_max, Main),
    FIELD(k2u_normal, Main),
    FIELD(k0u_max, Main),
    FIELD(k0u_normal, Main),
    FIELD(harm_normal, Main, {.interleave = 4}),
    FIELD(harm_max, Main),
    FIELD(iharm_normal, Main),
    FIELD(iharm_max, Main),
    FIELD(coeff_auto, Main, {.min = 0, .max = 1}),

    FIELD(f_nom, Main),
    FIELD(df_max_up, Main),
    FIELD(df_normal_up, Main),
    FIELD(df_max_down, Main),
    FIELD(df_normal_down, Main),

    // "Фликер": any number on the page; the meter keeps unsigned hundredths.
    FIELD(pst_max, Main, {.min = 0, .max = 655.35}),
    FIELD(pst_normal, Main, {.min = 0, .max = 655.35}),
    FIELD(plt_max, Main, {.min = 0, .max = 655.35}),
    FIELD(plt_normal, Main, {.min = 0, .max = 655.35}),

    // "Время": date and time pickers (the clock's date picker spans 2000..2255), the
    // "HH:mm" load-period pickers, the correction edits and the lists.
    FIELD(summer_month, Main, {.min = 1, .max = 12}),
    FIELD(summer_day, Main, {.min = 1, .max = 31}),
    FIELD(set_year, Main, {.min = 2000, .max = 2255}),
    FIELD(set_month, Main, {.min = 1, .max = 12}),
    FIELD(set_day, Main, {.min = 1, .max = 31}),
    FIELD(set_second, Main, {.min = 0, .max = 59}),
    FIELD(set_minute, Main, {.min = 0, .max = 59}),
    FIELD(set_hour, Main, {.min = 0, .max = 23}),
    FIELD(load_period_minute, Main, {.interleave = 2, .min = 0, .max = 59}),
    FIELD(load_period_hour, Main, {.min = 0, .max = 23}),
    FIELD(winter_month, Main, {.min = 1, .max = 12}),
    FIELD(winter_day, Main, {.min = 1, .max = 31}),
    FIELD(auto_correction_s, Main, {.min = -8, .max = 8}),
    FIELD(soft_correction_s, Main, {.min = -20, .max = 20}),
    FIELD(week_start_day, Main, {.min = 0, .max = 6}),
    FIELD(day_start_hour, Main, {.min = 0, .max = 23}),
    FIELD(time_zone, Main, {.min = 0, .max = 12}),
    FIELD(summer_auto, Main, {.min = 0, .max = 1}),
    FIELD(winter_auto, Main, {.min = 0, .max = 1}),
    FIELD(dst_mode, Main, {.min = 0, .max = 2}),
    FIELD(use_pc_time, Main, {.min = 0, .max = 1}),
    FIELD(write_time, Main, {.min = 0, .max = 1}),
    FIELD(clear_archive_three_wire, Main, {.min = 0, .max = 1}),
    FIELD(device_mode, Main, {.min = 0, .max = 4}),

    // "Системные": the lists (the baud rates counted from 1), the hidden rings edit; the
    // value no page shows is one byte of the meter's block.
    FIELD(rs232_mode_ext, Main, {.min = 0, .max = 1}),
    FIELD(rs232_mode, Main, {.min = 0, .max = 2}),
    FIELD(rs232_baud, Main, {.min = 1, .max = 11}),
    FIELD(modem_rings, Main, {.min = 0, .max = 255}),
    FIELD(sys_byte4, Main, {.min = 0, .max = 255}),
    FIELD(rs485_mode, Main, {.min = 0, .max = 1}),
    FIELD(rs485_baud, Main, {.min = 1, .max = 11}),

    // "Расчёт": two pairs of radio buttons.
    FIELD(calc_opt_a, Main, {.min = 0, .max = 1}),
    FIELD(calc_opt_b, Main, {.min = 0, .max = 1}),
    FIELD(groups, Main),
    RAW(archive_mask, Main),
    FIELD(pulse_rules_text, Main),
    RAW(deviation_limits, Main),

    // Profile by profile in the file; the hidden waiting-time edits take 15..60 minutes.
    FIELD(gprs_wait_a, Gprs, {.interleave = 4, .min = 15, .max = 60}),
    FIELD(gprs_wait_b, Gprs, {.min = 15, .max = 60}),
    FIELD(gprs_apn, Gprs, {.maxLength = 50}),
    FIELD(gprs_extra, Gprs, {.maxLength = 45}),

    FIELD(device_address, Address, {.min = 1, .max = 65535}),
    RAW(identity_block, Address),

    // The statistics rows: 1 one minute, 2 ten minutes.
    FIELD(calc_flags, Calc),
    FIELD(calc_choice, Calc, {.min = 1, .max = 2}),
    FIELD(calc_spare, Calc),

    FIELD(rvc_threshold_phase, Tail, {.min = 1, .max = 60}),
    FIELD(rvc_hysteresis_phase, Tail, {.min = 20, .max = 80}),
    FIELD(rvc_threshold_line, Tail, {.min = 1, .max = 60}),
    FIELD(rvc_hysteresis_line, Tail, {.min = 20, .max = 80}),
    // The averaging list: "10", "20".
    FIELD(f_avg_period, Tail, {.min = 0, .max = 1}),
};

#undef FIELD
#undef RAW

// "Отклонения напряжения": the steady-state page stores a level or a limit only within
// -100..100 %; the whole-signal page stores any number, and the meter keeps it as signed
// hundredths of a percent.
constexpr ValueRange kLimitLevels{-100, 100};
constexpr ValueRange kLimitColumns[VoltageLimitSet::kColumns] = {{-100, 100}, {-327.68, 327.67}, {-327.68, 327.67}};

// The walkers rely on these: an interleaved run stays inside its section and its arrays have
// one length; sections follow each other in file order.
consteval bool WellFormed()
{
    const int n = int(std::size(kFields));
    for (int i = 0; i < n; ++i) {
        const ConfigField& f = kFields[i];
        if (i > 0 && f.section < kFields[i - 1].section)
            return false;
        if (f.interleave < 1 || i + f.interleave > n)
            return false;
        for (int k = 1; k < f.interleave; ++k) {
            const ConfigField& g = kFields[i + k];
            if (!f.array || !g.array || g.count != f.count || g.section != f.section || g.interleave != 1)
                return false;
        }
    }
    return true;
}
static_assert(WellFormed());

} // namespace

std::span<const ConfigField> ConfigFields()
{
    return kFields;
}

ValueRange LimitSetLevelRange()
{
    return kLimitLevels;
}

ValueRange LimitSetColumnRange(int column)
{
    return kLimitColumns[size_t(column)];
}

const ConfigField* FindConfigField(std::string_view name)
{
    for (const ConfigField& f : kFields)
        if (name == f.name)
            return &f;
    return nullptr;
}

void CopyConfigField(const ConfigField& f, const ConfigModel& from, ConfigModel& to)
{
    int e = 0;
    VisitElements(f, to, 0, f.ElementCount(), [&](auto&& value) {
        using T = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::span<quint8>>)
            std::copy_n(f.Elements<quint8>(from), value.size(), value.begin());
        else if constexpr (std::is_same_v<T, std::array<ParameterGroupRecord, kGroupCount>> || std::is_same_v<T, VoltageLimitSet>)
            value = *f.Elements<T>(from);
        else
            value = f.Elements<T>(from)[e++];
    });
}
