#pragma once
// The voltage page's request to the archive page: when the wiring changes the phase A, B and
// C archive marks are cleared (a three-wire connection has no phase voltages) or brought
// back. The document's state carries it from one page to the other.
#include <cstdint>

enum class ArchivePhaseAction : std::uint8_t { None = 0, Clear = 1, Restore = 2 };
