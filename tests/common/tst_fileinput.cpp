// What a path names before a command reads or writes it: whether two paths are one file, and
// an input read whole only up to its bound.
#include "common/FilePaths.h"
#include "common/FileRead.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only when the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestFileInput : public QObject {
    Q_OBJECT

private slots:
    void sameFile_data();
    void sameFile();
    void readStopsAtTheBound_data();
    void readStopsAtTheBound();
};

void TestFileInput::sameFile_data()
{
    // In a folder with "file", "other", "hard" (a hard link to file), "link" (a symbolic link
    // to file), "dangling" (a link to "absent") and the folder "sub".
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("one path") << "file" << "file" << true;
    QTest::newRow("another spelling") << "file" << "sub/../file" << true;
    QTest::newRow("a hard link") << "file" << "hard" << true;
    QTest::newRow("a symbolic link") << "link" << "file" << true;
    QTest::newRow("two files") << "file" << "other" << false;
    // Paths that do not exist still match when they spell the same location, and a dangling link
    // matches the path it points to.
    QTest::newRow("neither exists, same place") << "absent" << "./absent" << true;
    QTest::newRow("a dangling link and its target") << "dangling" << "absent" << true;
    QTest::newRow("neither exists, two places") << "absent" << "sub/absent" << false;
    QTest::newRow("one exists") << "file" << "absent" << false;
    // Two empty paths never count as one file.
    QTest::newRow("not given") << "" << "" << false;
}

void TestFileInput::sameFile()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("file")), "1"));
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("other")), "1"));
    // The link targets are relative, so they resolve inside the temporary folder.
    QVERIFY(QFile::link(QStringLiteral("file"), dir.filePath(QStringLiteral("link"))));
    QVERIFY(QFile::link(QStringLiteral("absent"), dir.filePath(QStringLiteral("dangling"))));
#ifdef Q_OS_UNIX
    // The hard link is made only on Unix, through the system call, which returns 0 on success.
    QCOMPARE(::link(QFile::encodeName(dir.filePath(QStringLiteral("file"))).constData(),
                    QFile::encodeName(dir.filePath(QStringLiteral("hard"))).constData()),
             0);
#endif
    // Empty names stay empty instead of becoming the folder itself.
    const auto path = [&dir](const QString& name) { return name.isEmpty() ? name : dir.filePath(name); };
    QCOMPARE(SameFile(path(a), path(b)), same);
    // Swapping the arguments must give the same answer.
    QCOMPARE(SameFile(path(b), path(a)), same);
}

void TestFileInput::readStopsAtTheBound_data()
{
    QTest::addColumn<QString>("path");  // "{n}": a file of n bytes
    QTest::addColumn<int>("outcome");
    // ReadFileAtMost is called with a bound of 100 bytes: a file of exactly 100 is read, one of
    // 101 is too large.
    QTest::newRow("empty") << "{0}" << int(FileRead::Read);
    QTest::newRow("exactly the bound") << "{100}" << int(FileRead::Read);
    QTest::newRow("one byte more") << "{101}" << int(FileRead::TooLarge);
    // /dev/zero never ends, so only the bound stops it; /dev/null ends at once and reads as empty.
    QTest::newRow("an endless device") << "/dev/zero" << int(FileRead::TooLarge);
    QTest::newRow("an empty device") << "/dev/null" << int(FileRead::Read);
    QTest::newRow("nothing there") << "{absent}" << int(FileRead::CannotOpen);
}

void TestFileInput::readStopsAtTheBound()
{
    QFETCH(QString, path);
    QFETCH(int, outcome);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (path.startsWith(QLatin1Char('{'))) {
        // Strips the braces: '{100}' gives 100, which is written as that many 'x' bytes, while
        // '{absent}' is not a number, so no file is made.
        const QString name = path.mid(1, path.size() - 2);
        path = dir.filePath(name);
        bool number = false;
        const int size = name.toInt(&number);
        if (number)
            QVERIFY(WriteFile(path, QByteArray(size, 'x')));
    } else if (!QFile::exists(path)) {
        // A device path missing on this system skips the case.
        QSKIP("this system has no such device");
    }
    const FileRead read = ReadFileAtMost(path, 100);
    QCOMPARE(int(read.outcome), outcome);
    // Everything when it fits (a device's end counts), nothing otherwise.
    const qint64 size = read.outcome == FileRead::Read && QFileInfo(path).isFile() ? QFileInfo(path).size() : 0;
    QCOMPARE(read.bytes, QByteArray(size, 'x'));
    // An error text is present exactly when the file could not be opened.
    QCOMPARE(read.error.isEmpty(), read.outcome != FileRead::CannotOpen);
}

QTEST_GUILESS_MAIN(TestFileInput)
#include "tst_fileinput.moc"
