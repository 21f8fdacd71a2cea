#pragma once
// A pseudo-terminal for the virtual meter (POSIX only; the one platform file of the meter).
// The meter reads and writes the master side; a program under test opens the slave side
// as if it were a serial port, through a symbolic link at a path of the caller's choice.
#include <QString>

class Pty {
public:
    Pty() = default;
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    // Creates the terminal in raw mode and links linkPath to its slave device. A path that
    // exists is replaced only when it is a link into the pseudo-terminals (one a meter left
    // behind); anything else is refused. The link goes with the Pty when it still leads here.
    bool Create(const QString& linkPath, QString* error);
    static bool IsReplaceableLink(const QString& path);
    int MasterFd() const { return m_master; }
    // The slave side as the pseudo-terminal keeps it open (its line settings are the ones a
    // program that opens the slave sets).
    int SlaveFd() const { return m_slaveHold; }
    QString SlavePath() const { return m_slavePath; }

    // Non-blocking read and write on the master side; -1 on error.
    long ReadSome(char* buffer, long count);
    long WriteAll(const char* buffer, long count);

private:
    int m_master = -1;
    int m_slaveHold = -1;  // kept open so the master never sees a hang-up between exchanges
    QString m_slavePath;
    QString m_linkPath;
};
