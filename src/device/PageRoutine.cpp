#include "PageRoutine.h"

#include "DeviceMessages.h"
#include "Frame.h"
#include "common/UserPrompt.h"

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
    return true;
}
