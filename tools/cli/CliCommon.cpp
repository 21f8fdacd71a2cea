/*
 * Writes the command-line tool's text as UTF-8 to stdout and stderr, counts error lines, collects
 * failed writes for main to report later, refuses path arguments that name one file twice, and
 * scans options. Out stops writing after its first failed write and records one failure line. Err
 * counts every line it prints, while Question writes the same way uncounted, so ErrLines tells
 * whether a failing command already said why. Options::Parse fills its flag, value and positional
 * lists in one pass and stops at the first bad word.
 */
#include "CliCommon.h"

#include "common/FilePaths.h"
#include "common/FilePlatform.h"

#include <QHash>

#include <cerrno>
#include <cstdio>

namespace cli {

namespace {

// Process-wide state shared by Out, Err and NoteOutputFailure for the life of the command; nothing
// resets it.
int g_errLines = 0;
bool g_outFailed = false;
QStringList g_outputFailures;

} // namespace

void Out(const QString& text)
{
    // After the first failure the rest would fail too (or land after a gap).
    if (g_outFailed)
        return;
    const QByteArray bytes = text.toUtf8();
    // errno is reset before the write and flush, so any value it holds afterwards comes from them.
    errno = 0;
    // A short write and a failed flush both count as a failure; flushing on every call keeps
    // stdout text in order with the stderr lines around it.
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size())
        || std::fflush(stdout) != 0) {
        g_outFailed = true;
        NoteOutputFailure(QStringLiteral("error: Не удалось записать стандартный вывод. %1").arg(platform::LastErrorText()));
    }
}

void NoteOutputFailure(const QString& line) { g_outputFailures << line; }

QStringList OutputFailures() { return g_outputFailures; }

int RefuseSameFile(const QList<PathArgument>& paths)
{
    // Each pair is compared once (j starts after i); the first pair that names one file is
    // reported, with the second path in the message, and no later pair is checked.
    for (qsizetype i = 0; i < paths.size(); ++i) {
        for (qsizetype j = i + 1; j < paths.size(); ++j) {
            if (SameFile(paths[i].path, paths[j].path)) {
                Err(QStringLiteral("error: %1 и %2 указывают на один и тот же файл %3: ничего не записано.")
                        .arg(paths[i].option, paths[j].option, paths[j].path));
                return kUsage;
            }
        }
    }
    return kOk;
}

namespace {

void ErrorStream(const QString& line)
{
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    // The results of the stderr write and flush are not checked, so a failing stderr is neither
    // retried nor noted.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace

int ErrLines() { return g_errLines; }

void Question(const QString& text) { ErrorStream(text); }

void Err(const QString& text)
{
    ++g_errLines;
    ErrorStream(text);
}

int Usage(const QString& text)
{
    Err(QStringLiteral("usage: ") + text);
    return kUsage;
}

// Words starting with "--" are options, and the flag list is checked first, so a name in both
// lists counts as a flag. A valued option takes the next word even if it starts with "--"; a
// repeated valued option keeps its last value. Every other word, "-x" included, is positional. On
// failure the reason is stored in m_error, not printed here.
bool Options::Parse(const QStringList& words, const QStringList& valued, const QStringList& flags)
{
    for (int i = 0; i < words.size(); ++i) {
        const QString& w = words[i];
        if (w.startsWith(QLatin1String("--"))) {
            if (flags.contains(w)) {
                m_flags << w;
            } else if (valued.contains(w)) {
                if (i + 1 >= words.size()) {
                    m_error = QStringLiteral("option %1 needs a value").arg(w);
                    return false;
                }
                m_values.insert(w, words[++i]);
            } else {
                m_error = QStringLiteral("unknown option %1").arg(w);
                return false;
            }
        } else {
            m_positional << w;
        }
    }
    return true;
}

} // namespace cli
