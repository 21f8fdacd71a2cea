#pragma once
// A measured parameter on one phase, as every block and file stores it. A value type the
// model, the groups and the deviation limits share; its names live in the parameter
// catalogue.
#include <QtGlobal>

// Phases of a parameter; 0..2 are phase-to-neutral, 3..5 line-to-line quantities.
enum PhaseIndex : quint8 {
    PhaseA = 0,
    PhaseB = 1,
    PhaseC = 2,
    PhaseAB = 3,
    PhaseBC = 4,
    PhaseCA = 5,
};

constexpr int kPhaseCount = 6;

// One measured parameter on one phase. Stored as four bytes everywhere (group lists, the
// groups block): code as u16 little-endian, phase, a reserved zero byte. Read as one
// little-endian 32-bit value it is code + 65536 * phase.
struct ParameterId {
    quint16 code = 0;
    quint8 phase = 0;
    quint8 reserved = 0;

    static constexpr int kSize = 4;

    constexpr quint32 ToUInt32() const
    {
        return quint32(code) | (quint32(phase) << 16) | (quint32(reserved) << 24);
    }
    static constexpr ParameterId FromUInt32(quint32 value)
    {
        return ParameterId{quint16(value & 0xFFFF), quint8((value >> 16) & 0xFF), quint8(value >> 24)};
    }

    friend constexpr bool operator==(const ParameterId&, const ParameterId&) = default;
};
static_assert(sizeof(ParameterId) == ParameterId::kSize);
