#include "link/drop_door32.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "link/drop_dispatch.h"
#include "link/drop_file.h"
#include "link/drop_test_support.h"

namespace kesl::link {
namespace {

// A DOOR32.SYS as a board writes it for a telnet caller on socket `handle`.
std::vector<std::string> Door32Lines(const std::string& type, const std::string& handle,
                                     const std::string& rate = "115200") {
  // Element n - 1 is line n: lines[5] and lines[6] are the real name and the handle, lines[7] the
  // security level, lines[9] the emulation.
  return {type, handle, rate, "Mystic 1.12 A48", "17", "John Q Doe", "Sparky", "110", "45", "1", "3"};
}

// lineEntry is absent because it contains a descriptor number known only at run time; the test
// appends it. The blank between the names stays in both parts, so "John Q Doe" splits into "John "
// and " Q Doe".
const FieldTable kDoor32Fields = {
    {"connectRate", "115200"}, {"baudRate", "115200"}, {"portNumber", "1"}, {"dataBits", "8"},
    {"userRecord", "17"}, {"userName", "John Q Doe"}, {"firstName", "John "}, {"lastName", " Q Doe"},
    {"securityLevel", "110"}, {"minutesAtStart", "45"}, {"ansiLevel", "1"}, {"nodeNumber", "3"},
};

class Door32SysTest : public DropFileTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, socket_), 0);
    notSocket_ = open("/dev/null", O_RDONLY | O_CLOEXEC);
  }
  void TearDown() override {
    close(socket_[0]);
    close(socket_[1]);
    close(notSocket_);
  }
  std::string Socket() const { return std::to_string(socket_[0]); }
  // The -1 values matter if socketpair fails in SetUp: GoogleTest then skips the test body but
  // still runs TearDown, whose close calls on -1 just return EBADF.
  int socket_[2] = {-1, -1};
  int notSocket_ = -1;
};

TEST_F(Door32SysTest, ReadsTheElevenLinesAndOnlyThose) {
  const struct { const char* name; std::string bytes; } cases[] = {
      {"CR LF", Lines(Door32Lines("2", Socket()))},
      {"LF, lower-case name", Lines(Door32Lines("2", Socket()), "\n")},
      {"more lines after the eleventh", Lines(Door32Lines("2", Socket())) + "extra\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The stored name is lower case in all three cases, so reading must not depend on an
    // upper-case name.
    Place("door32.sys", c.bytes);
    CallerInfo caller;
    CallState state;
    ASSERT_FALSE(ReadDoor32Sys(files_, config_, &caller, &state));
    FieldTable fields = kDoor32Fields;
    fields.push_back({"lineEntry", "telnet:fd:" + Socket()});
    ExpectFields(caller, state, fields);  // what DOOR32.SYS lacks stays as never read
  }
}

TEST_F(Door32SysTest, TheLineIsTheNamedSocketWhateverLineOneSays) {
  const std::string devNull = std::to_string(notSocket_);
  // Baud 1 with port 0 marks a local call. Type 2 with handle -1 still gives port 1 and an empty
  // lineEntry, while type 0 becomes local only when the handle names no socket.
  const struct {
    const char* what;
    std::string type, handle;
    int baud, port;
    std::string entry;
  } cases[] = {
      {"telnet on a socket", "2", Socket(), 115200, 1, "telnet:fd:" + Socket()},
      {"local type beside a live socket", "0", Socket(), 115200, 1, "telnet:fd:" + Socket()},
      {"serial type beside a live socket", "1", Socket(), 115200, 1, "telnet:fd:" + Socket()},
      {"telnet type with handle -1: the host map's COM1", "2", "-1", 115200, 1, ""},
      {"a descriptor that is no socket", "2", devNull, 115200, 1, ""},
      {"a closed descriptor", "2", "999", 115200, 1, ""},
      {"local, no socket", "0", "-1", 1, 0, ""},
      {"local, a descriptor that is no socket", "0", devNull, 1, 0, ""},
  };
  for (const auto& c : cases) {
    Place("DOOR32.SYS", Lines(Door32Lines(c.type, c.handle)));
    CallerInfo caller;
    CallState state;
    ASSERT_FALSE(ReadDoor32Sys(files_, config_, &caller, &state)) << c.what;
    EXPECT_EQ(state.baudRate, c.baud) << c.what;
    EXPECT_EQ(state.portNumber, c.port) << c.what;
    EXPECT_EQ(state.lineEntry, c.entry) << c.what;
  }
}

TEST_F(Door32SysTest, ARemoteCallerWithoutARateIsNoLocalCall) {
  const struct { const char* what; std::string type, handle, rate; int32_t connect, baud; } cases[] = {
      {"telnet socket, rate 0", "2", Socket(), "0", 115200, 115200},
      {"serial type, rate missing", "1", "-1", "", 115200, 115200},
      {"telnet socket, rate given", "2", Socket(), "38400", 38400, 38400},
      {"local call, rate 0", "0", "-1", "0", 0, 1},
  };
  for (const auto& c : cases) {
    Place("DOOR32.SYS", Lines(Door32Lines(c.type, c.handle, c.rate)));
    CallerInfo caller;
    CallState state;
    ASSERT_FALSE(ReadDoor32Sys(files_, config_, &caller, &state)) << c.what;
    EXPECT_EQ(state.connectRate, c.connect) << c.what;
    EXPECT_EQ(state.baudRate, c.baud) << c.what;
  }
}

TEST_F(Door32SysTest, NamesAndEmulations) {
  // The real name wins over the handle when both are present. Of the emulations tried here, 0
  // gives ansiLevel 0, and 1, 2 and 4 give 1.
  const struct { std::string real, handle, emulation; std::string user; int ansi; } cases[] = {
      {"JANE ROE", "JR", "0", "JANE ROE", 0},
      {"", "Sparky", "1", "Sparky", 1},  // no real name: the handle
      {"SYSOP", "S", "2", "SYSOP", 1},    // Avatar terminals take ANSI
      {"A B", "", "4", "A B", 1},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = Door32Lines("2", "-1");
    lines[5] = c.real;
    lines[6] = c.handle;
    lines[9] = c.emulation;
    Place("DOOR32.SYS", Lines(lines));
    CallerInfo caller;
    CallState state;
    ASSERT_FALSE(ReadDoor32Sys(files_, config_, &caller, &state));
    EXPECT_EQ(caller.userName, c.user);
    EXPECT_EQ(state.ansiLevel, c.ansi) << c.emulation;
  }
}

TEST_F(Door32SysTest, BadFilesAreOneLineAndChangeNothing) {
  std::vector<std::string> tooHigh = Door32Lines("2", "-1");
  tooHigh[7] = "99999";
  std::vector<std::string> ten = Door32Lines("2", "-1");
  ten.resize(10);
  const struct { std::string bytes; const char* message; } cases[] = {
      {Lines(ten), "C:\\NODE1\\DOOR32.SYS has 10 lines; 11 are needed"},
      {Lines(tooHigh), "C:\\NODE1\\DOOR32.SYS line 8: \"99999\" is out of range"},
  };
  for (const auto& c : cases) {
    Place("DOOR32.SYS", c.bytes);
    CallerInfo caller;
    CallState state;
    DropFileResult error = ReadDoor32Sys(files_, config_, &caller, &state);
    ASSERT_TRUE(error) << c.message;
    EXPECT_EQ(error->message, c.message);
    ExpectFields(caller, state, {});
  }
}

}  // namespace
}  // namespace kesl::link
