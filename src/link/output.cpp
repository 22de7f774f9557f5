#include "link/output.h"

#include <algorithm>

#include "host/caller_line.h"
#include "host/caller_line_signals.h"
#include "link/ansi_color.h"
#include "link/door_exit.h"
#include "link/line_stall.h"

namespace kesl::link {

namespace {

constexpr size_t kTransmitLimit = 8192;

int HexDigit(std::string_view text, size_t at) {
  if (at >= text.size()) return 0;
  char c = text[at];
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

host::ScreenModel& Screen(DoorKit& kit) { return kit.console.screen(); }

// Text for the caller and the local window alike.
void Show(DoorKit& kit, std::string_view text) {
  SendRemote(kit, text);
  Screen(kit).Write(text);
}

}  // namespace

bool CarrierPresent(DoorKit& kit) {
  if (kit.endSignal.empty()) {
    // SIGTERM and SIGINT end any call, and SIGHUP a call without a caller
    // line (its terminal is gone), as a carrier lost now: once, so that the
    // goodbye and the write-back go on as on any carrier loss.
    kit.endSignal = host::EndSignalReceived();
    if (kit.endSignal.empty() && kit.line == nullptr && host::HangUpReceived()) kit.endSignal = "SIGHUP";
    if (!kit.endSignal.empty()) return false;
  }
  if (!kit.remote()) return true;
  // carrierCheckOff suspends the carrier-detect test; a line that has ended is lost all the same.
  kit.line->SetCarrierCheck(!kit.state.carrierCheckOff);
  return kit.line->CarrierPresent();
}

void CarrierLossExit(DoorKit& kit) {
  SetLocalColor(kit, 12, 0);
  LocalPrint(kit, "", 1);
  LocalPrint(kit, kit.endSignal.empty() ? "Carrier Dropped..." : "Call ended by " + kit.endSignal + "...", 1);
  kit.state.baudRate = 1;
  CloseDoor(kit);
}

void SendRemote(DoorKit& kit, std::string_view text) {
  if (!kit.remote()) return;
  if (kit.batchingOutput) {
    kit.outputBatch.append(text);
    return;
  }
  if (!kit.line->CarrierPresent()) CarrierLossExit(kit);
  // Long texts go in pieces, so that each piece fits the transmit limit.
  while (!text.empty()) {
    std::string_view piece = text.substr(0, kTransmitLimit);
    if (kit.line->TransmitQueued() + piece.size() > kTransmitLimit || !kit.line->Queue(piece)) {
      LineStallWatch stall(kit);
      do {
        // Room for the piece within the limit, not merely within the queue's capacity.
        // The limit counts bytes a line has encoded and not yet handed on, which
        // the queue's room does not: with room but no fit, the line drains first.
        if (!kit.line->WaitTransmitRoom(piece.size() + host::CallerLine::kTransmitCapacity - kTransmitLimit,
                                        LineStallWatch::kLineWaitMs) ||
            (kit.line->TransmitQueued() + piece.size() > kTransmitLimit &&
             !kit.line->WaitDrained(LineStallWatch::kLineWaitMs)))
          stall.WaitForProgress();
        if (!kit.line->CarrierPresent()) CarrierLossExit(kit);
      } while (kit.line->TransmitQueued() + piece.size() > kTransmitLimit || !kit.line->Queue(piece));
    }
    text.remove_prefix(piece.size());
  }
}

void WaitOutputDrained(DoorKit& kit) {
  if (!kit.remote()) return;
  LineStallWatch stall(kit);
  while (kit.line->TransmitQueued() > 0 && kit.line->CarrierPresent())
    if (!kit.line->WaitDrained(LineStallWatch::kLineWaitMs)) stall.WaitForProgress();
}

void SetLocalColor(DoorKit& kit, int fg, int bg) { Screen(kit).SetAttribute(host::DoorAttribute(fg, bg)); }

void SetColor(DoorKit& kit, std::string& result, int fg, int bg) {
  if (fg == -5) return;
  result = AnsiColorSequence(fg, bg);
  SetLocalColor(kit, fg, bg);
  if (kit.state.ansiLevel == 0) result.clear();
  kit.state.currentFg = fg;
  kit.state.currentBg = bg;
}

void LocalPrint(DoorKit& kit, std::string_view text, int newline) {
  Screen(kit).Write(text);
  if (newline == 1) Screen(kit).Write("\r\n");
}

void LocalLocate(DoorKit& kit, int row, int col) { Screen(kit).Locate(row, col); }

std::string Literal(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // A control byte (ESC above all) would reach the caller's terminal as a
    // command of its own: it is shown as "?".
    const auto byte = static_cast<unsigned char>(c);
    out.push_back(byte < 0x20 || byte == 0x7F ? '?' : c);
    if (c == '@') out.push_back('\0');
  }
  return out;
}

void PrintCoded(DoorKit& kit, std::string_view text) {
  if (kit.hooks.drawStatusLine) kit.hooks.drawStatusLine();
  CallState& state = kit.state;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '@') {
      size_t end = text.find('@', i);
      if (end == std::string_view::npos) end = text.size();
      Show(kit, text.substr(i, end - i));
      i = end;
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '\0') {  // a plain "@" (Literal)
      Show(kit, "@");
      i += 2;
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == 'X') {
      char code = i + 2 < text.size() ? text[i + 2] : '\0';
      if (code == 'b') {
        SendRemote(kit, "\x1b[5m");
        SetLocalColor(kit, state.currentFg + 16, state.currentBg);
        i += 3;
      } else if (code == 'i') {
        SendRemote(kit, "\x1b[7m");
        SetLocalColor(kit, state.currentBg, state.currentFg);
        i += 3;
      } else if (code == 'n') {
        SendRemote(kit, "\x1b[0m");
        SetLocalColor(kit, state.currentFg, state.currentBg);
        i += 3;
      } else {
        std::string ansi;
        SetColor(kit, ansi, HexDigit(text, i + 3), HexDigit(text, i + 2));
        SendRemote(kit, ansi);
        i += 4;
      }
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '@') {
      i += 2;
      continue;
    }
    size_t close = text.find('@', i + 1);
    if (close == std::string_view::npos) {
      ++i;
      continue;
    }
    std::string expanded = kit.hooks.expandMacro ? kit.hooks.expandMacro(text.substr(i, close - i + 1)) : "";
    Show(kit, expanded);
    i = close + 1;
  }
  kit.console.Refresh();
  if (kit.remote() && !kit.line->CarrierPresent()) CarrierLossExit(kit);
}

void PrintLine(DoorKit& kit, std::string_view text, int beep, int newLines, int fg, bool printingTimeWarning) {
  Batched(kit, [&] {
    std::string ansi;
    SetColor(kit, ansi, fg, kit.state.currentBg);
    SendRemote(kit, ansi);
    if (!printingTimeWarning && !kit.state.inWarning && kit.hooks.checkTimeWarnings) kit.hooks.checkTimeWarnings();
    PrintCoded(kit, text);
    if (beep == 1) Beep(kit);
    if (newLines > 0) NewLines(kit, newLines);
  });
}

void Locate(DoorKit& kit, int row, int col) {
  if (kit.state.ansiLevel != 1) return;
  std::string ansi = "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "f";
  LocalLocate(kit, std::min(row, 23), std::min(col, 80));
  SendRemote(kit, ansi);
}

namespace {

// PrintAt's work: the text at row, col, the cursor put back.
void PlaceText(DoorKit& kit, std::string_view text, int row, int col, int fg, int bg) {
  const int savedRow = Screen(kit).cursorRow();
  const int savedCol = Screen(kit).cursorCol();
  Locate(kit, row, col);
  const int savedBg = kit.state.currentBg;
  kit.state.currentBg = bg;
  PrintLine(kit, text, 0, 0, fg);
  kit.state.currentBg = savedBg;
  Locate(kit, savedRow, savedCol);
}

}  // namespace

void EndOutputBatch(DoorKit& kit) {
  if (!kit.batchingOutput) return;
  kit.batchingOutput = false;
  std::string bytes;
  bytes.swap(kit.outputBatch);
  SendRemote(kit, bytes);
}

void QueueOutputBatchNow(DoorKit& kit) {
  if (!kit.batchingOutput) return;  // the exit already sent it
  kit.batchingOutput = false;
  if (kit.remote()) kit.line->Queue(kit.outputBatch);
  kit.outputBatch.clear();
}

void PrintAt(DoorKit& kit, std::string_view text, int row, int col, int fg, int bg) {
  if (kit.state.ansiLevel == 0) return;
  // The cursor moves, colors and text of one placed text reach the line in
  // one piece: a screen of such texts costs one hand-over each, not five.
  Batched(kit, [&] { PlaceText(kit, text, row, col, fg, bg); });
}


void ClearScreen(DoorKit& kit) {
  WaitOutputDrained(kit);
  Screen(kit).SelectWindow(1);
  std::string ignored;
  SetColor(kit, ignored, kit.state.currentFg, kit.state.currentBg);
  Screen(kit).ClearWindow();
  // A UTF-8 terminal ignores the form feed that BBS terminals take for a clear screen.
  if (kit.remote()) SendRemote(kit, kit.line->utf8() ? "\f\x1b[H\x1b[2J" : "\f");
  WaitOutputDrained(kit);
  if (kit.hooks.drawStatusLine) kit.hooks.drawStatusLine();
  kit.console.Refresh();
}

void NewLines(DoorKit& kit, int n) {
  for (int k = 0; k < n; ++k) Show(kit, "\r\n");
}

void Beep(DoorKit& kit) {
  if (kit.state.pageBellFlag) kit.console.Beep();
  SendRemote(kit, "\a");
}

void EraseToColumn(DoorKit& kit, int col) {
  int cursor = Screen(kit).cursorCol();
  for (int c = col; c < cursor; ++c) Show(kit, "\b \b");
}

void EraseLine(DoorKit& kit) { EraseToColumn(kit, 1); }

}  // namespace kesl::link
