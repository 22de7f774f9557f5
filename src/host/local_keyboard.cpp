/*
 * Turns the bytes a terminal sends into DOS keys and mouse events. Feed() appends them to
 * pending_, Decode() cuts off one sequence after another with Parse(), and finished input queues
 * in ready_ until Next() takes it. A parser answers complete, partial or invalid; partial leaves
 * the bytes in pending_ until more arrive or escTimeout_ has passed since partialSince_. The
 * caller passes the time in, so Feed() and Next() need times of the same clock.
 */
#include "host/local_keyboard.h"

#include <array>
#include <cctype>

#include "host/ascii.h"
#include "host/cp437.h"

namespace kesl::host {
namespace {

// Scan codes of a key plain and with Shift, Ctrl and Alt (xterm modifiers).
struct KeyCodes {
  int plain, shift, ctrl, alt;
};

// Shift repeats the plain code on the cursor and editing keys; Ctrl and Alt have codes of their
// own.
constexpr KeyCodes kUpKey{scan::kUp, scan::kUp, 141, 152};
constexpr KeyCodes kDownKey{scan::kDown, scan::kDown, 145, 160};
constexpr KeyCodes kRightKey{scan::kRight, scan::kRight, 116, 157};
constexpr KeyCodes kLeftKey{scan::kLeft, scan::kLeft, 115, 155};
constexpr KeyCodes kHomeKey{scan::kHome, scan::kHome, 119, 151};
constexpr KeyCodes kEndKey{scan::kEnd, scan::kEnd, 117, 159};
constexpr KeyCodes kPgUpKey{scan::kPgUp, scan::kPgUp, 132, 153};
constexpr KeyCodes kPgDnKey{scan::kPgDn, scan::kPgDn, 118, 161};
constexpr KeyCodes kInsKey{scan::kIns, scan::kIns, 146, 162};
constexpr KeyCodes kDelKey{scan::kDel, scan::kDel, 147, 163};
constexpr KeyCodes kShiftTabKey{scan::kShiftTab, scan::kShiftTab, scan::kShiftTab, scan::kShiftTab};

constexpr KeyCodes FKey(int n) {  // n = 1..12
  if (n <= 10) return {scan::kF1 + n - 1, scan::kShiftF1 + n - 1, scan::kCtrlF1 + n - 1, scan::kAltF1 + n - 1};
  // F11 and F12 alternate in pairs from kF11: plain +0 and +1, Shift +2 and +3, Ctrl +4 and +5,
  // Alt +6 and +7.
  return {scan::kF11 + n - 11, scan::kF11 + n - 9, scan::kF11 + n - 7, scan::kF11 + n - 5};
}

// CSI or SS3 sequences ending in a letter: ESC [ A, ESC O P, ESC [ 1 ; 5 A ...
struct LetterKey {
  char final;
  KeyCodes codes;
};
constexpr std::array<LetterKey, 11> kLetterKeys = {{
    {'A', kUpKey}, {'B', kDownKey}, {'C', kRightKey}, {'D', kLeftKey}, {'H', kHomeKey}, {'F', kEndKey},
    {'P', FKey(1)}, {'Q', FKey(2)}, {'R', FKey(3)}, {'S', FKey(4)}, {'Z', kShiftTabKey},
}};

// CSI number ~ sequences (VT220 editing keys and function keys).
struct TildeKey {
  int number;
  KeyCodes codes;
};
// Home and End stand here under two numbers each, as terminals differ; a number not listed gives
// no key.
constexpr std::array<TildeKey, 20> kTildeKeys = {{
    {1, kHomeKey},   {2, kInsKey},    {3, kDelKey},    {4, kEndKey},    {5, kPgUpKey},
    {6, kPgDnKey},   {7, kHomeKey},   {8, kEndKey},    {11, FKey(1)},   {12, FKey(2)},
    {13, FKey(3)},   {14, FKey(4)},   {15, FKey(5)},   {17, FKey(6)},   {18, FKey(7)},
    {19, FKey(8)},   {20, FKey(9)},   {21, FKey(10)},  {23, FKey(11)},  {24, FKey(12)},
}};

// SS3 keypad keys in application mode: ESC O p .. ESC O y, ESC O M and signs.
constexpr std::string_view kKeypadFinals = "jklmnopqrstuvwxyM";
// Paired by position with kKeypadFinals, so both must keep the same length and order: 'p' is at
// index 6, and so is '0'.
constexpr std::string_view kKeypadChars = "*+,-./0123456789\r";

// Alt + a sign or control key, as the enhanced PC keyboard reports them.
struct AltSign {
  unsigned char ch;
  int scanCode;
};
constexpr std::array<AltSign, 14> kAltSigns = {{
    {'-', 130}, {'=', 131}, {'[', 26}, {']', 27}, {';', 39}, {'\'', 40}, {'`', 41},
    {'\\', 43}, {',', 51}, {'.', 52}, {'/', 53}, {0x7F, 14}, {0x08, 14}, {'\r', 28},
}};

// Scan codes of the letter keys A..Z.
constexpr std::array<int, 26> kLetterScan = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                             49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

enum class Match { kComplete, kPartial, kInvalid };

struct Parsed {
  Match match = Match::kInvalid;
  std::size_t used = 0;  // bytes taken (complete) or dropped (invalid)
  std::optional<LocalInput> input;
};

LocalInput Key(std::string key) { return LocalInput{LocalInput::Kind::kKey, std::move(key), {}}; }

Parsed Complete(std::size_t used, LocalInput input) { return {Match::kComplete, used, std::move(input)}; }
// `used` must be at least 1 here and in Complete(), or Decode() would go round on the same byte
// without end.
Parsed Dropped(std::size_t used) { return {Match::kInvalid, used, std::nullopt}; }
Parsed Partial() { return {Match::kPartial, 0, std::nullopt}; }

// One code comes out even for several modifiers: Alt or Meta wins over Ctrl, and Ctrl over Shift.
// Modifier 5 gives bits 4, so Up becomes 141; modifier 7 gives bits 6, so Up becomes 152. An
// absent modifier (-1) means the plain key.
LocalInput KeyFor(const KeyCodes& codes, int modifier) {
  // xterm modifier parameter: 1 + (1 shift, 2 alt, 4 ctrl, 8 meta).
  const int bits = modifier > 1 ? modifier - 1 : 0;
  int code = codes.plain;
  if (bits & (2 | 8)) {
    code = codes.alt;
  } else if (bits & 4) {
    code = codes.ctrl;
  } else if (bits & 1) {
    code = codes.shift;
  }
  return Key(ExtendedKey(code));
}

// Parameters of a CSI sequence "n;m;...".
std::array<int, 3> Numbers(std::string_view params) {
  // -1 marks a parameter that was not given: "1;5" yields 1, 5, -1 and ";5" yields -1, 5, -1.
  std::array<int, 3> numbers{-1, -1, -1};
  std::size_t index = 0;
  for (char c : params) {
    if (c == ';') {
      if (++index == numbers.size()) break;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      int& n = numbers[index];
      n = (n < 0 ? 0 : n) * 10 + (c - '0');
      // The cap keeps a long run of digits from overflowing the int.
      if (n > 100000) n = 100000;
    }
  }
  return numbers;
}

// ESC [ < b ; x ; y M (press) or m (release), b and bytes[0..2] = "\x1b[<".
Parsed ParseSgrMouse(std::string_view bytes) {
  for (std::size_t i = 3; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == 'M' || c == 'm') {
      const auto n = Numbers(bytes.substr(3, i - 3));
      // Positions count from 1; a report with a missing or zero position is taken whole but gives
      // no event.
      if (n[0] < 0 || n[1] < 1 || n[2] < 1) return Dropped(i + 1);
      MouseEvent mouse;
      mouse.col = n[1];
      mouse.row = n[2];
      mouse.pressed = c == 'M';
      mouse.motion = (n[0] & 32) != 0;
      const int low = n[0] & 3;
      if (n[0] & 64) {
        // Bit 64 marks the wheel: 64 is button 4 and 65 is button 5.
        mouse.button = low == 0 ? 4 : low == 1 ? 5 : 0;
      } else {
        // Values 0 to 2 are buttons 1 to 3, and 3 means none: 35 is motion (32) with no button
        // held.
        mouse.button = low == 3 ? 0 : low + 1;
      }
      return Complete(i + 1, LocalInput{LocalInput::Kind::kMouse, {}, mouse});
    }
    // The unexpected byte is kept, as it may be the Esc that starts the next sequence.
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != ';') return Dropped(i);
  }
  return Partial();
}

// ESC [ M b x y: the X10 mouse report, each value + 32 in one byte.
Parsed ParseX10Mouse(std::string_view bytes) {
  if (bytes.size() < 6) return Partial();
  const int b = static_cast<unsigned char>(bytes[3]) - 32;
  MouseEvent mouse;
  mouse.col = static_cast<unsigned char>(bytes[4]) - 32;
  mouse.row = static_cast<unsigned char>(bytes[5]) - 32;
  mouse.motion = (b & 32) != 0;
  const int low = b & 3;
  if (b & 64) {
    mouse.button = low == 0 ? 4 : low == 1 ? 5 : 0;
    mouse.pressed = true;
  } else {
    mouse.button = low == 3 ? 0 : low + 1;
    // This form reports a release as low bits 3 without telling which button, hence button 0 and
    // not pressed.
    mouse.pressed = low != 3;
  }
  if (mouse.row < 1 || mouse.col < 1) return Dropped(6);
  return Complete(6, LocalInput{LocalInput::Kind::kMouse, {}, mouse});
}

Parsed ParseCsi(std::string_view bytes) {  // bytes start with ESC [
  if (bytes.size() < 3) return Partial();
  if (bytes[2] == '<') return ParseSgrMouse(bytes);
  // Tested before the general scan, which would take 'M' as a final byte and leave the three bytes
  // after it to appear as typed keys.
  if (bytes[2] == 'M') return ParseX10Mouse(bytes);
  if (bytes[2] == '[') {  // Linux console F1-F5: ESC [ [ A..E
    if (bytes.size() < 4) return Partial();
    if (bytes[3] >= 'A' && bytes[3] <= 'E') return Complete(4, KeyFor(FKey(bytes[3] - 'A' + 1), 1));
    return Dropped(4);
  }
  // Parameter bytes come first, then intermediates, then one final byte; running out before the
  // final byte means that more must arrive.
  std::size_t i = 2;
  while (i < bytes.size() && bytes[i] >= 0x30 && bytes[i] <= 0x3F) ++i;
  const std::size_t paramsEnd = i;
  while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x2F) ++i;
  if (i == bytes.size()) return Partial();
  const char final = bytes[i];
  // With ESC [ 1 followed by a new Esc, the first three bytes are dropped and the Esc starts
  // afresh.
  if (final < 0x40 || final > 0x7E) return Dropped(i);  // broken off: keep the byte
  const std::size_t used = i + 1;
  const std::string_view params = bytes.substr(2, paramsEnd - 2);
  if (paramsEnd != i || (!params.empty() && !std::isdigit(static_cast<unsigned char>(params[0])) &&
                         params[0] != ';')) {
    return Dropped(used);  // intermediates or private parameters: no key
  }
  const auto n = Numbers(params);
  if (final == '~') {
    for (const TildeKey& key : kTildeKeys) {
      // ESC [ 3 ; 5 ~ finds Del with modifier 5, hence the Ctrl code 147.
      if (key.number == n[0]) return Complete(used, KeyFor(key.codes, n[1]));
    }
    return Dropped(used);
  }
  for (const LetterKey& key : kLetterKeys) {
    if (key.final == final) return Complete(used, KeyFor(key.codes, n[1]));
  }
  // An unknown sequence is taken whole, so that its characters do not show up as typing.
  return Dropped(used);
}

Parsed ParseSs3(std::string_view bytes) {  // bytes start with ESC O
  if (bytes.size() < 3) return Partial();
  const char final = bytes[2];
  for (const LetterKey& key : kLetterKeys) {
    // 'Z' is a key only after ESC [, so the shared table's entry is passed over here.
    if (key.final == final && final != 'Z') return Complete(3, KeyFor(key.codes, 1));
  }
  const std::size_t pad = kKeypadFinals.find(final);
  if (pad != std::string_view::npos) return Complete(3, Key(std::string(1, kKeypadChars[pad])));
  return Dropped(3);
}

Parsed ParseEscape(std::string_view bytes) {
  if (bytes.size() < 2) return Partial();
  const unsigned char next = static_cast<unsigned char>(bytes[1]);
  // ESC [ and ESC O are also what Alt+[ and Alt+O send. They are read as the start of a sequence
  // here; only ResolveTimedOut() makes the Alt key of them when nothing follows.
  if (next == '[') return ParseCsi(bytes);
  if (next == 'O') return ParseSs3(bytes);
  if (const int code = AltScanCode(next)) return Complete(2, Key(ExtendedKey(code)));
  return Complete(1, Key("\x1b"));  // Esc, then the next byte on its own
}

Parsed ParseUtf8(std::string_view bytes) {
  const unsigned char lead = static_cast<unsigned char>(bytes[0]);
  std::size_t length = 0;
  char32_t ch = 0;
  // 0xC0 and 0xC1 could only begin over-long forms, and nothing above 0xF4 begins a Unicode
  // character; these and stray continuation bytes are dropped singly.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    ch = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    ch = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    ch = lead & 0x07;
  } else {
    return Dropped(1);
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i == bytes.size()) return Partial();
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    // Only the bytes before the wrong one go: 0xC3 followed by 'A' still gives the key A.
    if ((c & 0xC0) != 0x80) return Dropped(i);
    ch = (ch << 6) | (c & 0x3F);
  }
  const auto byte = UnicodeToCp437(ch);
  // A code below 0x80 would pass for an ASCII or control key, so only the upper half of the code
  // page is let through.
  if (!byte || *byte < 0x80) return Dropped(length);
  return Complete(length, Key(std::string(1, static_cast<char>(*byte))));
}

Parsed Parse(std::string_view bytes, bool utf8) {
  const unsigned char first = static_cast<unsigned char>(bytes[0]);
  if (first == 0x1B) return ParseEscape(bytes);
  if (first >= 0x80 && utf8) return ParseUtf8(bytes);
  if (first == 0x7F) return Complete(1, Key("\b"));
  // A bare NUL as a key would look like the first half of an extended key, so it becomes one with
  // code 3.
  if (first == 0x00) return Complete(1, Key(ExtendedKey(3)));
  return Complete(1, Key(std::string(1, static_cast<char>(first))));
}

}  // namespace

// A NUL and then the code, two characters in all. Codes above 127 may be negative as char, so a
// reader must go through unsigned char.
std::string ExtendedKey(int scanCode) {
  return std::string{'\0', static_cast<char>(static_cast<unsigned char>(scanCode))};
}

// Returns 0 when Alt with this character has no code, which the callers test for. Letters match in
// either case: 'x' and 'X' give 45. Digits follow the key row, '1' to '9' as 120 to 128 and '0' as
// 129.
int AltScanCode(unsigned char ch) {
  const char upper = UpperAscii(static_cast<char>(ch));
  if (upper >= 'A' && upper <= 'Z') return kLetterScan[upper - 'A'];
  if (ch >= '1' && ch <= '9') return 120 + (ch - '1');
  if (ch == '0') return 129;
  for (const AltSign& sign : kAltSigns) {
    if (sign.ch == ch) return sign.scanCode;
  }
  return 0;
}

void KeyDecoder::Feed(std::string_view bytes, Clock::time_point now) {
  // Old bytes are settled before new ones are added; otherwise an Esc, a long pause and an x would
  // join into Alt+X.
  if (!pending_.empty() && now >= partialSince_ + escTimeout_) ResolveTimedOut();
  const bool continuing = !pending_.empty();
  pending_.append(bytes);
  const std::size_t taken = Decode();
  // The clock restarts only when the rest is a new sequence. One that trickles in keeps the time
  // of its first bytes, so the time-out bounds the whole sequence and not each gap.
  if (!pending_.empty() && (!continuing || taken > 0)) partialSince_ = now;
}

std::size_t KeyDecoder::Decode() {
  std::size_t taken = 0;
  // Several sequences may have come in one read; the loop ends when all are taken or the last is
  // partial, and the bytes taken are erased together.
  while (taken < pending_.size()) {
    const Parsed parsed = Parse(std::string_view(pending_).substr(taken), utf8_);
    if (parsed.match == Match::kPartial) break;
    if (parsed.input) ready_.push_back(*parsed.input);
    taken += parsed.used;
  }
  pending_.erase(0, taken);
  return taken;
}

// Settles what stayed unfinished: a lone Esc is the Esc key, and Esc with one more byte is that
// Alt key (ESC [ gives 26). Longer beginnings and half a UTF-8 character are discarded.
void KeyDecoder::ResolveTimedOut() {
  if (pending_ == "\x1b") {
    ready_.push_back(Key("\x1b"));
  } else if (pending_.size() == 2 && pending_[0] == '\x1b') {
    if (const int code = AltScanCode(static_cast<unsigned char>(pending_[1]))) {
      ready_.push_back(Key(ExtendedKey(code)));
    }
  }
  pending_.clear();
}

std::optional<LocalInput> KeyDecoder::Next(Clock::time_point now) {
  // Queued input came before the pending bytes, so these are settled only once the queue is empty.
  if (ready_.empty() && !pending_.empty() && now >= partialSince_ + escTimeout_) ResolveTimedOut();
  if (ready_.empty()) return std::nullopt;
  LocalInput input = std::move(ready_.front());
  ready_.pop_front();
  return input;
}

// Speaks of unfinished bytes only; input already waiting in ready_ does not show here.
std::optional<KeyDecoder::Clock::time_point> KeyDecoder::Deadline() const {
  if (pending_.empty()) return std::nullopt;
  return partialSince_ + escTimeout_;
}

}  // namespace kesl::host
