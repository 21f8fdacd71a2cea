#pragma once
// How the system has set a terminal's line up, read back from the terminal itself (POSIX
// only: the one platform file of the test support).
#include <optional>

struct TtyLine {
    int dataBits = 0;
    bool parity = false;
    bool oddParity = false;
    bool twoStopBits = false;
    bool rtsCts = false;
    bool xonXoff = false;  // both directions
};

// nullopt when fd is not a terminal.
std::optional<TtyLine> ReadTtyLine(int fd);
