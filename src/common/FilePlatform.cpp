/*
 * On Unix these functions call the system directly, on paths encoded as QFile encodes them.
 * Elsewhere they return no identities, refuse locks, treat owner, mode and sync as done, and
 * rename through std::filesystem. A lock lives in its open descriptor until Unlock closes it.
 * Failures put the system's text into an optional error out-parameter.
 */
#include "FilePlatform.h"

#include <QFile>
#include <QtGlobal>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <filesystem>
#include <system_error>
#endif

namespace platform {

namespace {

bool Fail(QString* error, const QString& text)
{
    // error may be null. The result is always false, so callers can write "return Fail(...)".
    if (error)
        *error = text;
    return false;
}

#ifdef Q_OS_UNIX
QByteArray Native(const QString& path) { return QFile::encodeName(path); }

FileIdentity IdentityFrom(const struct stat& st)
{
    // Widened to 64 bits, so comparing identities does not depend on the width of dev_t or ino_t.
    return FileIdentity{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
}
#endif

} // namespace

QString LastErrorText()
{
    // Reads errno, so it must run right after the failing call, before anything else can change
    // errno.
    return QString::fromLocal8Bit(std::strerror(errno));
}

#ifdef Q_OS_UNIX

std::optional<FileIdentity> IdentityOf(const QString& path)
{
    struct stat st {};
    if (::stat(Native(path).constData(), &st) != 0)
        return std::nullopt;
    return IdentityFrom(st);
}

std::optional<FileIdentity> IdentityOfHandle(int handle)
{
    struct stat st {};
    if (::fstat(handle, &st) != 0)
        return std::nullopt;
    return IdentityFrom(st);
}

int LockExclusive(const QString& path, QString* error)
{
    const QByteArray name = Native(path);
    // Reading is enough for the lock; a file only its owner may write is opened that way.
    // Never blocking on the open itself (a FIFO put there meanwhile) and never taking a terminal.
    const int flags = O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    int handle = ::open(name.constData(), O_RDONLY | flags);
    // Only a denied read triggers the write-only retry; other errors, such as a missing file, fail
    // at once.
    if (handle < 0 && errno == EACCES)
        handle = ::open(name.constData(), O_WRONLY | flags);
    if (handle < 0) {
        // The error text is taken here while errno still belongs to open.
        Fail(error, LastErrorText());
        return -1;
    }
    // LOCK_EX without LOCK_NB blocks until the lock is free. A wait interrupted by a signal
    // (EINTR) is started again.
    while (::flock(handle, LOCK_EX) != 0) {
        if (errno != EINTR) {
            // The text is taken before close, so close cannot overwrite errno.
            Fail(error, LastErrorText());
            ::close(handle);
            return -1;
        }
    }
    return handle;
}

void Unlock(int handle)
{
    if (handle >= 0)
        ::close(handle);  // closing the last descriptor of the open file releases its lock
}

bool TakeOwnerAndMode(int handle, const QString& existing, QString* error)
{
    struct stat st {};
    // stat follows links, so owner and mode come from the link's target.
    if (::stat(Native(existing).constData(), &st) != 0)
        return Fail(error, LastErrorText());
    // Owner first: changing the owner may clear the set-id bits the mode below sets again.
    if (::fchown(handle, st.st_uid, st.st_gid) != 0)
        (void)::fchown(handle, uid_t(-1), st.st_gid);
    // 07777 keeps the permission, set-id and sticky bits and drops the file-type bits.
    if (::fchmod(handle, st.st_mode & 07777) != 0)
        return Fail(error, LastErrorText());
    return true;
}

bool SyncToDisk(int handle, QString* error)
{
    // EINVAL and EROFS count as success: the descriptor or its file system does not support
    // syncing.
    if (::fsync(handle) != 0 && errno != EINVAL && errno != EROFS)
        return Fail(error, LastErrorText());
    return true;
}

bool ReplaceFile(const QString& from, const QString& to, QString* error)
{
    // rename replaces the file in one step within one file system; across file systems it fails
    // and the system's text is returned.
    if (::rename(Native(from).constData(), Native(to).constData()) != 0)
        return Fail(error, LastErrorText());
    return true;
}

#else

// Without identities, SameFile falls back to comparing save targets.
std::optional<FileIdentity> IdentityOf(const QString&) { return std::nullopt; }
std::optional<FileIdentity> IdentityOfHandle(int) { return std::nullopt; }

// FileLock then keeps no key and the run goes on unlocked.
int LockExclusive(const QString&, QString* error)
{
    Fail(error, QStringLiteral("file locks are not available"));
    return -1;
}

void Unlock(int) {}

bool TakeOwnerAndMode(int, const QString&, QString*) { return true; }

bool SyncToDisk(int, QString*) { return true; }

bool ReplaceFile(const QString& from, const QString& to, QString* error)
{
    std::error_code code;
    // UTF-16 paths keep non-ASCII names intact. The error_code overload reports a failure instead
    // of throwing.
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()), code);
    if (code)
        return Fail(error, QString::fromStdString(code.message()));
    return true;
}

#endif

} // namespace platform
