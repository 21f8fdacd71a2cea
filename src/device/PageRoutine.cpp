/*
 * Small helpers the page routines share: pushing link settings into the engine, running a page's
 * store hook before a write, and turning a write status into the user's error.
 */
#include "PageRoutine.h"

#include "DeviceMessages.h"
#include "Frame.h"
#include "ProcessCommand.h"
#include "common/UserPrompt.h"

void ApplyLinkSettings(CProcessCommand& engine, const LinkSettings& settings)
{
    engine.SetPortName(settings.portName);
    engine.SetLinkParameter(settings.linkParameter);
    engine.SetDeviceAddress(std::uint16_t(settings.deviceAddress));
}

void StoreBeforeWrite(const std::function<StoreResult()>& store, UserPrompt& prompt)
{
    if (store)
        TellRefusedStore(store(), prompt);
}

bool WriteAccepted(std::uint8_t statusOut, UserPrompt& prompt)
{
    if (statusOut == frame::kStatusNotStopped) {
        prompt.Error(msg::kNotStoppedNotAllWritten);
        return false;
    }
    if (statusOut == frame::kStatusRefused) {
        prompt.Error(msg::kNotAllWritten);
        return false;
    }
    // Any other status, 0 included, counts as accepted.
    return true;
}
