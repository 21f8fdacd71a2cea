/*
 * Compares two configurations by the captioned rows that CaptionedValues builds for each, then
 * writes the result as text or JSON. CompareCaptioned merges the two row lists by key in a's
 * order, placing each row only b has after the a-row it follows in b. It then adds a hex row for
 * each raw record whose bytes differ while none of its rows shows a difference.
 * CaptionedDifferences keeps only differing rows, and the text and JSON writers emit a list in the
 * order they are given.
 */
#include "CaptionedDiff.h"

#include "model/ConfigDiff.h"
#include "model/ConfigDump.h"
#include "selection/ArchiveMask.h"

#include <QHash>

namespace {

// The records whose rows do not show every byte, with their bytes in each configuration.
struct RawRecord {
    // Equals the field name the captioned rows carry for this record, which is how the record
    // finds its rows in the merged list.
    QByteArray field;
    PageId page;
    QString subPage;
    QString caption;
    // Reads the record's bytes from one configuration; index selects the group or archive kind,
    // and the limits and rules readers ignore it.
    QByteArray (*bytes)(const ConfigModel&, int index);
    int index;
};

QByteArray GroupBytes(const ConfigModel& m, int n) { return m.groups[std::size_t(n)].ToBytes(); }
QByteArray ArchiveBytes(const ConfigModel& m, int k)
{
    const ArchiveRecordSpan& record = kArchiveRecords[k];
    // Every archive kind's record lies in the one mask array; kArchiveRecords gives the kind's
    // offset and size in it.
    return QByteArray(reinterpret_cast<const char*>(m.archive_mask.data()) + record.offset, record.size);
}
QByteArray LimitBytes(const ConfigModel& m, int)
{
    return QByteArray(reinterpret_cast<const char*>(m.deviation_limits.data()), kDeviationLimitsSize);
}
QByteArray RulesBytes(const ConfigModel& m, int) { return m.pulse_rules_text; }

// Lists each group, each archive kind, the limits block and the rules text, each with the page and
// caption its bytes row would show.
QList<RawRecord> RawRecords()
{
    QList<RawRecord> records;
    for (int n = 0; n < kGroupCount; ++n)
        records.append({"groups[" + QByteArray::number(n) + ']', PageId::Groups, {},
                        QStringLiteral("Группа %1: данные записи").arg(n + 1), GroupBytes, n});
    for (int k = 0; k < kArchiveKinds; ++k)
        records.append({QByteArray("archive_mask.") + kArchiveRecords[k].name, PageId::Archive,
                        ArchiveKindCaption(ArchiveKind(k)), QStringLiteral("Данные записи"), ArchiveBytes, k});
    records.append({"deviation_limits", PageId::Limits, {}, QStringLiteral("Данные блока пределов"), LimitBytes, 0});
    records.append({"pulse_rules_text", PageId::Pulse, {}, QStringLiteral("Текст правил"), RulesBytes, 0});
    return records;
}

// Each call in this file passes at least one non-null side, and the shared field, key and caption
// parts come from whichever side exists.
CaptionedDifference Pair(const CaptionedValue* a, const CaptionedValue* b)
{
    const CaptionedValue& any = a ? *a : *b;
    CaptionedDifference row{any.field, any.key, any.pageId, any.page, any.subPage, any.caption, any.unit,
                            std::nullopt, std::nullopt, false};
    if (a)
        row.a = a->value;
    if (b)
        row.b = b->value;
    // Rows are compared by their stored form, not their shown text. A flag stored as 1 on one side
    // and 2 on the other shows "Да" on both sides yet differs.
    row.differs = !a || !b || a->exact != b->exact;
    // Values that read alike but are stored differently show what is stored.
    if (a && b && row.differs && a->value == b->value) {
        // In that case each side reads as its shown text followed by its stored form in brackets,
        // so the two sides no longer look alike.
        row.a = a->value + QStringLiteral(" (") + QString::fromUtf8(a->exact) + QLatin1Char(')');
        row.b = b->value + QStringLiteral(" (") + QString::fromUtf8(b->exact) + QLatin1Char(')');
    }
    return row;
}

} // namespace

QString CaptionedDifference::FullCaption() const
{
    QStringList parts{page};
    if (!subPage.isEmpty())
        parts << subPage;
    parts << caption;
    return parts.join(QStringLiteral(" / "));
}

QList<CaptionedDifference> CompareCaptioned(const ConfigModel& a, const ConfigModel& b, const CaptionSources& sources)
{
    const QList<CaptionedValue> rowsA = CaptionedValues(a, sources);
    const QList<CaptionedValue> rowsB = CaptionedValues(b, sources);
    // QHash::insert replaces an existing entry, so a key that repeats within one side maps to its
    // last index.
    QHash<QByteArray, qsizetype> inA;
    for (qsizetype i = 0; i < rowsA.size(); ++i)
        inA.insert(rowsA[i].key, i);
    QHash<QByteArray, qsizetype> inB;
    for (qsizetype i = 0; i < rowsB.size(); ++i)
        inB.insert(rowsB[i].key, i);

    // The rows of b that a lacks go after the row they follow in b.
    QHash<qsizetype, QList<qsizetype>> after;  // index in a (-1: before the first) -> rows of b
    // Example: a = [x, y] and b = [x, n, y, m] put n under 0 and m under 1, giving x, n, y, m.
    // Rows of b that come before any shared row go under -1 and are emitted first.
    qsizetype anchor = -1;
    for (qsizetype i = 0; i < rowsB.size(); ++i) {
        const auto found = inA.constFind(rowsB[i].key);
        if (found != inA.constEnd())
            anchor = *found;
        else
            after[anchor] << i;
    }
    QList<CaptionedDifference> rows;
    for (qsizetype j : after.value(-1))
        rows << Pair(nullptr, &rowsB[j]);
    for (qsizetype i = 0; i < rowsA.size(); ++i) {
        const auto found = inB.constFind(rowsA[i].key);
        // A row that b lacks gets no b value and so counts as differing.
        rows << Pair(&rowsA[i], found != inB.constEnd() ? &rowsB[*found] : nullptr);
        for (qsizetype j : after.value(i))
            rows << Pair(nullptr, &rowsB[j]);
    }

    for (const RawRecord& record : RawRecords()) {
        const QByteArray bytesA = record.bytes(a, record.index);
        const QByteArray bytesB = record.bytes(b, record.index);
        if (bytesA == bytesB)
            continue;
        // Finds the field's last row and whether any of its rows already differs.
        qsizetype last = -1;
        bool shown = false;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (rows[i].field == record.field) {
                last = i;
                shown = shown || rows[i].differs;
            }
        }
        // One differing row of the field already reports the change, so the bytes would add
        // nothing.
        if (shown)
            continue;
        // The key is the field followed by ".bytes", and each side shows its bytes as
        // space-separated hex.
        CaptionedDifference row{record.field, record.field + ".bytes", record.page, Page(record.page).Caption(),
                                record.subPage, record.caption, {}, QString::fromLatin1(bytesA.toHex(' ')),
                                QString::fromLatin1(bytesB.toHex(' ')), true};
        // With no row for the field, last stays -1 and the bytes row goes to the top of the list.
        rows.insert(last + 1, row);
    }
    return rows;
}

QList<CaptionedDifference> CaptionedDifferences(const ConfigModel& a, const ConfigModel& b,
                                                const CaptionSources& sources)
{
    QList<CaptionedDifference> rows = CompareCaptioned(a, b, sources);
    rows.removeIf([](const CaptionedDifference& row) { return !row.differs; });
    return rows;
}

QString SideText(const std::optional<QString>& value)
{
    if (!value)
        return QStringLiteral("—");
    return value->isEmpty() ? QStringLiteral("(пусто)") : *value;
}

QByteArray CaptionedDifferencesText(const QList<CaptionedDifference>& differences)
{
    QString text;
    for (const CaptionedDifference& d : differences) {
        const QString caption = d.FullCaption();
        text += caption + (caption.endsWith(QLatin1Char(':')) ? QStringLiteral(" ") : QStringLiteral(": "))
            + SideText(d.a) + QStringLiteral(" -> ") + SideText(d.b) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

QByteArray CaptionedDifferencesJson(const QList<CaptionedDifference>& differences)
{
    // An empty list is written on one line rather than as a bracket pair split over two.
    if (differences.isEmpty())
        return "[]\n";
    // A side that has no entry is written as JSON null, not as an empty string.
    const auto side = [](const std::optional<QString>& value) { return value ? JsonString(*value) : QByteArray("null"); };
    QByteArray json = "[\n";
    for (qsizetype i = 0; i < differences.size(); ++i) {
        const CaptionedDifference& d = differences[i];
        // The last object takes no trailing comma, so the array stays valid JSON.
        json += "  {\"field\": " + JsonText(d.field) + ", \"page\": " + JsonString(d.page) + ", \"subpage\": "
            + JsonString(d.subPage) + ", \"caption\": " + JsonString(d.caption) + ", \"unit\": " + JsonString(d.unit)
            + ", \"a\": " + side(d.a) + ", \"b\": " + side(d.b) + '}' + (i + 1 < differences.size() ? ",\n" : "\n");
    }
    return json + "]\n";
}
