#include "FileLock.h"

#include "FilePaths.h"
#include "FilePlatform.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>

namespace {

struct HeldLock {
    int handle = -1;
    int count = 0;
};

// The locks this process holds, by what is locked (a file's path, or a folder's path with a
// trailing slash): a second lock on it in one process would otherwise wait for itself.
QMutex g_mutex;
QHash<QString, HeldLock> g_held;

// A file replaced between the open and the lock is tried again; a bound keeps a file that a
// busy writer replaces without end from holding the run for ever.
constexpr int kMaxAttempts = 1000;

bool Nest(const QString& key)
{
    QMutexLocker locker(&g_mutex);
    const auto it = g_held.find(key);
    if (it == g_held.end())
        return false;
    ++it->count;
    return true;
}

} // namespace

FileLock::FileLock(const QString& path)
{
    const QString target = SaveTargetPath(path);
    if (target.isEmpty())
        return;
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        const QFileInfo info(target);
        const bool exists = info.exists();
        if (exists && !info.isFile())
            return;
        const QString key = exists ? target : info.absolutePath() + QLatin1Char('/');
        if (Nest(key)) {
            m_key = key;
            return;
        }
        const int handle = platform::LockExclusive(exists ? target : info.absolutePath(), nullptr);
        if (handle < 0)
            return;
        // Still what the path names: no save replaced or created the file while this run waited.
        const auto locked = platform::IdentityOfHandle(handle);
        const bool current = exists ? locked && locked == platform::IdentityOf(target) : !QFileInfo::exists(target);
        if (!current) {
            platform::Unlock(handle);
            continue;
        }
        QMutexLocker locker(&g_mutex);
        g_held.insert(key, HeldLock{handle, 1});
        m_key = key;
        return;
    }
}

FileLock::~FileLock()
{
    if (m_key.isEmpty())
        return;
    QMutexLocker locker(&g_mutex);
    const auto it = g_held.find(m_key);
    if (it == g_held.end() || --it->count > 0)
        return;
    platform::Unlock(it->handle);
    g_held.erase(it);
}
