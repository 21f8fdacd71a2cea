#include "DeviceBlocks.h"

namespace blocks {

const DeviceBlock* Find(std::uint8_t command, std::uint8_t subCommand)
{
    for (const DeviceBlock* b : kAll) {
        if (b->command == command
            && ((b->IsRead() && b->ReadSubCommand() == subCommand)
                || (b->IsWritten() && b->WriteSubCommand() == subCommand)))
            return b;
    }
    return nullptr;
}

const DeviceBlock* FindRead(std::uint8_t command, std::uint8_t subCommand)
{
    const DeviceBlock* b = Find(command, subCommand);
    return b && b->IsRead() && b->ReadSubCommand() == subCommand ? b : nullptr;
}

} // namespace blocks
