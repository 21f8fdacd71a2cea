/*
 * Turns a CSV fleet list into FleetMeter entries or a list of errors. The bytes are first checked
 * line by line as UTF-8; CsvReader then splits them into records, the header maps words to
 * columns, and each row is checked field by field. Valid rows are also checked for a repeated name
 * and for a repeated line plus address. Meters are handed out only when no error at all was found.
 * WireOf gives the link text used to compare meters, and FleetConnectionSettings copies a meter
 * into the exchange's settings.
 */
#include "FleetList.h"

#include "common/Cp1251.h"
#include "device/SerialPort.h"

#include <QFileInfo>
#include <QHash>
#include <QHostAddress>
#include <QRegularExpression>
#include <QStringDecoder>

namespace fleet {

namespace {

// A longer wait only hides a dead link; the same bound as the LINK options.
constexpr int kMaxTimeoutSeconds = 3600;
// A name is a file name in DIR; far longer ones are typing accidents.
constexpr int kMaxNameLength = 100;

// Columns are found by header word through kColumns, so the order of the columns in the file does
// not matter.
enum class Column { Name, Link, Address, Level, Password, Timeout, Retries };

struct ColumnInfo {
    Column column;
    const char* header;
    bool required;
};
// Timeout and retries may be left out of the header; the other five must each appear once.
constexpr ColumnInfo kColumns[] = {
    {Column::Name, "name", true},         {Column::Link, "link", true},
    {Column::Address, "address", true},   {Column::Level, "level", true},
    {Column::Password, "password", true}, {Column::Timeout, "timeout", false},
    {Column::Retries, "retries", false},
};

// A quoted field may run over several lines, so its own line can differ from its record's line.
struct Field {
    QString text;
    int line = 0;  // where the field starts
};

struct Record {
    QList<Field> fields;
    int line = 0;
};

// Splits the text into records (RFC 4180: a quoted field may hold the separator, line breaks
// and doubled quotes). The separator is the first ';' or ',' of the header line outside
// quotes. Unquoted fields lose the blanks around them.
class CsvReader {
public:
    // Keeps a reference, so the text must outlive the reader; ParseFleetList's local text does.
    explicit CsvReader(const QString& text)
        : m_text(text)
    {
    }

    // Stops at the first malformed record with one error appended; the caller then drops every
    // record.
    bool Read(QList<Record>* records, QList<FleetListError>* errors)
    {
        // Fixed once from the header line and used for every record.
        m_separator = DetectSeparator();
        // A final line ending leaves m_at at the end, so no extra record follows it; "a;b\n\n"
        // gives one further record holding one empty field, which the row loop skips as blank.
        while (m_at < m_text.size()) {
            Record record;
            record.line = m_line;
            if (!ReadRecord(&record, errors))
                return false;
            records->append(record);
        }
        return true;
    }

private:
    // Quotes toggle the state, so in the header `"a;b",c;d` the separator is ',' because the ';'
    // inside quotes is passed over. A header line with neither character gives ';'.
    QChar DetectSeparator() const
    {
        bool quoted = false;
        for (QChar c : m_text) {
            if (c == u'"')
                quoted = !quoted;
            else if (!quoted && (c == u'\n' || c == u'\r'))
                break;
            else if (!quoted && (c == u';' || c == u','))
                return c;
        }
        return u';';
    }

    // A lone '\r' also ends a line.
    bool AtLineEnd() const { return m_at >= m_text.size() || m_text[m_at] == u'\n' || m_text[m_at] == u'\r'; }

    // Takes "\r\n", a lone '\r' or a lone '\n' as one line end and counts it once.
    void SkipLineEnd()
    {
        if (m_at < m_text.size() && m_text[m_at] == u'\r')
            ++m_at;
        if (m_at < m_text.size() && m_text[m_at] == u'\n')
            ++m_at;
        ++m_line;
    }

    bool ReadRecord(Record* record, QList<FleetListError>* errors)
    {
        for (;;) {
            Field field;
            field.line = m_line;
            // One-based, for the error reports.
            const int column = int(record->fields.size()) + 1;
            // Blanks before an opening quote are no part of the field.
            qsizetype start = m_at;
            while (start < m_text.size() && (m_text[start] == u' ' || m_text[start] == u'\t'))
                ++start;
            if (start < m_text.size() && m_text[start] == u'"') {
                m_at = start + 1;
                // Inside quotes the separator and line breaks are text; only a quote can end the
                // field.
                for (;;) {
                    if (m_at >= m_text.size()) {
                        errors->append({field.line, column, QString(), QStringLiteral("кавычка не закрыта")});
                        return false;
                    }
                    const QChar c = m_text[m_at++];
                    // A doubled quote is one literal quote: `"a""b"` gives a"b.
                    if (c == u'"') {
                        if (m_at < m_text.size() && m_text[m_at] == u'"') {
                            field.text += u'"';
                            ++m_at;
                            continue;
                        }
                        break;
                    }
                    // Only '\n' is counted, so "\r\n" inside a quoted field adds one line.
                    if (c == u'\n')
                        ++m_line;
                    field.text += c;
                }
                while (m_at < m_text.size() && (m_text[m_at] == u' ' || m_text[m_at] == u'\t'))
                    ++m_at;
                // Text after the closing quote is refused: `"ab"x;` fails here.
                if (!AtLineEnd() && m_text[m_at] != m_separator) {
                    errors->append({field.line, column, QString(),
                                    QStringLiteral("после закрывающей кавычки ожидается разделитель")});
                    return false;
                }
            } else {
                // Quotes inside an unquoted field are kept as text: ab"c stays ab"c.
                while (!AtLineEnd() && m_text[m_at] != m_separator)
                    field.text += m_text[m_at++];
                field.text = field.text.trimmed();
            }
            record->fields.append(field);
            // A separator as the last character before a line end yields one more empty field:
            // "a;" has two fields.
            if (AtLineEnd()) {
                SkipLineEnd();
                return true;
            }
            ++m_at;  // the separator
        }
    }

    const QString& m_text;
    QChar m_separator = u';';
    qsizetype m_at = 0;
    int m_line = 1;
};

// Plain decimal digits within [low, high].
std::optional<int> Number(const QString& text, int low, int high)
{
    // At most nine digits keeps toInt within int. Signs, blanks and empty text are refused, but
    // leading zeros pass: "0065535" gives 65535.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const int value = text.toInt();
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

// A name that can stand as a file name in DIR on every system the program runs on.
QString NameFault(const QString& name)
{
    // Returns the reason for refusing the name, or empty text when the name is accepted.
    if (name.isEmpty())
        return QStringLiteral("имя прибора не указано");
    // The length is counted in UTF-16 units.
    if (name.size() > kMaxNameLength)
        return QStringLiteral("имя длиннее %1 знаков").arg(kMaxNameLength);
    if (name.startsWith(QLatin1Char('.')))
        return QStringLiteral("имя не может начинаться с точки");
    for (QChar c : name) {
        // A control character is shown as its hex code, because it cannot be printed: a tab
        // appears as \x09.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringView(u"/\\:*?\"<>|").contains(c))
            return QStringLiteral("имя не может содержать знак «%1»: оно становится именем файла")
                .arg(c.unicode() < 0x20 ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0')) : QString(c));
    }
    return QString();
}

// "tcp:HOST:PORT" or "serial:PORT@BAUD" into the meter; an empty result when it fits.
QString ParseLink(const QString& text, FleetMeter* meter)
{
    // The same general message is returned for any text that has neither form.
    const QString form = QStringLiteral("ожидается tcp:HOST:PORT (HOST — IPv4-адрес) или serial:PORT@BAUD");
    if (text.startsWith(QLatin1String("tcp:"))) {
        const QString rest = text.mid(4);
        const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
        // Four decimal numbers: the system's parser takes 010 for octal and 10.1 for 10.0.0.1,
        // and a list must reach the meter it names.
        static const QRegularExpression dotted(
            QStringLiteral("^(0|[1-9][0-9]{0,2})\\.(0|[1-9][0-9]{0,2})\\.(0|[1-9][0-9]{0,2})\\.(0|[1-9][0-9]{0,2})$"));
        // Clamping to zero turns a missing colon into an empty host text, which does not match,
        // instead of left(-1), which would return the whole text.
        const QRegularExpressionMatch octets = dotted.match(rest.left(std::max<qsizetype>(colon, 0)));
        bool inRange = octets.hasMatch();
        // The pattern limits each part to three digits with no leading zero; this loop bounds its
        // value, so "256" is refused.
        for (int i = 1; inRange && i <= 4; ++i)
            inRange = octets.captured(i).toInt() <= 255;
        QHostAddress host;
        if (colon <= 0 || !inRange || !host.setAddress(rest.left(colon)))
            return form;
        const std::optional<int> port = Number(rest.mid(colon + 1), 1, 65535);
        if (!port)
            return QStringLiteral("порт TCP — число от 1 до 65535");
        meter->link = LinkKind::Ethernet;
        // The host is stored in QHostAddress's own text form.
        meter->host = host.toString();
        meter->tcpPort = std::uint32_t(*port);
        return QString();
    }
    if (text.startsWith(QLatin1String("serial:"))) {
        const QString rest = text.mid(7);
        // The last '@' splits the text, so a port name may itself contain '@'; an empty port name
        // (at == 0) is refused.
        const qsizetype at = rest.lastIndexOf(QLatin1Char('@'));
        if (at <= 0)
            return form;
        const QString baud = rest.mid(at + 1);
        // The match is on exact text, so "09600" is refused even when 9600 is in the list.
        if (!SerialBaudRates().contains(baud))
            return QStringLiteral("скорость — одна из %1").arg(SerialBaudRates().join(QStringLiteral(", ")));
        meter->link = LinkKind::Serial;
        meter->serialPort = rest.left(at);
        meter->baud = baud.toUInt();
        return QString();
    }
    return form;
}

// The password as the meter takes it: literal, from LADOGRAF_PASSWORD when empty, or from
// the variable named after "env:".
QString ParsePassword(const QString& text, const EnvironmentLookup& environment, FleetMeter* meter)
{
    // Text that is neither empty nor starting with "env:" is the password itself.
    QString password = text;
    if (text.isEmpty()) {
        // A variable that is set but empty counts as not set.
        const std::optional<QString> value = environment(QString::fromLatin1(kPasswordVariable));
        if (!value || value->isEmpty())
            return QStringLiteral("пароль не указан, и переменная окружения %1 не задана")
                .arg(QString::fromLatin1(kPasswordVariable));
        password = *value;
    } else if (text.startsWith(QLatin1String("env:"))) {
        const QString variable = text.mid(4);
        // Only a plain identifier is taken as a variable name after "env:".
        static const QRegularExpression nameForm(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        if (!nameForm.match(variable).hasMatch())
            return QStringLiteral("после env: ожидается имя переменной окружения");
        const std::optional<QString> value = environment(variable);
        if (!value || value->isEmpty())
            return QStringLiteral("переменная окружения %1 не задана").arg(variable);
        password = *value;
    }
    // The password is stored already encoded, and only when every character can be encoded.
    if (!cp1251::CanEncode(password))
        return QStringLiteral("пароль содержит знаки, которых нет в кодировке прибора");
    meter->password = cp1251::Encode(password);
    return QString();
}

} // namespace

QString FleetListError::Describe() const
{
    QString where = QStringLiteral("строка %1").arg(line);
    if (column > 0) {
        where += QStringLiteral(", столбец %1").arg(column);
        if (!columnName.isEmpty())
            where += QStringLiteral(" (%1)").arg(columnName);
    }
    return where + QStringLiteral(": ") + text;
}

// The result is part of a meter's identity in ParseFleetList.
QString WireOf(LinkKind link, const QString& hostOrPort, std::uint32_t tcpPort)
{
    if (link == LinkKind::Ethernet)
        return QStringLiteral("tcp:%1:%2").arg(hostOrPort).arg(tcpPort);
    // A port reached through a link (/dev/serial/by-id/...) is the device it names.
    const QString canonical = QFileInfo(hostOrPort).canonicalFilePath();
    return QStringLiteral("serial:") + (canonical.isEmpty() ? hostOrPort : canonical);
}

// Timeout and retries replace the ConnectionSettings defaults only when the row gave them.
ConnectionSettings FleetConnectionSettings(const FleetMeter& meter)
{
    ConnectionSettings settings;
    settings.link = meter.link;
    settings.host = meter.host;
    settings.tcpPort = meter.tcpPort;
    settings.serialPort = meter.serialPort;
    settings.baud = meter.baud;
    settings.deviceAddress = meter.address;
    if (meter.timeoutSeconds)
        settings.timeoutSeconds = std::uint64_t(*meter.timeoutSeconds);
    if (meter.retries)
        settings.retries = *meter.retries;
    return settings;
}

QList<FleetListError> ParseFleetList(QByteArrayView bytes, const EnvironmentLookup& environment,
                                     QList<FleetMeter>* meters)
{
    // Cleared first, so on any error the caller is left with an empty list.
    meters->clear();
    QList<FleetListError> errors;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    // Text that is not UTF-8 is named by its line before anything is split.
    {
        // Every line is checked with a fresh decoder, so every bad line is reported and one bad
        // line does not affect the next; nothing else is parsed when any line fails.
        int line = 1;
        for (QByteArrayView rest = bytes; !rest.isEmpty(); ++line) {
            const qsizetype end = rest.indexOf('\n');
            const QByteArrayView one = end < 0 ? rest : rest.first(end);
            QStringDecoder decoder(QStringDecoder::Utf8);
            const QString decoded = decoder.decode(one);
            if (decoder.hasError())
                errors.append({line, 0, QString(), QStringLiteral("текст не в кодировке UTF-8")});
            // A final '\n' leaves an empty rest, so no extra line is counted.
            rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        }
        if (!errors.isEmpty())
            return errors;
    }
    const QString text = QString::fromUtf8(bytes);
    QList<Record> records;
    // A broken quote stops the whole parse, with that single error.
    if (!CsvReader(text).Read(&records, &errors))
        return errors;
    if (records.isEmpty())
        return {{1, 0, QString(), QStringLiteral("список пуст: нужна строка заголовка name;link;address;level;password")}};

    // The header: every required column once, nothing unknown (a misspelt optional column
    // would otherwise be dropped without a word).
    const Record& header = records.first();
    QHash<int, Column> columnOf;   // field index -> column
    QHash<int, int> indexOf;       // column -> field index
    for (int i = 0; i < header.fields.size(); ++i) {
        // Lowered so that "Name" matches; the words in kColumns are lowercase.
        const QString word = header.fields[i].text.toLower();
        const ColumnInfo* found = nullptr;
        for (const ColumnInfo& c : kColumns) {
            if (word == QLatin1String(c.header))
                found = &c;
        }
        // Every header fault is collected before returning, so one report lists them all.
        if (!found) {
            errors.append({header.line, i + 1, header.fields[i].text,
                           QStringLiteral("неизвестный столбец; ожидаются name, link, address, level, password, timeout, retries")});
        } else if (indexOf.contains(int(found->column))) {
            errors.append({header.line, i + 1, header.fields[i].text, QStringLiteral("столбец указан дважды")});
        } else {
            columnOf.insert(i, found->column);
            indexOf.insert(int(found->column), i);
        }
    }
    for (const ColumnInfo& c : kColumns) {
        if (c.required && !indexOf.contains(int(c.column)))
            errors.append({header.line, 0, QString(), QStringLiteral("в заголовке нет столбца %1").arg(QLatin1String(c.header))});
    }
    // Rows are checked only against a sound header.
    if (!errors.isEmpty())
        return errors;

    QList<FleetMeter> parsed;
    // Case-folded, so names that differ only in case count as the same.
    QHash<QString, int> nameLines;   // case-folded name -> line
    QHash<QString, int> meterLines;  // wire + address -> line
    for (qsizetype r = 1; r < records.size(); ++r) {
        const Record& record = records[r];
        // ReadRecord always appends at least one field, so a blank record is one whose fields are
        // all empty.
        bool blank = true;
        for (const Field& f : record.fields)
            blank = blank && f.text.isEmpty();
        if (blank)
            continue;  // an empty line, or a spreadsheet's row of separators
        // The column is the first missing or extra field: a five-field header and a three-field
        // row give column 4.
        if (record.fields.size() != header.fields.size()) {
            const int column = int(std::min(record.fields.size(), header.fields.size())) + 1;
            errors.append({record.line, column, QString(),
                           QStringLiteral("полей %1, а в заголовке %2").arg(record.fields.size()).arg(header.fields.size())});
            continue;
        }
        FleetMeter meter;
        meter.line = record.line;
        // Every field of the row is checked, so one row may report several faults; the count tells
        // whether any were added.
        const int before = int(errors.size());
        auto refuse = [&](int index, const QString& why) {
            errors.append({record.fields[index].line, index + 1, header.fields[index].text, why});
        };
        for (int i = 0; i < record.fields.size(); ++i) {
            const QString& value = record.fields[i].text;
            // Every index has a column here: the header had no faults, and the field count matches
            // the header's.
            switch (columnOf.value(i)) {
            case Column::Name: {
                const QString fault = NameFault(value);
                if (!fault.isEmpty())
                    refuse(i, fault);
                meter.name = value;
                break;
            }
            case Column::Link: {
                const QString fault = ParseLink(value, &meter);
                if (!fault.isEmpty())
                    refuse(i, fault);
                meter.linkText = value;
                break;
            }
            case Column::Address: {
                const std::optional<int> address = Number(value, 1, 65535);
                if (!address)
                    refuse(i, QStringLiteral("адрес прибора — число от 1 до 65535"));
                // A refused address becomes 0; the row is dropped all the same.
                meter.address = address.value_or(0);
                break;
            }
            case Column::Level:
                if (value != QLatin1String("1") && value != QLatin1String("2"))
                    refuse(i, QStringLiteral("уровень доступа — 1 или 2"));
                meter.level = value.toInt();
                break;
            case Column::Password: {
                const QString fault = ParsePassword(value, environment, &meter);
                if (!fault.isEmpty())
                    refuse(i, fault);
                break;
            }
            case Column::Timeout:
                if (!value.isEmpty()) {
                    // An empty value leaves the option unset, so the connection default applies.
                    meter.timeoutSeconds = Number(value, 1, kMaxTimeoutSeconds);
                    if (!meter.timeoutSeconds)
                        refuse(i, QStringLiteral("тайм-аут — целое число секунд от 1 до %1").arg(kMaxTimeoutSeconds));
                }
                break;
            case Column::Retries:
                if (!value.isEmpty()) {
                    meter.retries = Number(value, 0, kMaxRetries);
                    if (!meter.retries)
                        refuse(i, QStringLiteral("повторов — от 0 до %1").arg(kMaxRetries));
                }
                break;
            }
        }
        // Rows with faults are skipped before the repeat checks, so they neither block nor count
        // as a later repeat.
        if (int(errors.size()) != before)
            continue;
        // Two lines for one file, or for one meter, are a mistake in the list: one would
        // overwrite the other's file, or the meter would be written twice.
        const QString folded = meter.name.toCaseFolded();
        const int nameIndex = indexOf.value(int(Column::Name));
        // The first row keeps the name; the later row is refused and names the earlier row's line.
        if (nameLines.contains(folded)) {
            refuse(nameIndex, QStringLiteral("имя уже есть в строке %1").arg(nameLines.value(folded)));
            continue;
        }
        meter.wire = WireOf(meter.link, meter.link == LinkKind::Ethernet ? meter.host : meter.serialPort, meter.tcpPort);
        const QString identity = meter.wire + QLatin1Char('#') + QString::number(meter.address);
        if (meterLines.contains(identity)) {
            refuse(indexOf.value(int(Column::Address)),
                   QStringLiteral("этот прибор (та же линия и адрес) уже есть в строке %1").arg(meterLines.value(identity)));
            continue;
        }
        nameLines.insert(folded, meter.line);
        meterLines.insert(identity, meter.line);
        parsed.append(meter);
    }
    // A header with no rows is an error too.
    if (errors.isEmpty() && parsed.isEmpty())
        errors.append({header.line, 0, QString(), QStringLiteral("в списке нет ни одного прибора")});
    // All or nothing: meters are filled only when every row passed.
    if (errors.isEmpty())
        *meters = parsed;
    return errors;
}

} // namespace fleet
