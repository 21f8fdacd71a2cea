// The term dictionary: loading Alphavit from SQLite, the lookups, and the dictionary we ship.
#include "RulesFixture.h"
#include "ScriptedPrompt.h"

#include "common/Cp1251.h"
#include "rules/RuleCompiler.h"
#include "rules/RulesMessages.h"
#include "rules/TermDictionary.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using fixture::Text;

// initTestCase loads both dictionaries once. m_dictionary comes from a temporary SQLite file
// holding the fixture rows plus duplicates, and m_shipped from the built dictionary. The other
// slots only read them.
class TestTermDictionary : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void loadsRowsInNumberOrder();
    void findsTerms_data();
    void findsTerms();
    void findsCodes_data();
    void findsCodes();
    void reportsUnreadableFiles_data();
    void reportsUnreadableFiles();
    void loadsAgain();
    void findsTheShippedDictionary();
    void shippedDictionaryHasTheFixedCodes();
    void shippedTermsSurviveTheCompiler();

private:
    // Holds pke.dat as well as the bad files that reportsUnreadableFiles writes. QTemporaryDir
    // deletes the folder with its contents when the test object goes.
    QTemporaryDir m_dir;
    // The path of pke.dat, kept so that loadsAgain can load the same file twice.
    QString m_database;
    TermDictionary m_dictionary;
    TermDictionary m_shipped;
};

namespace {

// Rows beyond the common fixture: two with the same code and two with the same designation
// in other letter case, each pair numbered against its insertion order.
QList<fixture::Row> RowsWithDuplicates()
{
    // The first field is the row number, and the pairs reuse code 9/9 and a designation in two
    // cases. Reversing the list writes the rows in falling number order, so only sorting by number
    // gives the order loadsRowsInNumberOrder expects.
    QList<fixture::Row> rows = fixture::Rows();
    rows << fixture::Row{41, "Q2", "Второй с тем же кодом", 9, 9, 0}
         << fixture::Row{40, "Q1", "Первый с тем же кодом", 9, 9, 0}
         << fixture::Row{43, "dup", "Второй с тем же обозначением", 9, 2, 0}
         << fixture::Row{42, "Dup", "Первый с тем же обозначением", 9, 1, 0};
    std::reverse(rows.begin(), rows.end());
    return rows;
}

} // namespace

void TestTermDictionary::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_database = m_dir.filePath(QStringLiteral("pke.dat"));
    QVERIFY(fixture::WriteDatabase(m_database, RowsWithDuplicates()));
    ScriptedPrompt prompt;
    // A successful load must put no text on the prompt.
    QVERIFY(m_dictionary.Load(m_database, prompt));
    QCOMPARE(prompt.texts(), QStringList());

    ScriptedPrompt shippedPrompt;
    // LADOGRAF_BUILT_DICTIONARY is the build's path to the dictionary that ships with the
    // programs.
    QVERIFY(m_shipped.Load(QStringLiteral(LADOGRAF_BUILT_DICTIONARY), shippedPrompt));
    QCOMPARE(shippedPrompt.texts(), QStringList());
}

void TestTermDictionary::loadsRowsInNumberOrder()
{
    // The four added rows are numbered 40 to 43 and sort after the fixture rows. The first indexes
    // therefore match fixture::Rows() in order, and the last one is dup, number 43.
    QCOMPARE(m_dictionary.size(), fixture::Rows().size() + 4);
    for (int i = 0; i < fixture::Rows().size(); ++i)
        QCOMPARE(m_dictionary.DesignationOf(i), cp1251::Encode(fixture::Rows().at(i).designation));
    const int a = m_dictionary.FindTerm("A");
    // A key's low byte is the type and the bits above it are the operand. So 0x011004 is type 4,
    // operand 0x0110, as findsCodes looks it up.
    QCOMPARE(m_dictionary.KeyOf(a), 0x011004u);
    QCOMPARE(m_dictionary.at(a).name, Text("Величина A"));
    QCOMPARE(m_dictionary.DesignationOf(m_dictionary.size() - 1), QByteArray("dup"));
}

void TestTermDictionary::findsTerms_data()
{
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<qint64>("key");  // of the entry found, -1 for none

    QTest::newRow("exact") << QByteArray("A") << qint64(0x011004);
    QTest::newRow("Latin case") << QByteArray("pulse1") << qint64(0x000107);
    QTest::newRow("Cyrillic case") << Text("ЕСЛИ") << qint64(0x000102);
    QTest::newRow("mixed case") << Text("иНаЧе") << qint64(0x000302);
    // DUP matches both Dup (42, key 0x000109) and dup (43, key 0x000209). The lower number wins,
    // and the keys tell the two apart.
    QTest::newRow("two rows: the smaller number") << QByteArray("DUP") << qint64(0x000109);
    // There are two rows written "-". A search by word gives the binary one, key 0x000701;
    // findsCodes reaches the unary one as type 1, operand 11.
    QTest::newRow("minus: the binary one first") << QByteArray("-") << qint64(0x000701);
    QTest::newRow("unknown") << QByteArray("Q") << qint64(-1);
    QTest::newRow("empty") << QByteArray() << qint64(-1);
    QTest::newRow("a prefix is not a match") << QByteArray("PULSE") << qint64(-1);
}

void TestTermDictionary::findsTerms()
{
    QFETCH(QByteArray, word);
    QFETCH(qint64, key);
    const int index = m_dictionary.FindTerm(word);
    // kNone is mapped to -1 so the found key and "not found" share one column.
    QCOMPARE(index == TermDictionary::kNone ? qint64(-1) : qint64(m_dictionary.KeyOf(index)), key);
}

void TestTermDictionary::findsCodes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("operand");
    QTest::addColumn<QByteArray>("designation");

    QTest::newRow("term with Faza") << 4 << 0x0110 << QByteArray("A");
    // Operand 0x0010 lacks the 0x0100 that A's code carries, so no row matches.
    QTest::newRow("Faza is part of the operand") << 4 << 0x0010 << QByteArray();
    QTest::newRow("unary minus") << 1 << 11 << QByteArray("-");
    QTest::newRow("output") << 6 << 1 << QByteArray("R");
    QTest::newRow("action") << 7 << 1 << QByteArray("PULSE1");
    // Q1 (40) and Q2 (41) share type 9 and operand 9. The lookup returns the one with the lower
    // number.
    QTest::newRow("two rows: the smaller number") << 9 << 9 << QByteArray("Q1");
    // An unknown code gives kNone, and the expected empty designation shows that DesignationOf
    // yields nothing for it.
    QTest::newRow("unknown") << 0xFF << 0xFFFF << QByteArray();
}

void TestTermDictionary::findsCodes()
{
    QFETCH(int, type);
    QFETCH(int, operand);
    QFETCH(QByteArray, designation);
    QCOMPARE(m_dictionary.DesignationOf(m_dictionary.FindByCode(quint8(type), quint16(operand))), designation);
}

void TestTermDictionary::reportsUnreadableFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");

    QTest::newRow("missing") << QStringLiteral("absent.dat")
                             << msg::DictionaryNotFound(m_dir.filePath(QStringLiteral("absent.dat")));
    // An empty file name makes the test load the folder itself. The message then names the
    // folder's path.
    QTest::newRow("a folder") << QString() << msg::DictionaryNotFound(m_dir.path());
    // Neither a text file nor an empty one opens as a database.
    QTest::newRow("not a database") << QStringLiteral("text.dat")
                                    << msg::DictionaryNotFound(m_dir.filePath(QStringLiteral("text.dat")));
    QTest::newRow("empty file") << QStringLiteral("zero.dat")
                                << msg::DictionaryNotFound(m_dir.filePath(QStringLiteral("zero.dat")));
    // When the file opens but lacks the table, the notice carries the SQLite error text as it is.
    QTest::newRow("no table") << QStringLiteral("empty.dat") << QStringLiteral("no such table: Alphavit");
    // The terms are held in memory: a file beyond any dictionary is not opened.
    QTest::newRow("too large") << QStringLiteral("huge.dat")
                               << msg::DictionaryTooLarge(m_dir.filePath(QStringLiteral("huge.dat")));
}

void TestTermDictionary::reportsUnreadableFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, text);

    // All the bad files are rewritten for every data row, so each row finds them no matter which
    // rows ran before.
    QFile textFile(m_dir.filePath(QStringLiteral("text.dat")));
    QVERIFY(textFile.open(QIODevice::WriteOnly));
    textFile.write(QByteArray(2048, 'x'));
    textFile.close();
    QFile zeroFile(m_dir.filePath(QStringLiteral("zero.dat")));
    QVERIFY(zeroFile.open(QIODevice::WriteOnly));
    zeroFile.close();
    QFile hugeFile(m_dir.filePath(QStringLiteral("huge.dat")));
    QVERIFY(hugeFile.open(QIODevice::WriteOnly));
    // The file begins with the 16-byte SQLite header string, its closing zero included, and is one
    // byte over kMaxInputFileSize. Only the size limit can turn it down.
    hugeFile.write(QByteArray("SQLite format 3", 16) + QByteArray(kMaxInputFileSize + 1 - 16, '\0'));
    hugeFile.close();
    QVERIFY(fixture::WriteDatabase(m_dir.filePath(QStringLiteral("empty.dat")), {}));
    {
        // empty.dat becomes a valid database without the Alphavit table. The inner scope destroys
        // db before removeDatabase, which Qt requires for the connection to be dropped cleanly.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("drop"));
        db.setDatabaseName(m_dir.filePath(QStringLiteral("empty.dat")));
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("DROP TABLE Alphavit")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("drop"));

    ScriptedPrompt prompt;
    // The dictionary starts out filled, so isEmpty afterwards proves that a failed Load clears
    // what was there.
    TermDictionary dictionary = fixture::Dictionary();
    QVERIFY(!dictionary.Load(file.isEmpty() ? m_dir.path() : m_dir.filePath(file), prompt));
    QCOMPARE(prompt.kinds(), QStringList{QStringLiteral("notice")});
    QCOMPARE(prompt.texts(), QStringList{text});
    QVERIFY(dictionary.isEmpty());
    // The file is only read: a missing one is not created.
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("absent.dat"))));
}

void TestTermDictionary::loadsAgain()
{
    ScriptedPrompt prompt;
    TermDictionary dictionary;
    QVERIFY(dictionary.Load(m_database, prompt));
    // A second load of the same file replaces the rows rather than adding to them, so the size
    // stays that of one load. Afterwards no SQL connection is left registered.
    QVERIFY(dictionary.Load(m_database, prompt));
    QCOMPARE(dictionary.size(), m_dictionary.size());
    QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
}

// The tests run two levels below the build tree's Data folder, like the programs.
void TestTermDictionary::findsTheShippedDictionary()
{
    // Canonical paths are compared so that different relative spellings of the same file still
    // match.
    QCOMPARE(QFileInfo(TermDictionary::DefaultPath()).canonicalFilePath(),
             QFileInfo(QStringLiteral(LADOGRAF_BUILT_DICTIONARY)).canonicalFilePath());
}

void TestTermDictionary::shippedDictionaryHasTheFixedCodes()
{
    const TermDictionary& d = m_shipped;
    // The number 1 has type 3, and the unary minus exists as type 1, operand 11.
    QCOMPARE(TermDictionary::TypeOf(d.KeyOf(d.FindTerm("1"))), quint8(3));
    QVERIFY(d.FindByCode(1, 11) != TermDictionary::kNone);
    for (const char* word : {"Если", "то", "иначе", "не", "и", "или"})
        QVERIFY2(d.FindTerm(Text(word)) != TermDictionary::kNone, word);
    // Signs are written with Faza 0; only then does the decoder find them again.
    for (char sign : QByteArray("&()*+-/<=>^|%~")) {
        const int index = d.FindTerm(QByteArray(1, sign));
        QVERIFY2(index != TermDictionary::kNone, QByteArray(1, sign).constData());
        QCOMPARE(TermDictionary::FazaOf(d.KeyOf(index)), quint8(0));
    }
    // No row of the shipped file may have type 0xFF or an empty name.
    for (int i = 0; i < d.size(); ++i) {
        QVERIFY(TermDictionary::TypeOf(d.KeyOf(i)) != 0xFF);
        QVERIFY(!d.at(i).name.isEmpty());
    }
}

// Every quantity, input, output and action works in a rule exactly as written in the
// dictionary and reads back the same: no blank, sign, keyword or leading 1/2 inside.
void TestTermDictionary::shippedTermsSurviveTheCompiler()
{
    // Rows of type 4 and above are checked. Each must be found by its own designation and by its
    // code; an action (type 7) needs a type 6 row with its operand instead. Each is then compiled
    // into a rule, decoded back to the same text, and more than 50 rows must pass.
    const RuleCompiler compiler(m_shipped);
    int checked = 0;
    for (int i = 0; i < m_shipped.size(); ++i) {
        const quint8 type = TermDictionary::TypeOf(m_shipped.KeyOf(i));
        if (type < 4)
            continue;
        const QByteArray word = m_shipped.DesignationOf(i);
        QCOMPARE(m_shipped.FindTerm(word), i);
        if (type != 7)
            QCOMPARE(m_shipped.FindByCode(type, quint16(m_shipped.KeyOf(i) >> 8)), i);
        else
            QVERIFY(m_shipped.FindByCode(6, quint16(m_shipped.KeyOf(i) >> 8)) != TermDictionary::kNone);

        // An action stands after то. Any other term is used as the quantity compared with 1.00 in
        // the condition.
        const QByteArray text = type == 7 ? Text("Если ВХ1 = 1.00, то ") + word + ".\n"
                                          : Text("Если ") + word + Text(" > 1.00, то ВЫХ1 = 1.\n");
        // Compilation starts from the empty control code block.
        QByteArray block = EmptyControlCode();
        QStringList messages;
        QVERIFY2(compiler.Compile(text, block, messages), qPrintable(messages.join(QLatin1Char('|'))));
        QByteArray decoded;
        QVERIFY(compiler.Decode(block, decoded));
        // Both sides are decoded from CP1251 before comparing, so a mismatch prints as readable
        // text.
        QCOMPARE(cp1251::Decode(decoded), cp1251::Decode(text));
        ++checked;
    }
    QVERIFY(checked > 50);
}

QTEST_GUILESS_MAIN(TestTermDictionary)
#include "tst_termdictionary.moc"
