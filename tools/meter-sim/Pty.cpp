/*
 * Wraps a POSIX pseudo-terminal for the meter. Create opens the master, keeps the slave open, puts
 * it in raw mode at 115200 baud, makes the master non-blocking and can link a path to the slave.
 * ReadSome and WriteAll then move bytes on the master, and the destructor closes both descriptors
 * and removes the link. A Create that fails part way leaves what it opened in the members for the
 * destructor to close.
 */
#include "Pty.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

Pty::~Pty()
{
    if (m_slaveHold >= 0)
        ::close(m_slaveHold);
    if (m_master >= 0)
        ::close(m_master);
    // Only a link that still leads to this terminal is ours to take away.
    if (!m_linkPath.isEmpty() && QFileInfo(m_linkPath).isSymLink()
        && QFileInfo(m_linkPath).symLinkTarget() == m_slavePath)
        QFile::remove(m_linkPath);
}

bool Pty::IsReplaceableLink(const QString& path)
{
    const QFileInfo info(path);
    // exists() is false for a dangling link, so the isSymLink test keeps a stale link out of this
    // case; only a path that is truly absent is free.
    if (!info.exists() && !info.isSymLink())
        return true;
    // A link into the pseudo-terminals is one a meter left behind; anything else (a file, a
    // device, a link elsewhere) belongs to someone else.
    return info.isSymLink() && info.symLinkTarget().startsWith(QLatin1String("/dev/pts/"));
}

bool Pty::Create(const QString& linkPath, QString* error)
{
    auto fail = [error](const char* what) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    };
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0)
        return fail("posix_openpt");
    // The grantpt message also covers an unlockpt failure.
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        return fail("grantpt");
    const char* name = ::ptsname(m_master);
    if (!name)
        return fail("ptsname");
    m_slavePath = QString::fromLocal8Bit(name);
    m_slaveHold = ::open(name, O_RDWR | O_NOCTTY);
    if (m_slaveHold < 0)
        return fail("open slave");
    termios tio {};
    if (::tcgetattr(m_slaveHold, &tio) != 0)
        return fail("tcgetattr");
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B115200);
    ::cfsetospeed(&tio, B115200);
    if (::tcsetattr(m_slaveHold, TCSANOW, &tio) != 0)
        return fail("tcsetattr");
    const int flags = ::fcntl(m_master, F_GETFL);
    ::fcntl(m_master, F_SETFL, flags | O_NONBLOCK);
    if (!linkPath.isEmpty()) {
        if (!IsReplaceableLink(linkPath)) {
            if (error)
                *error = QStringLiteral("%1 exists and is not a pseudo-terminal link: not replaced").arg(linkPath);
            return false;
        }
        // The old link must go first, because QFile::link does not replace an existing path.
        QFile::remove(linkPath);
        if (!QFile::link(m_slavePath, linkPath)) {
            if (error)
                *error = QStringLiteral("cannot link %1 to %2").arg(linkPath, m_slavePath);
            return false;
        }
        m_linkPath = linkPath;
    }
    return true;
}

long Pty::ReadSome(char* buffer, long count)
{
    const ssize_t n = ::read(m_master, buffer, size_t(count));
    // Nothing ready, or EIO, reads as 0, so the caller just waits for the next notification; other
    // errors return -1.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EIO))
        return 0;
    return long(n);
}

long Pty::WriteAll(const char* buffer, long count)
{
    long done = 0;
    while (done < count) {
        const ssize_t n = ::write(m_master, buffer + done, size_t(count - done));
        if (n < 0) {
            // A full buffer or a signal retries after 1 ms, so the call returns only when all
            // count bytes are written or another error occurs.
            if (errno == EAGAIN || errno == EINTR) {
                ::usleep(1000);
                continue;
            }
            return -1;
        }
        done += long(n);
    }
    return done;
}
