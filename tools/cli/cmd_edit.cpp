// diff A B [--captions] [--json]: what differs between two configurations. set FILE NAME=VALUE...: change
// fields of a configuration, all or nothing.
#include "CliEdit.h"

#include "CliCommon.h"
#include "CliPrompt.h"

#include "captions/CaptionedDiff.h"
#include "common/FileLock.h"
#include "model/ConfigDiff.h"
#include "model/ConfigFile.h"
#include "model/ConfigModel.h"
#include "model/ConfigSet.h"

namespace {

// Like opening a file in the program (and like dump): the fields an older file does not
// reach keep the values of a new configuration.
bool Load(const QString& path, ConfigModel& model)
{
    model = NewConfigModel();
    CliPrompt prompt(false, std::nullopt);
    QString error;
    if (LoadConfigFile(path, model, prompt, &error))
        return true;
    cli::Err(QStringLiteral("error: %1: %2").arg(path, error));
    return false;
}

} // namespace

int CmdDiff(const QStringList& args)
{
    const QString usage = QStringLiteral("ladograf-cli diff A B [--captions] [--json]");
    cli::Options options;
    if (!options.Parse(args, {}, {QStringLiteral("--json"), QStringLiteral("--captions")}))
        return cli::Usage(options.error() + QStringLiteral("\n") + usage);
    if (options.Positional().size() != 2)
        return cli::Usage(usage);

    // Exit 1 means "different", so a file that cannot be read is a usage-level failure.
    ConfigModel a;
    ConfigModel b;
    if (!Load(options.Positional()[0], a) || !Load(options.Positional()[1], b))
        return cli::kUsage;
    const bool json = options.Has(QStringLiteral("--json"));
    if (options.Has(QStringLiteral("--captions"))) {
        // As the pages show them: "<page> / <sub-page> / <caption>: <A> -> <B>".
        const QList<CaptionedDifference> differences = CaptionedDifferences(a, b);
        cli::Out(QString::fromUtf8(json ? CaptionedDifferencesJson(differences) : CaptionedDifferencesText(differences)));
        return differences.isEmpty() ? cli::kOk : cli::kFailure;
    }
    const QList<FieldDifference> differences = DiffConfigs(a, b);
    cli::Out(QString::fromUtf8(json ? DifferencesJson(differences) : DifferencesText(differences)));
    return differences.isEmpty() ? cli::kOk : cli::kFailure;
}

int CmdSet(const QStringList& args)
{
    const QString usage = QStringLiteral("ladograf-cli set FILE NAME=VALUE...");
    cli::Options options;
    if (!options.Parse(args, {}, {}))
        return cli::Usage(options.error() + QStringLiteral("\n") + usage);
    if (options.Positional().size() < 2)
        return cli::Usage(usage);

    const QString path = options.Positional().front();
    // Read, change and save as one step: a second set on the same file waits here and then
    // reads this one's result, so neither change is lost.
    const FileLock lock(path);
    ConfigModel model;
    if (!Load(path, model))
        return cli::kFailure;

    // Every assignment is checked, and every refusal reported, before anything is written.
    const QStringList errors = AssignConfigFields(model, options.Positional().mid(1));
    for (const QString& error : errors)
        cli::Err(QStringLiteral("error: ") + error);
    if (!errors.isEmpty()) {
        cli::Err(QStringLiteral("error: Файл %1 не изменён.").arg(path));
        return cli::kUsage;
    }

    QString error;
    if (!SaveConfigFile(path, model, &error)) {
        cli::Err(QStringLiteral("error: ") + error);
        return cli::kFailure;
    }
    return cli::kOk;
}
