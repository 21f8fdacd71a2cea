/*
 * Opens the file and refuses a regular file larger than limit by its size alone. It then reads in
 * chunks until end of file or limit+1 bytes, so one loop serves both files and endless devices.
 * bytes is emptied on every failure.
 */
#include "FileRead.h"

#include <QFile>

FileRead ReadFileAtMost(const QString& path, qint64 limit)
{
    FileRead result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    // A sequential device reports no useful size, so only random-access files get this quick
    // check.
    if (!file.isSequential() && file.size() > limit) {
        result.outcome = FileRead::TooLarge;
        return result;
    }
    // One byte more than the bound tells a file that is too large from one that fits exactly.
    while (result.bytes.size() <= limit) {
        // For example, with limit 10 and 4 bytes read, it asks for 7, so it can reach 11 at most.
        const QByteArray chunk = file.read(limit + 1 - result.bytes.size());
        if (chunk.isEmpty()) {
            // An empty chunk without an error is the end of the file.
            if (file.error() != QFileDevice::NoError) {
                result.outcome = FileRead::ReadFailed;
                result.error = file.errorString();
                result.bytes.clear();
                return result;
            }
            break;
        }
        result.bytes += chunk;
    }
    if (result.bytes.size() > limit) {
        result.outcome = FileRead::TooLarge;
        result.bytes.clear();
        return result;
    }
    result.outcome = FileRead::Read;
    return result;
}

QString FileTooLargeText(const QString& path, const QString& what, qint64 limit)
{
    // An empty path gives "Файл" without a name.
    const QString file = path.isEmpty() ? QStringLiteral("Файл") : QStringLiteral("Файл %1").arg(path);
    return QStringLiteral("%1 слишком велик для %2 (больше %3 байт).").arg(file, what).arg(limit);
}
