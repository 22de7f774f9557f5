/*
 * Runs the door's start-up inside a scratch directory that plays drive C: and checks either the
 * local lines it ended with or the config, state and caller data it left in the kit. SetUp writes
 * a working configuration and DOOR.SYS, and a test that needs other input rewrites or renames them
 * before it calls StartUp. StartUp maps the drive, runs DoorStartup and turns a DoorEnded into a
 * list of lines, so results are compared as plain vectors. The tests that don't use StartupTest
 * call the type guess and the port functions directly, without files.
 */
#include "link/startup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "link/comm_port.h"
#include "link/drop_dispatch.h"
#include "link/kit_fixture.h"
#include "support/scratch_dir.h"

namespace kesl::link {
namespace {

using kesl::testing::CurrentDir;
using kesl::testing::KitFixture;
using kesl::testing::ScratchDir;

// Runs the start-up; returns the local lines it ended with ({} when it went through).
std::vector<std::string> StartUp(KitFixture& fixture, const std::string& tail) {
  // The current directory is the scratch directory that StartupTest entered, so "C:\DOOR.SYS"
  // resolves to the file written by SetUp. A new fixture has its own map, hence the mapping on
  // every call.
  fixture.map().SetDrive('C', std::filesystem::current_path().string(), false);
  try {
    DoorStartup(fixture.kit(), tail, [] {});
  } catch (const DoorEnded& ended) {
    // A refused start still ends with exit code 0. The check is not fatal, so the lines are
    // returned and compared as well.
    EXPECT_EQ(ended.exitCode, 0);
    return fixture.kit().startupMessages;
  }
  // Reached only when DoorStartup returned normally. An exception other than DoorEnded goes on to
  // the test framework.
  return {};
}

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One value per line, in order: path of the drop file, board name, sysop's first name, last
    // name.
    dir_.Write("DOORCONF.CFG", "C:\\DOOR.SYS\r\nThe Board\r\nSam\r\nSysop\r\n");
    dir_.Write("DOOR.SYS", "COM0:\r\n2400\r\n8\r\n2\r\nN\r\nY\r\nN\r\nY\r\nY\r\nJOHN DOE\r\nCITY\r\n1\r\n2\r\nPW\r\n"
                           "20\r\n5\r\n01-01-2026\r\n600\r\n10\r\nGR\r\n24\r\nN\r\nA\r\n1\r\n01-01-2027\r\n9\r\nZ\r\n"
                           "1\r\n2\r\n3\r\n4\r\n");
  }
  // Must stand before inside_, which is built from its path. Members are destroyed in reverse
  // order, so inside_ goes before the directory object does.
  ScratchDir dir_;
  CurrentDir inside_{dir_.path()};
};

TEST_F(StartupTest, CommandLineFailuresEndWithTheirLocalLines) {
  const std::string example1 = "Example: DOOR DOORCONF.CFG        (for local or remote use)";
  const std::string example2 = "         DOOR DOORCONF.CFG LOCAL  (for local mode use)";
  struct Case {
    std::string tail;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {"No configuration file given!", example1, example2}},
      {"LOCAL", {"Must still include a configuration file for local mode use!", example1, example2}},
      {"NOSUCH.CFG DOORSYS", {"Configuration file ( NOSUCH.CFG ) not found!"}},
  };
  for (const Case& c : cases) {
    // A new kit for each case, so the messages of one case can't mix with those of the next and
    // the screen starts at row 1.
    KitFixture fixture(false);
    EXPECT_EQ(StartUp(fixture, c.tail), c.lines) << c.tail;
    // RowText gives the whole row with its trailing blanks, so only as many characters as the line
    // has are compared.
    EXPECT_EQ(fixture.screen().RowText(1).substr(0, c.lines[0].size()), c.lines[0]);
    EXPECT_EQ(fixture.screen().At(1, 1).attr, 12);  // light red
    // A configuration file that is not found gives a single line without examples, so row 2 has
    // nothing to check then.
    if (c.lines.size() > 1) {
      EXPECT_EQ(fixture.screen().At(2, 1).attr, 14);  // the examples in yellow
    }
  }
}

TEST_F(StartupTest, ShortLinkConfigurationAndMissingDropFile) {
  // Two lines where four are needed: the start ends on the configuration itself, and the message
  // counts what it found.
  dir_.Write("SHORT.CFG", "C:\\DOOR.SYS\r\nThe Board\r\n");
  KitFixture shortConfig(false);
  EXPECT_EQ(StartUp(shortConfig, "SHORT.CFG"),
            std::vector<std::string>{"SHORT.CFG has 2 lines; 4 are needed (drop file, board, sysop first and last name)"});

  // This configuration is complete, so the failure comes from the drop file. The message quotes
  // the path as configured, not the directory that C: is mapped to.
  dir_.Write("GONE.CFG", "C:\\GONE\\DOOR.SYS\r\nThe Board\r\nSam\r\nSysop\r\n");
  KitFixture missing(false);
  EXPECT_EQ(StartUp(missing, "GONE.CFG"), std::vector<std::string>{"Could not find ( C:\\GONE\\DOOR.SYS )!"});
}

// A type named on the command line replaces the guess, and it is found before or after LOCAL. The
// IRQ and address tokens are kept as text with their prefix, while the locked rate is stored as a
// number.
TEST_F(StartupTest, TokensAreCutInTheirFixedOrder) {
  struct Case {
    std::string tail;
    std::string type;
    std::string irq, addr;
    int32_t locked;
    int network;
  } cases[] = {
      {"DOORCONF.CFG", "DOORSYS", "", "", 0, 0},  // guessed from the drop file's name
      {"DOORCONF.CFG RBBS LOCAL", "RBBS", "", "", 0, 0},
      {"DOORCONF.CFG LOCAL WILDCAT", "WILDCAT", "", "", 0, 0},
      {"DOORCONF.CFG IRQ=5 ADDR=&H2E8 LOCKED:38400 NETWORK DOORSYS", "DOORSYS", "IRQ=5", "ADDR=&H2E8", 38400, 1},
  };
  for (const Case& c : cases) {
    KitFixture fixture(false);
    // Types other than DOORSYS cannot read this DOOR.SYS; only the tokens matter here.
    StartUp(fixture, c.tail);
    // Read after StartUp has returned, even if the start failed: the tokens are already in the
    // kit's config by the time DoorEnded is thrown.
    const LinkConfig& config = fixture.kit().config;
    EXPECT_EQ(config.dropFileType, c.type) << c.tail;
    EXPECT_EQ(config.irqText, c.irq) << c.tail;
    EXPECT_EQ(config.addrText, c.addr) << c.tail;
    EXPECT_EQ(config.lockedRate, c.locked) << c.tail;
    EXPECT_EQ(config.networkMode, c.network) << c.tail;
  }
}

// The second argument is the type to fall back on. DOOR.SYS counts only at the end of the path, so
// DOOR.SYS.OLD keeps the default, while DORINFO is also found in a directory name.
TEST(DropFileTypeGuess, TheNameTellsTheTypeWhateverItsCase) {
  const struct { const char* path; const char* type; } cases[] = {
      {"C:\\NODE1\\DOOR.SYS", "DOORSYS"},       {"C:\\NODE1\\door.sys", "DOORSYS"},
      {"/srv/bbs/node1/Door.Sys", "DOORSYS"},     {"C:\\PCB\\pcboard.sys", "PCB14"},
      {"C:\\WC\\callinfo.bbs", "WILDCAT"},      {"C:\\RBBS\\dorinfo1.def", "RBBS"},
      {"C:\\DORINFO\\DOOR.SYS", "RBBS"},        // the later test wins, as in the fixed order
      {"C:\\BBS\\USER.DAT", "PCB14"},           // nothing to tell: the default stays
      {"C:\\BBS\\DOOR.SYS.OLD", "PCB14"},
  };
  for (const auto& c : cases) EXPECT_EQ(GuessDropFileType(c.path, "PCB14"), c.type) << c.path;
}

TEST_F(StartupTest, ALowerCaseDoorSysIsReadAsOneAndNeverAsAPcboardRecord) {
  const std::string bytes = ScratchDir::Read(dir_.path() / "DOOR.SYS");
  // From here the directory holds the file under its lower-case name only, the one LOWER.CFG
  // gives.
  std::filesystem::rename(dir_.path() / "DOOR.SYS", dir_.path() / "door.sys");
  dir_.Write("LOWER.CFG", "C:\\door.sys\r\nThe Board\r\nSam\r\nSysop\r\n");
  KitFixture guessed(false);
  EXPECT_TRUE(StartUp(guessed, "LOWER.CFG").empty()) << guessed.screen().RowText(1);
  EXPECT_EQ(guessed.kit().config.dropFileType, "DOORSYS");
  EXPECT_EQ(guessed.kit().caller.userName, "JOHN DOE");

  // Named as a PCBoard file, the text file is refused at start and left alone.
  for (const char* type : {"PCB121", "PCB122"}) {
    // The type on the command line wins over the name, so the text file is checked as a record.
    // Its first two bytes, "CO" from "COM0:", are what the message quotes.
    KitFixture forced(false);
    EXPECT_EQ(StartUp(forced, std::string("LOWER.CFG ") + type),
              std::vector<std::string>{"C:\\door.sys is not a PCBOARD.SYS record: offset 0 holds \"CO\", not a flag"})
        << type;
    EXPECT_EQ(ScratchDir::Read(dir_.path() / "door.sys"), bytes) << type;
  }
}

TEST_F(StartupTest, ALocalDoorSysCallStartsWithTheCommonSettings) {
  KitFixture fixture(false);
  // Set before the start, because the end minute and both logon clocks are taken from this time.
  fixture.clock().Set(host::DateTime{2026, 12, 31, 10, 15, 0, 4});
  EXPECT_TRUE(StartUp(fixture, "DOORCONF.CFG").empty()) << fixture.screen().RowText(1);
  const CallState& state = fixture.kit().state;
  EXPECT_EQ(state.baudRate, 1);  // COM0: is a local call
  EXPECT_EQ(state.connectRate, 2400);
  EXPECT_EQ(state.nodeNumber, 1);
  // Minutes since midnight: 10:15 is 615, and the 10 granted minutes make 625.
  EXPECT_EQ(state.endMinute, 10 * 60 + 15 + 10);
  EXPECT_EQ(state.minutesShown, 10);
  EXPECT_EQ(state.logonClock, "10:15");
  EXPECT_EQ(fixture.kit().caller.callClock, "10:15");
  EXPECT_EQ(fixture.kit().caller.userName, "JOHN DOE");
  EXPECT_EQ(fixture.kit().config.boardName, "The Board");
}

// Numbers of the command line that fit no field of the door give the
// start-up failure line of the port, never a value made up by the
// conversion: a locked rate the line cannot run at, an IRQ or address the
// driver refuses. With only one of IRQ and address nothing changes.
TEST_F(StartupTest, NumbersThatFitNoFieldEndWithTheStartUpFailureLine) {
  // The port name is changed to COM1: in place, five characters for five, so the call is remote
  // and the start-up goes on to open a port.
  std::string remote = ScratchDir::Read(dir_.path() / "DOOR.SYS");
  remote.replace(0, 5, "COM1:");
  dir_.Write("DOOR.SYS", remote);
  // The field locked is what the config holds afterwards: 0 when the number doesn't fit 32 bits,
  // as with 3E9 (above 2147483647) or -2147483649 (one below the minimum). 38400.9 fits and loses
  // its fraction, giving 38400, not 38401.
  struct Case {
    std::string options;
    std::string line;
    int32_t locked;
  } cases[] = {
      {"LOCKED:3E9", "Error -5 opening comm port", 0},
      {"LOCKED:1E999", "Error -5 opening comm port", 0},
      {"LOCKED:-2147483649", "Error -5 opening comm port", 0},
      {"LOCKED:38400.9", "Error -2 opening comm port", 38400},  // fits: the device is missing
      {"IRQ=9E9 ADDR=&H2E8", "Not able to set new IRQ and Address", 0},
      {"IRQ=1E999 ADDR=&H2E8", "Not able to set new IRQ and Address", 0},
      {"IRQ=5 ADDR=&H123456789", "Not able to set new IRQ and Address", 0},
      {"IRQ=-9E9 ADDR=&H2E8", "Not able to set new IRQ and Address", 0},
      {"IRQ=9E9", "Error -2 opening comm port", 0},  // alone it changes nothing
      {"ADDR=&H123456789", "Error -2 opening comm port", 0},
  };
  for (const Case& c : cases) {
    KitFixture fixture(false);
    // No such device exists, so a case that gets past the number checks ends with error -2. That
    // tells it apart from a refused number.
    fixture.map().SetComPort(1, "/nonexistent/tty");
    const std::vector<std::string> lines = StartUp(fixture, "DOORCONF.CFG " + c.options);
    // Fatal on purpose: back() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty()) << c.options;
    EXPECT_EQ(lines.back(), c.line) << c.options;  // after the system's reason for a missing device
    EXPECT_EQ(fixture.kit().config.lockedRate, c.locked) << c.options;
  }
}

// A local call opens no port: a locked rate that fits nothing is not looked at.
TEST_F(StartupTest, ALocalCallStartsWhateverTheLockedRate) {
  KitFixture fixture(false);
  EXPECT_TRUE(StartUp(fixture, "DOORCONF.CFG LOCKED:3E9").empty());
  EXPECT_EQ(fixture.kit().config.lockedRate, 0);
  // The misfit is still recorded while the command line is read, but it has no effect on a call
  // that opens no port.
  EXPECT_FALSE(fixture.kit().config.lockedRateFits);
}

// However many minutes the board grants, the end minute stays a number
// that the time watch can count with.
TEST_F(StartupTest, TheEndMinuteOfAnyGrantStaysInItsRange) {
  std::string drop = ScratchDir::Read(dir_.path() / "DOOR.SYS");
  const size_t at = drop.find("\r\n600\r\n10\r\n");
  // Stops the test if the pattern is gone, since replace() throws when its position is npos.
  ASSERT_NE(at, std::string::npos);
  for (const std::string minutes : {"2147483647", "-2147483648"}) {
    std::string granted = drop;
    granted.replace(at, 12, "\r\n600\r\n" + minutes + "\r\n");
    dir_.Write("DOOR.SYS", granted);
    KitFixture fixture(false);
    // The latest start minute of a day, 23 * 60 + 59 = 1439. Added to 2147483647 it would overflow
    // a 32-bit integer.
    fixture.clock().Set(host::DateTime{2026, 12, 31, 23, 59, 0, 4});
    EXPECT_TRUE(StartUp(fixture, "DOORCONF.CFG").empty()) << minutes;
    // The end minute is held at 1073741823 or -1073741823, and abs covers both signs. The grant
    // itself stays unchanged in minutesAtStart.
    EXPECT_EQ(std::abs(fixture.kit().state.endMinute), INT32_MAX / 2) << minutes;
    EXPECT_EQ(fixture.kit().state.minutesAtStart, std::stoi(minutes));
  }
}

// Without PS/2, COM8 shares its base with COM4 but has IRQ 4, and COM12 falls back to 3F8. With
// PS/2, COM9 falls back to 3F8 too, but with IRQ 3.
TEST(CommPort, PortTablesAndRateValues) {
  struct Case {
    int port;
    bool ps2;
    int base, irq;
  } cases[] = {
      {1, false, 0x3F8, 4}, {2, false, 0x2F8, 3}, {3, false, 0x3E8, 4}, {4, false, 0x2E8, 3},
      {5, false, 0x3F8, 4}, {8, false, 0x2E8, 4}, {12, false, 0x3F8, 4}, {1, true, 0x3F8, 4},
      {2, true, 0x2F8, 3},  {3, true, 0x3220, 3}, {8, true, 0x5228, 3},  {9, true, 0x3F8, 3},
  };
  for (const Case& c : cases) {
    PortResources r = DefaultPortResources(c.port, c.ps2);
    EXPECT_EQ(r.baseAddress, c.base) << "COM" << c.port << (c.ps2 ? " PS2" : "");
    EXPECT_EQ(r.irq, c.irq) << "COM" << c.port << (c.ps2 ? " PS2" : "");
  }
  EXPECT_EQ(DriverRateValue(2400), 2400);
  EXPECT_EQ(DriverRateValue(19200), 19200);
  // The higher rates come back in hundreds with a minus sign: 38400 / 100 = 384, so -384. 19200
  // still passes unchanged.
  EXPECT_EQ(DriverRateValue(38400), -384);
  EXPECT_EQ(DriverRateValue(115200), -1152);
}

TEST(CommPort, RefusedIrqAndOpenFailuresEndTheDoorLocally) {
  struct Case {
    std::string irq, addr;
    std::string line;
  } cases[] = {
      {"IRQ=16", "ADDR=&H2E8", "Not able to set new IRQ and Address"},
      {"IRQ=16", "", "Error -2 opening comm port"},  // the IRQ alone changes nothing; the device is missing
  };
  for (const Case& c : cases) {
    KitFixture fixture(false);
    // Set by hand because no start-up runs here. A rate other than 1 makes the call remote.
    fixture.kit().state.baudRate = 2400;
    fixture.kit().state.portNumber = 1;
    fixture.map().SetComPort(1, "/nonexistent/tty");
    try {
      OpenCommPort(fixture.kit(), c.irq, c.addr);
      // OpenCommPort has to throw in both cases; a normal return means that the door would have
      // carried on without its port.
      ADD_FAILURE() << "the door went on";
    } catch (const DoorEnded&) {
    }
    EXPECT_EQ(fixture.screen().RowText(1).substr(0, c.line.size()), c.line) << c.irq << " " << c.addr;
  }
}

}  // namespace
}  // namespace kesl::link
