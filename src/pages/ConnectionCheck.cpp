/*
 * Runs the connection steps in order and folds a meter's identity into the model.
 */
#include "ConnectionCheck.h"

#include "common/UserPrompt.h"
#include "device/ActivePage.h"
#include "device/DeviceMessages.h"
#include "model/ConfigModel.h"

#include <algorithm>

std::optional<DeviceIdentity> CheckConnection(const LinkSettings& target, CProcessCommand& engine,
                                              UserPrompt& prompt)
{
    if (!IsValidDeviceAddress(target.deviceAddress)) {
        prompt.PlainNotice(msg::kAddressRangePage);
        return std::nullopt;
    }
    DeviceIdentity identity;
    // Short-circuit order: the link test, then a login with an empty byte array, then
    // identification; the first step that fails stops the rest.
    if (!engine.TestLink() || !engine.Login(QByteArray()) || !engine.Identify(&identity))
        return std::nullopt;
    return identity;
}

void AdoptIdentity(const DeviceIdentity& identity, const DeviceIdentity& shown, int deviceAddress,
                   ConfigModel& model)
{
    // Copies as many detail bytes as both sides hold; bytes of identity_block beyond shorter
    // details keep their old values.
    std::copy_n(identity.details.constData(),
                std::min<qsizetype>(identity.details.size(), qsizetype(model.identity_block.size())),
                model.identity_block.begin());
    if (identity.modelName != shown.modelName || identity.version != model.firmware_version
        || identity.serial != shown.serial) {
        model.firmware_version = identity.version;
        model.modification = identity.modelName;
        model.connection_address = deviceAddress;
    }
    // The device address is stored every time, even when nothing else changed.
    model.device_address = std::uint16_t(deviceAddress);
}
