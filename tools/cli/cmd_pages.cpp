// read and write: the main window's read and write commands for one page, from the command
// line. read fills FILE (new defaults when it does not exist yet) and saves it after a
// successful read; write loads FILE and writes the page. "all" in place of the page reads
// or writes every device page in tab order after one identification; a read of all saves
// FILE only when every page came. read holds FILE's lock from reading it to saving it.
// write --verify reads back each page's blocks after writing them and fails on a difference.
#include "CliCommon.h"
#include "CliLink.h"

#include "common/Cp1251.h"
#include "common/FileLock.h"
#include "device/ProgressSink.h"
#include "model/ConfigFile.h"
#include "model/ConfigModel.h"
#include "pages/AllPages.h"
#include "pages/PageTable.h"
#include "rules/TermDictionary.h"

#include <QFileInfo>

namespace {

struct PageCommand {
    PageId page = PageId::Setpoints;
    bool all = false;  // every device page
    QString file;
    std::unique_ptr<cli::MeterLink> link;
    TermDictionary dictionary;
};

// Parses PAGE LINK --cfg FILE; on a usage error returns false with *exitCode set.
bool ParsePageCommand(const QString& verb, const QStringList& args, PageCommand& command, int* exitCode)
{
    const bool write = verb == QLatin1String("write");
    const QString usage = QStringLiteral("ladograf-cli %1 PAGE LINK --cfg FILE%2\nPAGE = %3 | all")
                              .arg(verb, write ? QStringLiteral(" [--verify]") : QString(),
                                   CliPageWords(QStringLiteral(" | ")));
    cli::Options options;
    QStringList valued = cli::LinkValuedOptions();
    valued << QStringLiteral("--cfg");
    QStringList flags = cli::LinkFlagOptions();
    if (write)
        flags << QStringLiteral("--verify");
    if (!options.Parse(args, valued, flags)) {
        *exitCode = cli::Usage(options.error() + QLatin1Char('\n') + usage);
        return false;
    }
    const bool one = options.Positional().size() == 1;
    command.all = one && options.Positional().first() == QLatin1String("all");
    const std::optional<PageId> page = one && !command.all ? PageFromCliWord(options.Positional().first()) : std::nullopt;
    if ((!page && !command.all) || !options.Has(QStringLiteral("--cfg"))) {
        *exitCode = cli::Usage(usage);
        return false;
    }
    command.page = page.value_or(PageId::Setpoints);
    command.file = options.Value(QStringLiteral("--cfg"));
    // Before the trace is opened: a trace written over FILE would destroy it.
    *exitCode = cli::RefuseSameFile({{QStringLiteral("--cfg"), command.file},
                                     {QStringLiteral("--trace"), options.Value(QStringLiteral("--trace"))}});
    if (*exitCode != cli::kOk)
        return false;
    command.link = cli::MeterLink::FromOptions(options, exitCode);
    return command.link != nullptr;
}

// Like the pulse I/O page: a missing dictionary is reported and the page goes on with what
// was read (an empty rules text still compiles, every word is unknown).
void LoadDictionary(PageCommand& command)
{
    if (command.all || command.page == PageId::Pulse)
        command.dictionary.Load(TermDictionary::DefaultPath(), command.link->Prompt());
}

} // namespace

int CmdRead(const QStringList& args)
{
    PageCommand command;
    int exitCode = cli::kOk;
    if (!ParsePageCommand(QStringLiteral("read"), args, command, &exitCode))
        return exitCode;

    // From reading FILE to saving it back no other run changes it (a second command waits).
    const FileLock lock(command.file);
    ConfigModel model = NewConfigModel();
    QString error;
    // Only a regular file is read first: a device or FIFO (/dev/stdout) just takes the result.
    if (QFileInfo(command.file).isFile() && !LoadConfigFile(command.file, model, command.link->Prompt(), &error)) {
        cli::Err(QStringLiteral("error: ") + error);
        return cli::kFailure;
    }
    LoadDictionary(command);

    NullProgress progress;
    // Here the file plays the editor: without a showText hook the decoded rules go straight
    // into the model.
    PageHooks hooks;
    hooks.dictionary = &command.dictionary;
    PageContext context{command.link->Target(), command.link->Engine(), model, progress, command.link->Prompt(), {}};
    // A read of all pages changes the model only when every page came, and FILE is saved
    // only then: a failure leaves it byte for byte as it was.
    if (!(command.all ? ReadAllPages(context, hooks) : ReadActivePage(command.page, context, hooks)))
        return cli::kFailure;
    if (!SaveConfigFile(command.file, model, &error)) {
        cli::Err(QStringLiteral("error: ") + error);
        return cli::kFailure;
    }
    return cli::kOk;
}

int CmdWrite(const QStringList& args)
{
    PageCommand command;
    int exitCode = cli::kOk;
    if (!ParsePageCommand(QStringLiteral("write"), args, command, &exitCode))
        return exitCode;

    ConfigModel model = NewConfigModel();
    QString error;
    if (!LoadConfigFile(command.file, model, command.link->Prompt(), &error)) {
        cli::Err(QStringLiteral("error: ") + error);
        return cli::kFailure;
    }
    LoadDictionary(command);

    NullProgress progress;
    QStringList compilerLines;
    PageHooks hooks;
    hooks.dictionary = &command.dictionary;
    hooks.showMessages = [&compilerLines](const QStringList& lines) { compilerLines = lines; };
    PageContext context{command.link->Target(), command.link->Engine(), model, progress, command.link->Prompt(), {}};
    const bool written = command.all ? WriteAllPages(context, hooks) : WriteActivePage(command.page, context, hooks);
    // The compiler's message list, as the compile command prints it.
    for (const QString& line : std::as_const(compilerLines))
        cli::Out(line + QLatin1Char('\n'));
    return written ? cli::kOk : cli::kFailure;
}
