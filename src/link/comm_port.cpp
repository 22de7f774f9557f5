/*
 * Settles the port's address, IRQ and rate, then opens the caller's line and keeps it in the kit.
 * Both options together replace the table's defaults, and every refusal leaves through
 * EndWithLocalLine, which ends the door by exception. DetectUtf8Terminal talks over the opened
 * line, so on a remote call it has to come after OpenCommPort.
 */
#include "link/comm_port.h"

#include <algorithm>
#include <string_view>

#include "host/caller_line_open.h"
#include "host/caller_line_probe.h"
#include "link/output.h"
#include "text/number_text.h"
#include "text/numeric_value.h"

namespace kesl::link {

namespace {

// Shows the line locally, refreshing the console before the throw, and keeps it in startupMessages
// as well. Control does not return to the caller, so code after a call can rely on the refused
// case being gone.
[[noreturn]] void EndWithLocalLine(DoorKit& kit, const std::string& line) {
  SetLocalColor(kit, 12, 0);
  LocalPrint(kit, line, 1);
  kit.console.Refresh();
  kit.startupMessages.push_back(line);
  throw DoorEnded{0};
}

// The value of an "IRQ=" or "ADDR=&H" option after its first `skip`
// characters; 0 when the option is absent. A value that fits no integer is
// kNoFit, which the driver refuses as it refuses any value out of range.
constexpr int kNoFit = -1;
int OptionValue(const std::string& option, size_t skip) {
  if (option.empty()) return 0;
  // The min keeps substr in range: an option shorter than its prefix gives an empty text instead
  // of an exception.
  return text::WholeValue(std::string_view(option).substr(std::min(skip, option.size()))).value_or(kNoFit);
}

}  // namespace

PortResources DefaultPortResources(int port, bool ps2Table) {
  static constexpr int kBase[4] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
  PortResources r;
  // The four addresses repeat, so port 5 gets 0x3F8 like port 1.
  if (port >= 1 && port <= 8) r.baseAddress = kBase[(port - 1) % 4];
  else r.baseAddress = 0x3F8;
  r.irq = (port == 2 || port == 4) ? 3 : 4;
  if (ps2Table) {
    static constexpr int kPs2Base[6] = {0x3220, 0x3228, 0x4220, 0x4228, 0x5220, 0x5228};
    // Ports 1 and 2 keep their usual addresses in this table too; port 3 gets 0x3220 and IRQ 3.
    if (port >= 3 && port <= 8) r.baseAddress = kPs2Base[port - 3];
    if (port >= 2) r.irq = 3;
  }
  return r;
}

int DriverRateValue(long rate) {
  if (rate <= 32767) return static_cast<int>(rate);
  // Larger rates are held in hundreds with the sign as the mark, and the division drops any
  // remainder: 57600 gives -576.
  return static_cast<int>(-(rate / 100));
}

void OpenCommPort(DoorKit& kit, const std::string& irqText, const std::string& addrText) {
  CallState& state = kit.state;
  int irq = OptionValue(irqText, 4);
  int addr = OptionValue(addrText, 5);
  kit.port = DefaultPortResources(state.portNumber, kit.ps2PortTable);
  // One option alone changes nothing: with only an IRQ given, addr is 0 and the defaults stay.
  // kNoFit is not 0, so an unreadable value goes on to the range check and is refused there.
  if (irq != 0 && addr != 0) {
    if (irq < 0 || irq > 15 || addr < 0 || addr > 0xFFFF) EndWithLocalLine(kit, "Not able to set new IRQ and Address");
    kit.port = PortResources{addr, irq};
  }
  // A locked rate that fits no 32-bit field is a rate no line can run at.
  if (!kit.config.lockedRateFits)
    EndWithLocalLine(kit, "Error " + text::NumberText(host::line_error::kBadSettings) + " opening comm port");
  // This replaces the rate in the call state itself, so later readers of baudRate see the locked
  // rate too.
  if (kit.config.lockedRate != 0) state.baudRate = kit.config.lockedRate;

  host::LineSettings settings;
  settings.rate = state.baudRate;
  // A value other than 7 counts as 8.
  settings.dataBits = state.dataBits == 7 ? 7 : 8;
  settings.hardwareFlow = true;
  int code = 0;
  std::string reason;
  kit.line = host::OpenCallerLine(CallerLineEntry(kit), settings, &code, &reason);
  if (!kit.line) {
    // The detailed reason goes only to startupMessages, ahead of the error line that is also shown
    // on the screen.
    if (!reason.empty()) kit.startupMessages.push_back("COM" + std::to_string(state.portNumber) + ": " + reason);
    EndWithLocalLine(kit, "Error " + text::NumberText(code) + " opening comm port");
  }
  kit.line->SetHardwareFlow(true);
  if (kit.map.ComPortOptions(state.portNumber).utf8) kit.line->SetUtf8(true);
}

std::string CallerLineEntry(const DoorKit& kit) {
  const CallState& state = kit.state;
  return state.lineEntry.empty() ? kit.map.ComPort(state.portNumber) : state.lineEntry;
}

void DetectUtf8Terminal(DoorKit& kit) {
  // The remote test comes first, so a local call does not touch kit.line. A line already made
  // UTF-8 by the port option is not probed.
  if (!kit.remote() || kit.state.ansiLevel != 1 || kit.line->utf8()) return;
  if (host::ProbeUtf8Terminal(*kit.line)) kit.line->SetUtf8(true);
}

}  // namespace kesl::link
