/*
 * Encodes each field as UTF-8, quoting only where needed, and joins rows behind a byte-order mark.
 */
#include "Csv.h"

QByteArray CsvField(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    if (!utf8.contains(';') && !utf8.contains('"') && !utf8.contains('\n') && !utf8.contains('\r'))
        return utf8;
    QByteArray quoted = utf8;
    // For example, say "hi"; ok becomes "say ""hi""; ok".
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

QByteArray CsvDocument(const QList<QStringList>& rows)
{
    QByteArray out = "\xEF\xBB\xBF";
    for (const QStringList& row : rows) {
        QList<QByteArray> fields;
        for (const QString& field : row)
            fields << CsvField(field);
        out += fields.join(';') + "\r\n";
    }
    return out;
}
