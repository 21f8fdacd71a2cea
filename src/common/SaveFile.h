#pragma once
// How every writer of the program saves a file (configurations, control code, reports,
// transcripts, exchange logs).
//
// A regular file, or a path where nothing exists yet, is replaced atomically: the bytes go
// to a temporary file beside it ("NAME.ladograf-XXXXXX") that takes the name only when
// everything was written and reached the disk, so a failed save leaves the previous file
// intact. The replacement keeps the previous file's owner, group and mode where the process
// may set them. The save holds the file's lock (common/FileLock.h) and removes the
// temporary files a killed run of the programs left beside it; its own temporary file goes
// on every way out of the save.
//
// Anything else at the path (a device, a FIFO, a terminal) is written into directly: renaming
// a file over it would destroy it, and as root that could be /dev/null. A symbolic link is
// followed: its target is saved and the link keeps pointing where it did.
#include <QByteArrayView>
#include <QString>

#include <memory>

class FileLock;
class QFile;
class QIODevice;

// Private: a file that may hold a password (a trace, an exchange log) is created readable by
// its owner only; a file that exists keeps its mode either way.
enum class SaveAccess { Shared, Private };

class FileSave {
public:
    explicit FileSave(const QString& path, SaveAccess access = SaveAccess::Shared);
    ~FileSave();  // an atomic save that was not committed is discarded
    FileSave(const FileSave&) = delete;
    FileSave& operator=(const FileSave&) = delete;

    // Opens the destination for writing; false with ErrorString() when it cannot be.
    bool Open();
    // Where the bytes go; valid between a successful Open and Commit.
    QIODevice* Device() const;
    // Finishes the save: everything written reaches the destination, and an atomic save
    // replaces the previous file only now. False with ErrorString() when anything failed.
    bool Commit();
    // The system's reason for the last failure.
    QString ErrorString() const { return m_error; }
    // True when the destination is written in place (not a regular file).
    bool IsDirect() const { return m_direct != nullptr; }

private:
    bool Fail(const QString& text);
    bool OpenTemporary();
    void Discard();

    QString m_path;
    SaveAccess m_access;
    QString m_error;
    QString m_target;  // the file an atomic save replaces
    std::unique_ptr<FileLock> m_lock;
    std::unique_ptr<QFile> m_temporary;
    std::unique_ptr<QFile> m_direct;
};

// Saves bytes to path as above. On failure *error (when given) gets the system's reason.
bool SaveFileBytes(const QString& path, QByteArrayView bytes, QString* error, SaveAccess access = SaveAccess::Shared);

