#include "link/input.h"

#include <cmath>
#include <functional>
#include <utility>

#include "host/caller_line.h"
#include "host/caller_line_signals.h"
#include "host/clock.h"
#include "host/event_wait.h"
#include "host/local_keyboard.h"
#include "link/chat.h"
#include "link/door_exit.h"
#include "link/output.h"
#include "link/sysop_keys.h"
#include "link/time_watch.h"
#include "text/dates.h"

namespace kesl::link {

namespace {

double Now(DoorKit& kit) { return std::floor(kit.clock.SecondsSinceMidnight()); }

// The deadline has come. A deadline set before midnight may lie past 86400
// while the clock has wrapped to 0: the difference is taken within a day.
bool Passed(double deadline, double now) {
  double left = deadline - now;
  if (left > 43200) left -= 86400;
  if (left < -43200) left += 86400;
  return left <= 0;
}

// Seconds from now to a deadline in whole seconds (see Passed), 0 once it
// has passed.
double SecondsUntil(double deadline, double now) {
  double left = deadline - now;
  if (left > 43200) left -= 86400;
  if (left < -43200) left += 86400;
  return left > 0 ? left : 0;
}

std::string ClockText(DoorKit& kit) {
  host::DateTime now = kit.clock.Now();
  return text::TimeText(now.hour, now.minute, 0).substr(0, 5);
}

// The prompt, its line ends and what has been typed so far, then the input color.
void ShowPrompt(DoorKit& kit, std::string_view prompt, int newLines, int fg) {
  CallState& state = kit.state;
  PrintLine(kit, prompt, 0, 0, fg);
  if (newLines > 0) NewLines(kit, newLines);
  PrintLine(kit, Literal(state.inputBuffer), 0, 0, state.inputFg);  // what was typed, as typed
  std::string ansi;
  SetColor(kit, ansi, state.inputFg, state.currentBg);
  SendRemote(kit, ansi);
}

enum class Outcome { kDone, kChatEnded };

// The editor's loop, one key (or one wait) per pass.
Outcome CollectKeys(DoorKit& kit, int& maxLen, double& deadline, ChatSession& chat) {
  CallState& state = kit.state;
  host::ScreenModel& screen = kit.console.screen();
  static const std::string kF10 = host::ExtendedKey(host::scan::kF10);
  std::string shownClock = ClockText(kit);
  int shownMinutes = state.minutesShown;
  for (;;) {
    // A local call reads no line that could tell of a signal: every pass asks.
    if (!CarrierPresent(kit)) CarrierLossExit(kit);
    state.minutesShown = MinutesLeft(kit);
    if (state.minutesShown < 7) CheckTimeWarnings(kit, state.minutesShown);
    if (Passed(deadline, Now(kit))) {
      PrintLine(kit, "Sorry, but your keyboard time has expired!", 1, 1, 12);
      CloseDoor(kit);
    }
    if (chat.active && screen.cursorCol() == 79) {
      ChatWordWrap(kit);
      continue;
    }
    std::string clockText = ClockText(kit);
    if (clockText != shownClock || state.minutesShown != shownMinutes) {
      shownClock = clockText;
      shownMinutes = state.minutesShown;
      if (kit.hooks.drawStatusLine) kit.hooks.drawStatusLine();
    }

    std::string key = PollLocalKey(kit);
    const bool local = !key.empty();
    // A caller whose terminal echoes its own typing sees its keys once.
    const bool echoToCaller = local || !kit.remote() || !kit.line->callerEchoes();
    if (local) {
      if (key[0] == '\0') {
        if (key == kF10 && !chat.active) {
          StartChat(kit, chat, maxLen);
        } else {
          HandleSysopKey(kit, key, deadline);
        }
        continue;
      }
      if (key == "\x1b" && chat.active) {
        EndChat(kit, chat, maxLen);
        return Outcome::kChatEnded;
      }
    } else {
      key = ReadRemoteKey(kit);  // the local keyboard wins within a pass
      if (key.empty()) {
        WaitForInput(kit, true, SecondsUntil(deadline, kit.clock.SecondsSinceMidnight()));
        continue;
      }
    }

    if (key == "\r") {
      if (!chat.active) return Outcome::kDone;
      state.inputBuffer.clear();
      NewLines(kit, 1);
      continue;
    }
    if (key == "\b") {
      BackspaceInput(kit, state.inputBuffer, echoToCaller);
      continue;
    }
    if (state.allowedChars.find(key[0]) == std::string::npos) continue;
    if (maxLen == -1) {
      state.inputBuffer = key;
      EchoInput(kit, key, echoToCaller);
      kit.lineEndPending = !echoToCaller;
      return Outcome::kDone;
    }
    if (maxLen > 0 && static_cast<int>(state.inputBuffer.size()) >= maxLen) continue;
    if (chat.active) SelectChatColor(kit, local);
    state.inputBuffer += key;
    deadline = Now(kit) + state.keyTimeout;
    EchoInput(kit, key, echoToCaller);
  }
}

}  // namespace

void InputLine(DoorKit& kit, std::string_view prompt, int newLines, int maxLen, int fg) {
  CallState& state = kit.state;
  double deadline = Now(kit) + state.keyTimeout;
  state.inputBuffer.clear();
  ChatSession chat;
  do {
    ShowPrompt(kit, prompt, newLines, fg);
  } while (CollectKeys(kit, maxLen, deadline, chat) == Outcome::kChatEnded);
  if (!state.noLineEndRequest) NewLines(kit, 1);
  state.noLineEndRequest = false;
  kit.console.Refresh();
}

void InputAt(DoorKit& kit, std::string_view prompt, int maxLen, int row, int col, int fg, int bg) {
  if (kit.state.ansiLevel == 0) return;
  const host::ScreenModel& screen = kit.console.screen();
  const int savedRow = screen.cursorRow();
  const int savedCol = screen.cursorCol();
  Locate(kit, row, col);
  const int savedBg = kit.state.currentBg;
  kit.state.currentBg = bg;
  InputLine(kit, prompt, 0, maxLen, fg);
  kit.state.currentBg = savedBg;
  Locate(kit, savedRow, savedCol);
}

void EchoInput(DoorKit& kit, std::string_view key, bool toCaller) {
  LocalPrint(kit, key, 0);
  if (toCaller) SendRemote(kit, key);
}

void BackspaceInput(DoorKit& kit, std::string& buffer, bool toCaller) {
  if (buffer.empty()) return;
  buffer.pop_back();
  LocalPrint(kit, "\b \b", 0);
  if (toCaller) SendRemote(kit, "\b \b");
}

std::string PollLocalKey(DoorKit& kit) {
  std::optional<std::string> key = kit.console.PollKey();
  return key ? std::move(*key) : std::string();
}

int RemoteWaiting(DoorKit& kit) {
  if (!CarrierPresent(kit)) CarrierLossExit(kit);
  return kit.remote() ? static_cast<int>(kit.line->ReceiveWaiting()) : 0;
}

std::string ReadModemChar(DoorKit& kit) {
  if (!CarrierPresent(kit)) CarrierLossExit(kit);
  char byte = 0;
  if (!kit.remote() || kit.line->ReceiveWaiting() == 0 || kit.line->Read(&byte, 1) != 1) return "";
  const bool lineEnd = kit.lineEndPending;
  kit.lineEndPending = false;
  if (lineEnd && byte == '\r') return "";
  return std::string(1, byte);
}

std::string ReadRemoteKey(DoorKit& kit) {
  if (kit.remote() && RemoteWaiting(kit) > 0) return ReadModemChar(kit);
  return "";
}

void WaitForInput(DoorKit& kit, bool keys, double maxSeconds) {
  if (std::function<void()> hook = std::exchange(kit.hooks.beforeWait, nullptr)) hook();
  kit.console.Refresh();
  double now = kit.clock.SecondsSinceMidnight();
  // Nothing the door shows changes within a clock minute: it sleeps to the
  // next one unless the caller's deadline comes first.
  double step = (std::floor(now / 60) + 1) * 60 - now;
  if (maxSeconds >= 0 && maxSeconds < step) step = maxSeconds;

  host::WaitSources sources;
  sources.signals = true;  // the flags tell the rest
  // Without keys the line is watched for a hang-up only.
  if (kit.remote()) sources.line = kit.line.get();
  sources.callerInput = keys;
  if (keys) sources.keyboard = &kit.console;
  host::WaitForEvents(kit.clock, sources, static_cast<int>(std::ceil(step * 1000)));
}

}  // namespace kesl::link
