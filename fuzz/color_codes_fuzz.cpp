// Color codes, outside text and macros. The first input byte chooses the
// caller's ANSI level and how the rest is used; the rest is a message text.
// - PrintCoded: the caller receives the text with "@X" + background and
//   foreground hex digits as the color's ANSI sequence (nothing without
//   ANSI), "@Xb", "@Xi" and "@Xn" as blink, inverse and normal, "@@" as
//   nothing, "@" and NUL as "@", "@NAME@" as the macro's text and a lone "@"
//   dropped; the local screen shows the same text without the sequences,
//   and the kit's color is the last color code's.
// - Literal: outside text reaches the caller as it is (a control byte as
//   "?"), its "@" signs starting no code or macro.
// - ExpandMacro: the text names no macro and gives nothing, or gives the
//   caller's data (fixed-width fields at their width, numbers in number
//   form) for the caller the rest of the text describes.
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "host/screen_model.h"
#include "link/ansi_color.h"
#include "link/macros.h"
#include "link/output.h"
#include "support/door_harness.h"
#include "support/fuzz_check.h"
#include "support/scratch_area.h"
#include "text/fields.h"
#include "text/number_text.h"

namespace {

using namespace kesl;
using fuzz::Check;

int Hex(std::string_view text, size_t at) {
  if (at >= text.size()) return 0;
  const char c = text[at];
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// What the caller and the local screen get for a coded text, and the color it leaves.
struct Rendering {
  std::string remote;
  std::string local;
  int fg = 7, bg = 0;
};

Rendering Render(std::string_view text, bool ansi) {
  Rendering out;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '@') {
      out.remote += text[i];
      out.local += text[i++];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '\0') {  // a plain "@"
      out.remote += '@';
      out.local += '@';
      i += 2;
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == 'X') {
      const char code = i + 2 < text.size() ? text[i + 2] : '\0';
      if (code == 'b' || code == 'i' || code == 'n') {
        out.remote += code == 'b' ? "\x1b[5m" : code == 'i' ? "\x1b[7m" : "\x1b[0m";
        i += 3;
      } else {
        out.bg = Hex(text, i + 2);
        out.fg = Hex(text, i + 3);
        if (ansi) out.remote += link::AnsiColorSequence(out.fg, out.bg);
        i += 4;
      }
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '@') {
      i += 2;
      continue;
    }
    const size_t close = text.find('@', i + 1);
    if (close == std::string_view::npos) {
      ++i;
      continue;
    }
    const std::string name(text.substr(i + 1, close - i - 1));
    out.remote += "{" + name + "}";
    out.local += "{" + name + "}";
    i = close + 1;
  }
  return out;
}

// Outside text through Literal: shown as it is, control bytes as "?", whatever "@" it holds.
void CheckLiteral(const fuzz::ScratchArea& area, std::string_view text, bool ansi) {
  fuzz::DoorHarness harness(area, true);
  link::DoorKit& kit = harness.kit();
  kit.state.ansiLevel = ansi ? 1 : 0;
  kit.hooks.expandMacro = [](std::string_view) -> std::string {
    Check(false, "a literal text expanded a macro");
    return "";
  };
  const int fg = kit.state.currentFg, bg = kit.state.currentBg;
  link::PrintCoded(kit, link::Literal(text));
  std::string shown(text);
  for (char& ch : shown)
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = '?';
  Check(harness.caller()->Finish() == shown, "a literal text does not reach the caller as it is");
  Check(kit.state.currentFg == fg && kit.state.currentBg == bg, "a literal text changed the color");
}

void CheckPrintCoded(const fuzz::ScratchArea& area, std::string_view text, bool ansi) {
  fuzz::DoorHarness harness(area, true);
  link::DoorKit& kit = harness.kit();
  kit.state.ansiLevel = ansi ? 1 : 0;
  kit.hooks.expandMacro = [](std::string_view macro) {
    Check(macro.size() >= 2 && macro.front() == '@' && macro.back() == '@', "a macro is not given with its @ signs");
    return "{" + std::string(macro.substr(1, macro.size() - 2)) + "}";
  };
  link::PrintCoded(kit, text);
  const std::string received = harness.caller()->Finish();
  const Rendering want = Render(text, ansi);
  Check(received == want.remote, "the caller did not receive the coded text as its codes say");
  Check(kit.state.currentFg == want.fg && kit.state.currentBg == want.bg, "the color is not the last color code's");

  host::ScreenModel screen;
  screen.DefineWindow(1, 1, 1, 23, 80);
  screen.DefineWindow(2, 24, 1, 25, 80);
  screen.SelectWindow(1);
  screen.Write(want.local);
  for (int row = 1; row <= 25; ++row)
    Check(harness.screen().RowText(row) == screen.RowText(row), "the local screen does not show the coded text");
}

// The caller's data from the input, so that every macro has something to show.
void FillCaller(link::DoorKit& kit, fuzz::ByteCursor& in) {
  link::CallerInfo& c = kit.caller;
  for (std::string* field : {&c.userName, &c.firstName, &c.city, &c.dataPhone, &c.homePhone, &c.expDate,
                             &c.lastDateOn, &c.lastTimeOn})
    *field = std::string(in.Take(in.Next() % 40));
  kit.config.boardName = std::string(in.Take(in.Next() % 40));
  c.securityLevel = static_cast<int16_t>(in.Next() << 8 | in.Next());
  c.uploads = static_cast<int16_t>(in.Next() << 8 | in.Next());
  c.bytesLeft = static_cast<double>(static_cast<int32_t>(in.Next() << 24 | in.Next() << 16 | in.Next())) * 1.25;
  kit.state.nodeNumber = static_cast<int>(in.Next());
}

// The same text but for the case of its letters (ASCII compared, other letters passed).
bool SameLettersAnyCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x < 128 && y < 128 ? std::toupper(x) != std::toupper(y) : (x < 128) != (y < 128)) return false;
  }
  return true;
}

void CheckMacro(const fuzz::ScratchArea& area, std::string_view input) {
  fuzz::DoorHarness harness(area, false);
  link::DoorKit& kit = harness.kit();
  fuzz::ByteCursor in(input);
  const std::string macro(in.Take(in.Next() % 16));
  FillCaller(kit, in);
  const link::CallerInfo& c = kit.caller;
  const std::string text = link::ExpandMacro(static_cast<const link::DoorKit&>(kit), macro);
  struct Fixed {
    const char* name;
    const std::string& value;
    size_t width;
  } fixed[] = {{"@CITY@", c.city, link::CallerInfo::kCityWidth},
               {"@DATAPHONE@", c.dataPhone, link::CallerInfo::kDataPhoneWidth},
               {"@HOMEPHONE@", c.homePhone, link::CallerInfo::kHomePhoneWidth},
               {"@EXPDATE@", c.expDate, link::CallerInfo::kExpDateWidth},
               {"@LASTDATEON@", c.lastDateOn, link::CallerInfo::kLastDateOnWidth},
               {"@LASTTIMEON@", c.lastTimeOn, link::CallerInfo::kLastTimeOnWidth}};
  for (const Fixed& f : fixed) {
    if (macro != f.name) continue;
    Check(text.size() == f.width, "a fixed-width macro is not at its width");
    Check(f.value.empty() ? text == std::string(f.width, '\0') : f.value.compare(0, std::min(f.width, f.value.size()),
                                                                                    text, 0, std::min(f.width, f.value.size())) == 0,
          "a fixed-width macro is not its field");
    return;
  }
  if (macro == "@USER@") return Check(text == c.userName, "@USER@ is not the caller's name");
  if (macro == "@FIRSTU@") return Check(text == c.firstName, "@FIRSTU@ is not the first name");
  if (macro == "@FIRST@") return Check(SameLettersAnyCase(text, text::TrimBoth(c.firstName)), "@FIRST@ is not the first name");
  if (macro == "@BOARDNAME@") return Check(text == kit.config.boardName, "@BOARDNAME@ is not the board's name");
  if (macro == "@SECURITY@") return Check(text == text::NumberText(c.securityLevel), "@SECURITY@ is not the level");
  if (macro == "@UPFILES@") return Check(text == text::NumberText(c.uploads), "@UPFILES@ is not the uploads");
  if (macro == "@NODE@") return Check(text == text::NumberText(kit.state.nodeNumber), "@NODE@ is not the node");
  if (macro == "@BYTESLEFT@") return Check(text == text::NumberTextDouble(c.bytesLeft), "@BYTESLEFT@ is not the bytes left");
  static const char* const kOthers[] = {"@BYTELIMIT@", "@DLBYTES@", "@UPBYTES@", "@KBLEFT@", "@DLFILES@",
                                        "@NUMTIMESON@", "@MINLEFT@", "@TIMELEFT@", "@SYSDATE@",
                                        "@SYSTIME@"};
  for (const char* other : kOthers)
    if (macro == other) return Check(!text.empty(), "a macro of the caller's data gives nothing");
  Check(text.empty(), "a text that names no macro gives something: " + macro);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::ScratchArea area("color");
  fuzz::SetTargetName("color_codes_fuzz");
  if (size < 1) return 0;
  const std::string_view text = fuzz::AsText(data + 1, size - 1);
  if (data[0] & 2) CheckMacro(area, text);
  else if (data[0] & 4) CheckLiteral(area, text, data[0] & 1);
  else CheckPrintCoded(area, text, data[0] & 1);
  area.CheckOutsideUntouched();
  return 0;
}
