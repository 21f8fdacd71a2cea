// report FILE --pdf OUT: the printed configuration report of FILE as a PDF, drawn by the
// program's own report painter on 600 dpi A4 pages. FILE "new" is a new configuration,
// whose footer names the device address as printing an unsaved configuration does.
// report FILE --full (--pdf OUT | --html OUT): the full report of everything the
// configuration sets, with the rule compiler's verdict on its pulse rules.
#include "CliCommon.h"
#include "CliPrompt.h"

#include "common/SaveFile.h"
#include "common/UserPrompt.h"
#include "document/AppSettings.h"
#include "model/ConfigFile.h"
#include "model/ConfigModel.h"
#include "report/FullReport.h"
#include "report/ReportContent.h"
#include "report/ReportPainter.h"
#include "rules/RulesMessages.h"
#include "rules/TermDictionary.h"

#include <QDateTime>
#include <QFileInfo>

namespace cli {

bool LoadReported(const QString& file, ConfigModel& model, QString& path)
{
    model = NewConfigModel();
    path.clear();
    if (file == QLatin1String("new")) {
        model.connection_address = AppSettings().number.toInt();
        return true;
    }
    CliPrompt prompt(false, std::nullopt);
    QString error;
    if (!LoadConfigFile(file, model, prompt, &error)) {
        cli::Err(QStringLiteral("error: ") + error);
        return false;
    }
    path = QFileInfo(file).absoluteFilePath();
    return true;
}

int RefuseOverwrite(const QString& file, const QString& option, const QString& out)
{
    if (file == QLatin1String("new"))
        return cli::kOk;
    return cli::RefuseSameFile({{QStringLiteral("FILE"), file}, {option, out}});
}

int SaveOutput(const QString& out, const QByteArray& bytes)
{
    QString reason;
    if (bytes.isEmpty() || !SaveFileBytes(out, bytes, &reason)) {
        cli::Err(QStringLiteral("error: Не удалось записать файл %1. %2").arg(out, reason).trimmed());
        return cli::kFailure;
    }
    return cli::kOk;
}

} // namespace cli

int CmdReport(const QStringList& args)
{
    const QString usage = QStringLiteral("ladograf-cli report FILE --pdf OUT\n"
                                         "       ladograf-cli report FILE --full (--pdf OUT | --html OUT) [--dictionary DB]");
    cli::Options options;
    if (!options.Parse(args, {QStringLiteral("--pdf"), QStringLiteral("--html"), QStringLiteral("--dictionary")},
                       {QStringLiteral("--full")}))
        return cli::Usage(options.error() + QStringLiteral("\n") + usage);
    const bool full = options.Has(QStringLiteral("--full"));
    const bool pdf = options.Has(QStringLiteral("--pdf"));
    const bool html = options.Has(QStringLiteral("--html"));
    if (options.Positional().size() != 1 || pdf == html || (html && !full)
        || (!full && options.Has(QStringLiteral("--dictionary"))))
        return cli::Usage(usage);

    const QString file = options.Positional().first();
    const QString option = pdf ? QStringLiteral("--pdf") : QStringLiteral("--html");
    const QString out = options.Value(option);
    if (const int refused = cli::RefuseOverwrite(file, option, out); refused != cli::kOk)
        return refused;
    if (options.Has(QStringLiteral("--dictionary"))) {
        const cli::PathArgument dictionary{QStringLiteral("--dictionary"), options.Value(QStringLiteral("--dictionary"))};
        if (const int refused = cli::RefuseSameFile({dictionary, {option, out}}); refused != cli::kOk)
            return refused;
    }
    ConfigModel model;
    QString path;
    if (!cli::LoadReported(file, model, path))
        return cli::kFailure;
    if (!full)
        return cli::SaveOutput(out, ReportPdf(model, path, ReportPrintTime(QDateTime::currentDateTime())));

    // A dictionary that cannot be read leaves the rules unchecked; the report says so.
    const QString dictionaryPath = options.Value(QStringLiteral("--dictionary"), TermDictionary::DefaultPath());
    SilentPrompt quiet;
    TermDictionary dictionary;
    const QStringList verdict = dictionary.Load(dictionaryPath, quiet) ? RulesVerdict(model, dictionary)
                                                                        : QStringList{msg::DictionaryNotFound(dictionaryPath)};
    const FullReportContent content = FullReport(model, path, QDateTime::currentDateTime(), verdict);
    return cli::SaveOutput(out, pdf ? FullReportPdf(content, path) : FullReportHtml(content));
}
