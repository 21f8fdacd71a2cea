#pragma once
// The instructions of the control code the meter runs: Type (one byte), then a u16 operand
// or, for a number, an i32 (little-endian). The emitter writes them, the decoder reads them.
#include <QtGlobal>

namespace rules {

// Markers: Type 0xFF with these operands.
constexpr quint8 kMarkerType = 0xFF;
constexpr quint16 kRuleStart = 0xFFFE;
constexpr quint16 kActions = 0xFFFD;
constexpr quint16 kAlternative = 0xFFFC;
constexpr quint16 kEnd = 0xFFFF;

constexpr quint8 kNumberType = 3;
constexpr quint8 kSignType = 1;
constexpr quint16 kUnaryMinus = 11;
// An action on an output (Type 7) stands in a condition for the output itself (Type 6).
constexpr quint8 kOutputActionType = 7;
constexpr quint8 kOutputType = 6;

constexpr int kTermSize = 3;
constexpr int kNumberSize = 5;

} // namespace rules
