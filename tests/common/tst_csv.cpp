// The comma-separated files: what a spreadsheet in a Russian locale needs to open them as
// columns.
#include "common/Csv.h"

#include <QTest>

class CsvTest : public QObject {
    Q_OBJECT
private slots:
    void fields_data();
    void fields();
    void document();
};

void CsvTest::fields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("plain") << QStringLiteral("Уставки") << QStringLiteral("Уставки").toUtf8();
    QTest::newRow("empty") << QString() << QByteArray();
    // A field is quoted only when it holds the ';' separator, a quote or a line break; quotes
    // inside are doubled.
    QTest::newRow("separator") << QStringLiteral("a;b") << QByteArray("\"a;b\"");
    QTest::newRow("quote") << QStringLiteral("ПКЭ \"1.7\"") << QStringLiteral("\"ПКЭ \"\"1.7\"\"\"").toUtf8();
    QTest::newRow("line break") << QStringLiteral("A\r\nB") << QByteArray("\"A\r\nB\"");
    // A comma is not the separator here, so it stays unquoted.
    QTest::newRow("comma stays") << QStringLiteral("U,В") << QStringLiteral("U,В").toUtf8();
}

void CsvTest::fields()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, field);
    QCOMPARE(CsvField(text), field);
}

void CsvTest::document()
{
    // Fields are joined by ';' and each row ends in CRLF, with an empty field leaving nothing
    // between separators; the three prefix bytes come first.
    QCOMPARE(CsvDocument({{QStringLiteral("a"), QStringLiteral("b;c")}, {QString(), QStringLiteral("d")}}),
             QByteArray("\xEF\xBB\xBF" "a;\"b;c\"\r\n;d\r\n"));
    // The prefix bytes come even when there are no rows.
    QCOMPARE(CsvDocument({}), QByteArray("\xEF\xBB\xBF"));
}

QTEST_APPLESS_MAIN(CsvTest)
#include "tst_csv.moc"
