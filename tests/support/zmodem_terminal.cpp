#include "support/zmodem_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <random>
#include <stdexcept>

#include "support/scratch_dir.h"

extern char** environ;

namespace kesl::testing {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char kZrqinit[] = "**\x18" "B00";  // the sender's opening hex header
constexpr char kZfin[] = "**\x18" "B08";     // the closing one, from either side
constexpr size_t kHeaderLength = 6;

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

ToolRun RunTool(std::vector<std::string> argv, const std::string& directory) {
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
  return ScratchDir::Read(scratch / "ARCHIVE.ZIP");
}

ZmodemTerminal::ZmodemTerminal(fs::path downloads) : downloads_(std::move(downloads)) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) throw std::runtime_error("no pty");
  slave_ = ptsname(master_);
  fs::create_directories(downloads_);
}

ZmodemTerminal::ZmodemTerminal(fs::path downloads, int connection, bool telnet, bool utf8)
    : downloads_(std::move(downloads)), master_(connection), screen_(25, 80, utf8) {
  if (telnet) telnet_ = std::make_unique<TelnetPeer>();
  fs::create_directories(downloads_);
}

ZmodemTerminal::~ZmodemTerminal() { HangUp(); }

std::string ZmodemTerminal::FromDoor(std::string_view wire) {
  if (!telnet_) return std::string(wire);
  std::string replies;
  std::string data = telnet_->Decode(wire, &replies);
  if (!replies.empty() && master_ >= 0) WriteAll(master_, replies);
  return data;
}

bool ZmodemTerminal::ToDoor(std::string_view data) {
  return master_ >= 0 && WriteAll(master_, telnet_ ? telnet_->Encode(data) : std::string(data));
}

bool ZmodemTerminal::PumpUntil(int timeoutMs, const std::function<bool()>& done) {
  auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Clock::now() < end) {
    pollfd pfd{master_, POLLIN, 0};
    if (master_ < 0) {
      poll(nullptr, 0, 20);  // hung up: only the time goes by
    } else if (poll(&pfd, 1, 20) > 0 && (pfd.revents & POLLIN)) {
      char buffer[65536];
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n > 0) Show(FromDoor(std::string_view(buffer, static_cast<size_t>(n))));
    } else if (!held_.empty()) {  // quiet: the start of a header that did not come
      Feed(held_);
      held_.clear();
    }
    if (done()) return true;
  }
  return false;
}

bool ZmodemTerminal::See(const std::string& text, int timeoutMs) {
  return PumpUntil(timeoutMs, [&] { return screen_.Find(text).first != 0; });
}

bool ZmodemTerminal::Type(const std::string& keys) {
  PumpUntil(150, [] { return false; });  // the prompt before is ready for the keys
  return ToDoor(keys);
}

bool ZmodemTerminal::TypeWire(const std::string& wire) {
  PumpUntil(150, [] { return false; });
  return master_ >= 0 && WriteAll(master_, wire);
}

void ZmodemTerminal::HangUp() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

void ZmodemTerminal::Feed(std::string_view bytes) {
  received_.append(bytes);
  screen_.Feed(bytes);
  std::string answers = screen_.TakeAnswers();
  if (!answers.empty()) ToDoor(answers);
}

// Bytes from the door: to the screen up to a ZRQINIT, from there to rz.
void ZmodemTerminal::Show(std::string bytes) {
  bytes = held_ + bytes;
  held_.clear();
  size_t at = bytes.find(kZrqinit);
  if (at == std::string::npos) {
    size_t keep = std::min(bytes.size(), kHeaderLength - 1);  // a header may be cut between reads
    Feed(std::string_view(bytes).substr(0, bytes.size() - keep));
    held_ = bytes.substr(bytes.size() - keep);
    if (held_.find('*') == std::string::npos) {
      Feed(held_);
      held_.clear();
    }
    return;
  }
  Feed(std::string_view(bytes).substr(0, at));
  if (cancelDownloads_) {
    // The header's line is dropped; the sender gives up on the abort.
    ++cancelled_;
    WriteAll(master_, std::string(10, '\x18') + std::string(10, '\b'));
    size_t end = bytes.find('\n', at);
    if (end != std::string::npos) Show(bytes.substr(end + 1));
    return;
  }
  std::string after = Receive(bytes.substr(at));
  if (!after.empty()) Show(after);
}

// One Zmodem session relayed between the door and rz; returns what the door sent after it.
std::string ZmodemTerminal::Receive(const std::string& first) {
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
      if (!ToDoor(out)) break;
      fromRz = fromRz.substr(fromRz.size() - std::min(fromRz.size(), kHeaderLength)) + std::string(out);
      if (senderDone && fromRz.find(kZfin) != std::string::npos) receiverDone = true;
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      std::string in = FromDoor(std::string_view(buffer, static_cast<size_t>(n)));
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
  if (!afterSession_.empty()) ToDoor(afterSession_);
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

}  // namespace kesl::testing
