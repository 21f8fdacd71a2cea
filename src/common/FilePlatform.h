#pragma once
// The few file facts and operations the toolkit does not offer: what a path is (device and
// inode), an exclusive advisory lock held through an open descriptor, a replacement file that
// takes over the owner, group and mode of the file it replaces, a flush to the disk and a
// rename over an existing file. This is the program's only file that calls the operating
// system directly; on a system without these calls the functions do the portable part or
// nothing, as each one says.
#include <QString>

#include <cstdint>
#include <optional>

namespace platform {

// Which file a path or an open descriptor is: two paths name the same file when their
// identities are equal (hard links and links followed included).
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of what path names, symbolic links followed; nullopt when nothing is there
// (or the system has no such notion).
std::optional<FileIdentity> IdentityOf(const QString& path);
std::optional<FileIdentity> IdentityOfHandle(int handle);

// Opens path (a regular file or a folder; nothing is created) and waits until this process
// holds the exclusive lock on it. Returns the descriptor that holds the lock, or -1 when the
// path cannot be opened (or the system has no such locks); *error then says why.
int LockExclusive(const QString& path, QString* error);
// Releases the lock and closes the descriptor.
void Unlock(int handle);

// The file open at handle takes the owner, group and permission bits of the file at
// existing, as far as this process may set them (a user may not give a file away; then the
// group alone is tried, then nothing). Returns false only when the mode could not be set.
bool TakeOwnerAndMode(int handle, const QString& existing, QString* error);

// Everything written to handle reaches the disk.
bool SyncToDisk(int handle, QString* error);

// Renames from to to in one step; a file at to is replaced.
bool ReplaceFile(const QString& from, const QString& to, QString* error);

// The system's text for the error of the last failed call.
QString LastErrorText();

} // namespace platform
