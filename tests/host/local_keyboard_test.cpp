// Terminal input to DOS keys: sequences, Meta as ESC prefix, the lone-Esc
// time-out with time passed in, split feeds and mouse reports.
#include "host/local_keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kesl::host {
namespace {

using std::chrono::milliseconds;
using TimePoint = KeyDecoder::Clock::time_point;

const TimePoint kT0 = TimePoint{} + std::chrono::hours(1);

std::string Shown(const std::string& bytes) {
  std::string text;
  for (unsigned char c : bytes) {
    if (c < 0x20 || c >= 0x7F) {
      text += "<" + std::to_string(c) + ">";
    } else {
      text.push_back(static_cast<char>(c));
    }
  }
  return text;
}

// Every key the decoder yields at `at`, each shown as text.
std::vector<std::string> Keys(KeyDecoder& decoder, TimePoint at) {
  std::vector<std::string> keys;
  while (auto input = decoder.Next(at)) {
    keys.push_back(input->kind == LocalInput::Kind::kKey ? Shown(input->key) : "mouse");
  }
  return keys;
}

std::string Ext(int scan) { return Shown(ExtendedKey(scan)); }

TEST(KeyDecoder, SequencesAndCharacters) {
  struct Case {
    std::string input;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"\x1bOP", {Ext(59)}},  // F1..F4 as xterm sends them
      {"\x1bOQ", {Ext(60)}},
      {"\x1bOR", {Ext(61)}},
      {"\x1bOS", {Ext(62)}},
      {"\x1b[11~", {Ext(59)}},  // VT220 form
      {"\x1b[15~", {Ext(63)}},
      {"\x1b[17~", {Ext(64)}},
      {"\x1b[18~", {Ext(65)}},
      {"\x1b[19~", {Ext(66)}},
      {"\x1b[20~", {Ext(67)}},
      {"\x1b[21~", {Ext(68)}},
      {"\x1b[[A", {Ext(59)}},  // Linux console
      {"\x1b[[E", {Ext(63)}},
      {"\x1b[A", {Ext(72)}},
      {"\x1b[B", {Ext(80)}},
      {"\x1b[D", {Ext(75)}},
      {"\x1b[C", {Ext(77)}},
      {"\x1bOA", {Ext(72)}},  // application cursor mode
      {"\x1b[H", {Ext(71)}},
      {"\x1b[F", {Ext(79)}},
      {"\x1b[1~", {Ext(71)}},
      {"\x1b[4~", {Ext(79)}},
      {"\x1b[5~", {Ext(73)}},
      {"\x1b[6~", {Ext(81)}},
      {"\x1b[2~", {Ext(82)}},
      {"\x1b[3~", {Ext(83)}},
      {"\x1b[Z", {Ext(15)}},
      {"\x1b[1;5D", {Ext(115)}},  // Ctrl-Left
      {"\x1b[1;2P", {Ext(84)}},   // Shift-F1
      {"\x1b[21;5~", {Ext(103)}},  // Ctrl-F10
      {"\x1b[15;3~", {Ext(108)}},  // Alt-F5
      {"\x1bx", {Ext(45)}},        // Meta as ESC prefix: Alt-X
      {"\x1bX", {Ext(45)}},
      {"\x1bn", {Ext(49)}},
      {"\x1b" "1", {Ext(120)}},
      {"\x1b\x1b", {"<27>"}},  // Esc, then a second Esc still waiting
      {"\x1b\r", {Ext(28)}},
      {"\x1b\x01", {"<27>", "<1>"}},  // no Alt form: Esc and the key
      {"ab\r", {"a", "b", "<13>"}},
      {"\x7f", {"<8>"}},  // terminal backspace is the DOS one
      {std::string(1, '\0'), {Ext(3)}},
      {"\x1b[200~x", {"x"}},   // unknown sequence dropped
      {"\x1b[?1;2c", {}},      // a terminal's answer is no key
      {"\x1b[12;\x1b[A", {Ext(72)}},  // broken sequence dropped, the next one kept
      {"\xc3\xa9\xe2\x96\x88", {"<130>", "<219>"}},  // UTF-8 é and █ as CP437
      {"\xe2\x82\xac" "a", {"a"}},                   // no CP437 form: dropped
      {"\xff" "a", {"a"}},                           // not UTF-8 at all
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    decoder.Feed(c.input, kT0);
    EXPECT_EQ(Keys(decoder, kT0), c.keys) << Shown(c.input);
  }
}

TEST(KeyDecoder, LoneEscapeWaitsForTheTimeOut) {
  KeyDecoder decoder(true, milliseconds(100));
  decoder.Feed("\x1b", kT0);
  EXPECT_EQ(Keys(decoder, kT0 + milliseconds(99)), std::vector<std::string>{});
  ASSERT_TRUE(decoder.Deadline().has_value());
  EXPECT_EQ(*decoder.Deadline(), kT0 + milliseconds(100));
  EXPECT_EQ(Keys(decoder, kT0 + milliseconds(100)), std::vector<std::string>{"<27>"});
  EXPECT_FALSE(decoder.Deadline().has_value());
}

TEST(KeyDecoder, EscapeThenLetterInsideAndAfterTheTimeOut) {
  KeyDecoder inside(true, milliseconds(100));
  inside.Feed("\x1b", kT0);
  inside.Feed("x", kT0 + milliseconds(60));
  EXPECT_EQ(Keys(inside, kT0 + milliseconds(60)), std::vector<std::string>{Ext(45)});

  // The letter comes late and no one asked in between: still Esc, then x.
  KeyDecoder late(true, milliseconds(100));
  late.Feed("\x1b", kT0);
  late.Feed("x", kT0 + milliseconds(150));
  EXPECT_EQ(Keys(late, kT0 + milliseconds(150)), (std::vector<std::string>{"<27>", "x"}));
}

TEST(KeyDecoder, SequencesSplitAcrossFeeds) {
  struct Case {
    std::string first, second;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"\x1b", "OP", {Ext(59)}},
      {"\x1bO", "P", {Ext(59)}},
      {"\x1b[2", "1~", {Ext(68)}},
      {"a\x1b[", "Aq", {"a", Ext(72), "q"}},
      {"\x1b[<0;10", ";5M", {"mouse"}},
      {"\xe2\x96", "\x88", {"<219>"}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder(true, milliseconds(100));
    decoder.Feed(c.first, kT0);
    std::vector<std::string> keys = Keys(decoder, kT0 + milliseconds(10));
    decoder.Feed(c.second, kT0 + milliseconds(20));
    for (std::string& key : Keys(decoder, kT0 + milliseconds(20))) keys.push_back(key);
    EXPECT_EQ(keys, c.keys) << Shown(c.first) << " | " << Shown(c.second);
  }
}

TEST(KeyDecoder, UnfinishedSequencesAtTheTimeOut) {
  struct Case {
    std::string input;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"\x1bO", {Ext(24)}},   // Alt-O after all
      {"\x1b[", {Ext(26)}},   // Alt-[
      {"\x1b[1;", {}},        // a broken sequence is no key
      {"\xe2\x96", {}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder(true, milliseconds(100));
    decoder.Feed(c.input, kT0);
    EXPECT_EQ(Keys(decoder, kT0 + milliseconds(50)), std::vector<std::string>{}) << Shown(c.input);
    EXPECT_EQ(Keys(decoder, kT0 + milliseconds(100)), c.keys) << Shown(c.input);
    decoder.Feed("z", kT0 + milliseconds(200));
    EXPECT_EQ(Keys(decoder, kT0 + milliseconds(200)), std::vector<std::string>{"z"}) << Shown(c.input);
  }
}

TEST(KeyDecoder, MouseReports) {
  struct Case {
    std::string input;
    MouseEvent mouse;
  };
  const Case cases[] = {
      {"\x1b[<0;10;5M", {5, 10, 1, true, false}},
      {"\x1b[<0;10;5m", {5, 10, 1, false, false}},
      {"\x1b[<2;80;25M", {25, 80, 3, true, false}},
      {"\x1b[<32;11;5M", {5, 11, 1, true, true}},  // drag
      {"\x1b[<64;1;1M", {1, 1, 4, true, false}},   // wheel up
      {"\x1b[M #%", {5, 3, 1, true, false}},       // X10 form: 32+0, 32+3, 32+5
      {"\x1b[M#!!", {1, 1, 0, false, false}},      // X10 release
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    decoder.Feed(c.input + "k", kT0);
    const auto input = decoder.Next(kT0);
    ASSERT_TRUE(input.has_value()) << Shown(c.input);
    EXPECT_EQ(input->kind, LocalInput::Kind::kMouse) << Shown(c.input);
    EXPECT_EQ(input->mouse, c.mouse) << Shown(c.input);
    EXPECT_EQ(Keys(decoder, kT0), std::vector<std::string>{"k"}) << Shown(c.input);
  }
}

TEST(KeyDecoder, EightBitInputWithoutUtf8) {
  KeyDecoder decoder(false);
  decoder.Feed("\x82\xdb", kT0);
  EXPECT_EQ(Keys(decoder, kT0), (std::vector<std::string>{"<130>", "<219>"}));
}

TEST(KeyDecoder, AltScanCodes) {
  const std::string letters = "QWERTYUIOPASDFGHJKLZXCVBNM";
  const int scans[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                       33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
  for (std::size_t i = 0; i < letters.size(); ++i) {
    EXPECT_EQ(AltScanCode(static_cast<unsigned char>(letters[i])), scans[i]) << letters[i];
    EXPECT_EQ(AltScanCode(static_cast<unsigned char>(letters[i] + 32)), scans[i]) << letters[i];
  }
  EXPECT_EQ(AltScanCode('0'), 129);
  EXPECT_EQ(AltScanCode('9'), 128);
  EXPECT_EQ(AltScanCode('!'), 0);
}

}  // namespace
}  // namespace kesl::host
