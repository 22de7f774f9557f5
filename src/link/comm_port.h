// Opening the caller's line from the drop file's port and the command-line
// options. On Linux the port's IRQ and base address mean nothing to the
// hardware; they are checked as the serial driver checked them and kept.
#pragma once

#include <string>

#include "link/door_kit.h"

namespace kesl::link {

// The default base address and IRQ of COM port 1-16, or of the PS/2 table.
PortResources DefaultPortResources(int port, bool ps2Table);

// The 16-bit rate value the driver takes: rates up to 32767 as they are,
// 38400 as -384, 76800 as -768, 115200 as -1152.
int DriverRateValue(long rate);

// The host map entry of the caller's line: state.lineEntry when the drop
// file named a line of its own, else the entry of COM port portNumber.
std::string CallerLineEntry(const DoorKit& kit);

// Opens the caller's line (CallerLineEntry) at baudRate (lockedRate when given) with the line
// format of dataBits, hardware flow control on; with the port option utf8
// the caller's terminal is taken as UTF-8. Ends the door with its local
// message when the IRQ and address are refused or the open fails.
void OpenCommPort(DoorKit& kit, const std::string& irqText, const std::string& addrText);

// On an ANSI remote call whose terminal is not known to be UTF-8, asks the
// terminal (host::ProbeUtf8Terminal) and makes the line UTF-8 when it is.
void DetectUtf8Terminal(DoorKit& kit);

}  // namespace kesl::link
