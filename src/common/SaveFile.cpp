#include "SaveFile.h"

#include "FileLock.h"
#include "FilePaths.h"
#include "FilePlatform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

constexpr char kTemporaryMark[] = ".ladograf-";
constexpr int kTemporaryLetters = 6;
// Names to try before giving up: a collision with a live file is rare, a full folder is not.
constexpr int kTemporaryAttempts = 100;

QString TemporaryName(const QString& target)
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = target + QLatin1String(kTemporaryMark);
    for (int i = 0; i < kTemporaryLetters; ++i)
        name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    return name;
}

// A run killed while it saved (the only way out a save cannot clean up after) leaves its
// temporary file; the next save of the file, holding the lock every save takes, knows that
// none of them is being written and removes them.
void RemoveStaleTemporaries(const QString& target)
{
    const QFileInfo info(target);
    const QRegularExpression pattern(QStringLiteral("^%1%2[A-Za-z0-9]{%3}$")
                                         .arg(QRegularExpression::escape(info.fileName()),
                                              QRegularExpression::escape(QLatin1String(kTemporaryMark)))
                                         .arg(kTemporaryLetters));
    const QDir folder = info.absoluteDir();
    const QStringList names = folder.entryList({info.fileName() + QLatin1String(kTemporaryMark) + QLatin1Char('*')},
                                               QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : names) {
        if (pattern.match(name).hasMatch())
            QFile::remove(folder.filePath(name));
    }
}

} // namespace

FileSave::FileSave(const QString& path, SaveAccess access)
    : m_path(path)
    , m_access(access)
{
}

FileSave::~FileSave()
{
    Discard();
}

void FileSave::Discard()
{
    if (m_temporary) {
        m_temporary->close();
        QFile::remove(m_temporary->fileName());
        m_temporary.reset();
    }
    m_direct.reset();
    m_lock.reset();
}

bool FileSave::Fail(const QString& text)
{
    m_error = text;
    Discard();
    return false;
}

bool FileSave::Open()
{
    Discard();
    m_error.clear();
    // What the path names, links followed by the system (QFileInfo follows them too).
    const QFileInfo info(m_path);
    if (info.exists() && !info.isFile() && !info.isDir()) {
        // No temporary file and no truncation: a device or a FIFO only takes the bytes.
        // Opened by the path as given, so that links only the system can follow (such as
        // /dev/stdout onto a pipe) still lead there. Unbuffered, so a device that refuses
        // the bytes (a full one) says so at the write.
        m_direct = std::make_unique<QFile>(m_path);
        if (!m_direct->open(QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Unbuffered))
            return Fail(m_direct->errorString());
        return true;
    }
    m_target = SaveTargetPath(m_path);
    if (m_target.isEmpty())
        return Fail(QStringLiteral("Too many levels of symbolic links"));
    if (QFileInfo(m_target).isDir())
        return Fail(QStringLiteral("Is a directory"));
    m_lock = std::make_unique<FileLock>(m_target);
    if (m_lock->Held())
        RemoveStaleTemporaries(m_target);
    return OpenTemporary();
}

bool FileSave::OpenTemporary()
{
    const bool replacing = QFileInfo::exists(m_target);
    // Readable by the owner alone until it has the previous file's owner and mode.
    const QFileDevice::Permissions created = replacing || m_access == SaveAccess::Private
        ? QFileDevice::ReadOwner | QFileDevice::WriteOwner
        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther;
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        auto file = std::make_unique<QFile>(TemporaryName(m_target));
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly, created)) {
            m_temporary = std::move(file);
            break;
        }
        if (file->exists())
            continue;  // a name taken: another one
        return Fail(file->errorString());
    }
    if (!m_temporary)
        return Fail(QStringLiteral("No temporary file name is free"));
    QString error;
    if (replacing && !platform::TakeOwnerAndMode(m_temporary->handle(), m_target, &error))
        return Fail(error);
    return true;
}

QIODevice* FileSave::Device() const
{
    if (m_temporary)
        return m_temporary.get();
    return m_direct.get();
}

bool FileSave::Commit()
{
    if (m_direct) {
        // A write the device refused has set the error already; close() reports the rest.
        if (m_direct->error() == QFileDevice::NoError)
            m_direct->close();
        if (m_direct->error() != QFileDevice::NoError)
            return Fail(m_direct->errorString());
        m_direct.reset();
        return true;
    }
    if (!m_temporary)
        return Fail(m_error.isEmpty() ? QStringLiteral("The file is not open") : m_error);
    // Every byte must have reached the disk before the name moves: a write that fails only
    // when the buffer is emptied (a full disk) must not let a cut file replace the previous one.
    QString error;
    if (m_temporary->error() != QFileDevice::NoError || !m_temporary->flush())
        return Fail(m_temporary->errorString());
    if (!platform::SyncToDisk(m_temporary->handle(), &error))
        return Fail(error);
    m_temporary->close();
    if (m_temporary->error() != QFileDevice::NoError)
        return Fail(m_temporary->errorString());
    if (!platform::ReplaceFile(m_temporary->fileName(), m_target, &error))
        return Fail(error);
    m_temporary.reset();
    m_lock.reset();
    return true;
}

bool SaveFileBytes(const QString& path, QByteArrayView bytes, QString* error, SaveAccess access)
{
    FileSave save(path, access);
    bool saved = save.Open();
    if (saved) {
        const qint64 written = save.Device()->write(bytes.data(), bytes.size());
        if (written != bytes.size() && error)
            *error = save.Device()->errorString();
        saved = written == bytes.size() && save.Commit();
    }
    if (!saved && error && !save.ErrorString().isEmpty())
        *error = save.ErrorString();
    return saved;
}
