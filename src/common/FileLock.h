#pragma once
// Runs that read, change and save one file follow one another: while a FileLock on a file is
// held, every other FileLock on it (in this or another run of the programs) waits. The
// command-line tool holds it from reading a configuration to saving it back; every save
// (FileSave) takes it for the moment of the save, so the desktop program's save waits for a
// command that is changing the file, and the reverse.
//
// The lock is advisory and sits on the file itself, or on its folder while the file does not
// exist yet; a file replaced by a save meanwhile is locked anew, so a waiting run always reads
// the newest file. Locks on one file taken in one process nest (the save inside a held lock
// goes on at once). Devices, FIFOs and paths that cannot be opened are not locked.
#include <QString>

class FileLock {
public:
    // Waits until the lock on the file path names (links followed) is held, or it is clear
    // that the path cannot be locked.
    explicit FileLock(const QString& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // True when this process holds the lock (else the run goes on without one).
    bool Held() const { return !m_key.isEmpty(); }

private:
    QString m_key;  // what is locked: the file, or its folder (with a trailing slash)
};
