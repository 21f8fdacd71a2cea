/*
 * Renders a configuration as JSON by walking the field table and turning each field, or each
 * element of an array field, into text through VisitElement. Numbers, cp1251 texts, limit sets and
 * raw bytes each have one private formatter. The Json* functions expose those same formatters, so
 * the diff prints values exactly as the dump does.
 */
#include "ConfigDump.h"

#include "ConfigFields.h"
#include "common/Cp1251.h"

#include <charconv>
#include <cmath>
#include <type_traits>

namespace {

// Integers go through qint64, which holds every integer type the table uses. Bool becomes a JSON
// literal rather than 0 or 1.
template <class T>
QByteArray Number(T value)
{
    if constexpr (std::is_floating_point_v<T>) {
        // JSON has no NaN or infinity, so these print as null.
        if (!std::isfinite(value))
            return "null";
        // std::to_chars without a precision gives the shortest text that reads back to the
        // same value of T: float and double each in their own precision.
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        return QByteArray(buffer, qsizetype(result.ptr - buffer));
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else {
        return QByteArray::number(qint64(value));
    }
}

// The cp1251 bytes are decoded before escaping, so the JSON string comes out as UTF-8.
QByteArray Text(const QByteArray& cp1251Bytes)
{
    return JsonString(cp1251::Decode(cp1251Bytes));
}

// Two lower-case digits a byte, in quotes: bytes 0A FF give "0aff".
QByteArray Hex(QByteArrayView raw)
{
    return '"' + raw.toByteArray().toHex() + '"';
}

// dev is printed slot by slot, each slot an array of its columns, so dev[s][c] in the JSON matches
// dev[s][c] in memory, unlike the file's column-by-column order.
QByteArray LimitSet(const VoltageLimitSet& set)
{
    QByteArray dev = "[";
    for (int slot = 0; slot < VoltageLimitSet::kSlots; ++slot) {
        dev += slot ? ", [" : "[";
        for (int column = 0; column < VoltageLimitSet::kColumns; ++column)
            dev += (column ? ", " : "") + Number(set.dev[size_t(slot)][size_t(column)]);
        dev += ']';
    }
    dev += ']';
    return "{\"dip_level\": " + Number(set.dip_level) + ", \"swell_level\": " + Number(set.swell_level)
        + ", \"interruption_level\": " + Number(set.interruption_level) + ", \"dev\": " + dev + '}';
}

} // namespace

QByteArray JsonNumber(double value) { return Number(value); }
// Keeps float precision: 0.1f prints as 0.1, whereas widened to double it would print
// 0.10000000149011612.
QByteArray JsonNumber(float value) { return Number(value); }
QByteArray JsonText(const QByteArray& cp1251Bytes) { return Text(cp1251Bytes); }
QByteArray JsonHex(QByteArrayView bytes) { return Hex(bytes); }

QByteArray JsonString(const QString& text)
{
    QByteArray out = "\"";
    QString plain;  // characters that go out as they are, converted together
    const auto flush = [&] {
        out += plain.toUtf8();
        plain.clear();
    };
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        const char* escape = nullptr;
        switch (c) {
        case u'"': escape = "\\\""; break;
        case u'\\': escape = "\\\\"; break;
        case u'\n': escape = "\\n"; break;
        case u'\r': escape = "\\r"; break;
        case u'\t': escape = "\\t"; break;
        default:
            break;
        }
        if (escape) {
            flush();
            out += escape;
        } else if (c < 0x20) {
            flush();
            out += "\\u" + QByteArray::number(int(c), 16).rightJustified(4, '0');
        } else {
            plain += ch;
        }
    }
    flush();
    return out + '"';
}

// Groups print as one hex string of the serialised block, a raw section as the hex of all its
// bytes, and a limit set as an object.
QByteArray ElementJson(const ConfigField& field, const ConfigModel& model, int element)
{
    QByteArray json;
    VisitElement(field, model, element, [&json](const auto& value) {
        using T = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_arithmetic_v<T>)
            json = Number(value);
        else if constexpr (std::is_same_v<T, QByteArray>)
            json = Text(value);
        else if constexpr (std::is_same_v<T, VoltageLimitSet>)
            json = LimitSet(value);
        else if constexpr (std::is_same_v<T, std::array<ParameterGroupRecord, kGroupCount>>)
            json = Hex(GroupsToBytes(value));
        else
            json = Hex(QByteArrayView(value.data(), qsizetype(value.size())));
    });
    return json;
}

// A raw section is not an array (its count is in bytes), so it prints as one hex string.
QByteArray FieldJson(const ConfigField& field, const ConfigModel& model)
{
    if (!field.array)
        return ElementJson(field, model, 0);
    QByteArray json = "[";
    for (int e = 0; e < field.count; ++e)
        json += (e ? ", " : "") + ElementJson(field, model, e);
    return json + ']';
}

// Each field starts its own line with a two-space indent, and the first one also opens the object.
QByteArray ConfigToJson(const ConfigModel& model)
{
    QByteArray json;
    for (const ConfigField& field : ConfigFields())
        json += (json.isEmpty() ? "{\n  \"" : ",\n  \"") + QByteArray(field.name) + "\": " + FieldJson(field, model);
    return json + "\n}\n";
}
