#pragma once
// The meter's data blocks: command, sub-command, length and what each holds. The block
// exchanges, the engine's identification, the frame trace, the virtual meter and the tests
// take these facts from here and nowhere else.
#include "Frame.h"

#include <optional>

namespace blocks {

enum class Access {
    ReadWrite,  // read with the sub-command, written with the same number with bit 7 set
    Read,       // only read
    Write,      // only written: subCommand already has bit 7 set
};

struct DeviceBlock {
    std::uint8_t command;
    std::uint8_t subCommand;  // the read sub-command; for a block that is only written, the write one
    int length;               // data bytes
    Access access;
    const char16_t* description;  // what the frame trace calls it

    constexpr bool IsRead() const { return access != Access::Write; }
    constexpr bool IsWritten() const { return access != Access::Read; }
    constexpr std::uint8_t ReadSubCommand() const { return subCommand; }
    constexpr std::uint8_t WriteSubCommand() const
    {
        return access == Access::Write ? subCommand : std::uint8_t(subCommand | frame::kWriteBit);
    }
};

using enum Access;

// The setpoint sub-blocks.
inline constexpr DeviceBlock kSetpointTime{frame::kCmdSetpoints, 1, 28, ReadWrite, u"уставки, время"};
inline constexpr DeviceBlock kSetpointVoltage{frame::kCmdSetpoints, 2, 128, ReadWrite, u"уставки, напряжение"};
inline constexpr DeviceBlock kSetpointFrequency{frame::kCmdSetpoints, 3, 10, ReadWrite, u"уставки, частота"};
inline constexpr DeviceBlock kSetpointUnbalance{frame::kCmdSetpoints, 4, 8, ReadWrite, u"уставки, несимметрия"};
inline constexpr DeviceBlock kSetpointHarmonics{frame::kCmdSetpoints, 5, 200, ReadWrite, u"уставки, гармоники"};
inline constexpr DeviceBlock kSetpointInterharmonics{frame::kCmdSetpoints, 6, 196, ReadWrite,
                                                     u"уставки, интергармоники"};
inline constexpr DeviceBlock kSetpointCalculation{frame::kCmdSetpoints, 7, 11, ReadWrite, u"уставки, расчёт"};
inline constexpr DeviceBlock kSetpointAveraging{frame::kCmdSetpoints, 8, 2, ReadWrite, u"уставки, усреднение"};

// The clock and operating mode: read together, written apart.
inline constexpr DeviceBlock kClock{frame::kCmdClock, 1, 19, Read, u"часы и режим работы"};
inline constexpr DeviceBlock kClockSet{frame::kCmdClock, 0x81, 6, Write, u"часы"};
inline constexpr DeviceBlock kOperatingMode{frame::kCmdClock, 0x83, 1, Write, u"режим работы"};
inline constexpr DeviceBlock kIdentity{frame::kCmdClock, frame::kSubIdentify, 62, Read, u"идентификация"};

// Clock corrections: read together, written as one byte each.
inline constexpr DeviceBlock kClockCorrection{frame::kCmdClockCorrection, 1, 2, Read, u"коррекция часов"};
inline constexpr DeviceBlock kAutoCorrection{frame::kCmdClockCorrection, 0x81, 1, Write,
                                             u"автоматическая коррекция часов"};
inline constexpr DeviceBlock kSoftCorrection{frame::kCmdClockCorrection, 0x82, 1, Write,
                                             u"программная коррекция часов"};

inline constexpr DeviceBlock kNetworkAddress{frame::kCmdNetworkAddress, 0x81, 2, Write, u"сетевой адрес"};
inline constexpr DeviceBlock kInterfaces{frame::kCmdInterfaces, 1, 7, ReadWrite, u"интерфейсы"};
inline constexpr DeviceBlock kRapidVoltageChange{frame::kCmdRapidVoltageChange, 1, 4, ReadWrite,
                                                 u"быстрые изменения напряжения"};

// The parameter selection and the pulse I/O rules.
inline constexpr DeviceBlock kArchive{frame::kCmdArchive, 1, 56, ReadWrite, u"архивируемые данные"};
inline constexpr DeviceBlock kGroups{frame::kCmdGroups, 1, 1308, ReadWrite, u"группы параметров"};
inline constexpr DeviceBlock kDeviationLimits{frame::kCmdDeviationLimits, 1, 500, ReadWrite, u"пределы отклонений"};
inline constexpr DeviceBlock kControlCode{frame::kCmdControlCode, 1, 512, ReadWrite,
                                          u"управляющий код импульсных входов/выходов"};

inline constexpr const DeviceBlock* kAll[] = {
    &kSetpointTime, &kSetpointVoltage, &kSetpointFrequency, &kSetpointUnbalance, &kSetpointHarmonics,
    &kSetpointInterharmonics, &kSetpointCalculation, &kSetpointAveraging, &kClock, &kClockSet,
    &kOperatingMode, &kIdentity, &kClockCorrection, &kAutoCorrection, &kSoftCorrection, &kNetworkAddress,
    &kInterfaces, &kRapidVoltageChange, &kArchive, &kGroups, &kDeviationLimits, &kControlCode,
};

// Where the meter keeps what a block write sent: a block that is read back (the written
// bytes at offset in it). A block written apart but read with another (a clock correction)
// sits inside that one; the clock, the operating mode and the network address are not kept
// as written and have none.
struct ReadBack {
    const DeviceBlock* block;
    int offset;
};
inline constexpr int kAutoCorrectionOffset = 0;
inline constexpr int kSoftCorrectionOffset = 1;
struct WrittenPart {
    const DeviceBlock* written;
    ReadBack readBack;
};
inline constexpr WrittenPart kWrittenParts[] = {
    {&kAutoCorrection, {&kClockCorrection, kAutoCorrectionOffset}},
    {&kSoftCorrection, {&kClockCorrection, kSoftCorrectionOffset}},
};
// For a write request's command and sub-command; nullopt when the meter keeps no copy.
std::optional<ReadBack> ReadBackOf(std::uint8_t command, std::uint8_t writeSubCommand);

// The block a request with this command and sub-command reads or writes; null for any other.
const DeviceBlock* Find(std::uint8_t command, std::uint8_t subCommand);
// The block read with this command and read sub-command (bit 7 clear); null for any other.
const DeviceBlock* FindRead(std::uint8_t command, std::uint8_t subCommand);

// Offsets within the identification block.
namespace identity {
constexpr int kVersionSize = 5;      // two version texts, one after the other
constexpr int kSecondVersionOffset = kVersionSize;
constexpr int kSerialOffset = 29;    // u16
constexpr int kDetailsOffset = 31;   // the rest of the block
constexpr int kDetailsSize = kIdentity.length - kDetailsOffset;
} // namespace identity

} // namespace blocks
