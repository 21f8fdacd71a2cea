#include "FilePaths.h"

#include "FilePlatform.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Deeper than any sensible chain: a loop of links ends the search.
constexpr int kMaxLinkDepth = 40;

} // namespace

QString SaveTargetPath(const QString& path)
{
    if (path.isEmpty())
        return QString();
    QFileInfo info(path);
    for (int depth = 0; info.isSymLink(); ++depth) {
        if (depth == kMaxLinkDepth)
            return QString();
        info.setFile(info.symLinkTarget());
    }
    // The folder in its canonical form, so that two spellings of one folder lock and clean
    // up the same files; a folder that does not exist is kept as written.
    const QString folder = info.absoluteDir().canonicalPath();
    if (folder.isEmpty())
        return QDir::cleanPath(info.absoluteFilePath());
    return QDir(folder).filePath(info.fileName());
}

bool SameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const std::optional<platform::FileIdentity> first = platform::IdentityOf(a);
    const std::optional<platform::FileIdentity> second = platform::IdentityOf(b);
    if (first && second)
        return *first == *second;
    if (first || second)
        return false;
    // Neither exists yet (or the system tells no identities): the places they would be.
    const QString target = SaveTargetPath(a);
    return !target.isEmpty() && target == SaveTargetPath(b);
}
