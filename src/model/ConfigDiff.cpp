/*
 * Lists what differs between two configurations by walking the field table in order and appending
 * a FieldDifference for each differing element or record to a Differences collector. Plain fields
 * are compared element by element through VisitElement, and limit sets part by part. The groups,
 * archive_mask and deviation_limits sections are cut into fixed-size records, and each differing
 * record is described by a function for that record. Values are rendered with the dump's JSON
 * helpers, so the a and b texts match what dump prints.
 */
#include "ConfigDiff.h"

#include "ConfigDump.h"
#include "ConfigFields.h"
#include "common/LittleEndian.h"

#include <bit>
#include <cstring>
#include <type_traits>

namespace {

// Keeps differences in the order they are added, which is the order DiffConfigs walks the table.
class Differences {
public:
    void Add(const QByteArray& field, const QByteArray& a, const QByteArray& b) { list.append({field, a, b}); }

    template <class T>
        requires std::is_floating_point_v<T>
    void Compare(const QByteArray& field, T a, T b)
    {
        // By the stored bits: the file tells -0 from 0 and one not-a-number from another.
        if (std::memcmp(&a, &b, sizeof(T)) != 0)
            Add(field, JsonNumber(a), JsonNumber(b));
    }

    QList<FieldDifference> list;
};

// True when element e holds the same bits in both models: numbers by their bytes (0 and -0
// differ), texts by content, a raw section by all of its bytes at once. Group and limit-set values
// leave it true, but DiffConfigs compares those fields itself before reaching here.
bool SameElement(const ConfigField& f, const ConfigModel& a, const ConfigModel& b, int e)
{
    bool same = true;
    VisitElement(f, a, e, [&](const auto& x) {
        using T = std::remove_cvref_t<decltype(x)>;
        if constexpr (std::is_arithmetic_v<T>)
            same = std::memcmp(&x, &f.Elements<T>(b)[e], sizeof(T)) == 0;
        else if constexpr (std::is_same_v<T, QByteArray>)
            same = x == f.Elements<QByteArray>(b)[e];
        else if constexpr (std::is_same_v<T, std::span<const quint8>>)
            same = std::memcmp(x.data(), f.Elements<quint8>(b), x.size()) == 0;
    });
    return same;
}

// Parts are named by memory indexing, for example phase_limits.dev[5][0] for slot 5 of column 0,
// while the loops below follow the file's order.
void CompareLimitSets(Differences& out, const QByteArray& name, const VoltageLimitSet& a, const VoltageLimitSet& b)
{
    out.Compare(name + ".dip_level", a.dip_level, b.dip_level);
    out.Compare(name + ".swell_level", a.swell_level, b.swell_level);
    out.Compare(name + ".interruption_level", a.interruption_level, b.interruption_level);
    // In file order: column by column.
    for (int column = 0; column < VoltageLimitSet::kColumns; ++column)
        for (int slot = 0; slot < VoltageLimitSet::kSlots; ++slot)
            out.Compare(name + ".dev[" + QByteArray::number(slot) + "][" + QByteArray::number(column) + ']',
                        a.dev[size_t(slot)][size_t(column)], b.dev[size_t(slot)][size_t(column)]);
}

// Reports a record that differs by what describe() makes of it; when that reads the same on
// both sides, the bytes are added to the description.
template <class Describe>
void CompareRecords(Differences& out, const QByteArray& field, QByteArrayView a, QByteArrayView b, Describe describe)
{
    // Equal bytes need no description, and this keeps equal records out of the list.
    if (a == b)
        return;
    QByteArray da = describe(a);
    QByteArray db = describe(b);
    // DescribeGroup and DescribeLimitSlot both end their object with '}', so inserting before the
    // last character adds the key inside the object: {..., "lower": null} becomes {..., "lower":
    // null, "bytes": "..."}. With JsonHex as describe, the texts differ whenever the bytes do, so
    // this branch never runs for it.
    if (da == db) {
        da.insert(da.size() - 1, ", \"bytes\": " + JsonHex(a));
        db.insert(db.size() - 1, ", \"bytes\": " + JsonHex(b));
    }
    out.Add(field, da, db);
}

// Only the first UsableCount() entries are listed, as [code, phase] pairs, while count is printed
// as stored. Two entries give "parameters": [[3, 1], [5, 0]].
QByteArray DescribeGroup(QByteArrayView bytes)
{
    const ParameterGroupRecord group = ParameterGroupRecord::FromBytes(bytes);
    QByteArray parameters = "[";
    for (int i = 0; i < group.UsableCount(); ++i) {
        const ParameterId id = group.parameters[size_t(i)];
        parameters += (i ? ", [" : "[") + QByteArray::number(id.code) + ", " + QByteArray::number(id.phase) + ']';
    }
    return "{\"count\": " + QByteArray::number(group.count) + ", \"name\": " + JsonText(group.NameText())
        + ", \"parameters\": " + parameters + "]}";
}

// Byte 0 is the code and byte 1 the phase. Bytes 2..5 and 6..9 hold the upper and lower limits as
// little-endian float bit patterns.
QByteArray DescribeLimitSlot(QByteArrayView slot)
{
    const auto limit = [&](qsizetype offset) { return std::bit_cast<float>(le::U32(slot, offset)); };
    return "{\"code\": " + QByteArray::number(quint8(slot[0])) + ", \"phase\": " + QByteArray::number(quint8(slot[1]))
        + ", \"upper\": " + JsonNumber(limit(2)) + ", \"lower\": " + JsonNumber(limit(6)) + '}';
}

template <size_t N>
QByteArrayView Bytes(const std::array<quint8, N>& raw)
{
    return QByteArrayView(raw.data(), qsizetype(N));
}

} // namespace

QList<FieldDifference> DiffConfigs(const ConfigModel& a, const ConfigModel& b)
{
    Differences out;
    for (const ConfigField& f : ConfigFields()) {
        const QByteArray name(f.name);
        // A limit set is compared part by part rather than as one object, so each changed level or
        // limit gets its own line.
        if (f.type == FieldType::LimitSet) {
            CompareLimitSets(out, name, *f.Elements<VoltageLimitSet>(a), *f.Elements<VoltageLimitSet>(b));
        } else if (f.type == FieldType::Groups) {
            // Serialising both sides lets record n be cut out at n * kSize and compared byte for
            // byte.
            const QByteArray ga = GroupsToBytes(a.groups);
            const QByteArray gb = GroupsToBytes(b.groups);
            constexpr int size = ParameterGroupRecord::kSize;
            for (int n = 0; n < kGroupCount; ++n)
                CompareRecords(out, name + '[' + QByteArray::number(n) + ']', QByteArrayView(ga).sliced(n * size, size),
                               QByteArrayView(gb).sliced(n * size, size), DescribeGroup);
        } else if (f.type == FieldType::Raw && f.Elements<quint8>(a) == a.archive_mask.data()) {
            // Reached for the row whose first element is model a's archive_mask. Its records are
            // cut at the offsets in kArchiveRecords: minute bytes 0..7, ten_minutes 8..23,
            // two_hours 24..39, daily 40..55.
            for (const ArchiveRecordSpan& record : kArchiveRecords)
                CompareRecords(out, name + '.' + record.name, Bytes(a.archive_mask).sliced(record.offset, record.size),
                               Bytes(b.archive_mask).sliced(record.offset, record.size), JsonHex);
        } else if (f.type == FieldType::Raw && f.Elements<quint8>(a) == a.deviation_limits.data()) {
            // Reached for the deviation_limits row, where slot n starts at n * kLimitSlotSize.
            for (int n = 0; n < kLimitSlots; ++n)
                CompareRecords(out, name + '[' + QByteArray::number(n) + ']',
                               Bytes(a.deviation_limits).sliced(n * kLimitSlotSize, kLimitSlotSize),
                               Bytes(b.deviation_limits).sliced(n * kLimitSlotSize, kLimitSlotSize), DescribeLimitSlot);
        } else {
            // Every other field ends up here, including any other raw section, which comes as one
            // element and is reported whole. Array elements are named with their index
            // (harm_max[9]), and scalars by the bare name.
            for (int e = 0; e < f.ElementCount(); ++e) {
                if (!SameElement(f, a, b, e))
                    out.Add(f.array ? name + '[' + QByteArray::number(e) + ']' : name, ElementJson(f, a, e),
                            ElementJson(f, b, e));
            }
        }
    }
    return out.list;
}

// One line per difference, so an empty list gives an empty text.
QByteArray DifferencesText(const QList<FieldDifference>& differences)
{
    QByteArray text;
    for (const FieldDifference& d : differences)
        text += d.field + ": " + d.a + " -> " + d.b + '\n';
    return text;
}

QByteArray DifferencesJson(const QList<FieldDifference>& differences)
{
    if (differences.isEmpty())
        return "[]\n";
    QByteArray json = "[\n";
    for (qsizetype i = 0; i < differences.size(); ++i) {
        const FieldDifference& d = differences[i];
        // The a and b texts are already JSON and go in unchanged; only the field name is quoted.
        // Every object except the last is followed by a comma.
        json += "  {\"field\": " + JsonText(d.field) + ", \"a\": " + d.a + ", \"b\": " + d.b + '}'
            + (i + 1 < differences.size() ? ",\n" : "\n");
    }
    return json + "]\n";
}
