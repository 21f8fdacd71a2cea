/*
 * Reads a terminal's settings with tcgetattr and turns its control and input flags into a TtyLine;
 * any character size other than 5, 6 or 7 bits counts as 8.
 */
#include "TtyLine.h"

#include <termios.h>

std::optional<TtyLine> ReadTtyLine(int fd)
{
    termios tio {};
    if (::tcgetattr(fd, &tio) != 0)
        return std::nullopt;
    TtyLine line;
    switch (tio.c_cflag & CSIZE) {
    case CS5:
        line.dataBits = 5;
        break;
    case CS6:
        line.dataBits = 6;
        break;
    case CS7:
        line.dataBits = 7;
        break;
    default:
        line.dataBits = 8;
        break;
    }
    line.parity = (tio.c_cflag & PARENB) != 0;
    line.oddParity = (tio.c_cflag & PARODD) != 0;
    line.twoStopBits = (tio.c_cflag & CSTOPB) != 0;
    line.rtsCts = (tio.c_cflag & CRTSCTS) != 0;
    // xonXoff holds only when both IXON and IXOFF are set.
    line.xonXoff = (tio.c_iflag & IXON) != 0 && (tio.c_iflag & IXOFF) != 0;
    return line;
}
