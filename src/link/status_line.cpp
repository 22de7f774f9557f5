/*
 * Paints the two rows of window 2 from the call state, which it only reads, through the local
 * print functions, so nothing goes to the caller. Each row is printed from left to right, and
 * blanks bring the cursor to fixed columns between fields. The blanks also wipe what a longer text
 * left there earlier, so the order of the prints matters.
 */
#include "link/status_line.h"

#include "link/output.h"
#include "text/dates.h"
#include "text/number_text.h"

namespace kesl::link {

namespace {

static_assert(sizeof kStatusCredit - 1 == 17);

void Put(DoorKit& kit, const std::string& text, int fg, int bg) {
  SetLocalColor(kit, fg, bg);
  LocalPrint(kit, text, 0);
}

void Row24(DoorKit& kit) {
  const CallState& state = kit.state;
  if (state.networkMode) {
    std::string node = std::to_string(state.nodeNumber);
    // Two cells even for one digit, the same width as the blanks drawn without network mode, so
    // the rate starts in the same column.
    if (node.size() == 1) node += " ";
    Put(kit, node, 14, 4);
  } else {
    Put(kit, "  ", 0, 7);
  }
  SetLocalColor(kit, 0, 7);
  std::string rate = state.baudRate == 1 ? "Local" : std::to_string(state.baudRate);
  LocalPrint(kit, " (" + rate + ") " + kit.caller.userName, 0);
  LocalPadToColumn(kit, 40);
  std::string flags = "(";
  if (state.printerFlag) flags += "P";
  if (state.pageBellFlag) flags += "B";
  if (state.callerAlarmFlag) flags += "A";
  LocalPrint(kit, flags + ")", 0);
  LocalPadToColumn(kit, 46);
  const char* level = state.ansiLevel == 2 ? "AVT" : state.ansiLevel == 1 ? "GR" : "NGR";
  LocalPrint(kit, std::string("(") + level + ")", 0);
  LocalPadToColumn(kit, 62);
  LocalPrint(kit, "Timeleft : " + text::NumberText(state.minutesShown), 0);
  LocalPadToColumn(kit, 80);
}

void Row25(DoorKit& kit) {
  const CallState& state = kit.state;
  Put(kit, kStatusCredit, 1, 7);
  std::string program = state.programName + " " + state.programVersion;
  // Centred in 48 cells: a 20-character text gets (48 - 20) / 2 = 14 blanks before it. A text
  // longer than 48 makes this negative, and no blanks are printed.
  int lead = (48 - static_cast<int>(program.size())) / 2;
  Put(kit, std::string(lead > 0 ? lead : 0, ' ') + program, 0, 7);
  LocalPadToColumn(kit, 68);
  LocalPrint(kit, state.logonClock, 0);
  SetLocalColor(kit, 23, 0);
  if (state.exitToDosFlag) LocalPrint(kit, "X", 0);
  if (state.sysopNextFlag) LocalPrint(kit, "N", 0);
  SetLocalColor(kit, 0, 7);
  // Fills the cell a flag letter would take, so that the clock does not move.
  if (!state.exitToDosFlag && !state.sysopNextFlag) LocalPrint(kit, " ", 0);
  host::DateTime now = kit.clock.Now();
  LocalPrint(kit, text::TimeText(now.hour, now.minute, 0).substr(0, 5), 0);
  LocalPadToColumn(kit, 80);
}

}  // namespace

void LocalPadToColumn(DoorKit& kit, int col) {
  int at = kit.console.screen().cursorCol();
  // The cursor ends on col itself: from column 31 to 40 this prints 9 blanks, in columns 31 to 39.
  if (at < col) LocalPrint(kit, std::string(col - at, ' '), 0);
}

void DrawStatusLine(DoorKit& kit) {
  host::ScreenModel& screen = kit.console.screen();
  screen.SetCursorVisible(false);
  screen.SelectWindow(2);
  screen.Locate(1, 1);
  Row24(kit);
  screen.Locate(2, 1);
  Row25(kit);
  screen.SetCursorVisible(true);
  // Each window keeps its own cursor: window 1's is where it was.
  screen.SelectWindow(1);
}

}  // namespace kesl::link
