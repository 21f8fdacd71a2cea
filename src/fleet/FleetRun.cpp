#include "FleetRun.h"

#include "FleetPrompt.h"
#include "common/FileLock.h"
#include "device/CSerial.h"
#include "device/SerialPort.h"
#include "device/ProgressSink.h"
#include "model/ConfigFile.h"
#include "model/ConfigModel.h"
#include "pages/AllPages.h"
#include "rules/RuleCompiler.h"
#include "rules/RulesMessages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QThreadPool>

#include <algorithm>
#include <optional>

namespace fleet {

namespace {

// The meter's own link, which refuses to open once the run is told to stop: every exchange
// opens the link first, so the exchange under way ends as usual and no further one begins.
// A frame is never cut in half (on a shared bus the next meter would hear the rest).
class StoppableLink final : public CSerial {
public:
    StoppableLink(CSerial& link, const std::atomic<bool>* stop, const FleetPrompt& prompt)
        : m_link(link), m_stop(stop), m_prompt(prompt) {}

    bool Open(const QString& portName, std::uint32_t parameter) override
    {
        if (m_stop && m_stop->load()) {
            if (!m_refused)
                m_messagesBefore = m_prompt.Messages().size();
            m_refused = true;
            return false;
        }
        return m_link.Open(portName, parameter);
    }
    void Close() override { m_link.Close(); }
    bool IsOpen() const override { return m_link.IsOpen(); }
    std::uint32_t Write(const std::uint8_t* buffer, std::uint32_t count) override { return m_link.Write(buffer, count); }
    std::uint32_t Read(std::uint8_t* buffer, std::uint32_t count) override { return m_link.Read(buffer, count); }
    bool ClearTransmitQueue() override { return m_link.ClearTransmitQueue(); }
    bool ClearReceiveQueue() override { return m_link.ClearReceiveQueue(); }

    // True once an exchange was not begun because the run was stopping.
    bool Refused() const { return m_refused; }
    // What the meter's work had said before then: the rest only tells of the refused link.
    qsizetype MessagesBefore() const { return m_messagesBefore; }

private:
    CSerial& m_link;
    const std::atomic<bool>* m_stop;
    const FleetPrompt& m_prompt;
    bool m_refused = false;
    qsizetype m_messagesBefore = 0;
};

bool IsCompilerProgress(const QString& line)
{
    return line == msg::kCompileAnalysing || line == msg::kCompileGenerating || line == msg::kCompileDone;
}

// The control code a rules text compiles to, or nullopt when it does not compile.
std::optional<QByteArray> CompiledRules(const QByteArray& text, const TermDictionary& dictionary)
{
    QByteArray block = EmptyControlCode();
    QStringList lines;
    if (!RuleCompiler(dictionary).Compile(text, block, lines))
        return std::nullopt;
    return block;
}

bool ReadIntoFile(const QString& path, PageContext& context, const PageHooks& hooks, QStringList* messages)
{
    // As read all does: a file that exists is read first and keeps what the meter does not
    // hold, and no other run changes it until it is saved back. A file that does not exist
    // yet is not locked: its lock would be the folder's, which the other meters' threads
    // would then wait for.
    const bool exists = QFileInfo(path).isFile();
    std::optional<FileLock> lock;
    if (exists)
        lock.emplace(path);
    QString error;
    if (exists && !LoadConfigFile(path, context.model, context.prompt, &error)) {
        messages->append(path + QStringLiteral(": ") + error);
        return false;
    }
    if (!ReadAllPages(context, hooks))
        return false;
    if (!SaveConfigFile(path, context.model, &error)) {
        messages->append(path + QStringLiteral(": ") + error);
        return false;
    }
    return true;
}

bool WriteFromFile(const QString& path, PageContext& context, PageHooks& hooks, QStringList* messages)
{
    QString error;
    if (!LoadConfigFile(path, context.model, context.prompt, &error)) {
        messages->append(path + QStringLiteral(": ") + error);
        return false;
    }
    QStringList compilerLines;
    hooks.showMessages = [&compilerLines](const QStringList& lines) { compilerLines = lines; };
    if (WriteAllPages(context, hooks))
        return true;
    // Rules that do not compile: the compiler's error line says why nothing was sent.
    if (!compilerLines.isEmpty() && !IsCompilerProgress(compilerLines.last()))
        messages->append(compilerLines.last());
    return false;
}

bool CheckAgainstFile(const QString& path, PageContext& context, const PageHooks& hooks, const TermDictionary* dictionary,
                      QStringList* messages, QList<CaptionedDifference>* differences)
{
    ConfigModel file = NewConfigModel();
    QString error;
    if (!LoadConfigFile(path, file, context.prompt, &error)) {
        messages->append(path + QStringLiteral(": ") + error);
        return false;
    }
    // Read over a copy of the file, so that what the meter does not hold compares equal.
    context.model = file;
    if (!ReadAllPages(context, hooks))
        return false;
    AlignForCheck(file, context.model, dictionary);
    *differences = CaptionedDifferences(file, context.model);
    return true;
}

// One meter's work, on the calling thread: its own prompt, connection and engine.
MeterResult WorkOnMeter(int index, const FleetMeter& meter, const FleetJob& job)
{
    QElapsedTimer clock;
    clock.start();
    MeterResult result;
    result.index = index;

    // Questions are answered as --yes answers them for a write, and with no otherwise (a read
    // then gives up at the first wrong password instead of trying it three times).
    FleetPrompt prompt(job.command == FleetCommand::Write, Credentials{meter.level, meter.password});
    MeterConnection connection(prompt);
    CSerial& ownLink = meter.link == LinkKind::Ethernet ? static_cast<CSerial&>(connection.EthernetLink())
                                                        : static_cast<CSerial&>(connection.SerialLink());
    StoppableLink link(ownLink, job.stop, prompt);
    connection.SubstituteLink(meter.link, &link);
    ConnectionSettings settings = FleetConnectionSettings(meter);
    settings.verifyWrites = job.verify;
    const LinkSettings target = connection.Apply(settings);

    NullProgress progress;
    ConfigModel model = NewConfigModel();
    PageContext context{target, connection.Engine(), model, progress, prompt, {}};
    PageHooks hooks;
    hooks.dictionary = job.dictionary;
    const QString path = MeterFilePath(job.dir, meter);
    QStringList ownMessages;  // the run's own, beside the prompt's
    bool done = false;
    switch (job.command) {
    case FleetCommand::Read:
        done = ReadIntoFile(path, context, hooks, &ownMessages);
        break;
    case FleetCommand::Write:
        done = WriteFromFile(path, context, hooks, &ownMessages);
        break;
    case FleetCommand::Check:
        done = CheckAgainstFile(path, context, hooks, job.dictionary, &ownMessages, &result.differences);
        break;
    }
    connection.Engine().SetTransport(nullptr);

    result.messages = prompt.Messages() + ownMessages;
    if (done) {
        result.outcome = result.differences.isEmpty() ? MeterOutcome::Ok : MeterOutcome::Different;
    } else if (link.Refused()) {
        result.outcome = MeterOutcome::NotDone;
        result.messages = prompt.Messages().first(link.MessagesBefore());
        result.messages << QStringLiteral("Прервано: обмены с прибором после остановки не выполнялись.");
    } else {
        result.outcome = MeterOutcome::Failed;
    }
    result.seconds = double(clock.nsecsElapsed()) / 1e9;
    return result;
}

} // namespace

QList<QList<int>> FleetWires(const QList<FleetMeter>& meters)
{
    QList<QList<int>> wires;
    QHash<QString, qsizetype> wireIndex;
    for (int i = 0; i < meters.size(); ++i) {
        const auto it = wireIndex.constFind(meters[i].wire);
        if (it == wireIndex.constEnd()) {
            wireIndex.insert(meters[i].wire, wires.size());
            wires.append(QList<int>{i});
        } else {
            wires[*it].append(i);
        }
    }
    std::stable_sort(wires.begin(), wires.end(),
                     [](const QList<int>& a, const QList<int>& b) { return a.size() > b.size(); });
    return wires;
}

QString MeterFilePath(const QString& dir, const FleetMeter& meter)
{
    return QDir(dir).filePath(meter.name + QStringLiteral(".cfg"));
}

void AlignForCheck(const ConfigModel& file, ConfigModel& meter, const TermDictionary* dictionary)
{
    // The meter's clock runs; the time it was read at is no setting.
    meter.set_year = file.set_year;
    meter.set_month = file.set_month;
    meter.set_day = file.set_day;
    meter.set_hour = file.set_hour;
    meter.set_minute = file.set_minute;
    meter.set_second = file.set_second;
    // A file without the meter's identity (a template) says nothing about it.
    if (file.firmware_version.isEmpty() && file.modification.isEmpty()) {
        meter.firmware_version = file.firmware_version;
        meter.modification = file.modification;
    }
    // The meter keeps compiled rules: the text read back is the decoder's way of writing
    // them, which a hand-written file need not follow.
    if (dictionary && meter.pulse_rules_text != file.pulse_rules_text) {
        const std::optional<QByteArray> fromFile = CompiledRules(file.pulse_rules_text, *dictionary);
        if (fromFile && fromFile == CompiledRules(meter.pulse_rules_text, *dictionary))
            meter.pulse_rules_text = file.pulse_rules_text;
    }
}

QList<MeterResult> RunFleet(const QList<FleetMeter>& meters, const FleetJob& job,
                            const std::function<void(const MeterResult&)>& onResult)
{
    QList<MeterResult> results(meters.size());
    for (int i = 0; i < results.size(); ++i) {
        results[i].index = i;
        results[i].messages = QStringList{QStringLiteral("Не начат: работа остановлена раньше.")};
    }
    const QList<QList<int>> wires = FleetWires(meters);
    QMutex mutex;
    QThreadPool pool;
    pool.setMaxThreadCount(std::max(1, std::min(job.jobs, int(wires.size()))));
    for (const QList<int>& wire : wires) {
        pool.start([&, wire] {
            for (int index : wire) {
                if (job.stop && job.stop->load())
                    return;
                const MeterResult result = WorkOnMeter(index, meters[index], job);
                const QMutexLocker locker(&mutex);
                results[index] = result;
                if (onResult)
                    onResult(result);
            }
        });
    }
    pool.waitForDone();
    return results;
}

} // namespace fleet
