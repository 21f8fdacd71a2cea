/*
 * Turns a configuration file into the virtual meter's stored blocks. LoadMeterConfig reads the
 * file into a ConfigModel, and SetMeterBlocks writes the setpoint, mode, group, archive and
 * deviation blocks from it. The control-code block is then set from the compiled pulse rules, or
 * from EmptyControlCode when the file has no rules.
 */
#include "MeterSimConfig.h"

#include "MeterSim.h"
#include "common/UserPrompt.h"
#include "device/DeviceBlocks.h"
#include "model/ConfigFile.h"
#include "model/ConfigModel.h"
#include "rules/RuleCompiler.h"
#include "rules/TermDictionary.h"
#include "setpoints/SetpointBlocks.h"

using namespace setpoints;

void SetMeterBlocks(MeterSim& meter, const ConfigModel& model)
{
    // Every block is stored under its command and read sub-command, the pair a read request names.
    const auto store = [&meter](const blocks::DeviceBlock& block, const QByteArray& bytes) {
        meter.SetBlock(block.command, block.ReadSubCommand(), bytes);
    };
    for (const SetpointCodec& codec : SetpointCodecs()) {
        if (codec.block->IsRead() && codec.encode)
            store(*codec.block, codec.encode(model));
    }
    // A model in reset mode is served as stop; every other mode is served as it is.
    meter.SetMode(ModeCodeFor(model.device_mode == kDeviceModeReset ? kDeviceModeStop : model.device_mode));
    store(blocks::kGroups, GroupsToBytes(model.groups));
    // The archive mask and deviation limits are stored as their raw bytes, a fixed count for each.
    store(blocks::kArchive, QByteArray(reinterpret_cast<const char*>(model.archive_mask.data()), kArchiveMaskSize));
    store(blocks::kDeviationLimits,
          QByteArray(reinterpret_cast<const char*>(model.deviation_limits.data()), kDeviationLimitsSize));
}

bool LoadMeterConfig(MeterSim& meter, const QString& path, QString* error)
{
    SilentPrompt prompt;
    ConfigModel model = NewConfigModel();
    QString why;
    if (!LoadConfigFile(path, model, prompt, &why)) {
        if (error)
            *error = QStringLiteral("--config %1: %2").arg(path, why);
        return false;
    }
    SetMeterBlocks(meter, model);
    QByteArray code = EmptyControlCode();
    // Empty rule text keeps the empty control code and never loads the dictionary.
    if (!model.pulse_rules_text.isEmpty()) {
        TermDictionary dictionary;
        QStringList messages;
        if (!dictionary.Load(TermDictionary::DefaultPath(), prompt)
            || !RuleCompiler(dictionary).Compile(model.pulse_rules_text, code, messages)) {
            // The last compiler message is reported as the cause; when no message was collected,
            // as after a dictionary that failed to load, the text says no dictionary.
            if (error)
                *error = QStringLiteral("--config %1: the pulse rules do not compile: %2")
                             .arg(path, messages.isEmpty() ? QStringLiteral("no dictionary") : messages.last());
            return false;
        }
    }
    meter.SetBlock(blocks::kControlCode.command, blocks::kControlCode.ReadSubCommand(), code);
    return true;
}
