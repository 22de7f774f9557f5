// Downloads as a caller makes them: the door on a pty, the sysop's console
// in tmux, the tagged archive sent by the real sz and received by a real rz
// that the caller's terminal hands the line to when the sender's ZRQINIT
// arrives and takes it back after the ZFIN exchange.
//
// DownloadBench.DISABLED_* times a large download against sz and rz on a
// pty without the door (bench/download_bench.sh runs it).
#include <fcntl.h>
#include <gtest/gtest.h>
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

extern char** environ;

namespace kesl {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char kZrqinit[] = "**\x18" "B00";  // the sender's opening hex header
constexpr char kZfin[] = "**\x18" "B08";     // the closing one, from either side
constexpr size_t kHeaderLength = 6;

struct ToolRun {
  int status = -1;
  std::string out;
};

// Runs a program found on PATH in `directory` ("" for the current one); its
// standard output is kept, its input is /dev/null.
ToolRun RunTool(std::vector<std::string> argv, const std::string& directory = "") {
  ToolRun run;
  FILE* out = std::tmpfile();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fileno(out), 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  std::rewind(out);
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, out)) run.out.append(buffer, n);
  std::fclose(out);
  return run;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The caller's terminal program: a pty master read into a terminal
// emulator, with Zmodem downloads handed to rz (in `downloads`) through a
// relay that watches the session's end.
class ZmodemTerminal {
 public:
  struct Session {
    double seconds = 0;  // from the sender's ZRQINIT to the end of the session
    size_t bytes = 0;    // relayed from the sender to rz
  };

  explicit ZmodemTerminal(fs::path downloads) : downloads_(std::move(downloads)) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) throw std::runtime_error("no pty");
    slave_ = ptsname(master_);
    fs::create_directories(downloads_);
  }
  ~ZmodemTerminal() { HangUp(); }

  const std::string& slavePath() const { return slave_; }
  const testing::VtermScreen& screen() const { return screen_; }
  const std::vector<Session>& sessions() const { return sessions_; }
  // The caller hangs up once this many bytes of a download have reached rz.
  void HangUpAfter(size_t bytes) { hangUpAfter_ = bytes; }

  bool PumpUntil(int timeoutMs, const std::function<bool()>& done) {
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end) {
      pollfd pfd{master_, POLLIN, 0};
      if (master_ < 0) {
        poll(nullptr, 0, 20);  // hung up: only the time goes by
      } else if (poll(&pfd, 1, 20) > 0 && (pfd.revents & POLLIN)) {
        char buffer[65536];
        ssize_t n = read(master_, buffer, sizeof buffer);
        if (n > 0) Show(std::string(buffer, static_cast<size_t>(n)));
      } else if (!held_.empty()) {  // quiet: the start of a header that did not come
        screen_.Feed(held_);
        held_.clear();
      }
      if (done()) return true;
    }
    return false;
  }
  bool See(const std::string& text, int timeoutMs = 15000) {
    return PumpUntil(timeoutMs, [&] { return screen_.Find(text).first != 0; });
  }
  bool Type(const std::string& keys) {
    PumpUntil(150, [] { return false; });  // the prompt before is ready for the keys
    return master_ >= 0 && WriteAll(master_, keys);
  }
  void HangUp() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

 private:
  // Bytes from the door: to the screen up to a ZRQINIT, from there to rz.
  void Show(std::string bytes) {
    bytes = held_ + bytes;
    held_.clear();
    size_t at = bytes.find(kZrqinit);
    if (at == std::string::npos) {
      size_t keep = std::min(bytes.size(), kHeaderLength - 1);  // a header may be cut between reads
      screen_.Feed(std::string_view(bytes).substr(0, bytes.size() - keep));
      held_ = bytes.substr(bytes.size() - keep);
      if (held_.find('*') == std::string::npos) {
        screen_.Feed(held_);
        held_.clear();
      }
      return;
    }
    screen_.Feed(std::string_view(bytes).substr(0, at));
    std::string after = Receive(bytes.substr(at));
    if (!after.empty()) Show(after);
  }

  // One Zmodem session relayed between the door and rz; returns what the
  // door sent after it.
  std::string Receive(const std::string& first) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 0);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, downloads_.c_str());
    char* argv[] = {const_cast<char*>("rz"), const_cast<char*>("-b"), const_cast<char*>("-y"),
                    const_cast<char*>("-q"), nullptr};
    pid_t rz = -1;
    int spawned = posix_spawnp(&rz, "rz", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pair[1]);
    if (spawned != 0) {  // no rz: the session is not received at all
      close(pair[0]);
      return "";
    }
    const int toRz = pair[0];

    Session session;
    auto start = Clock::now();
    std::string after;
    std::string fromDoor = first;  // the last bytes of each side, for headers cut between reads
    std::string fromRz;
    bool senderDone = first.find(kZfin) != std::string::npos;
    bool receiverDone = false;
    bool rzEnding = false;  // rz has or will have all it waits for
    WriteAll(toRz, first);
    session.bytes = first.size();
    for (;;) {
      pollfd fds[2] = {{master_, POLLIN, 0}, {toRz, POLLIN, 0}};
      if (poll(fds, 2, receiverDone ? 1000 : 30000) <= 0) break;  // quiet after the exchange, or a stalled session
      char buffer[65536];
      if (fds[1].revents & (POLLIN | POLLHUP)) {
        ssize_t n = read(toRz, buffer, sizeof buffer);
        if (n <= 0) {  // rz has ended
          rzEnding = true;
          break;
        }
        std::string_view out(buffer, static_cast<size_t>(n));
        if (!WriteAll(master_, out)) break;
        fromRz = fromRz.substr(fromRz.size() - std::min(fromRz.size(), kHeaderLength)) + std::string(out);
        if (senderDone && fromRz.find(kZfin) != std::string::npos) receiverDone = true;
      }
      if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) break;
        std::string in(buffer, static_cast<size_t>(n));
        if (receiverDone) {  // the sender's "OO", when it comes, ends the session; what follows is the door's
          size_t oo = in.find("OO");
          size_t end = oo != std::string::npos && oo < 4 ? oo + 2 : 0;
          WriteAll(toRz, in.substr(0, end));
          rzEnding = end > 0;
          after = in.substr(end);
          break;
        }
        WriteAll(toRz, in);
        session.bytes += in.size();
        fromDoor = fromDoor.substr(fromDoor.size() - std::min(fromDoor.size(), kHeaderLength)) + in;
        if (fromDoor.find(kZfin) != std::string::npos) senderDone = true;
        if (hangUpAfter_ > 0 && session.bytes >= hangUpAfter_) {
          HangUp();
          break;
        }
      }
    }
    session.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // rz ends by itself after "OO"; without it, it would sit in its time-outs.
    for (int i = 0; rzEnding && i < 100 && waitpid(rz, nullptr, WNOHANG) == 0; ++i) usleep(10000);
    if (waitpid(rz, nullptr, WNOHANG) == 0) {
      kill(rz, SIGTERM);
      waitpid(rz, nullptr, 0);
    }
    close(toRz);
    sessions_.push_back(session);
    return after;
  }

  fs::path downloads_;
  int master_ = -1;
  std::string slave_;
  testing::VtermScreen screen_;
  std::string held_;
  size_t hangUpAfter_ = 0;
  std::vector<Session> sessions_;
};

// Random bytes (which do not compress), stored in a ZIP archive made by zip.
std::string RandomZip(const fs::path& scratch, size_t bytes) {
  fs::create_directories(scratch);
  std::mt19937 random(7);
  std::string data(bytes, '\0');
  for (char& c : data) c = static_cast<char>(random());
  {
    FILE* f = std::fopen((scratch / "DATA.BIN").c_str(), "wb");
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
  }
  RunTool({"zip", "-q", "-0", "-X", "ARCHIVE.ZIP", "DATA.BIN"}, scratch.string());
  return testing::ScratchDir::Read(scratch / "ARCHIVE.ZIP");
}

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
    See(testing::kMainMenuTitle);
    Type("C\r");
    See(testing::kDirectoriesTitle);
    Type("1\r");
    See("GAME0001.ZIP A");
    Type("T\r");
    See("to TAG desired Archive");
    Type("A\r");
    See("GAME0001.ZIP <");
    Type("D\r");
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

  std::vector<double> door, plain, whole;
  fs::path received = dir_.path() / "received" / testing::ArchiveName(1);
  for (int run = 0; run < runs; ++run) {
    auto pressed = Clock::now();
    DownloadAgain();
    ASSERT_TRUE(terminal_.PumpUntil(600000, [&] {
      return terminal_.sessions().size() == static_cast<size_t>(run + 1) &&
             terminal_.screen().Find(testing::kMainMenuTitle).first != 0;
    })) << terminal_.screen().Text();
    whole.push_back(std::chrono::duration<double>(Clock::now() - pressed).count());
    door.push_back(terminal_.sessions().back().seconds);
    ASSERT_EQ(RunTool({"unzip", "-tq", received.string()}).status, 0);
    plain.push_back(PlainSession(dir_.path() / "scratch/ARCHIVE.ZIP", dir_.path() / "plain").seconds);
    ASSERT_GT(plain.back(), 0);
  }
  Type("R\r");
  See("Please wait");

  const double megabytes = static_cast<double>(archive_.size()) / 1e6;
  std::printf("archive:        %zu bytes, %d runs, medians\n", archive_.size(), runs);
  std::printf("door + sz + rz: %.3f s, %.2f MB/s (D to the main menu again: %.3f s, copy and comment included)\n",
              Median(door), megabytes / Median(door), Median(whole));
  std::printf("sz + rz:        %.3f s, %.2f MB/s\n", Median(plain), megabytes / Median(plain));
  std::printf("ratio:          %.3f (goal >= 0.95)\n", Median(plain) / Median(door));
}

}  // namespace
}  // namespace kesl
