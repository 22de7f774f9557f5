// Downloads as a caller makes them: the door on a pty, the sysop's console
// in tmux, the tagged archive sent by the real sz and received by a real rz
// that the caller's terminal hands the line to when the sender's ZRQINIT
// arrives and takes it back after the ZFIN exchange.
//
// DownloadTest.DISABLED_Throughput times a large download against sz and rz
// on a pty without the door; DISABLED_TelnetThroughput the same through a
// telnet connection, the door's relay in between, against sz and rz on a
// plain connection (bench/download_bench.sh runs both).
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "support/test_board.h"
#include "support/tmux_session.h"
#include "support/vterm_screen.h"
#include "support/zmodem_terminal.h"

extern char** environ;

namespace kesl {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing::RandomZip;
using testing::RunTool;
using testing::ZmodemTerminal;

class DownloadTest : public ::testing::Test {
 protected:
  // The board with archive 1 of the arcade directory a real ZIP; the disc's
  // directory entries keep their times, so the disc keeps its CD number.
  void Board(size_t archiveBytes, testing::BoardOptions options = {}) {
    options.comPort = terminal_.slavePath();
    testing::WriteTestBoard(dir_, options);
    archive_ = RandomZip(dir_.path() / "scratch", archiveBytes);
    FILE* f = std::fopen(DiscArchive().c_str(), "r+b");  // rewritten in place
    std::fwrite(archive_.data(), 1, archive_.size(), f);
    std::fclose(f);
  }
  fs::path DiscArchive() const { return dir_.path() / "discs/GAMES/ARCADE" / testing::ArchiveName(1); }
  void Start() {
    unsetenv("KESL_HOST");
    console_ = std::make_unique<testing::TmuxSession>(
        std::vector<std::string>{std::string(KESL_BIN_DIR) + "/kesl", "DOORCONF.CFG"}, (dir_.path() / "KESL").string());
  }
  void See(const std::string& text, int timeoutMs = 15000) {
    ASSERT_TRUE(terminal_.See(text, timeoutMs)) << "waiting for \"" << text << "\"\n"
                                                << terminal_.screen().Text() << "console:\n" << console_->Capture();
  }
  void Type(const std::string& keys) { ASSERT_TRUE(terminal_.Type(keys)); }
  // From the CD prompt to the file menu of the arcade directory, archive 1 tagged, D pressed.
  void TagTheFirstArchiveAndDownload() {
    See(testing::kCdListPrompt);
    Type("1\r");
    DownloadAgain();
  }
  // The same from the main menu.
  void DownloadAgain() {
    TagAgain();
    Type("D\r");
  }
  // The first archive tagged from the main menu, the file menu waiting for its key.
  void TagAgain() {
    See(testing::kMainMenuTitle);
    Type("C\r");
    See(testing::kDirectoriesTitle);
    Type("1\r");
    See("GAME0001.ZIP A");
    Type("T\r");
    See("to TAG desired Archive");
    Type("A\r");
    See("GAME0001.ZIP <");
  }
  bool DoorEnded() {
    return terminal_.PumpUntil(30000, [&] { return console_->ProgramEnded(); });
  }
  std::string File(const std::string& relative) const {
    fs::path path = dir_.path() / relative;
    return fs::exists(path) ? testing::ScratchDir::Read(path) : "";
  }
  bool InNode(const std::string& name) const { return fs::exists(dir_.path() / "KESL/NODE01" / name); }

  testing::ScratchDir dir_;
  ZmodemTerminal terminal_{dir_.path() / "received"};
  std::unique_ptr<testing::TmuxSession> console_;
  std::string archive_;
};

TEST_F(DownloadTest, TaggedZipReachesTheCallersRzWithTheBoardsComment) {
  Board(300 * 1024);
  Start();
  TagTheFirstArchiveAndDownload();
  // After the transfer the door's screen is back: the main menu.
  See(testing::kMainMenuTitle, 60000);
  ASSERT_EQ(terminal_.sessions().size(), 1u) << File("KESL/ERRORS01.LOG") << File("KESL/DOORS01.LOG");

  fs::path received = dir_.path() / "received" / testing::ArchiveName(1);
  ASSERT_TRUE(fs::exists(received)) << terminal_.screen().Text();
  EXPECT_EQ(RunTool({"unzip", "-tq", received.string()}).status, 0);
  EXPECT_EQ(RunTool({"unzip", "-z", received.string()}).out, "Archive:  " + received.string() + "\nThe Test Board\n");
  std::string bytes = testing::ScratchDir::Read(received);
  EXPECT_EQ(bytes.substr(bytes.size() - 16), "The Test Board\r\n");  // the comment file as it is
  EXPECT_EQ(testing::ScratchDir::Read(DiscArchive()), archive_);  // the copy was commented, not the disc
  EXPECT_FALSE(InNode(testing::ArchiveName(1)));                   // a remote caller's copy is deleted
  EXPECT_FALSE(InNode("TAGED.LST"));
  EXPECT_FALSE(InNode("TAGED.NUM"));
  EXPECT_NE(File("KESL/DOORS01.LOG").find(" KESL v1.2b, DownLoad: C:\\KESL\\NODE01\\GAME0001.ZIP\r\n"),
            std::string::npos)
      << File("KESL/DOORS01.LOG");

  Type("R\r");
  See("Please wait");
  ASSERT_TRUE(DoorEnded()) << console_->Capture();
}

TEST_F(DownloadTest, CallerHangingUpMidTransferEndsTheCallAsAnyCarrierLoss) {
  Board(4 * 1024 * 1024);
  terminal_.HangUpAfter(512 * 1024);
  const auto boardWritten = fs::last_write_time(dir_.path() / "NODE1/DOOR.SYS");
  Start();
  TagTheFirstArchiveAndDownload();
  ASSERT_TRUE(DoorEnded()) << console_->Capture();

  ASSERT_EQ(terminal_.sessions().size(), 1u);
  EXPECT_FALSE(InNode(testing::ArchiveName(1)));
  EXPECT_FALSE(InNode("TAGED.LST"));
  EXPECT_NE(File("KESL/ERRORS01.LOG").find(" KESL v1.2b: User Dropped Carrier.\r\n"), std::string::npos)
      << File("KESL/ERRORS01.LOG");
  EXPECT_EQ(File("KESL/DOORS01.LOG").find("Log-Off:"), std::string::npos);  // no log-off on a carrier loss
  EXPECT_GT(fs::last_write_time(dir_.path() / "NODE1/DOOR.SYS"), boardWritten);  // written back for the board
  EXPECT_EQ(testing::SplitCrLf(File("NODE1/DOOR.SYS")).size(), 31u);
}

// Two tagged archives, the caller hanging up in the middle of one of them:
// however the door comes to notice it (the carrier test after the sender,
// or the next output, after the next tag's copy and comment), the call ends
// with no copy and no tag file left in the node directory.
TEST(DownloadHangUp, ACallerHangingUpDuringAMultiFileDownloadLeavesTheNodeDirectoryClean) {
  struct Case {
    const char* during;
    size_t firstBytes, secondBytes;
  } cases[] = {
      {"the first file", 4 * 1024 * 1024, 300 * 1024},
      {"the second file", 100 * 1024, 4 * 1024 * 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.during);
    testing::ScratchDir dir;
    ZmodemTerminal terminal(dir.path() / "received");
    testing::WriteTestBoard(dir, {.comPort = terminal.slavePath()});
    // The archives rewritten in place, so that their directory keeps its time and the disc its CD number.
    for (int n = 1; n <= 2; ++n) {
      const std::string zip = RandomZip(dir.path() / "scratch", n == 1 ? c.firstBytes : c.secondBytes);
      FILE* f = std::fopen((dir.path() / "discs/GAMES/ARCADE" / testing::ArchiveName(n)).c_str(), "r+b");
      std::fwrite(zip.data(), 1, zip.size(), f);
      std::fclose(f);
    }
    terminal.HangUpAfter(512 * 1024);
    unsetenv("KESL_HOST");
    testing::TmuxSession console({std::string(KESL_BIN_DIR) + "/kesl", "DOORCONF.CFG"}, (dir.path() / "KESL").string());
    auto see = [&](const std::string& text) {
      ASSERT_TRUE(terminal.See(text, 15000)) << "waiting for \"" << text << "\"\n" << terminal.screen().Text();
    };
    see(testing::kCdListPrompt);
    ASSERT_TRUE(terminal.Type("1\r"));
    see(testing::kMainMenuTitle);
    ASSERT_TRUE(terminal.Type("C\r"));
    see(testing::kDirectoriesTitle);
    ASSERT_TRUE(terminal.Type("1\r"));
    see("GAME0002.ZIP B");
    for (const char* letter : {"A", "B"}) {
      ASSERT_TRUE(terminal.Type("T\r"));
      see("to TAG desired Archive");
      ASSERT_TRUE(terminal.Type(std::string(letter) + "\r"));
      see(testing::ArchiveName(letter[0] - 'A' + 1) + " <");
    }
    ASSERT_TRUE(terminal.Type("D\r"));
    ASSERT_TRUE(terminal.PumpUntil(60000, [&] { return console.ProgramEnded(); })) << console.Capture();

    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.path() / "KESL/NODE01"))
      left.push_back(entry.path().filename().string());
    EXPECT_TRUE(left.empty()) << left.front();
    const std::string errors = testing::ScratchDir::Read(dir.path() / "KESL/ERRORS01.LOG");
    EXPECT_EQ(errors.find("System Error"), std::string::npos) << errors;  // ended as a carrier loss
  }
}

// sz sending `file` on the pty without the door, received by the same terminal.
ZmodemTerminal::Session PlainSession(const fs::path& file, const fs::path& downloads) {
  ZmodemTerminal terminal(downloads);
  int slave = open(terminal.slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios raw{};
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, slave, 0);
  posix_spawn_file_actions_adddup2(&actions, slave, 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string path = file.string();
  char* argv[] = {const_cast<char*>("sz"), const_cast<char*>("-r"), const_cast<char*>("-q"), const_cast<char*>("-b"),
                  path.data(), nullptr};
  pid_t sz = -1;
  int spawned = posix_spawnp(&sz, "sz", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(slave);
  if (spawned != 0) return {};
  terminal.PumpUntil(600000, [&] { return !terminal.sessions().empty(); });
  waitpid(sz, nullptr, 0);
  return terminal.sessions().empty() ? ZmodemTerminal::Session{} : terminal.sessions().front();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// KESL_BENCH_MB megabytes (default 50) through the door, then by sz alone on
// a pty of its own, KESL_BENCH_RUNS times (default 5) in turn; medians.
TEST_F(DownloadTest, DISABLED_Throughput) {
  auto setting = [](const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::atoi(value) : fallback;
  };
  const size_t bytes = static_cast<size_t>(setting("KESL_BENCH_MB", 50)) * 1024 * 1024;
  const int runs = setting("KESL_BENCH_RUNS", 5);
  testing::BoardOptions options;
  options.securityLevel = 7000;  // an allowance of 500 MB for each download
  options.minutes = 1200;        // 14400 bits per second: 607 minutes for 50 MB
  Board(bytes, options);
  Start();
  See(testing::kCdListPrompt);
  Type("1\r");

  std::vector<double> door, plain, whole, plainWhole;
  fs::path received = dir_.path() / "received" / testing::ArchiveName(1);
  fs::create_directories(dir_.path() / "copied");
  for (int run = 0; run < runs; ++run) {
    TagAgain();  // the menus on the way to the key are no part of the D
    auto pressed = Clock::now();
    Type("D\r");
    ASSERT_TRUE(terminal_.PumpUntil(600000, [&] {
      return terminal_.sessions().size() == static_cast<size_t>(run + 1) &&
             terminal_.screen().Find(testing::kMainMenuTitle).first != 0;
    })) << terminal_.screen().Text();
    whole.push_back(std::chrono::duration<double>(Clock::now() - pressed).count());
    door.push_back(terminal_.sessions().back().seconds);
    ASSERT_EQ(RunTool({"unzip", "-tq", received.string()}).status, 0);
    // The same by hand: cp to a directory of its own, then sz | rz, timed as a whole.
    auto copyStarted = Clock::now();
    const fs::path copy = dir_.path() / "copied/ARCHIVE.ZIP";
    ASSERT_EQ(RunTool({"cp", (dir_.path() / "scratch/ARCHIVE.ZIP").string(), copy.string()}).status, 0);
    plain.push_back(PlainSession(copy, dir_.path() / "plain").seconds);
    plainWhole.push_back(std::chrono::duration<double>(Clock::now() - copyStarted).count());
    ASSERT_GT(plain.back(), 0);
  }
  Type("R\r");
  See("Please wait");

  const double megabytes = static_cast<double>(archive_.size()) / 1e6;
  std::printf("archive:        %zu bytes, %d runs, medians\n", archive_.size(), runs);
  std::printf("door + sz + rz: %.3f s, %.2f MB/s (D to the main menu again: %.3f s, copy and comment included)\n",
              Median(door), megabytes / Median(door), Median(whole));
  std::printf("sz + rz:        %.3f s, %.2f MB/s\n", Median(plain), megabytes / Median(plain));
  std::printf("cp + sz | rz:   %.3f s (cp, then sz started and its session to the end)\n", Median(plainWhole));
  std::printf("ratio:          %.3f (throughput of the sessions, goal >= 0.95)\n", Median(plain) / Median(door));
  std::printf("ratio whole:    %.3f (D from the key to the menu / cp + sz | rz)\n", Median(whole) / Median(plainWhole));
}

// A connected TCP pair on the loopback: [0] the board's (the door's) end, [1] the caller's.
bool LoopbackPair(int ends[2]) {
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  bool ok = bind(listener, reinterpret_cast<sockaddr*>(&address), size) == 0 && listen(listener, 1) == 0 &&
            getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) == 0;
  ends[1] = ok ? socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
  ok = ok && connect(ends[1], reinterpret_cast<sockaddr*>(&address), size) == 0;
  ends[0] = ok ? accept4(listener, nullptr, nullptr, SOCK_CLOEXEC) : -1;
  close(listener);
  return ok && ends[0] >= 0;
}

// sz sending `file` on a loopback TCP connection without the door (and
// without telnet), received by the same kind of terminal.
ZmodemTerminal::Session PlainSocketSession(const fs::path& file, const fs::path& downloads) {
  int ends[2];
  if (!LoopbackPair(ends)) return {};
  ZmodemTerminal terminal(downloads, ends[1], false);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
  posix_spawn_file_actions_adddup2(&actions, ends[0], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string path = file.string();
  char* argv[] = {const_cast<char*>("sz"), const_cast<char*>("-r"), const_cast<char*>("-q"), const_cast<char*>("-b"),
                  path.data(), nullptr};
  pid_t sz = -1;
  int spawned = posix_spawnp(&sz, "sz", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[0]);
  if (spawned != 0) return {};
  terminal.PumpUntil(600000, [&] { return !terminal.sessions().empty(); });
  waitpid(sz, nullptr, 0);
  return terminal.sessions().empty() ? ZmodemTerminal::Session{} : terminal.sessions().front();
}

// The same through a telnet connection: the door started as a board that
// hands over the socket starts it (door32.sys naming descriptor 6, standard
// input and output /dev/null, no console), its relay doubling 255 for sz;
// against sz alone on a loopback connection (bench/download_bench.sh).
TEST_F(DownloadTest, DISABLED_TelnetThroughput) {
  auto setting = [](const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::atoi(value) : fallback;
  };
  const size_t bytes = static_cast<size_t>(setting("KESL_BENCH_MB", 50)) * 1024 * 1024;
  const int runs = setting("KESL_BENCH_RUNS", 5);
  testing::BoardOptions options;
  options.securityLevel = 7000;
  options.minutes = 1200;
  Board(bytes, options);
  dir_.Write("KESL/DOORCONF.CFG", testing::CrLfLines({"C:\\NODE1\\door32.sys", "The Test Board", "Sam", "Sysop"}));
  dir_.Write("NODE1/door32.sys", "2\n6\n14400\nBench\n1\nJOHN DOE\nJD\n7000\n1200\n1\n1\n");
  int ends[2];
  ASSERT_TRUE(LoopbackPair(ends));
  ZmodemTerminal caller(dir_.path() / "received", ends[1], true);
  unsetenv("KESL_HOST");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, ends[0], 6);
  posix_spawn_file_actions_addchdir_np(&actions, (dir_.path() / "KESL").c_str());
  std::string program = std::string(KESL_BIN_DIR) + "/kesl";
  char* argv[] = {program.data(), const_cast<char*>("DOORCONF.CFG"), nullptr};
  pid_t doorPid = -1;
  ASSERT_EQ(posix_spawn(&doorPid, program.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[0]);
  auto see = [&](const char* text) { return caller.See(text, 30000); };
  ASSERT_TRUE(see(testing::kCdListPrompt)) << caller.screen().Text();
  ASSERT_TRUE(caller.Type("1\r"));

  std::vector<double> door, plain;
  fs::path received = dir_.path() / "received" / testing::ArchiveName(1);
  for (int run = 0; run < runs; ++run) {
    ASSERT_TRUE(see(testing::kMainMenuTitle));
    const struct { const char* keys; const char* then; } steps[] = {
        {"C\r", testing::kDirectoriesTitle}, {"1\r", "GAME0001.ZIP A"}, {"T\r", "to TAG desired Archive"},
        {"A\r", "GAME0001.ZIP <"}};
    for (const auto& step : steps) {
      ASSERT_TRUE(caller.Type(step.keys));
      ASSERT_TRUE(see(step.then)) << step.keys << "\n" << caller.screen().Text();
    }
    ASSERT_TRUE(caller.Type("D\r"));
    ASSERT_TRUE(caller.PumpUntil(600000, [&] {
      return caller.sessions().size() == static_cast<size_t>(run + 1) &&
             caller.screen().Find(testing::kMainMenuTitle).first != 0;
    })) << caller.screen().Text();
    door.push_back(caller.sessions().back().seconds);
    ASSERT_EQ(RunTool({"unzip", "-tq", received.string()}).status, 0);
    plain.push_back(PlainSocketSession(dir_.path() / "scratch/ARCHIVE.ZIP", dir_.path() / "plain").seconds);
    ASSERT_GT(plain.back(), 0);
  }
  ASSERT_TRUE(caller.Type("R\r"));
  ASSERT_TRUE(caller.PumpUntil(30000, [&] { return waitpid(doorPid, nullptr, WNOHANG) == doorPid; }));

  const double megabytes = static_cast<double>(archive_.size()) / 1e6;
  std::printf("archive:        %zu bytes, %d runs, medians, over loopback TCP\n", archive_.size(), runs);
  std::printf("door + telnet relay + sz + rz: %.3f s, %.2f MB/s\n", Median(door), megabytes / Median(door));
  std::printf("sz + rz:        %.3f s, %.2f MB/s\n", Median(plain), megabytes / Median(plain));
  std::printf("ratio:          %.3f (goal >= 0.95)\n", Median(plain) / Median(door));
}

}  // namespace
}  // namespace kesl
