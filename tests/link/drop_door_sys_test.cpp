/*
 * Checks reading DOOR.SYS into the caller and call records and writing it back with only the
 * changed lines replaced. Tests build a file from DoorSysLines(), store it and run ReadDoorSys;
 * the write tests then alter the records, run WriteDoorSys with the minutes left and look at the
 * file again. Reading has to come first, because the writer refuses records whose text fields were
 * never filled. DOS files with CR LF and longer Linux files with LF go through the same functions.
 */
#include "link/drop_door_sys.h"

#include <gtest/gtest.h>

#include <functional>

#include "link/drop_file.h"
#include "link/drop_test_support.h"

namespace kesl::link {
namespace {

// A 31-line DOOR.SYS as a DOS board writes it.
std::vector<std::string> DoorSysLines() {
  return {
      "COM2:",           "14400",        " 8",           "3",          "N",
      "Y",               "N",            "Y",            "N",          "JOHN Q DOE",
      "SPRINGFIELD, IL", "555-123-4567", "555-765-4321", "SECRET",     "110",
      "42",              "03-01-2026",   "3600",         "60",         "GR",
      "24",              "Y",            "ABC",          "2",          "12-31-2026",
      "1234",            "Z",            "7",            "19",         "512.5",
      "2048",
  };
}

// Lines 32-52 of a Linux board's DOOR.SYS.
std::vector<std::string> LinuxExtraLines() {
  // These 21 lines bring a 31-line file to 52. The odd ones end in ", KEPT ", so splitting at the
  // comma or trimming the last blank would show.
  std::vector<std::string> extra;
  for (int n = 32; n <= 52; ++n) extra.push_back("EXTRA " + std::to_string(n) + (n % 2 ? ", KEPT " : ""));
  return extra;
}

const FieldTable kDoorSysFields = {
    {"portNumber", "2"}, {"connectRate", "14400"}, {"baudRate", "14400"}, {"dataBits", "8"},
    {"nodeNumber", "3"}, {"displayFlag", "on"}, {"printerFlag", "off"}, {"pageBellFlag", "on"},
    {"callerAlarmFlag", "off"}, {"userName", "JOHN Q DOE"}, {"firstName", "JOHN "}, {"lastName", " Q DOE"},
    {"city", "SPRINGFIELD, IL         "}, {"homePhone", "555-123-4567 "}, {"dataPhone", "555-765-4321 "},
    {"password", "SECRET      "}, {"securityLevel", "110"}, {"timesOn", "42"},
    {"lastDateOn", "03-01-2026          "}, {"minutesAtStart", "60"}, {"ansiLevel", "1"}, {"pageLength", "24"},
    {"expertFlag", "Y"}, {"conferences", "ABC" + std::string(47, ' ')}, {"conferenceExited", "2"},
    {"expirationDate", "12-31-2026"}, {"userRecord", "1234"}, {"defaultProtocol", "Z    "}, {"uploads", "7"},
    {"downloads", "19"}, {"dlKBytes", "512.5"}, {"kBytesLimit", "2048"},
};

using DoorSysTest = DropFileTest;

TEST_F(DoorSysTest, ReadsTheFieldsOfTheFirst31LinesFromDosAndLinuxFiles) {
  const struct { const char* name; std::string bytes; } cases[] = {
      {"31 lines, CR LF", Lines(DoorSysLines())},
      {"31 lines, CR LF, Ctrl-Z at the end", Lines(DoorSysLines()) + "\x1A"},
      {"52 lines, LF", Lines(DoorSysLines(), "\n") + Lines(LinuxExtraLines(), "\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Place("DOOR.SYS", c.bytes);
    CallerInfo caller;
    CallState state;
    ASSERT_FALSE(ReadDoorSys(files_, config_, &caller, &state));
    ExpectFields(caller, state, kDoorSysFields);
  }
}

TEST_F(DoorSysTest, PortAndRateCases) {
  const struct { const char* line1; const char* line2; const char* line5; int baud, connect, port; } cases[] = {
      {"COM0:", "2400", "N", 1, 2400, 0},       // local even with a rate
      {"COM0:", "2400", "Y", 1, 2400, 0},       // locked rate ignored when local
      {"COM1:", "38400", "Y", 19200, 38400, 1}, // a locked port runs at 19200
      {"COM :", "9600", "N", 1, 9600, 0},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = DoorSysLines();
    lines[0] = c.line1;
    lines[1] = c.line2;
    lines[4] = c.line5;
    Place("DOOR.SYS", Lines(lines));
    CallerInfo caller;
    CallState state;
    ASSERT_FALSE(ReadDoorSys(files_, config_, &caller, &state)) << c.line1;
    EXPECT_EQ(state.baudRate, c.baud) << c.line1 << " " << c.line2 << " " << c.line5;
    EXPECT_EQ(state.connectRate, c.connect) << c.line1;
    EXPECT_EQ(state.portNumber, c.port) << c.line1;
  }
}

TEST_F(DoorSysTest, ANameWithoutABlankIsBothNames) {
  std::vector<std::string> lines = DoorSysLines();
  // A name such as "JOHN Q DOE" splits at its first blank; here there is none, so both parts take
  // the whole name.
  lines[9] = "SYSOP";
  Place("DOOR.SYS", Lines(lines));
  ASSERT_FALSE(ReadDoorSys(files_, config_, &caller_, &state_));
  EXPECT_EQ(caller_.firstName, "SYSOP");
  EXPECT_EQ(caller_.lastName, "SYSOP");
}

TEST_F(DoorSysTest, BadFilesAreOneLineAndChangeNeitherRecordsNorFile) {
  std::vector<std::string> outOfRange = DoorSysLines();
  outOfRange[14] = "99999";
  std::vector<std::string> twelve = DoorSysLines();
  twelve.resize(12);
  // The third file has its 31 lines and fails on a value, not on its length, so the loop does not
  // expect the writer to refuse it.
  const struct { std::string bytes; const char* message; bool writerRefuses; } cases[] = {
      {Lines(twelve), "C:\\NODE1\\DOOR.SYS has 12 lines; 31 are needed", true},
      {Lines(twelve, "\n"), "C:\\NODE1\\DOOR.SYS has 12 lines; 31 are needed", true},
      {Lines(outOfRange), "C:\\NODE1\\DOOR.SYS line 15: \"99999\" is out of range", false},
  };
  for (const auto& c : cases) {
    Place("DOOR.SYS", c.bytes);
    CallerInfo caller;
    CallState state;
    DropFileResult error = ReadDoorSys(files_, config_, &caller, &state);
    ASSERT_TRUE(error) << c.message;
    EXPECT_EQ(error->message, c.message);
    ExpectFields(caller, state, {});
    EXPECT_EQ(Contents(), c.bytes);
    if (!c.writerRefuses) continue;
    // The writer refuses a file too short for it, whatever the records hold.
    caller.city = caller.homePhone = caller.dataPhone = caller.password = caller.lastDateOn = " ";
    caller.expertFlag = caller.conferences = caller.expirationDate = caller.defaultProtocol = " ";
    ASSERT_TRUE(WriteDoorSys(files_, config_, caller, state, 10)) << c.message;
    EXPECT_EQ(Contents(), c.bytes);
  }
}

// The call as it stands at exit: read from the file, then changed by the door.
void EndOfCall(CallerInfo* caller, CallState* state) {
  state->displayFlag = false;
  state->printerFlag = true;
  state->nodeNumber = 1;  // the kit's node for a DOOR.SYS call
  state->ansiLevel = 0;
  caller->uploads = 8;
  caller->downloads = 21;
  caller->dlKBytes = 600;
}

// What the writer makes of DoorSysLines() after EndOfCall with 45 minutes
// left: the lines of the changed values in the format's form, every other
// line as the board wrote it.
std::vector<std::string> RewrittenLines() {
  std::vector<std::string> lines = DoorSysLines();
  lines[5] = "N";       // display off
  lines[6] = "Y";       // printer on
  lines[17] = " 2700 "; // seconds left
  lines[18] = " 45 ";   // minutes left
  lines[19] = "NG";     // no graphics any more
  lines[27] = " 8 ";
  lines[28] = " 21 ";
  lines[29] = " 600 ";
  return lines;
}

TEST_F(DoorSysTest, WritesBackOnlyTheLinesWhoseValuesTheCallChanged) {
  Place("DOOR.SYS", Lines(DoorSysLines()));
  ASSERT_FALSE(ReadDoorSys(files_, config_, &caller_, &state_));
  CallerInfo caller = caller_;
  CallState state = state_;
  ASSERT_FALSE(WriteDoorSys(files_, config_, caller, state, 60));
  EXPECT_EQ(Contents(), Lines(DoorSysLines()));  // a call that changed nothing

  EndOfCall(&caller_, &state_);
  ASSERT_FALSE(WriteDoorSys(files_, config_, caller_, state_, 45));
  EXPECT_EQ(Contents(), Lines(RewrittenLines()));
  // The rewrite may leave no second file, such as a temporary one or a backup, beside DOOR.SYS.
  EXPECT_EQ(DirectoryNames(), std::vector<std::string>{"DOOR.SYS"});
}

TEST_F(DoorSysTest, AChangedValueGoesBackInTheFormatsFormAndNeverAsNulBytes) {
  using C = CallerInfo;
  // `line` counts from 1 and names the one line the change may touch. A number gets a blank after
  // it and one before it unless a minus sign stands there: 120 gives " 120 ", -1 gives "-1 ", 0.5
  // gives " .5 ". Fixed-width text is filled with blanks, so an emptied city becomes 24 blanks and
  // emptied conferences 50.
  const struct { const char* what; std::function<void(CallerInfo*, CallState*)> change; size_t line;
                 std::string text; } cases[] = {
      {"name", [](C* c, CallState*) { c->userName = "JANE DOE"; }, 10, "JANE DOE"},
      {"city", [](C* c, CallState*) { c->city = FixedField("SHELBYVILLE", C::kCityWidth); }, 11,
       "SHELBYVILLE             "},
      {"city never filled", [](C* c, CallState*) { c->city = FixedField("", C::kCityWidth); }, 11,
       std::string(24, ' ')},
      {"home phone", [](C* c, CallState*) { c->homePhone = FixedField("1", C::kHomePhoneWidth); }, 12,
       "1            "},
      {"password", [](C* c, CallState*) { c->password = FixedField("PW", C::kPasswordWidth); }, 14, "PW          "},
      {"security level", [](C* c, CallState*) { c->securityLevel = 120; }, 15, " 120 "},
      {"calls", [](C* c, CallState*) { c->timesOn = -1; }, 16, "-1 "},
      {"page length", [](C* c, CallState*) { c->pageLength = 25; }, 21, " 25 "},
      {"conferences", [](C* c, CallState*) { c->conferences = FixedField("", C::kConferencesWidth); }, 23,
       std::string(50, ' ')},
      {"user record", [](C* c, CallState*) { c->userRecord = 99; }, 26, " 99 "},
      {"protocol", [](C* c, CallState*) { c->defaultProtocol = FixedField("X", C::kDefaultProtocolWidth); }, 27,
       "X    "},
      {"K-bytes", [](C* c, CallState*) { c->dlKBytes = 0.5; }, 30, " .5 "},
      {"alarm", [](C*, CallState* s) { s->callerAlarmFlag = true; }, 9, "Y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Place("DOOR.SYS", Lines(DoorSysLines()));
    CallerInfo caller;
    CallState state;
    ASSERT_FALSE(ReadDoorSys(files_, config_, &caller, &state));
    c.change(&caller, &state);
    ASSERT_FALSE(WriteDoorSys(files_, config_, caller, state, 60));
    std::vector<std::string> expected = DoorSysLines();
    expected[c.line - 1] = c.text;
    EXPECT_EQ(Contents(), Lines(expected));
  }
}

// A 52-line DOOR.SYS as a Linux board writes it: LF line ends, lines 11,
// 12, 13, 21 and 25-31 empty.
std::vector<std::string> LinuxDoorSysLines() {
  std::vector<std::string> lines = DoorSysLines();
  // n counts lines from 1, hence n - 1. Text, number and date lines are all among the emptied
  // ones.
  for (size_t n : {11, 12, 13, 21, 25, 26, 27, 28, 29, 30, 31}) lines[n - 1] = "";
  std::vector<std::string> extra = LinuxExtraLines();
  lines.insert(lines.end(), extra.begin(), extra.end());
  return lines;
}

TEST_F(DoorSysTest, ALinuxFileWithEmptyFieldsGoesBackAsTheBoardWroteItButForTheChangedLines) {
  // The last piece has no line end, and the writer must not add one.
  const std::string original = Lines(LinuxDoorSysLines(), "\n") + "LAST WITHOUT END";
  Place("DOOR.SYS", original);
  ASSERT_FALSE(ReadDoorSys(files_, config_, &caller_, &state_));
  state_.printerFlag = true;
  state_.nodeNumber = 1;  // the kit's node for a DOOR.SYS call
  // The fields behind the empty lines were not changed, so those lines must come back empty, not
  // as a run of blanks or a zero.
  ASSERT_FALSE(WriteDoorSys(files_, config_, caller_, state_, 45));

  std::vector<std::string> expected = LinuxDoorSysLines();
  expected[6] = "Y";
  expected[17] = " 2700 ";
  expected[18] = " 45 ";
  const std::string written = Contents();
  EXPECT_EQ(written, Lines(expected, "\n") + "LAST WITHOUT END");
  // The comparison above covers this too; the separate check names the failure if an unfilled
  // fixed-width field reaches the file as NUL bytes.
  EXPECT_EQ(written.find('\0'), std::string::npos);
}

TEST_F(DoorSysTest, GraphicsLineFollowsAnsiLevelAndTheFilesDataBits) {
  // A level above 0 gives GR with 7 or 8 data bits alike. At level 0, 7 data bits give 7E, while 8
  // and 6 give NG.
  const struct { int ansiLevel; const char* dataBits; const char* line20; } cases[] = {
      {1, "8", "GR"}, {1, "7", "GR"}, {0, "7", "7E"}, {0, "8", "NG"}, {2, "8", "GR"}, {0, "6", "NG"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = DoorSysLines();
    lines[2] = c.dataBits;
    Place("DOOR.SYS", Lines(lines));
    ASSERT_FALSE(ReadDoorSys(files_, config_, &caller_, &state_));
    state_.ansiLevel = c.ansiLevel;
    state_.dataBits = 8;  // the file's line 3 decides, not the state
    ASSERT_FALSE(WriteDoorSys(files_, config_, caller_, state_, 45));
    DropFileHead head;
    // Fetches the raw text of the first 31 lines, so the checks see what was written and not
    // values converted by ReadDoorSys.
    ASSERT_FALSE(ReadDropFileHead(files_, config_.dropFilePath, 31, &head));
    EXPECT_EQ(head.lines[19], c.line20) << "ansiLevel " << c.ansiLevel << ", data bits " << c.dataBits;
    EXPECT_EQ(head.lines[2], c.dataBits);  // the board's line, as found
  }
}

TEST_F(DoorSysTest, AWriterWithoutTheReadersFieldsLeavesTheFileAlone) {
  const std::string bytes = Lines(DoorSysLines());
  Place("DOOR.SYS", bytes);
  // The file has all 31 lines, so the refusal comes from the records: a default CallerInfo has no
  // city, and the writer must stop before it touches the file.
  CallerInfo neverRead;
  DropFileResult error = WriteDoorSys(files_, config_, neverRead, state_, 45);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, "C:\\NODE1\\DOOR.SYS was not written back: city was never read");
  EXPECT_EQ(Contents(), bytes);
}

}  // namespace
}  // namespace kesl::link
