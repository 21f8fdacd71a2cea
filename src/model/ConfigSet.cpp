/*
 * Applies text assignments of the form NAME=VALUE to a ConfigModel. ParseName splits NAME into a
 * base field, an optional member and bracketed indices. Resolve looks the base up in the field
 * table and turns the whole name into a Target: element type, address, numeric range, raw byte
 * count and text length. Store parses VALUE by that type and writes it only after every check
 * passes. AssignConfigFields runs a whole list against a copy of the model, checks the joint date
 * and RS-232 rules for the fields it touched, and replaces the model only when nothing failed;
 * unknown names are reported with up to three nearest names.
 */
#include "ConfigSet.h"

#include "ConfigFields.h"
#include "common/Cp1251.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

namespace {

// The members a LimitSet field accepts after the dot, in the order suggestions list them when
// distances tie.
constexpr const char* kLimitSetMembers[] = {"dip_level", "swell_level", "interruption_level", "dev"};

// NAME split into its parts: base, ".member", "[i]..." .
struct Name {
    // Letters, digits and underscores up to the first other character; never empty in a parsed
    // name.
    QString base;
    QString member;
    // Every bracketed index in order, so "line_limits.dev[3][1]" gives member dev and indices {3,
    // 1}; empty when the name has none.
    QList<int> indices;
};

// Accepts exactly a base, optionally "." and a member, then any number of "[n]" with a
// non-negative decimal n; any other character, an empty base or member, an unclosed bracket or a
// bad index gives nullopt. Example: "harm_max[4]" gives base harm_max and indices {4}, while
// "harm_max 4" fails at the space.
std::optional<Name> ParseName(QStringView text)
{
    const auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    Name name;
    qsizetype i = 0;
    while (i < text.size() && isWordChar(text[i]))
        name.base += text[i++];
    if (name.base.isEmpty())
        return std::nullopt;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && isWordChar(text[i]))
            name.member += text[i++];
        if (name.member.isEmpty())
            return std::nullopt;
    }
    while (i < text.size()) {
        if (text[i] != u'[')
            return std::nullopt;
        const qsizetype close = text.indexOf(u']', i);
        if (close < 0)
            return std::nullopt;
        bool ok = false;
        const int index = text.sliced(i + 1, close - i - 1).toInt(&ok);
        // Requiring the first character after "[" to be a digit rejects a sign, so "[+1]" and
        // "[-0]" fail; "[]" already fails toInt.
        if (!ok || index < 0 || !text[i + 1].isDigit())
            return std::nullopt;
        name.indices << index;
        i = close + 1;
    }
    return name;
}

// The element an assignment changes: its type, address and the range and length its page takes.
struct Target {
    FieldType type = FieldType::I32;
    void* at = nullptr;
    // Byte count of a Raw or Groups element; zero for every other type.
    int rawSize = 0;
    // No limit by default; Resolve copies the field's limits or, for a limit set, the level or
    // column range.
    double min = -ConfigField::kNoLimit;
    double max = ConfigField::kNoLimit;
    // Longest accepted text in characters; zero means StoreText checks no length.
    int maxLength = 0;
};

// Levenshtein edit distance kept in one row of b.size()+1 cells; diagonal holds the previous row's
// value at j-1 before row[j-1] is overwritten. Example: "ku_nax" against "ku_max" gives 1.
int Distance(QStringView a, QStringView b)
{
    QList<int> row(b.size() + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Keeps candidates within max(2, length/3) edits of the lowercased name, a candidate that starts
// with the name counting as 1, and returns at most three, nearest first; stable_sort keeps ties in
// table order. Example: a 12-character name allows 4 edits.
QStringList Nearest(QStringView name, const QStringList& candidates)
{
    const QString wanted = name.toString().toLower();
    const int limit = std::max(2, int(wanted.size() / 3));
    QList<std::pair<int, QString>> scored;
    for (const QString& candidate : candidates) {
        // A name cut short is as near as one letter off.
        const int d = candidate.startsWith(wanted) ? 1 : Distance(wanted, candidate);
        if (d <= limit)
            scored.append({d, candidate});
    }
    std::stable_sort(scored.begin(), scored.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    QStringList names;
    for (qsizetype i = 0; i < scored.size() && i < 3; ++i)
        names << scored[i].second;
    return names;
}

// Every name in the field table, in table order, as candidates for suggestions.
QStringList FieldNames()
{
    QStringList names;
    for (const ConfigField& f : ConfigFields())
        names << QString::fromLatin1(f.name);
    return names;
}

// base.dip_level, ... when names is empty; else the nearest of them to member.
QStringList LimitSetNames(const QString& base, QStringView member = {})
{
    // With a member given, only the members Nearest keeps get the base prefix, so the list can
    // come back empty.
    QStringList names;
    for (const char* m : kLimitSetMembers)
        names << QLatin1String(m);
    if (!member.isEmpty())
        names = Nearest(member, names);
    for (QString& name : names)
        name.prepend(base + u'.');
    return names;
}

QString UnknownName(QStringView name, const QStringList& nearest)
{
    // The suggestion part is left out when nothing was near enough.
    QString text = QStringLiteral("%1: такого поля нет").arg(name);
    if (!nearest.isEmpty())
        text += QStringLiteral(" (похожие: %1)").arg(nearest.join(QStringLiteral(", ")));
    return text;
}

// Finds what NAME points at; on failure *error says why.
std::optional<Target> Resolve(ConfigModel& model, QStringView text, QString* error)
{
    const std::optional<Name> name = ParseName(text);
    if (!name) {
        *error = QStringLiteral("%1: неверное имя поля").arg(text);
        return std::nullopt;
    }
    const ConfigField* field = FindConfigField(name->base.toStdString());
    if (!field) {
        *error = UnknownName(text, NearestFieldNames(name->base));
        return std::nullopt;
    }
    // Starts from the field's own type and limits; the branches below fill in the address and, for
    // limit sets, replace the type and range.
    Target target{field->type, nullptr, 0, field->min, field->max, field->maxLength};

    // A limit set is never assigned whole: its member picks one double, so the type becomes F64
    // and the range is the level range or the column's range.
    if (field->type == FieldType::LimitSet) {
        VoltageLimitSet& set = *field->Elements<VoltageLimitSet>(model);
        target.type = FieldType::F64;
        if (name->member == u"dev") {
            if (name->indices.size() != 2) {
                *error = QStringLiteral("%1: укажите предел как %2.dev[0..7][0..2]").arg(text, name->base);
                return std::nullopt;
            }
            const int slot = name->indices[0];
            const int column = name->indices[1];
            // ParseName already rejects negative indices, so only the upper bounds are checked.
            // Example: line_limits.dev[5][2] is slot 5, column plusminus.
            if (slot >= VoltageLimitSet::kSlots || column >= VoltageLimitSet::kColumns) {
                *error = QStringLiteral("%1: индекс вне диапазона: %2.dev[0..7][0..2]").arg(text, name->base);
                return std::nullopt;
            }
            target.at = &set.dev[size_t(slot)][size_t(column)];
            target.min = LimitSetColumnRange(column).min;
            target.max = LimitSetColumnRange(column).max;
            return target;
        }
        double* level = name->member == u"dip_level"            ? &set.dip_level
                        : name->member == u"swell_level"        ? &set.swell_level
                        : name->member == u"interruption_level" ? &set.interruption_level
                                                                : nullptr;
        // An empty member lists all four members; a misspelled one gets the nearest of them.
        if (!level) {
            *error = name->member.isEmpty()
                ? QStringLiteral("%1: укажите уровень или предел: %2").arg(text, LimitSetNames(name->base).join(u", "))
                : UnknownName(text, LimitSetNames(name->base, name->member));
            return std::nullopt;
        }
        if (!name->indices.isEmpty()) {
            *error = QStringLiteral("%1: поле %2.%3 не массив").arg(text, name->base, name->member);
            return std::nullopt;
        }
        target.at = level;
        target.min = LimitSetLevelRange().min;
        target.max = LimitSetLevelRange().max;
        return target;
    }

    // Only limit sets have members, so a dotted name on any other field is unknown and gets
    // suggestions for the dotted text.
    if (!name->member.isEmpty()) {
        *error = UnknownName(text, NearestFieldNames(name->base + u'.' + name->member));
        return std::nullopt;
    }
    // An array field needs exactly one index below field->count and a scalar field none; as above,
    // negatives never reach this point.
    if (field->array) {
        if (name->indices.size() != 1) {
            *error = QStringLiteral("%1: укажите элемент: %2[0..%3]").arg(text, name->base).arg(field->count - 1);
            return std::nullopt;
        }
        if (name->indices[0] >= field->count) {
            *error = QStringLiteral("%1: индекс вне диапазона: %2[0..%3]").arg(text, name->base).arg(field->count - 1);
            return std::nullopt;
        }
    } else if (!name->indices.isEmpty()) {
        *error = QStringLiteral("%1: поле %2 не массив").arg(text, name->base);
        return std::nullopt;
    }
    const int element = field->array ? name->indices[0] : 0;
    // A Raw element arrives as a byte span, whose start and length become the target; every other
    // type arrives as a reference to the value itself.
    VisitElement(*field, model, element, [&target](auto&& value) {
        using T = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::span<quint8>>) {
            target.at = value.data();
            target.rawSize = int(value.size());
        } else {
            target.at = &value;
        }
    });
    // Groups are written as one whole groups block of six 218-byte records, so the hex length
    // StoreRaw demands is that of the block.
    if (field->type == FieldType::Groups)
        target.rawSize = kGroupsBlockSize;
    return target;
}

template <class T>
constexpr bool kIsInteger = std::is_integral_v<T> && !std::is_same_v<T, bool>;

QString OutOfRange(const char* field, int value, int min, int max, const QString& because)
{
    // The joint rules' report: field, value and allowed range, then, in parentheses, the field
    // values that set the range.
    return QStringLiteral("%1: %2 (%3)").arg(QLatin1String(field), OutOfRangeText(QString::number(value), min, max), because);
}

// A day of a month: in year, or (for the summer and winter changes, which have none) in a
// leap year, as their pickers take a 29 February.
int DaysIn(int month, int year = 2000)
{
    // Example: DaysIn(2) is 29, because 2000 is a leap year; callers pass only months 1..12.
    return QDate(year, month, 1).daysInMonth();
}

// What no single field says: a date the pickers cannot show, an RS-232 mode beyond the list.
// Each rule is checked when one of its fields was assigned.
struct JointRule {
    // Up to three field names, unused places null; the rule runs when any of them was assigned.
    std::array<const char*, 3> fields;
    // Returns an empty string when the model keeps the rule, else the report.
    QString (*check)(const ConfigModel&);
};

QString ChangeDateError(const char* monthField, const char* dayField, int month, int day)
{
    // Months outside 1..12 and days below 1 are left to the single-field checks; only a day past
    // the month's end in a leap year is reported, so 30 February fails and 29 February passes.
    if (month < 1 || month > 12 || day < 1 || day <= DaysIn(month))
        return {};
    return OutOfRange(dayField, day, 1, DaysIn(month), QStringLiteral("%1 %2").arg(QLatin1String(monthField)).arg(month));
}

const JointRule kJointRules[] = {
    {{"set_year", "set_month", "set_day"},
     [](const ConfigModel& m) -> QString {
         // Also passes a year QDate cannot hold, such as 0; otherwise the day must fit that month
         // of set_year, so 29 February fails for 2023.
         if (m.set_month < 1 || m.set_month > 12 || m.set_day < 1 || !QDate(m.set_year, m.set_month, 1).isValid()
             || m.set_day <= DaysIn(m.set_month, m.set_year))
             return {};
         return OutOfRange("set_day", m.set_day, 1, DaysIn(m.set_month, m.set_year),
                           QStringLiteral("set_month %1, set_year %2").arg(m.set_month).arg(m.set_year));
     }},
    {{"summer_month", "summer_day", nullptr},
     [](const ConfigModel& m) { return ChangeDateError("summer_month", "summer_day", m.summer_month, m.summer_day); }},
    {{"winter_month", "winter_day", nullptr},
     [](const ConfigModel& m) { return ChangeDateError("winter_month", "winter_day", m.winter_month, m.winter_day); }},
    // "RS-485 (ПК)" and "RS-485 (Преобр.)" are the list's last two entries.
    {{"rs232_mode_ext", "rs232_mode", nullptr},
     [](const ConfigModel& m) -> QString {
         // With rs232_mode_ext 1 only modes 0 and 1 pass; with any other rs232_mode_ext every mode
         // passes.
         if (m.rs232_mode_ext != 1 || m.rs232_mode <= 1)
             return {};
         return OutOfRange("rs232_mode", m.rs232_mode, 0, 1, QStringLiteral("rs232_mode_ext 1"));
     }},
};

template <class T>
QString StoreInteger(void* at, const QByteArray& value, const Target& target)
{
    qint64 number = 0;
    const char* end = value.constData() + value.size();
    const auto [ptr, ec] = std::from_chars(value.constData(), end, number);
    if (value.isEmpty() || ec == std::errc::invalid_argument || ptr != end)
        return QStringLiteral("«%1» не целое число").arg(QString::fromUtf8(value));
    const double min = std::max(double(std::numeric_limits<T>::min()), target.min);
    const double max = std::min(double(std::numeric_limits<T>::max()), target.max);
    // A number too large even for qint64 comes back as result_out_of_range and gets the same
    // report as one outside the range.
    if (ec == std::errc::result_out_of_range || double(number) < min || double(number) > max)
        return OutOfRangeText(QString::fromUtf8(value), min, max);
    *static_cast<T*>(at) = T(number);
    return {};
}

template <class T>
QString StoreFloat(void* at, const QByteArray& value, const Target& target)
{
    T number = 0;
    const char* end = value.constData() + value.size();
    // The general format takes fixed and exponent forms such as "2.5" or "1e-3", but no leading
    // plus.
    const auto [ptr, ec] = std::from_chars(value.constData(), end, number, std::chars_format::general);
    // "nan" and "inf" are not values a meter or a page knows.
    if (value.isEmpty() || ec == std::errc::invalid_argument || ptr != end
        || (ec == std::errc() && !std::isfinite(number)))
        return QStringLiteral("«%1» не число").arg(QString::fromUtf8(value));
    // A value the type cannot hold, such as "1e40" for f32, is reported as not fitting rather than
    // as out of range.
    if (ec == std::errc::result_out_of_range)
        return QStringLiteral("%1 не помещается в число %2").arg(QString::fromUtf8(value),
                                                              sizeof(T) == 4 ? QStringLiteral("f32") : QStringLiteral("f64"));
    if (number < target.min || number > target.max)
        return OutOfRangeText(QString::fromUtf8(value), target.min, target.max);
    *static_cast<T*>(at) = number;
    return {};
}

QString StoreText(void* at, QStringView value, const Target& target)
{
    QString text = value.toString();
    // A value starting with a quote is read as one JSON string by wrapping it in brackets, so JSON
    // escapes are decoded and text after the closing quote fails; any other value is taken
    // literally.
    if (value.startsWith(u'"')) {
        const QJsonDocument document = QJsonDocument::fromJson('[' + value.toUtf8() + ']');
        if (!document.isArray() || document.array().size() != 1 || !document.array().at(0).isString())
            return QStringLiteral("%1 не строка JSON").arg(value);
        text = document.array().at(0).toString();
    }
    if (!cp1251::CanEncode(text))
        return QStringLiteral("в тексте есть символы, которых нет в cp1251");
    // The length is counted on the decoded text, before it is encoded to cp1251.
    if (target.maxLength > 0 && text.size() > target.maxLength)
        return QStringLiteral("текст длиннее %1 символов").arg(target.maxLength);
    *static_cast<QByteArray*>(at) = cp1251::Encode(text);
    return {};
}

QString StoreRaw(const Target& target, QStringView value)
{
    // Takes exactly two hex digits per byte, optionally inside one pair of quotes, with no spaces;
    // a 10-byte target needs 20 digits.
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        value = value.sliced(1, value.size() - 2);
    const auto isHex = [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    };
    if (value.size() != 2 * target.rawSize || !std::all_of(value.begin(), value.end(), isHex))
        return QStringLiteral("нужно ровно %1 шестнадцатеричных цифр (%2 байт)").arg(2 * target.rawSize).arg(target.rawSize);
    const QByteArray bytes = QByteArray::fromHex(value.toLatin1());
    // The groups block is split into records by GroupsFromBytes; other raw fields take the bytes
    // as they are into the span Resolve found.
    if (target.type == FieldType::Groups)
        *static_cast<std::array<ParameterGroupRecord, kGroupCount>*>(target.at) = GroupsFromBytes(bytes);
    else
        std::copy(bytes.begin(), bytes.end(), static_cast<char*>(target.at));
    return {};
}

QString Store(const Target& target, QStringView value)
{
    // The UTF-8 form feeds the numeric and Bool parsers, so non-ASCII input fails them; Text and
    // Raw get the original string.
    const QByteArray ascii = value.toUtf8();
    switch (target.type) {
    case FieldType::I32: return StoreInteger<qint32>(target.at, ascii, target);
    case FieldType::I16: return StoreInteger<qint16>(target.at, ascii, target);
    case FieldType::U16: return StoreInteger<quint16>(target.at, ascii, target);
    case FieldType::U8: return StoreInteger<quint8>(target.at, ascii, target);
    case FieldType::F32: return StoreFloat<float>(target.at, ascii, target);
    case FieldType::F64: return StoreFloat<double>(target.at, ascii, target);
    case FieldType::Bool:
        if (ascii != "true" && ascii != "false")
            return QStringLiteral("нужно true или false");
        *static_cast<bool*>(target.at) = ascii == "true";
        return {};
    case FieldType::Text: return StoreText(target.at, value, target);
    case FieldType::Raw:
    case FieldType::Groups: return StoreRaw(target, value);
    // Resolve always turns a limit set into F64, so this case is reached only by a Target built
    // elsewhere.
    case FieldType::LimitSet: break;
    }
    return QStringLiteral("поле нельзя задать одним значением");
}

} // namespace

QString AssignConfigField(ConfigModel& model, QStringView assignment)
{
    // Splits at the first "=", so the value may itself contain "="; an empty value is passed on to
    // its type's check.
    const qsizetype equals = assignment.indexOf(u'=');
    if (equals < 0)
        return QStringLiteral("%1: нужно ИМЯ=ЗНАЧЕНИЕ").arg(assignment);
    const QStringView name = assignment.first(equals);
    const QStringView value = assignment.sliced(equals + 1);

    QString error;
    const std::optional<Target> target = Resolve(model, name, &error);
    if (!target)
        return error;
    // Store writes the element only once the value has passed every check.
    error = Store(*target, value);
    // Only Store's errors get the name in front; each of Resolve's errors already starts with it.
    return error.isEmpty() ? error : QStringLiteral("%1: %2").arg(name, error);
}

QString OutOfRangeText(const QString& value, double min, double max)
{
    // Limits are printed in the shortest form that reads back exactly, so 0.5 stays 0.5 and 65535
    // stays 65535.
    return QStringLiteral("%1 вне диапазона %2..%3")
        .arg(value, QString::number(min, 'g', QLocale::FloatingPointShortest),
             QString::number(max, 'g', QLocale::FloatingPointShortest));
}

QStringList AssignConfigFields(ConfigModel& model, const QStringList& assignments)
{
    // Every assignment is tried even after a failure, so all errors come back together; the model
    // changes only when none failed, joint rules included.
    ConfigModel changed = model;
    QStringList errors;
    QSet<QString> assigned;
    for (const QString& assignment : assignments) {
        const QString error = AssignConfigField(changed, assignment);
        if (!error.isEmpty()) {
            errors << error;
            continue;
        }
        // Only successful assignments mark their base as assigned; later assignments see earlier
        // ones, and a repeated name keeps its last value.
        const std::optional<Name> name = ParseName(QStringView(assignment).first(assignment.indexOf(u'=')));
        if (name)
            assigned << name->base;
    }
    // Rules check the copy after all assignments, so "set_month=1" and "set_day=31" pass in either
    // order.
    for (const JointRule& rule : kJointRules) {
        const bool touched = std::any_of(rule.fields.begin(), rule.fields.end(), [&assigned](const char* field) {
            return field && assigned.contains(QLatin1String(field));
        });
        if (!touched)
            continue;
        const QString error = rule.check(changed);
        if (!error.isEmpty())
            errors << error;
    }
    if (errors.isEmpty())
        model = std::move(changed);
    return errors;
}

QStringList NearestFieldNames(QStringView name)
{
    // Used for unknown base names and for dotted names alike.
    return Nearest(name, FieldNames());
}
