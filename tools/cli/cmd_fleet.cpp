// fleet (read | write | check) --meters LIST --dir DIR [--jobs N] [--json FILE]: a whole
// list of meters at once, each into, from or against DIR/<name>.cfg. One line per meter as
// it finishes and a summary on stdout; Ctrl+C lets the meters in work finish the exchange
// they are in and starts no other.
#include "CliCommon.h"
#include "CliPrompt.h"

#include "common/FileRead.h"
#include "common/SaveFile.h"
#include "fleet/FleetList.h"
#include "fleet/FleetReport.h"
#include "fleet/FleetRun.h"
#include "rules/TermDictionary.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <atomic>
#include <csignal>

namespace {

std::atomic<bool> g_stop{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the stop flag is set from a signal handler");

// The first Ctrl+C asks the run to stop; a second one ends the program at once (the saves
// are atomic either way).
extern "C" void OnInterrupt(int signal)
{
    g_stop.store(true);
    std::signal(signal, SIG_DFL);
}

class InterruptHandlers {
public:
    InterruptHandlers()
    {
        m_int = std::signal(SIGINT, OnInterrupt);
        m_term = std::signal(SIGTERM, OnInterrupt);
    }
    ~InterruptHandlers()
    {
        std::signal(SIGINT, m_int == SIG_ERR ? SIG_DFL : m_int);
        std::signal(SIGTERM, m_term == SIG_ERR ? SIG_DFL : m_term);
    }

private:
    void (*m_int)(int);
    void (*m_term)(int);
};

std::optional<fleet::FleetCommand> CommandOf(const QString& word)
{
    if (word == QLatin1String("read"))
        return fleet::FleetCommand::Read;
    if (word == QLatin1String("write"))
        return fleet::FleetCommand::Write;
    if (word == QLatin1String("check"))
        return fleet::FleetCommand::Check;
    return std::nullopt;
}

// The list, checked whole: a bad line sends nothing to any meter.
bool LoadList(const QString& path, QList<fleet::FleetMeter>* meters)
{
    const FileRead read = ReadFileAtMost(path);
    if (read.outcome == FileRead::TooLarge) {
        cli::Err(QStringLiteral("error: ") + FileTooLargeText(path, QStringLiteral("списка приборов")));
        return false;
    }
    if (read.outcome != FileRead::Read) {
        cli::Err(QStringLiteral("error: Не удалось прочитать список приборов %1: %2").arg(path, read.error));
        return false;
    }
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const auto lookup = [&environment](const QString& name) -> std::optional<QString> {
        if (!environment.contains(name))
            return std::nullopt;
        return environment.value(name);
    };
    const QList<fleet::FleetListError> errors = fleet::ParseFleetList(read.bytes, lookup, meters);
    for (const fleet::FleetListError& error : errors)
        cli::Err(QStringLiteral("error: %1: %2").arg(path, error.Describe()));
    if (!errors.isEmpty()) {
        cli::Err(QStringLiteral("error: Список приборов не принят: ни одному прибору ничего не отправлено."));
        return false;
    }
    return true;
}

} // namespace

int CmdFleet(const QStringList& args)
{
    const QString usage = QStringLiteral("ladograf-cli fleet (read | write | check) --meters LIST --dir DIR [--jobs N] [--json FILE] [--verify]");
    cli::Options options;
    const QStringList valued = {QStringLiteral("--meters"), QStringLiteral("--dir"), QStringLiteral("--jobs"),
                                QStringLiteral("--json")};
    if (!options.Parse(args, valued, {QStringLiteral("--verify")}))
        return cli::Usage(options.error() + QLatin1Char('\n') + usage);
    const std::optional<fleet::FleetCommand> command
        = options.Positional().size() == 1 ? CommandOf(options.Positional().first()) : std::nullopt;
    if (!command || !options.Has(QStringLiteral("--meters")) || !options.Has(QStringLiteral("--dir")))
        return cli::Usage(usage);

    fleet::FleetJob job;
    job.command = *command;
    job.dir = options.Value(QStringLiteral("--dir"));
    job.verify = options.Has(QStringLiteral("--verify"));
    if (job.verify && job.command != fleet::FleetCommand::Write)
        return cli::Usage(QStringLiteral("--verify goes with fleet write\n") + usage);
    if (options.Has(QStringLiteral("--jobs"))) {
        bool ok = false;
        job.jobs = options.Value(QStringLiteral("--jobs")).toInt(&ok);
        if (!ok || job.jobs < 1 || job.jobs > fleet::kMaxJobs)
            return cli::Usage(QStringLiteral("--jobs takes a number from 1 to %1").arg(fleet::kMaxJobs));
    }
    const QString listPath = options.Value(QStringLiteral("--meters"));
    const QString jsonPath = options.Value(QStringLiteral("--json"));

    QList<fleet::FleetMeter> meters;
    if (!LoadList(listPath, &meters))
        return cli::kUsage;
    // Before anything is made or sent: the list and the report must be neither each other nor a
    // meter's file, which a read or the report would replace.
    // (The meters' own files differ from each other: the list's names do.)
    const cli::PathArgument list{QStringLiteral("--meters"), listPath};
    const cli::PathArgument report{QStringLiteral("--json"), jsonPath};
    if (cli::RefuseSameFile({list, report}) != cli::kOk)
        return cli::kUsage;
    for (const fleet::FleetMeter& meter : std::as_const(meters)) {
        if (cli::RefuseSameFile({list, report, {QStringLiteral("--dir"), fleet::MeterFilePath(job.dir, meter)}}) != cli::kOk)
            return cli::kUsage;
    }
    // A read makes its folder; a write or a check needs the files that are in it.
    const QFileInfo dir(job.dir);
    if (job.command == fleet::FleetCommand::Read && !dir.exists() && !QDir().mkpath(job.dir)) {
        cli::Err(QStringLiteral("error: Не удалось создать папку %1.").arg(job.dir));
        return cli::kUsage;
    }
    if (!QFileInfo(job.dir).isDir()) {
        cli::Err(QStringLiteral("error: Папка %1 не найдена.").arg(job.dir));
        return cli::kUsage;
    }

    // Like the pulse I/O page: a missing dictionary is reported and the work goes on.
    CliPrompt prompt(false, std::nullopt);
    TermDictionary dictionary;
    dictionary.Load(TermDictionary::DefaultPath(), prompt);
    job.dictionary = &dictionary;

    g_stop.store(false);
    job.stop = &g_stop;
    QElapsedTimer clock;
    clock.start();
    QList<fleet::MeterResult> results;
    {
        const InterruptHandlers handlers;
        results = fleet::RunFleet(meters, job, [&meters](const fleet::MeterResult& result) {
            cli::Out(fleet::ResultText(meters[result.index], result));
        });
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    cli::Out(fleet::SummaryText(meters, results, seconds));

    bool allOk = true;
    for (const fleet::MeterResult& result : std::as_const(results))
        allOk = allOk && result.outcome == fleet::MeterOutcome::Ok;
    if (!jsonPath.isEmpty()) {
        QString error;
        if (!SaveFileBytes(jsonPath, fleet::ReportJson(job.command, meters, results, seconds), &error)) {
            cli::Err(QStringLiteral("error: Не удалось записать файл %1. %2").arg(jsonPath, error));
            return cli::kFailure;
        }
    }
    return allOk ? cli::kOk : cli::kFailure;
}
