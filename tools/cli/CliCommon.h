#pragma once
// Shared pieces of the command-line tool: output in UTF-8, exit codes, option parsing.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct ConfigModel;

namespace cli {

constexpr int kOk = 0;
constexpr int kFailure = 1;
constexpr int kUsage = 2;

void Out(const QString& text);   // stdout, UTF-8, as is
void Err(const QString& text);   // stderr, UTF-8, a line
// A question on stderr: it says nothing about a failure, so ErrLines does not count it.
void Question(const QString& text);
// How many lines Err has printed so far: a failed command that printed none gets a closing
// line saying what failed.
int ErrLines();

// A usage error: prints "usage: ..." on stderr and returns kUsage.
int Usage(const QString& text);

// A write to standard output or to a trace file that failed: the command still finishes its
// own work, then main prints these lines and fails the command.
void NoteOutputFailure(const QString& line);
QStringList OutputFailures();

// One of a command's file paths and the option (or word) that gave it.
struct PathArgument {
    QString option;
    QString path;  // empty: not given
};
// Before anything is opened: two paths of one command that name the same file (one would
// destroy the other) are refused with a line naming both options. kOk when all differ,
// otherwise kUsage.
int RefuseSameFile(const QList<PathArgument>& paths);

// Simple option scanner over the words after the command name. Options take one value
// ("--tcp HOST:PORT") unless listed as flags.
class Options {
public:
    // Returns false (after printing the usage error) on an unknown option or a missing value.
    bool Parse(const QStringList& words, const QStringList& valued, const QStringList& flags);
    bool Has(const QString& name) const { return m_values.contains(name) || m_flags.contains(name); }
    QString Value(const QString& name, const QString& fallback = QString()) const { return m_values.value(name, fallback); }
    const QStringList& Positional() const { return m_positional; }
    QString error() const { return m_error; }

private:
    QHash<QString, QString> m_values;
    QStringList m_flags;
    QStringList m_positional;
    QString m_error;
};

// The report and export commands. LoadReported loads FILE ("new": a new configuration with
// the device address of a first start, as in the program) and gives its absolute path
// (empty for "new"); RefuseOverwrite refuses FILE and OUT that are the same file before
// anything is read or written; SaveOutput saves OUT whole or says why it could not.
bool LoadReported(const QString& file, ConfigModel& model, QString& path);
int RefuseOverwrite(const QString& file, const QString& option, const QString& out);
int SaveOutput(const QString& out, const QByteArray& bytes);

} // namespace cli

// Command entry points; each gets the words after the command name and returns the exit code.
int CmdNew(const QStringList& args);
int CmdDump(const QStringList& args);
int CmdIdentify(const QStringList& args);
int CmdPasswd(const QStringList& args);
int CmdRead(const QStringList& args);
int CmdWrite(const QStringList& args);
int CmdCompile(const QStringList& args);
int CmdDecode(const QStringList& args);
int CmdReport(const QStringList& args);
int CmdExport(const QStringList& args);
int CmdFleet(const QStringList& args);
