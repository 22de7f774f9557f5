// The door started as Linux boards start it, with the caller's side read by
// a real terminal emulator: on stdio (a pty the board left cooked), with a
// lower-case door32.sys naming the caller's telnet socket at descriptor 6
// while standard input is /dev/null (a Zmodem download there received by a
// real rz behind a telnet-speaking terminal), with a door32.sys whose comm
// type says telnet beside handle -1 on stdio; and a UTF-8 caller's terminal
// beside a CP437 one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/caller_pty.h"
#include "support/scratch_dir.h"
#include "support/test_board.h"
#include "support/zmodem_terminal.h"

extern char** environ;

namespace kesl {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::RunTool;
using testing::ScratchDir;

constexpr char IAC = '\xff';

// door32.sys lines of a telnet caller.
std::string Door32Sys(const std::string& type, const std::string& handle, int node) {
  return "" + type + "\n" + handle + "\n38400\nSome Board 1.0\n12\nJOHN DOE\nJohnny\n110\n60\n1\n" +
         std::to_string(node) + "\n";
}

// The door, started in the board's work directory with `stdio` for its
// descriptors 0 and 1 (-1: /dev/null) and, when given, `socket` at 6.
class Door {
 public:
  Door(const ScratchDir& dir, int in, int out, int socket = -1) : errors_(dir.path() / "door.err") {
    unsetenv("KESL_HOST");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (in >= 0) posix_spawn_file_actions_adddup2(&actions, in, 0);
    else posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, 1);
    else posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (socket >= 0) posix_spawn_file_actions_adddup2(&actions, socket, 6);
    posix_spawn_file_actions_addchdir_np(&actions, (dir.path() / "KESL").c_str());
    std::string program = std::string(KESL_BIN_DIR) + "/kesl";
    char* argv[] = {program.data(), const_cast<char*>("DOORCONF.CFG"), nullptr};
    spawned_ = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Door() {
    if (!ended_ && spawned_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Ended() {
    if (!ended_ && spawned_ && waitpid(pid_, nullptr, WNOHANG) == pid_) ended_ = true;
    return ended_ || !spawned_;
  }
  std::string Errors() const { return ScratchDir::Read(errors_); }

 private:
  fs::path errors_;
  pid_t pid_ = -1;
  bool spawned_ = false;
  bool ended_ = false;
};

// A board whose link configuration names C:\NODE1\<dropFile>.
void Board(const ScratchDir& dir, const std::string& comPort, const std::string& dropFile) {
  testing::WriteTestBoard(dir, {.comPort = comPort});
  dir.Write("KESL/DOORCONF.CFG", testing::CrLfLines({"C:\\NODE1\\" + dropFile, "The Test Board", "Sam", "Sysop"}));
}

// A cooked terminal as a board may leave it: line editing, echo, CR to LF,
// the eighth bit stripped, LF sent as CR LF.
void Cook(int tty) {
  termios t{};
  tcgetattr(tty, &t);
  t.c_iflag |= ICRNL | ISTRIP | IXON;
  t.c_oflag |= OPOST | ONLCR;
  t.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
  tcsetattr(tty, TCSANOW, &t);
}

// The CD list's screen with a double box around its title.
void BoxedCdList(const ScratchDir& dir) {
  std::vector<std::string> lines = {"@CLS@\xc9\xcd\xcd " + std::string(testing::kCdListTitle) + " \xcd\xcd\xbb",
                                    "\xba \xb0\xb1\xb2\xdb \x82 \xba", "\xc8\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xbc"};
  lines.resize(18);
  lines.push_back("                       " + std::string(testing::kCdListPrompt));
  dir.Write("KESL/CDLIST.ANS", testing::CrLfLines(lines));
}

TEST(BoardStart, StdioOnACookedPtyIsSetRawForTheCallAndRestoredAfter) {
  ScratchDir dir;
  Board(dir, "stdio", "DOOR.SYS");
  BoxedCdList(dir);
  testing::CallerPty caller;
  int tty = open(caller.slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(tty, 0);
  Cook(tty);
  termios before{};
  tcgetattr(tty, &before);
  Door door(dir, tty, tty);

  ASSERT_TRUE(caller.Pump(15000, testing::kCdListPrompt)) << caller.screen().Text() << door.Errors();
  termios during{};
  tcgetattr(tty, &during);
  EXPECT_EQ(during.c_iflag & (ISTRIP | ICRNL | IXON), 0u);
  EXPECT_EQ(during.c_oflag & OPOST, 0u);
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO | ISIG), 0u);
  // Eight bits and line ends as the door sends them (no LF made CR LF).
  EXPECT_NE(caller.received().find("\xc9\xcd\xcd CD LIST"), std::string::npos);
  EXPECT_NE(caller.received().find("\r\n"), std::string::npos);
  EXPECT_EQ(caller.received().find("\r\r\n"), std::string::npos);
  ASSERT_TRUE(caller.Type("1\r"));
  ASSERT_TRUE(caller.Pump(15000, testing::kMainMenuTitle)) << caller.screen().Text();
  ASSERT_TRUE(caller.Type("R\r"));
  ASSERT_TRUE(caller.PumpUntil(30000, [&] { return door.Ended(); })) << caller.screen().Text();

  termios after{};
  tcgetattr(tty, &after);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  close(tty);
}

// A stored ZIP of every byte value and runs of 255, so the archive holds them too.
std::string AllBytesZip(const fs::path& scratch) {
  std::string data;
  for (int round = 0; round < 64; ++round) {
    for (int b = 0; b < 256; ++b) data.push_back(static_cast<char>(b));
    data += std::string(static_cast<size_t>(round * 7 + 1), '\xff');
  }
  fs::create_directories(scratch);
  FILE* f = std::fopen((scratch / "DATA.BIN").c_str(), "wb");
  std::fwrite(data.data(), 1, data.size(), f);
  std::fclose(f);
  RunTool({"zip", "-q", "-0", "-X", "ARCHIVE.ZIP", "DATA.BIN"}, scratch.string());
  return data;
}

TEST(BoardStart, Door32SocketAtSixWithStdinNullDownloadsThroughTelnetToRz) {
  ScratchDir dir;
  Board(dir, "/dev/null", "door32.sys");
  dir.Write("NODE1/door32.sys", Door32Sys("0", "6", 3));  // comm type 0 beside a live socket
  const std::string payload = AllBytesZip(dir.path() / "scratch");
  const std::string archive = ScratchDir::Read(dir.path() / "scratch/ARCHIVE.ZIP");
  ASSERT_NE(archive.find(std::string(40, '\xff')), std::string::npos);
  {
    // Rewritten in place: the disc's directory keeps its time, and so its CD number.
    FILE* f = std::fopen((dir.path() / "discs/GAMES/ARCADE" / testing::ArchiveName(1)).c_str(), "r+b");
    std::fwrite(archive.data(), 1, archive.size(), f);
    std::fclose(f);
  }
  const std::string door32 = ScratchDir::Read(dir.path() / "NODE1/door32.sys");
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  testing::ZmodemTerminal caller(dir.path() / "received", pair[1], true);
  caller.SendAfterSessions("OO");  // the receiver's closing bytes, after the session
  Door door(dir, -1, -1, pair[0]);
  close(pair[0]);

  auto see = [&](const std::string& text) {
    return caller.See(text) ? ::testing::AssertionSuccess()
                            : ::testing::AssertionFailure() << "waiting for " << text << "\n"
                                                            << caller.screen().Text() << door.Errors();
  };
  ASSERT_TRUE(see(testing::kCdListPrompt));
  EXPECT_NE(caller.TelnetCommands().find("WILL 1"), std::string::npos) << caller.TelnetCommands();  // the door echoes
  EXPECT_NE(caller.TelnetCommands().find("WILL 3"), std::string::npos) << caller.TelnetCommands();
  // Telnet commands inside typed text are taken out; each Enter form is one Enter.
  ASSERT_TRUE(caller.TypeWire("1"s + IAC + '\xf1' + IAC + '\xfa' + '\x1f' + "\0\x50\0\x19"s + IAC + '\xf0' + "\r\0"s));
  ASSERT_TRUE(see(testing::kMainMenuTitle));
  ASSERT_TRUE(caller.Type("C\r\n"));
  ASSERT_TRUE(see(testing::kDirectoriesTitle));
  ASSERT_TRUE(caller.Type("1\r"));
  ASSERT_TRUE(see("GAME0001.ZIP A"));
  ASSERT_TRUE(caller.Type("T\r"));
  ASSERT_TRUE(see("to TAG desired Archive"));
  ASSERT_TRUE(caller.Type("A\r"));
  ASSERT_TRUE(see("GAME0001.ZIP <"));
  ASSERT_TRUE(caller.Type("D\r"));
  ASSERT_TRUE(caller.PumpUntil(60000, [&] { return !caller.sessions().empty(); })) << caller.screen().Text();
  const size_t afterSession = caller.received().size();
  ASSERT_TRUE(see(testing::kMainMenuTitle));

  const fs::path received = dir.path() / "received" / testing::ArchiveName(1);
  ASSERT_TRUE(fs::exists(received)) << door.Errors();
  EXPECT_EQ(RunTool({"unzip", "-tq", received.string()}).status, 0);
  EXPECT_EQ(RunTool({"unzip", "-z", received.string()}).out, "Archive:  " + received.string() + "\nThe Test Board\n");
  EXPECT_TRUE(RunTool({"unzip", "-p", received.string(), "DATA.BIN"}).out == payload) << "the payload changed";
  std::string bytes = ScratchDir::Read(received);
  EXPECT_EQ(bytes.substr(0, archive.size() - 22), archive.substr(0, archive.size() - 22));  // all but the end record

  ASSERT_TRUE(caller.Type("R\r"));
  ASSERT_TRUE(caller.PumpUntil(30000, [&] { return door.Ended(); })) << caller.screen().Text();
  EXPECT_EQ(caller.received().find("OO", afterSession), std::string::npos) << "the session's end became keys";
  EXPECT_EQ(ScratchDir::Read(dir.path() / "NODE1/door32.sys"), door32);  // never written back
  EXPECT_TRUE(fs::is_directory(dir.path() / "KESL/NODE03"));           // the node of line 11
  std::string log = ScratchDir::Read(dir.path() / "KESL/DOORS03.LOG");
  EXPECT_NE(log.find("Log-In: JOHN DOE Speed:  38400"), std::string::npos) << log;
}

TEST(BoardStart, Door32TelnetTypeWithHandleMinusOneIsTheStdioLine) {
  ScratchDir dir;
  Board(dir, "stdio", "DOOR32.SYS");
  dir.Write("NODE1/DOOR32.SYS", Door32Sys("2", "-1", 2));
  testing::CallerPty caller;
  int tty = open(caller.slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(tty, 0);
  Door door(dir, tty, tty);
  close(tty);
  ASSERT_TRUE(caller.Pump(15000, testing::kCdListPrompt)) << caller.screen().Text() << door.Errors();
  EXPECT_EQ(caller.received().find('\xff'), std::string::npos) << "telnet on a line that has none";
  ASSERT_TRUE(caller.Type("1\r"));
  ASSERT_TRUE(caller.Pump(15000, testing::kMainMenuTitle)) << caller.screen().Text();
  ASSERT_TRUE(caller.Type("R\r"));
  ASSERT_TRUE(caller.PumpUntil(30000, [&] { return door.Ended(); })) << caller.screen().Text();
  EXPECT_TRUE(fs::is_directory(dir.path() / "KESL/NODE02"));
}

TEST(BoardStart, AUtf8TerminalSeesTheBoxesAndACp437TerminalGetsTheBytesAsTheyAre) {
  for (bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8 terminal" : "CP437 terminal");
    ScratchDir dir;
    testing::CallerPty caller(utf8);
    Board(dir, caller.slavePath(), "DOOR.SYS");
    BoxedCdList(dir);
    Door door(dir, -1, -1);
    ASSERT_TRUE(caller.Pump(15000, testing::kCdListPrompt)) << caller.screen().Text() << door.Errors();
    const std::string& sent = caller.received();
    if (utf8) {
      EXPECT_EQ(caller.screen().RowUtf8(1), "╔══ CD LIST ══╗");
      EXPECT_EQ(caller.screen().RowUtf8(2), "║ ░▒▓█ é ║");
      EXPECT_EQ(caller.screen().RowUtf8(3), "╚═════════╝");
      EXPECT_NE(sent.find("\x1b[H\x1b[2J"), std::string::npos) << "a clear screen a UTF-8 terminal obeys";
    } else {
      EXPECT_NE(sent.find("\xc9\xcd\xcd CD LIST \xcd\xcd\xbb"), std::string::npos);
      EXPECT_NE(sent.find("\xba \xb0\xb1\xb2\xdb \x82 \xba"), std::string::npos);
      EXPECT_EQ(sent.find("\xe2\x95"), std::string::npos) << "UTF-8 for a CP437 terminal";
      EXPECT_EQ(sent.find("\x1b[H\x1b[2J"), std::string::npos);
    }
    ASSERT_TRUE(caller.Type(utf8 ? "\xc3\xa9\b1\r" : "1\r"));
    ASSERT_TRUE(caller.Pump(15000, testing::kMainMenuTitle)) << caller.screen().Text();
    ASSERT_TRUE(caller.Type("R\r"));
    ASSERT_TRUE(caller.PumpUntil(30000, [&] { return door.Ended(); })) << caller.screen().Text();
  }
}

}  // namespace
}  // namespace kesl
