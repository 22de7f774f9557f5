#include "link/drop_dorinfo.h"

#include <gtest/gtest.h>

#include "link/drop_file.h"
#include "link/drop_test_support.h"

namespace kesl::link {
namespace {

std::vector<std::string> DorInfoLines() {
  return {"THE BOARD", "SYSOP", "NAME", "COM1", "2400 BAUD,N,8,1", "0",
          "JOHN",      "DOE",   "SPRINGFIELD, IL", "1", "110", "60"};
}

using DorInfoTest = DropFileTest;

TEST_F(DorInfoTest, ReadsTheTwelveLines) {
  Place("DORINFO1.DEF", Lines(DorInfoLines()));
  CallState before;
  // Starting with both flags on proves that the reader turns them off itself, though no line of
  // the file mentions them.
  before.pageBellFlag = before.callerAlarmFlag = true;
  state_ = before;
  ASSERT_FALSE(ReadDorInfo(files_, config_, &caller_, &state_));
  ExpectFields(caller_, state_,
               {{"portNumber", "1"}, {"baudRate", "2400"}, {"connectRate", "2400"}, {"dataBits", "8"},
                {"firstName", "JOHN"}, {"lastName", "DOE"}, {"userName", "JOHN DOE"},
                {"city", "SPRINGFIELD, IL         "}, {"ansiLevel", "1"}, {"securityLevel", "110"},
                {"minutesAtStart", "60"}, {"pageBellFlag", "off"}, {"callerAlarmFlag", "off"}},
               {}, before);
}

TEST_F(DorInfoTest, PortAndSpeedLineCases) {
  const struct { const char* line4; const char* line5; int baud, connect, port, dataBits; } cases[] = {
      {"COM2", "9600 BAUD,E,7,1", 9600, 9600, 2, 7},
      {"COM1", "0 BAUD,N,8,1", 1, 0, 0, 8},   // rate 0: local
      {"COM0", "2400 BAUD,N,8,1", 1, 2400, 0, 8},
      {"COM1", "19200", 19200, 19200, 1, 8},  // no blank: the whole line is the rate
      {"COM1", "2400 BAUD", 2400, 2400, 1, 8},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = DorInfoLines();
    lines[3] = c.line4;
    lines[4] = c.line5;
    Place("DORINFO1.DEF", Lines(lines));
    CallerInfo caller;
    CallState state;
    ASSERT_FALSE(ReadDorInfo(files_, config_, &caller, &state)) << c.line5;
    SCOPED_TRACE(std::string(c.line4) + " / " + c.line5);
    EXPECT_EQ(state.baudRate, c.baud);
    EXPECT_EQ(state.connectRate, c.connect);
    EXPECT_EQ(state.portNumber, c.port);
    EXPECT_EQ(state.dataBits, c.dataBits);
  }
}

TEST_F(DorInfoTest, WritesBackOnlyTheLinesTheCallChangedAndKeepsTheRest) {
  const struct { const char* end; } cases[] = {{"\r\n"}, {"\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("line end ") + (c.end[0] == '\n' ? "LF" : "CR LF"));
    // This line ends in CR LF in both passes, so the LF pass has mixed line ends and the writer
    // must keep each as found.
    const std::string extra = "EXTRA, LINE\r\n";
    Place("DORINFO1.DEF", Lines(DorInfoLines(), c.end) + extra);
    CallerInfo caller;
    CallState state;
    ASSERT_FALSE(ReadDorInfo(files_, config_, &caller, &state));
    // Lines 7 and 10 are the board's whatever the call holds; the city is as read.
    caller.firstName = "JACK";
    state.ansiLevel = 0;
    ASSERT_FALSE(WriteDorInfo(files_, config_, caller, state, 60));
    EXPECT_EQ(Contents(), Lines(DorInfoLines(), c.end) + extra);  // nothing changed

    caller.securityLevel = 120;
    caller.city = TextField("SHELBYVILLE", CallerInfo::kCityWidth);
    ASSERT_FALSE(WriteDorInfo(files_, config_, caller, state, 33));
    EXPECT_EQ(Contents(), Lines({"THE BOARD", "SYSOP", "NAME", "COM1", "2400 BAUD,N,8,1", "0", "JOHN", "DOE",
                                 "SHELBYVILLE             ", "1", " 120 ", " 33 "},
                                c.end) + extra);
  }
}

TEST_F(DorInfoTest, AShortFileIsOneLineAndStaysAsItWas) {
  std::vector<std::string> eleven = DorInfoLines();
  eleven.resize(11);
  const std::string bytes = Lines(eleven);
  Place("DORINFO1.DEF", bytes);
  DropFileResult error = ReadDorInfo(files_, config_, &caller_, &state_);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, "C:\\NODE1\\DORINFO1.DEF has 11 lines; 12 are needed");
  ExpectFields(caller_, state_, {});
  // With a city set, a field that was never read cannot be the cause of the refusal; the missing
  // twelfth line is.
  caller_.city = "X";
  ASSERT_TRUE(WriteDorInfo(files_, config_, caller_, state_, 10));
  EXPECT_EQ(Contents(), bytes);
}

}  // namespace
}  // namespace kesl::link
