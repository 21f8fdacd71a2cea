/*
 * Looks up the blocks of kAll by command and sub-command, where a sub-command may be a block's
 * read number or its write number (bit 7 set for a read-write block). FindRead keeps only reads;
 * ReadBackOf maps a write to where the meter keeps its bytes: the same block at offset 0, or a
 * kWrittenParts entry.
 */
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
    // Find returns the first match in kAll order, so a block matched through its write sub-command
    // is rejected here instead of another block being searched for.
    return b && b->IsRead() && b->ReadSubCommand() == subCommand ? b : nullptr;
}

std::optional<ReadBack> ReadBackOf(std::uint8_t command, std::uint8_t writeSubCommand)
{
    const DeviceBlock* b = Find(command, writeSubCommand);
    if (!b || !b->IsWritten() || b->WriteSubCommand() != writeSubCommand)
        return std::nullopt;
    // A read-write block is read back whole with its read sub-command, so its written bytes start
    // at offset 0.
    if (b->access == Access::ReadWrite)
        return ReadBack{b, 0};
    for (const WrittenPart& part : kWrittenParts) {
        if (part.written == b)
            return part.readBack;
    }
    return std::nullopt;
}

} // namespace blocks
