/*
 * Loads the rows of the table Alphavit from a SQLite file, ordered by Number, into m_terms. Each
 * row gets a key that packs Type, Value2 and Faza into one 32-bit value, and a parallel list keeps
 * the folded designations. FindTerm searches designations case-blind and FindByCode searches the
 * keys; both return the first match, so row order decides between duplicates. SearchPaths and
 * DefaultPath name where the file is looked for.
 */
#include "TermDictionary.h"

#include "RulesMessages.h"
#include "common/Cp1251.h"
#include "common/FileRead.h"
#include "common/UserPrompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <atomic>

namespace {

QString Fold(QByteArrayView word)
{
    // Lower case after decoding, so "ua" finds "UA".
    return cp1251::Decode(word).toLower();
}

QString ErrorText(const QSqlError& error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

// Only a database can be opened. SQLite itself accepts any file at open and fails at the first
// query, and takes an empty file for an empty database; neither is a dictionary to open.
bool IsDatabaseFile(const QString& path)
{
    QFile file(path);
    // The 16 bytes include the NUL after the text; an empty or shorter file reads fewer bytes and
    // fails.
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3", 16);
}

quint8 ByteAt(const QSqlQuery& query, int column)
{
    // A column the table lacks reads as 0, and a larger value keeps only its low 8 bits, so 300
    // reads as 44.
    return column < 0 ? 0 : quint8(query.value(column).toUInt());
}

QByteArray TextAt(const QSqlQuery& query, int column)
{
    return column < 0 ? QByteArray() : cp1251::Encode(query.value(column).toString());
}

} // namespace

bool TermDictionary::Load(const QString& path, UserPrompt& prompt)
{
    Clear();
    const QString fullPath = QFileInfo(path).absoluteFilePath();
    // SQLite would happily create a missing file; the dictionary is only ever read.
    if (!QFileInfo(fullPath).isFile() || !IsDatabaseFile(fullPath)) {
        prompt.Notice(msg::DictionaryNotFound(QDir::toNativeSeparators(fullPath)));
        return false;
    }
    // The shipped dictionary is a few kilobytes; the terms are kept in memory and searched one
    // by one, so a huge file is refused before it is opened.
    if (QFileInfo(fullPath).size() > kMaxInputFileSize) {
        prompt.Notice(msg::DictionaryTooLarge(QDir::toNativeSeparators(fullPath)));
        return false;
    }

    // Each Load gets a connection name of its own, since Qt keeps connections by name and
    // addDatabase with a name already in use replaces that connection.
    static std::atomic<int> connectionCount{0};
    const QString connection = QStringLiteral("ladograf-dictionary-%1").arg(++connectionCount);
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(fullPath);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            prompt.Notice(msg::DictionaryNotFound(QDir::toNativeSeparators(fullPath)));
            ok = false;
        } else {
            QSqlQuery query(db);
            query.setForwardOnly(true);
            if (!query.exec(QStringLiteral("SELECT * FROM Alphavit ORDER BY Number ASC"))) {
                prompt.Notice(ErrorText(query.lastError()));
                ok = false;
            } else {
                const QSqlRecord record = query.record();
                // Columns are found by name, so their order in the table does not matter; a
                // missing column gives -1.
                const int name = record.indexOf(QStringLiteral("Name"));
                const int value1 = record.indexOf(QStringLiteral("Value1"));
                const int value2 = record.indexOf(QStringLiteral("Value2"));
                const int type = record.indexOf(QStringLiteral("Type"));
                const int faza = record.indexOf(QStringLiteral("Faza"));
                while (query.next())
                    Append(TextAt(query, value1), TextAt(query, name),
                           ByteAt(query, type), ByteAt(query, value2), ByteAt(query, faza));
                // Rows read before a failed step stay loaded, but Load still reports failure.
                if (query.lastError().isValid()) {
                    prompt.Notice(ErrorText(query.lastError()));
                    ok = false;
                }
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

QStringList TermDictionary::SearchPaths()
{
    const QString appDir = QCoreApplication::applicationDirPath();
    const QString file = QStringLiteral("Data/pke.dat");
    // Tried in this order; the install folder is added only when the build defines it.
    QStringList paths = {
        appDir + QLatin1Char('/') + file,
        // Programs in the build tree live two levels below the tree's Data folder.
        QDir::cleanPath(appDir + QStringLiteral("/../../") + file),
        QDir::cleanPath(appDir + QStringLiteral("/../share/ladograf/") + file),
    };
#ifdef LADOGRAF_INSTALL_DATADIR
    paths << QStringLiteral(LADOGRAF_INSTALL_DATADIR "/") + file;
#endif
    return paths;
}

QString TermDictionary::DefaultPath()
{
    const QStringList paths = SearchPaths();
    for (const QString& path : paths) {
        if (QFileInfo(path).isFile())
            return path;
    }
    // When no file is found, the first candidate, next to the program, is returned anyway.
    return paths.first();
}

void TermDictionary::Append(const QByteArray& designation, const QByteArray& name,
                            quint8 type, quint8 value2, quint8 faza)
{
    m_terms.append(Term{designation, name, quint32(type) | quint32(value2) << 8 | quint32(faza) << 16});
    // m_folded holds one entry per term at the same index, which FindTerm relies on.
    m_folded.append(Fold(designation));
}

int TermDictionary::FindTerm(QByteArrayView word) const
{
    const QString folded = Fold(word);
    const auto it = std::find(m_folded.cbegin(), m_folded.cend(), folded);
    return it == m_folded.cend() ? kNone : int(it - m_folded.cbegin());
}

quint32 TermDictionary::KeyOf(int index) const
{
    return index >= 0 && index < size() ? m_terms.at(index).key : 0;
}

int TermDictionary::FindByCode(quint8 type, quint16 operand) const
{
    // The operand fills bits 8 to 23, so it matches only an entry whose Faza equals its high byte:
    // operand 519 finds Value2 7 with Faza 2.
    const quint32 key = quint32(type) | quint32(operand) << 8;
    for (int i = 0; i < size(); ++i) {
        if (m_terms.at(i).key == key)
            return i;
    }
    return kNone;
}

QByteArray TermDictionary::DesignationOf(int index) const
{
    return index >= 0 && index < size() ? m_terms.at(index).designation : QByteArray();
}
