/*
 * Moves the meter's control-code block through the command engine. A read decodes the block into
 * rule text for the caller and the showText hook. A write stores the page, compiles the model's
 * rule text and sends the block only when it compiles, then checks the status the meter returns.
 * Both end with three progress steps.
 */
#include "ControlCodeExchange.h"

#include "RuleCompiler.h"
#include "RulesMessages.h"
#include "common/UserPrompt.h"
#include "device/DeviceMessages.h"
#include "device/DeviceBlocks.h"
#include "device/ProcessCommand.h"
#include "device/ProgressSink.h"
#include "model/ConfigModel.h"
#include "model/ModelChanged.h"

namespace {

constexpr int kPageStep = 50;

// Sets the step to 50 and advances three times, pausing 20 after each step.
void ThreeSteps(ProgressSink& progress)
{
    progress.SetStep(kPageStep);
    for (int i = 0; i < 3; ++i) {
        progress.StepIt();
        progress.Pause(20);
    }
}

} // namespace

bool ReadControlCode(CProcessCommand& engine, const TermDictionary& dictionary, ProgressSink& progress,
                     UserPrompt& prompt, QByteArray* text, const PageHooks& hooks)
{
    QByteArray block;
    if (!engine.ReadWholeBlock(blocks::kControlCode, block, CProcessCommand::ShortReadBox::Notice))
        return false;
    QByteArray decoded;
    // On an undecodable block the user gets a notice, and nothing is handed out or marked changed.
    if (!RuleCompiler(dictionary).Decode(block, decoded)) {
        prompt.Notice(msg::kUndecodable);
        return false;
    }
    if (text)
        *text = decoded;
    if (hooks.showText)
        hooks.showText(decoded);
    ThreeSteps(progress);
    // The changed flag is set only after a successful read.
    modelChanged().Set();
    return true;
}

bool WriteControlCode(CProcessCommand& engine, const TermDictionary& dictionary, ConfigModel& model,
                      ProgressSink& progress, QStringList* messages, const PageHooks& hooks)
{
    // Runs storePage first so that pulse_rules_text holds the page's current text when it is
    // compiled.
    RunStore(hooks.storePage);
    QByteArray block = EmptyControlCode();
    QStringList lines;
    const bool compiled = RuleCompiler(dictionary).Compile(model.pulse_rules_text, block, lines);
    // The compiler's lines reach the caller and the hook even when compiling fails.
    if (messages)
        *messages = lines;
    if (hooks.showMessages)
        hooks.showMessages(lines);
    if (!compiled)
        return false;
    std::uint8_t status = 0;
    // A failed write, or a status that WriteAccepted rejects, returns false without the progress
    // steps.
    if (!engine.WriteBlock(blocks::kControlCode, block, &status))
        return false;
    if (!WriteAccepted(status, engine.Prompt()))
        return false;
    ThreeSteps(progress);
    return true;
}
