// export FILE --csv OUT: every field and element of FILE with its page, sub-page, caption,
// value as the page shows it, unit and dump name, as a CSV file a spreadsheet opens as
// columns. FILE "new" is a new configuration.
#include "CliCommon.h"

#include "model/ConfigModel.h"
#include "report/FullReport.h"

int CmdExport(const QStringList& args)
{
    const QString usage = QStringLiteral("ladograf-cli export FILE --csv OUT");
    cli::Options options;
    if (!options.Parse(args, {QStringLiteral("--csv")}, {}))
        return cli::Usage(options.error() + QStringLiteral("\n") + usage);
    if (options.Positional().size() != 1 || !options.Has(QStringLiteral("--csv")))
        return cli::Usage(usage);
    const QString file = options.Positional().first();
    const QString out = options.Value(QStringLiteral("--csv"));
    if (const int refused = cli::RefuseOverwrite(file, QStringLiteral("--csv"), out); refused != cli::kOk)
        return refused;
    ConfigModel model;
    QString path;
    if (!cli::LoadReported(file, model, path))
        return cli::kFailure;
    return cli::SaveOutput(out, FieldsCsv(model));
}
