/*
 * Turns a fleet run's results into text for people and into JSON. Both the text lines and the JSON
 * look each meter up in the list through the result's index, so every index must be valid in the
 * meters list. The summary and the JSON share one tally of outcomes. The JSON is built by hand so
 * that its layout stays fixed, with each meter's difference list inserted as it is.
 */
#include "FleetReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace fleet {

namespace {

// Russian agreement of a noun with a count: 1 параметр, 2 параметра, 5 параметров.
QString Counted(qsizetype n, const char* one, const char* few, const char* many)
{
    // Numbers ending in 11 to 14 always take the "many" form, so 12 gives "12 параметров" and 21
    // gives "21 параметр"; 3 gives "3 параметра", and 0 gives "0 параметров".
    const qsizetype tens = n % 100;
    const qsizetype units = n % 10;
    const char* word = many;
    if (tens < 11 || tens > 14) {
        if (units == 1)
            word = one;
        else if (units >= 2 && units <= 4)
            word = few;
    }
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(word));
}

// Fixed notation with two decimals, so 2.414 becomes "2.41"; QString::number does not depend on
// the locale, so the point stays a dot in the JSON.
QString Seconds(double seconds) { return QString::number(seconds, 'f', 2); }

QByteArray JsonString(const QString& text)
{
    // Serializing a one-element array yields ["..."] with JSON escaping applied, so a"b becomes
    // ["a\"b"].
    const QByteArray array = QJsonDocument(QJsonArray{QJsonValue(text)}).toJson(QJsonDocument::Compact);
    // Dropping the first and last byte removes the brackets and leaves the quoted, escaped string.
    return array.mid(1, array.size() - 2);
}

const char* OutcomeWord(MeterOutcome outcome)
{
    switch (outcome) {
    case MeterOutcome::Ok:
        return "ok";
    case MeterOutcome::Different:
        return "different";
    case MeterOutcome::Failed:
        return "error";
    case MeterOutcome::NotDone:
        break;
    }
    // NotDone, and any value the switch does not name, reports as "not_done".
    return "not_done";
}

const char* CommandWord(FleetCommand command)
{
    switch (command) {
    case FleetCommand::Read:
        return "read";
    case FleetCommand::Write:
        return "write";
    case FleetCommand::Check:
        break;
    }
    // Check, and any value the switch does not name, reports as "check".
    return "check";
}

struct Counts {
    int ok = 0;
    int different = 0;
    int failed = 0;
    int notDone = 0;
};

// Each result counts under exactly one outcome, so the four counts add up to the number of
// results.
Counts Count(const QList<MeterResult>& results)
{
    Counts c;
    for (const MeterResult& r : results) {
        switch (r.outcome) {
        case MeterOutcome::Ok:
            ++c.ok;
            break;
        case MeterOutcome::Different:
            ++c.different;
            break;
        case MeterOutcome::Failed:
            ++c.failed;
            break;
        case MeterOutcome::NotDone:
            ++c.notDone;
            break;
        }
    }
    return c;
}

// A meter's messages on one line: each box's text with its line breaks as blanks.
QString OneLine(const QStringList& messages)
{
    QStringList parts;
    for (const QString& message : messages) {
        // simplified() collapses line breaks and runs of blanks into single blanks, and a message
        // that is only whitespace is dropped.
        const QString simple = message.simplified();
        if (!simple.isEmpty())
            parts << simple;
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

QString ResultText(const FleetMeter& meter, const MeterResult& result)
{
    switch (result.outcome) {
    case MeterOutcome::Ok:
        return QStringLiteral("%1: ok %2 s\n").arg(meter.name, Seconds(result.seconds));
    case MeterOutcome::Different: {
        QString text = QStringLiteral("%1: отличается (%2)\n")
                           .arg(meter.name, Counted(result.differences.size(), "параметр", "параметра", "параметров"));
        // Splitting leaves an empty piece after the final line break; the empty check skips it, so
        // no blank indented line is added.
        const QList<QByteArray> lines = CaptionedDifferencesText(result.differences).split('\n');
        for (const QByteArray& line : lines) {
            if (!line.isEmpty())
                text += QStringLiteral("  ") + QString::fromUtf8(line) + QLatin1Char('\n');
        }
        return text;
    }
    case MeterOutcome::Failed: {
        // When no message has any text, a fixed sentence stands in, so the line never ends at
        // "ошибка: ".
        const QString why = OneLine(result.messages);
        return QStringLiteral("%1: ошибка: %2\n")
            .arg(meter.name, why.isEmpty() ? QStringLiteral("команда не выполнена.") : why);
    }
    case MeterOutcome::NotDone:
        break;
    }
    return QStringLiteral("%1: прервано\n").arg(meter.name);
}

QString SummaryText(const QList<FleetMeter>& meters, const QList<MeterResult>& results, double seconds)
{
    const Counts c = Count(results);
    // The meter count comes from the list, while the outcome counts come from the results.
    QString text = QStringLiteral("итого: %1 за %2 s: ok %3, отличается %4, ошибка %5, не выполнено %6\n")
                       .arg(Counted(meters.size(), "прибор", "прибора", "приборов"), Seconds(seconds))
                       .arg(c.ok)
                       .arg(c.different)
                       .arg(c.failed)
                       .arg(c.notDone);
    QStringList notDone;
    for (const MeterResult& r : results) {
        // The names follow the order of the results.
        if (r.outcome == MeterOutcome::NotDone)
            notDone << meters[r.index].name;
    }
    if (!notDone.isEmpty())
        text += QStringLiteral("не выполнены: %1\n").arg(notDone.join(QStringLiteral(", ")));
    return text;
}

QByteArray ReportJson(FleetCommand command, const QList<FleetMeter>& meters, const QList<MeterResult>& results,
                      double seconds)
{
    const Counts c = Count(results);
    QByteArray json = "{\n  \"command\": \"" + QByteArray(CommandWord(command)) + "\",\n";
    json += "  \"seconds\": " + Seconds(seconds).toLatin1() + ",\n";
    json += "  \"ok\": " + QByteArray::number(c.ok) + ", \"different\": " + QByteArray::number(c.different)
        + ", \"error\": " + QByteArray::number(c.failed) + ", \"not_done\": " + QByteArray::number(c.notDone) + ",\n";
    json += "  \"meters\": [";
    for (qsizetype i = 0; i < results.size(); ++i) {
        const MeterResult& r = results[i];
        const FleetMeter& meter = meters[r.index];
        // Trimmed so that no trailing line break splits the meter's object.
        const QByteArray differences = CaptionedDifferencesJson(r.differences).trimmed();
        // Each meter after the first is preceded by a comma; its messages go into one JSON string
        // joined by line breaks.
        json += (i ? ",\n" : "\n") + QByteArray("    {\"name\": ") + JsonString(meter.name)
            + ", \"link\": " + JsonString(meter.linkText) + ", \"address\": " + QByteArray::number(meter.address)
            + ", \"result\": \"" + OutcomeWord(r.outcome) + "\", \"seconds\": " + Seconds(r.seconds).toLatin1()
            + ",\n     \"message\": " + JsonString(r.messages.join(QLatin1Char('\n')))
            + ", \"differences\": " + differences + '}';
    }
    // When there are no results, the array closes right after its opening bracket as "meters": [].
    json += results.isEmpty() ? "]\n}\n" : "\n  ]\n}\n";
    return json;
}

} // namespace fleet
