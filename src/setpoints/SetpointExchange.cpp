#include "SetpointExchange.h"

#include "SetpointBlocks.h"
#include "SetpointMessages.h"
#include "common/UserPrompt.h"
#include "device/DeviceMessages.h"
#include "device/Frame.h"
#include "device/ProcessCommand.h"
#include "device/ProgressSink.h"
#include "model/ConfigModel.h"
#include "model/ModelChanged.h"

namespace {

using namespace setpoints;

constexpr int kReadSteps = 11;
constexpr int kWriteSteps = 12;
constexpr int kClockPollPauseMs = 20;
constexpr int kClockPolls = 250;
// ReadBlock reports every byte received behind the 23rd: the data byte at an offset has
// arrived once the reported length reaches that offset plus two (a complete block of n
// bytes with its checksum byte reports n + 2).
bool DataByteArrived(int reported, int offset) { return reported >= offset + 2; }

enum class ReadResult { Ok, Refused, Short };

// One block read: Refused when ReadBlock failed (it has told the user), Short when fewer
// bytes came than the threshold asks for. *reported gets ReadBlock's length.
ReadResult ReadInto(CProcessCommand& engine, const blocks::DeviceBlock& device, int threshold, QByteArray& block,
                    int* reported)
{
    if (!engine.ReadBlockInto(device, block, reported))
        return ReadResult::Refused;
    return *reported < threshold ? ReadResult::Short : ReadResult::Ok;
}

// One block of the sequence: a block that is read is read in this place, a block that is
// written is written in this place.
struct SetpointStep {
    const blocks::DeviceBlock& block;
    int thresholdShift;                 // the reported length a read needs, beyond the block's length
    void (*whenRefused)(ConfigModel&);  // null: a refused read fails the read
};

void AveragingDefault(ConfigModel& model) { model.f_avg_period = 0; }

// Both directions in their order; the clock is read here and set apart (SetClock).
const SetpointStep kSequence[] = {
    {blocks::kSetpointTime, 0, nullptr},
    {blocks::kSetpointVoltage, 0, nullptr},
    {blocks::kSetpointFrequency, 0, nullptr},
    {blocks::kSetpointAveraging, 0, AveragingDefault},
    {blocks::kSetpointUnbalance, 0, nullptr},
    {blocks::kSetpointHarmonics, 0, nullptr},
    {blocks::kSetpointInterharmonics, 0, nullptr},
    {blocks::kClock, -1, nullptr},
    {blocks::kClockCorrection, 0, nullptr},
    {blocks::kAutoCorrection, 0, nullptr},
    {blocks::kSoftCorrection, 0, nullptr},
    {blocks::kInterfaces, 0, nullptr},
    {blocks::kSetpointCalculation, 1, nullptr},
    {blocks::kRapidVoltageChange, 0, ApplyRvcDefaults},
};

} // namespace

bool ReadSetpoints(const LinkSettings& settings, CProcessCommand& engine, ConfigModel& model,
                   ProgressSink& progress, UserPrompt& prompt, bool refresh, const PageHooks& hooks)
{
    progress.SetRange(0, kReadSteps);
    progress.SetStep(1);

    for (const SetpointStep& step : kSequence) {
        if (!step.block.IsRead())
            continue;
        QByteArray block;
        int reported = 0;
        switch (ReadInto(engine, step.block, step.block.length + step.thresholdShift, block, &reported)) {
        case ReadResult::Refused:
            if (!step.whenRefused)
                return false;
            step.whenRefused(model);
            continue;
        case ReadResult::Short:
            prompt.Warning(msg::kReadFailure);
            return false;
        case ReadResult::Ok:
            break;
        }
        progress.StepIt();
        if (&step.block == &blocks::kClock) {
            // A reply may pass the length test without its last bytes; a mode byte that never
            // came must not turn into "stopped".
            DecodeClockBlock(block, model, DataByteArrived(reported, kClockModeOffset));
        } else {
            CodecOf(step.block)->decode(block, model);
        }
    }

    model.device_address = std::uint16_t(settings.deviceAddress);
    if (refresh) {
        RunHook(hooks.loadPage);
        modelChanged().Set();
    }
    progress.SetPosition(kReadSteps);
    return true;
}

namespace {

// One write of the sequence; false ends the write (the engine has told the user).
class SetpointWriter {
public:
    SetpointWriter(CProcessCommand& engine, ProgressSink& progress, SetpointWriteResult& result)
        : m_engine(engine), m_progress(progress), m_result(result)
    {
    }

    bool Write(const blocks::DeviceBlock& block, const QByteArray& data)
    {
        std::uint8_t status = 0;
        if (!m_engine.WriteBlock(block, data, &status))
            return false;
        if (status == frame::kStatusNotStopped)
            m_result.notStopped = true;
        else if (status == frame::kStatusRefused)
            m_result.notAllWritten = true;
        return true;
    }

    bool WriteAndStep(const blocks::DeviceBlock& block, const QByteArray& data)
    {
        if (!Write(block, data))
            return false;
        m_progress.StepIt();
        return true;
    }

private:
    CProcessCommand& m_engine;
    ProgressSink& m_progress;
    SetpointWriteResult& m_result;
};

enum class ClockRead { Stopped, Running, Failed };

ClockRead ReadClockState(CProcessCommand& engine, UserPrompt& prompt)
{
    QByteArray block;
    int reported = 0;
    const ReadResult r = ReadInto(engine, blocks::kClock, blocks::kClock.length, block, &reported);
    if (r == ReadResult::Refused)
        return ClockRead::Failed;
    // Without its mode byte the answer says nothing about the meter's state.
    if (r == ReadResult::Short || !DataByteArrived(reported, kClockModeOffset)) {
        prompt.Warning(msg::kClockReadFailure);
        return ClockRead::Failed;
    }
    return block[kClockModeOffset] == 0 ? ClockRead::Stopped : ClockRead::Running;
}

enum class ClockOutcome { Continue, End };

ClockOutcome SetClock(CProcessCommand& engine, ConfigModel& model, ProgressSink& progress, UserPrompt& prompt,
                      const PageHooks& hooks, SetpointWriter& writer)
{
    const ClockRead state = ReadClockState(engine, prompt);
    if (state == ClockRead::Failed)
        return ClockOutcome::End;
    if (state == ClockRead::Running)
        return prompt.AskYesNo(msg::kClockNeedsStopQuestion) ? ClockOutcome::Continue : ClockOutcome::End;

    RunStore(hooks.storeTimePage);
    const QByteArray clock = model.use_pc_time
        ? EncodeClockSetBlock(hooks.now ? hooks.now() : QDateTime::currentDateTime())
        : EncodeClockSetBlock(model);
    if (!writer.Write(blocks::kClockSet, clock))
        return ClockOutcome::End;

    // Setting the clock clears the meter's archives; it takes setpoints again once it is
    // back in stop.
    for (int poll = 0; poll < kClockPolls; ++poll) {
        progress.Pause(kClockPollPauseMs);
        const ClockRead after = ReadClockState(engine, prompt);
        if (after == ClockRead::Failed)
            return ClockOutcome::End;
        if (after == ClockRead::Stopped)
            return ClockOutcome::Continue;
    }
    prompt.Warning(msg::kSetpointsNeedStop);
    return ClockOutcome::End;
}

// The sequence up to the reports; false when it ended early.
bool WriteSequence(const LinkSettings& settings, CProcessCommand& engine, ConfigModel& model,
                   ProgressSink& progress, UserPrompt& prompt, const PageHooks& hooks, SetpointWriter& writer)
{
    const bool ticked = hooks.writeTimeTicked ? hooks.writeTimeTicked() : model.write_time != 0;
    if (ticked && !prompt.AskYesNo(msg::kSetClockQuestion))
        return false;
    RunStore(hooks.storePage);
    if (model.write_time && SetClock(engine, model, progress, prompt, hooks, writer) == ClockOutcome::End)
        return false;
    progress.StepIt();

    const auto writeMode = [&](int deviceMode) {
        return writer.WriteAndStep(blocks::kOperatingMode, QByteArray(1, char(ModeCodeFor(deviceMode))));
    };
    if (model.device_mode == kDeviceModeStop && !writeMode(kDeviceModeStop))
        return false;

    for (const SetpointStep& step : kSequence) {
        if (step.block.IsWritten() && !writer.WriteAndStep(step.block, CodecOf(step.block)->encode(model)))
            return false;
    }

    if (model.device_mode != kDeviceModeStop) {
        if (!writeMode(model.device_mode))
            return false;
        // After a reset the meter stands stopped.
        if (model.device_mode == kDeviceModeReset) {
            model.device_mode = kDeviceModeStop;
            RunHook(hooks.loadPage);
        }
    }

    if (model.address_write_flag) {
        const bool same = model.device_address == std::uint16_t(settings.deviceAddress);
        if ((same || prompt.AskYesNo(msg::kChangeAddressQuestion))
            && !writer.Write(blocks::kNetworkAddress, EncodeAddressBlock(model.device_address)))
            return false;
    }
    return true;
}

} // namespace

SetpointWriteResult WriteSetpoints(const LinkSettings& settings, CProcessCommand& engine, ConfigModel& model,
                                   ProgressSink& progress, UserPrompt& prompt, const PageHooks& hooks)
{
    SetpointWriteResult result;
    progress.SetRange(0, kWriteSteps);
    progress.SetStep(1);
    SetpointWriter writer(engine, progress, result);
    if (!WriteSequence(settings, engine, model, progress, prompt, hooks, writer))
        return result;

    progress.StepIt();
    progress.SetPosition(kWriteSteps);
    result.finished = true;
    if (result.notStopped)
        prompt.Error(msg::kNotStoppedNotAllWritten);
    if (result.notAllWritten)
        prompt.Error(msg::kNotAllWritten);
    return result;
}
