/*
 * Runs the readers and writers of two binary PCBOARD.SYS layouts on records built in memory. A
 * record starts as patterned bytes with its fields laid over them, goes to the scratch drive, and
 * is then read into caller and call state or rewritten from them. Readers are checked field by
 * field, including the fields they must leave alone. Writers are checked byte by byte, so that a
 * change outside the named offsets shows up. The last test gives both layouts files that are no
 * valid record and expects an error with nothing changed.
 */
#include "link/drop_pcboard.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <set>

#include "link/drop_test_support.h"

namespace kesl::link {
namespace {

// A record of bytes that differ from offset to offset (NUL, Ctrl-Z and
// high bytes among them), then the named fields put in place.
std::string Background(std::size_t size) {
  std::string bytes;
  // Because 37 is odd, no byte value repeats within 256 offsets, so a field read or written at the
  // wrong place gives a different value. The first bytes are 11, 48 and 85.
  for (std::size_t i = 0; i < size; ++i) bytes.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
  return bytes;
}

// Overwrites exactly as many bytes as the text has, so the record keeps its length as long as the
// text fits before its end.
void PutText(std::string* r, std::size_t at, const std::string& text) { r->replace(at, text.size(), text); }

// The low byte comes first: 1234 is 0x04D2 and is stored as D2 04.
void PutInt16(std::string* r, std::size_t at, int value) {
  (*r)[at] = static_cast<char>(value & 0xFF);
  (*r)[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// Comparing bit patterns makes a difference in any bit count, even between 0 and -0, which compare
// equal as floats.
uint32_t Bits(float x) { return std::bit_cast<uint32_t>(x); }

void PutSingle(std::string* r, std::size_t at, float x) {
  for (int i = 0; i < 4; ++i) (*r)[at + i] = static_cast<char>((Bits(x) >> (8 * i)) & 0xFF);
}

// Each byte passes through an unsigned type so that a high byte does not spread its sign over the
// other; the last cast restores the sign of the whole, so FF FF reads as -1.
int Int16At(const std::string& r, std::size_t at) {
  return static_cast<int16_t>(static_cast<uint8_t>(r[at]) | static_cast<uint8_t>(r[at + 1]) << 8);
}

float SingleAt(const std::string& r, std::size_t at) {
  uint32_t bits = 0;
  // Widening to 32 unsigned bits comes before the shift, so the top byte can move up by 24 without
  // touching a sign bit.
  for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(static_cast<uint8_t>(r[at + i])) << (8 * i);
  return std::bit_cast<float>(bits);
}

// Every byte outside the named offsets is the same in both.
void ExpectOnlyChanged(const std::string& before, const std::string& after, const std::set<std::size_t>& named) {
  ASSERT_EQ(before.size(), after.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (named.count(i)) continue;
    EXPECT_EQ(before[i], after[i]) << "byte " << i << " changed";
  }
}

// The extra set allows ranges to be nested: Range(0, 10, Range(76, 4)) names offsets 0 to 9 and 76
// to 79.
std::set<std::size_t> Range(std::size_t from, std::size_t width, std::set<std::size_t> more = {}) {
  for (std::size_t i = from; i < from + width; ++i) more.insert(i);
  return more;
}

std::string Pcb12Record() {
  std::string r = Background(128);
  // The flags are two characters wide, "-1" for on and "0 " for off, so the text splits into -1,
  // 0, -1, 0, then the letter field "N ", the rate "9600" at offset 10 and the name at 14.
  PutText(&r, 0, "-10 -10 N 9600JOHN Q DOE                 ");
  PutText(&r, 56, "Y ");
  PutInt16(&r, 70, 1234);
  PutSingle(&r, 76, 3630.0f);  // 60.5 minutes
  return r;
}

std::string Pcb14Record() {
  std::string r = Background(128);
  // Here the letter is a single character at offset 8, after four flags of two characters: on,
  // off, off, on.
  PutText(&r, 0, "-10 0 -1X");
  PutText(&r, 11, "Y");
  // Two rates of five characters each, the port rate 19200 and then the connect rate 14400.
  PutText(&r, 13, "1920014400");
  PutInt16(&r, 23, 1234);
  PutInt16(&r, 63, 5000);
  // The reader does not report this number; it is the base to which the writer test adds its time
  // credit.
  PutInt16(&r, 78, 100);
  PutText(&r, 84, "JANE DOE                 ");
  PutInt16(&r, 109, 45);
  // The node is a binary byte while the port is a digit character, so 3 means node 3 and '2' means
  // COM2:.
  r[111] = 3;
  r[125] = '2';
  return r;
}

using PcboardTest = DropFileTest;

TEST_F(PcboardTest, Pcb12ReadsTheNamedOffsets) {
  Place("PCBOARD.SYS", Pcb12Record());
  // The port follows the last character of the type, as this layout is read without a port field:
  // PCB122 gives COM2:, PCB121 would give port 1.
  config_.dropFileType = "PCB122";
  ASSERT_FALSE(ReadPcb12Sys(files_, config_, &caller_, &state_));
  ExpectFields(caller_, state_,
               {{"displayFlag", "on"}, {"printerFlag", "off"}, {"pageBellFlag", "on"}, {"callerAlarmFlag", "off"},
                {"sysopNextFlag", "on"}, {"exitToDosFlag", "off"}, {"connectRate", "9600"}, {"baudRate", "9600"},
                {"commDevice", "COM2:"}, {"portNumber", "2"}, {"userName", "JOHN Q DOE"}, {"firstName", "JOHN"},
                {"lastName", "Q DOE"}, {"ansiLevel", "1"}, {"userRecord", "1234"}, {"minutesAtStart", "60"}});
}

TEST_F(PcboardTest, Pcb12LettersRateAndGraphicsCases) {
  // Letter and graphics fields must match with their blank, so "NX" and " N" set no flag and "YY"
  // gives no ANSI. A rate starting with L sets connect rate 0, port 0 and baud rate 1, whatever
  // port the type names.
  const struct { const char* letters; const char* rate; const char* graphics; const char* type;
                 bool sysopNext, exitToDos; int baud, connect, port, ansi; } cases[] = {
      {"N ", "2400", "Y ", "PCB121", true, false, 2400, 2400, 1, 1},
      {"X ", "2400", "N ", "PCB121", false, true, 2400, 2400, 1, 0},
      {"NX", "2400", "YY", "PCB122", false, false, 2400, 2400, 2, 0},  // a field is compared as a whole
      {" N", "2400", " Y", "PCB121", false, false, 2400, 2400, 1, 0},
      {"  ", "LOCA", "Y ", "PCB122", false, false, 1, 0, 0, 1},        // "L": a local call
  };
  for (const auto& c : cases) {
    std::string r = Pcb12Record();
    PutText(&r, 8, c.letters);
    PutText(&r, 10, c.rate);
    PutText(&r, 56, c.graphics);
    Place("PCBOARD.SYS", r);
    config_.dropFileType = c.type;
    CallerInfo caller;
    CallState state;
    ASSERT_FALSE(ReadPcb12Sys(files_, config_, &caller, &state));
    SCOPED_TRACE(std::string("letters \"") + c.letters + "\", rate \"" + c.rate + "\", graphics \"" + c.graphics + "\"");
    EXPECT_EQ(state.sysopNextFlag, c.sysopNext);
    EXPECT_EQ(state.exitToDosFlag, c.exitToDos);
    EXPECT_EQ(state.baudRate, c.baud);
    EXPECT_EQ(state.connectRate, c.connect);
    EXPECT_EQ(state.portNumber, c.port);
    EXPECT_EQ(state.ansiLevel, c.ansi);
  }
}

// Seconds left whose minutes do not fit a 32-bit number are refused (2^31
// minutes is also the float nearest 2147483647), not cut in an undefined way.
TEST_F(PcboardTest, Pcb12SecondsLeftBeyondAWholeNumberOfMinutesAreRefused) {
  // Seconds are divided by 60 and cut toward zero, so -59.5 gives 0 minutes. The limits are not
  // symmetric: 128849018880 / 60 is 2147483648, one too many for 32 bits, while the same number
  // below zero is just INT32_MIN.
  const struct { float seconds; bool refused; int minutes; } cases[] = {
      {128849018880.0f, true, 0},                 // 2^31 minutes
      {-130000000000.0f, true, 0},                // below -2^31 minutes
      {std::numeric_limits<float>::infinity(), true, 0},
      {std::numeric_limits<float>::quiet_NaN(), true, 0},
      {64424509440.0f, false, 1073741824},        // 2^30 minutes
      {-128849018880.0f, false, INT32_MIN},       // -2^31 minutes
      {-59.5f, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    std::string r = Pcb12Record();
    PutSingle(&r, 76, c.seconds);
    Place("PCBOARD.SYS", r);
    CallerInfo caller;
    CallState state;
    DropFileResult error = ReadPcb12Sys(files_, config_, &caller, &state);
    ASSERT_EQ(error.has_value(), c.refused);
    if (c.refused) {
      EXPECT_EQ(error->message, "C:\\NODE1\\PCBOARD.SYS offset 76: the seconds left are out of range");
      // An empty table requires every field to keep its default, so a refused record must not
      // leave a half-filled caller or state.
      ExpectFields(caller, state, {});
    } else {
      EXPECT_EQ(state.minutesAtStart, c.minutes);
    }
  }
}

TEST_F(PcboardTest, Pcb14ReadsTheNamedOffsets) {
  Place("PCBOARD.SYS", Pcb14Record());
  ASSERT_FALSE(ReadPcb14Sys(files_, config_, &caller_, &state_));
  ExpectFields(caller_, state_,
               {{"displayFlag", "on"}, {"printerFlag", "off"}, {"pageBellFlag", "off"}, {"callerAlarmFlag", "on"},
                {"sysopNextFlag", "off"}, {"exitToDosFlag", "on"}, {"ansiLevel", "1"}, {"baudRate", "19200"},
                {"connectRate", "14400"}, {"userRecord", "1234"}, {"kBytesLimit", "5000"},
                {"userName", "JANE DOE"}, {"firstName", "JANE"}, {"lastName", "DOE"}, {"minutesAtStart", "45"},
                {"nodeNumber", "3"}, {"commDevice", "COM2:"}, {"portNumber", "2"}});
}

TEST_F(PcboardTest, Pcb14RatesGraphicsAndPortCases) {
  // The rates text covers both five-character fields at once: "    02400 " is a port rate of 0 and
  // a connect rate of 2400. With port 0 the call turns local, but the connect rate stays as read.
  const struct { const char* name; const char* rates; char graphics, port;
                 int baud, connect, portNumber, ansi, dataBits; } cases[] = {
      {"port rate 0 drives the port at the connect rate", "    02400 ", 'Y', '1', 2400, 2400, 1, 1, 8},
      {"connect rate L is local", "19200Local", 'Y', '1', 1, 0, 0, 1, 8},
      {"7 is no ANSI at 7 data bits", "2400 2400 ", '7', '1', 2400, 2400, 1, 0, 7},
      {"other graphics letters are no ANSI", "2400 2400 ", 'N', '1', 2400, 2400, 1, 0, 8},
      {"port COM0 is local", "2400 2400 ", 'Y', '0', 1, 2400, 0, 1, 8},
  };
  for (const auto& c : cases) {
    std::string r = Pcb14Record();
    PutText(&r, 13, c.rates);
    r[11] = c.graphics;
    r[125] = c.port;
    Place("PCBOARD.SYS", r);
    CallerInfo caller;
    CallState state;
    ASSERT_FALSE(ReadPcb14Sys(files_, config_, &caller, &state)) << c.name;
    EXPECT_EQ(state.baudRate, c.baud) << c.name;
    EXPECT_EQ(state.connectRate, c.connect) << c.name;
    EXPECT_EQ(state.portNumber, c.portNumber) << c.name;
    EXPECT_EQ(state.ansiLevel, c.ansi) << c.name;
    EXPECT_EQ(state.dataBits, c.dataBits) << c.name;
  }
}

TEST_F(PcboardTest, Pcb12WriterChangesOnlyFlagsLettersAndSecondsLeft) {
  // The seconds are minutes left plus credit, times 60: (30 + 5) * 60 = 2100, and with -3 minutes
  // left (0 + 2) * 60 = 120.
  const struct { bool next, exit; int minutesLeft, credit; const char* letters; float seconds; } cases[] = {
      {true, true, 30, 5, "X ", 2100.0f},  // exit to DOS wins
      {true, false, 30, 0, "N ", 1800.0f},
      {false, false, -3, 2, "  ", 120.0f},     // minutes left below 0 count as 0
  };
  for (const auto& c : cases) {
    const std::string before = Pcb12Record() + Background(40);  // bytes after the record stay too
    Place("PCBOARD.SYS", before);
    CallState state;
    state.displayFlag = false;
    state.printerFlag = true;
    state.pageBellFlag = false;
    state.callerAlarmFlag = true;
    state.sysopNextFlag = c.next;
    state.exitToDosFlag = c.exit;
    state.timeCredit = c.credit;
    ASSERT_FALSE(WritePcb12Sys(files_, config_, caller_, state, c.minutesLeft));
    const std::string after = Contents();
    SCOPED_TRACE(c.letters);
    // The head and the seconds are exempt here because the two checks below compare them exactly.
    ExpectOnlyChanged(before, after, Range(0, 10, Range(76, 4)));
    EXPECT_EQ(after.substr(0, 10), std::string("0 -10 -1") + c.letters);
    EXPECT_EQ(Bits(SingleAt(after, 76)), Bits(c.seconds));
  }
}

TEST_F(PcboardTest, Pcb14WriterChangesOnlyFlagsLetterAndOffset78) {
  // The credit is added to the 100 already in the record, so 15 gives 115 and -20 gives 80. A
  // credit of 32767 would pass the 16-bit limit and is held at 32767 instead of wrapping to a
  // negative number.
  const struct { bool next, exit; int credit; char letter; int minutes; } cases[] = {
      {true, true, 15, 'X', 115}, {true, false, 0, 'N', 100}, {false, false, -20, ' ', 80}, {false, false, 32767, ' ', 32767},
  };
  for (const auto& c : cases) {
    const std::string before = Pcb14Record();
    Place("PCBOARD.SYS", before);
    CallState state;
    state.displayFlag = true;
    state.sysopNextFlag = c.next;
    state.exitToDosFlag = c.exit;
    state.timeCredit = c.credit;
    // The 99 minutes left must not show anywhere in the record; this layout takes only the credit.
    ASSERT_FALSE(WritePcb14Sys(files_, config_, caller_, state, 99));
    const std::string after = Contents();
    SCOPED_TRACE(std::string(1, c.letter));
    ExpectOnlyChanged(before, after, Range(0, 9, Range(78, 2)));
    EXPECT_EQ(after.substr(0, 9), std::string("-10 0 0 ") + c.letter);
    EXPECT_EQ(Int16At(after, 78), c.minutes);
  }
}

TEST_F(PcboardTest, AShortFileOrATextFileIsOneLineForReadersAndWritersAndStaysAsItWas) {
  // A board's DOOR.SYS read as a record: it is long enough, but no record.
  std::string doorSys = "COM0:\r\n0\r\n8\r\n1\r\nN\r\nY\r\nN\r\nY\r\nY\r\nJOHN DOE\r\n";
  while (doorSys.size() < 200) doorSys += "LINE\r\n";
  std::string badFlag = Pcb14Record();
  // The flags at offsets 0 and 2 stay valid, so the message has to name offset 4.
  PutText(&badFlag, 4, "Y ");
  const struct { const char* what; std::string bytes; const char* message; } files[] = {
      {"short", Pcb14Record().substr(0, 100), "C:\\NODE1\\PCBOARD.SYS has 100 bytes; 128 are needed"},
      {"text", doorSys, "C:\\NODE1\\PCBOARD.SYS is not a PCBOARD.SYS record: offset 0 holds \"CO\", not a flag"},
      {"bad flag", badFlag, "C:\\NODE1\\PCBOARD.SYS is not a PCBOARD.SYS record: offset 4 holds \"Y \", not a flag"},
  };
  using Reader = DropFileResult (*)(host::FileSystem&, const LinkConfig&, CallerInfo*, CallState*);
  using Writer = DropFileResult (*)(host::FileSystem&, const LinkConfig&, const CallerInfo&, const CallState&, int);
  // Both layouts share their signatures, so each bad file runs through both readers and both
  // writers with the same expected message.
  const struct { const char* name; Reader read; Writer write; } families[] = {
      {"PCBoard 12", ReadPcb12Sys, WritePcb12Sys},
      {"PCBoard 14", ReadPcb14Sys, WritePcb14Sys},
  };
  for (const auto& file : files) {
    for (const auto& family : families) {
      SCOPED_TRACE(std::string(family.name) + ", " + file.what);
      Place("PCBOARD.SYS", file.bytes);
      CallerInfo caller;
      CallState state;
      DropFileResult error = family.read(files_, config_, &caller, &state);
      ASSERT_TRUE(error);
      EXPECT_EQ(error->message, file.message);
      ExpectFields(caller, state, {});
      error = family.write(files_, config_, caller, state, 10);
      ASSERT_TRUE(error);
      EXPECT_EQ(error->message, file.message);
      // The writer has to check the record before it changes anything, since the file must keep
      // its bytes and no second file may appear.
      EXPECT_EQ(Contents(), file.bytes);
      EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"PCBOARD.SYS"});
    }
  }
}

}  // namespace
}  // namespace kesl::link
