/*
 * Checks reading a 29-line CALLINFO.BBS into the caller and call records and writing a call's
 * changes back. A test stores a file built from CallInfoLines() and runs ReadCallInfo; the write
 * tests then change the records, run WriteCallInfo and compare the file byte for byte. Both
 * functions return a result that is empty on success, hence ASSERT_FALSE for a good run. The
 * writer needs records that the reader has filled, plus the minutes left.
 */
#include "link/drop_callinfo.h"

#include <gtest/gtest.h>

#include "link/drop_file.h"
#include "link/drop_test_support.h"

namespace kesl::link {
namespace {

std::vector<std::string> CallInfoLines() {
  return {
      "JOHN DOE", "3",      "SPRINGFIELD, IL", "110",        "60",     "COLOR", "SECRET", "1234",
      "5",        "14:05",  "LINE 11 AS IS, X", "ABC",        "7",      "1.5",   "2048",   "512",
      "555-123-4567", "03-01-2026", "NOVICE",  "Z",          "L21",    "42",    "24",     "9",
      "7",        "19",     "8",      "REMOTE",          "COM2",
  };
}

// Lines 30 to `last`, which the door never writes.
std::string LaterLines(int last = 45) {
  // The comma and the blank before CR LF would expose a writer that splits or trims lines it
  // should only copy.
  std::string later;
  for (int n = 30; n <= last; ++n) later += " LINE " + std::to_string(n) + ", AS FOUND \r\n";
  return later;
}

using CallInfoTest = DropFileTest;

TEST_F(CallInfoTest, ReadsTheFirst29Lines) {
  Place("CALLINFO.BBS", Lines(CallInfoLines()) + LaterLines());
  CallState before;
  // Both flags start on and are expected off, so a reader that merely left them alone fails here.
  before.pageBellFlag = before.callerAlarmFlag = true;
  state_ = before;
  ASSERT_FALSE(ReadCallInfo(files_, config_, &caller_, &state_));
  ExpectFields(caller_, state_,
               {{"userName", "JOHN DOE"}, {"firstName", "JOHN "}, {"lastName", " DOE"}, {"baudRate", "9600"},
                {"connectRate", "9600"}, {"city", "SPRINGFIELD, IL         "}, {"securityLevel", "110"},
                {"minutesAtStart", "60"}, {"ansiLevel", "1"}, {"password", "SECRET      "},
                {"userRecord", "1234"}, {"ciLine9", "5"}, {"callClock", "14:05"},
                {"conferences", "ABC" + std::string(47, ' ')}, {"ciLine13", "7"}, {"ciLine14", "1.5"},
                {"kBytesLimit", "2048"}, {"dlKBytes", "512"}, {"homePhone", "555-123-4567 "},
                {"lastDateOn", "03-01-2026          "}, {"expertFlag", "N"}, {"defaultProtocol", "Z    "},
                {"ciLine21", "L21       "}, {"timesOn", "42"}, {"pageLength", "24"}, {"ciLine24", "9"},
                {"uploads", "7"}, {"downloads", "19"}, {"dataBits", "8"}, {"portNumber", "2"},
                {"pageBellFlag", "off"}, {"callerAlarmFlag", "off"}},
               {}, before);
}

TEST_F(CallInfoTest, RateCodesLocalCallsDataBitsAndExpertFlag) {
  const struct { const char* code; const char* line19; const char* line27; const char* line28;
                 int baud, connect, port, dataBits; const char* expert; } cases[] = {
      {"0", "EXPERT", "8", "REMOTE", 2400, 2400, 2, 8, "Y"},
      {"1", "NOVICE", "7", "REMOTE", 300, 300, 2, 7, "N"},
      {"2", "", "8", "REMOTE", 1200, 1200, 2, 8, "Y"},
      {"4", "EXPERT", "8", "REMOTE", 19200, 19200, 2, 8, "Y"},
      {"5", "EXPERT", "8", "REMOTE", 38400, 38400, 2, 8, "Y"},
      {"57600", "EXPERT", "8", "REMOTE", 57600, 57600, 2, 8, "Y"},  // a rate, not a code
      {"3", "EXPERT", "8", "LOCAL", 1, 0, 0, 8, "Y"},               // line 29 does not give a port then
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = CallInfoLines();
    lines[1] = c.code;
    lines[18] = c.line19;
    lines[26] = c.line27;
    lines[27] = c.line28;
    Place("CALLINFO.BBS", Lines(lines));
    CallerInfo caller;
    CallState state;
    ASSERT_FALSE(ReadCallInfo(files_, config_, &caller, &state)) << c.code;
    SCOPED_TRACE(std::string("code ") + c.code + ", " + c.line28);
    EXPECT_EQ(state.baudRate, c.baud);
    EXPECT_EQ(state.connectRate, c.connect);
    EXPECT_EQ(state.portNumber, c.port);
    EXPECT_EQ(state.dataBits, c.dataBits);
    EXPECT_EQ(caller.expertFlag, c.expert);
  }
}

TEST_F(CallInfoTest, WritesBackOnlyTheLinesTheCallChangedAndKeepsEveryLaterLine) {
  const std::string bytes = Lines(CallInfoLines()) + LaterLines();
  Place("CALLINFO.BBS", bytes);
  ASSERT_FALSE(ReadCallInfo(files_, config_, &caller_, &state_));
  // A lost carrier makes the call local for the kit only: line 28 stays REMOTE.
  state_.baudRate = 1;
  ASSERT_FALSE(WriteCallInfo(files_, config_, caller_, state_, 60));
  EXPECT_EQ(Contents(), bytes);

  state_.ansiLevel = 0;
  caller_.timesOn = 43;
  caller_.password = TextField("NEWPW", CallerInfo::kPasswordWidth);
  ASSERT_FALSE(WriteCallInfo(files_, config_, caller_, state_, 33));
  std::vector<std::string> lines = CallInfoLines();
  // A changed number is written with a blank before and after it, and the password is padded to
  // its width: the 5 letters of NEWPW and 7 blanks make 12.
  lines[4] = " 33 ";
  lines[5] = "MONO";
  lines[6] = "NEWPW       ";
  lines[21] = " 43 ";
  EXPECT_EQ(Contents(), Lines(lines) + LaterLines());
}

TEST_F(CallInfoTest, AShortFileIsOneLineAndStaysAsItWas) {
  std::vector<std::string> lines = CallInfoLines();
  lines.resize(28);
  const std::string bytes = Lines(lines);
  Place("CALLINFO.BBS", bytes);
  DropFileResult error = ReadCallInfo(files_, config_, &caller_, &state_);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, "C:\\NODE1\\CALLINFO.BBS has 28 lines; 29 are needed");
  ExpectFields(caller_, state_, {});
  // These text fields get a value so that the refusal below comes from the 28 lines and not from a
  // field that was never read.
  for (std::string* field : {&caller_.city, &caller_.password, &caller_.callClock, &caller_.conferences,
                             &caller_.homePhone, &caller_.lastDateOn, &caller_.defaultProtocol, &caller_.ciLine21})
    *field = "X";
  ASSERT_TRUE(WriteCallInfo(files_, config_, caller_, state_, 10));
  EXPECT_EQ(Contents(), bytes);
}

}  // namespace
}  // namespace kesl::link
