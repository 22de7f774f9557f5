// Local keys as DOS keys, decoded from the bytes a terminal sends.
//
// A DOS key is a string: one byte for a character (CP437), or two bytes, 0
// and the PC scan code, for function, cursor and Alt keys (F1 = "\0" "\x3b").
// KeyDecoder turns terminal input (xterm/VT sequences, Meta as ESC prefix,
// SGR 1006 mouse reports) into such keys. It does no I/O and reads no clock:
// the caller passes the time of each feed and of each question, so the
// lone-Esc time-out is explicit and testable.
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace kesl::host {

// PC scan codes of the extended keys the system uses.
namespace scan {
constexpr int kF1 = 59;  // F1..F10 = 59..68
constexpr int kF10 = 68;
constexpr int kF11 = 133, kF12 = 134;
constexpr int kShiftF1 = 84, kCtrlF1 = 94, kAltF1 = 104;  // + 0..9
constexpr int kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77;
constexpr int kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
constexpr int kShiftTab = 15;
constexpr int kAltX = 45, kAltN = 49;
}  // namespace scan

// The two-byte DOS key for a scan code.
std::string ExtendedKey(int scanCode);
// The scan code of Alt + a letter (either case), digit, or a few signs
// (- = [ ] ; ' ` \ , . / backspace enter); 0 when the PC has none.
int AltScanCode(unsigned char ch);

// A mouse report: screen position (1-based), the button (1 left, 2 middle,
// 3 right, 4 wheel up, 5 wheel down, 0 none: motion only), pressed (false
// for a release) and motion (the mouse moved with the button state shown).
struct MouseEvent {
  int row = 0;
  int col = 0;
  int button = 0;
  bool pressed = false;
  bool motion = false;
  bool operator==(const MouseEvent&) const = default;
};

struct LocalInput {
  enum class Kind { kKey, kMouse };
  Kind kind = Kind::kKey;
  std::string key;   // kKey: the DOS key
  MouseEvent mouse;  // kMouse
  bool operator==(const LocalInput&) const = default;
};

class KeyDecoder {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kDefaultEscTimeout{100};

  // utf8: input is UTF-8 (the terminal's locale); a character is turned into
  // its CP437 byte, one without one is dropped. Otherwise bytes pass as they
  // are.
  explicit KeyDecoder(bool utf8 = true, std::chrono::milliseconds escTimeout = kDefaultEscTimeout)
      : utf8_(utf8), escTimeout_(escTimeout) {}

  // Adds bytes that arrived at `now`.
  void Feed(std::string_view bytes, Clock::time_point now);

  // The next complete input at `now`, if any. ESC + a byte with an Alt form
  // (AltScanCode) is that Alt key, as xterm sends Meta; ESC + another byte is
  // the Esc key and then that byte. An unfinished sequence waits until the
  // time-out after its first byte; then a lone ESC is the Esc key (0x1B),
  // ESC O and ESC [ are Alt-O and Alt-[, and a longer broken sequence is
  // dropped, as are unknown complete sequences. Terminal DEL (0x7F) is the
  // DOS backspace (0x08), NUL (Ctrl-@, Ctrl-Space) the extended key 3.
  std::optional<LocalInput> Next(Clock::time_point now);

  // When an unfinished sequence will resolve by time-out, if one is waiting.
  std::optional<Clock::time_point> Deadline() const;

 private:
  // Moves the complete inputs at the front of pending_ to ready_; returns
  // the number of bytes taken. What stays is one unfinished sequence.
  std::size_t Decode();
  // Settles the unfinished pending_ by time-out.
  void ResolveTimedOut();

  bool utf8_;
  std::chrono::milliseconds escTimeout_;
  std::string pending_;
  Clock::time_point partialSince_{};  // when pending_'s first byte arrived
  std::deque<LocalInput> ready_;
};

}  // namespace kesl::host
