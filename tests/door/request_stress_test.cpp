// Eight door nodes place and replace off-line requests at the same time in
// one work directory, while the server keeps rewriting USEROFRL.DAT and the
// request lists and a reader keeps reading USEROFRL.DAT without any lock.
// No request line may be lost or doubled, no removal may find another
// rewrite's temporary file, and the reader must never find the file missing
// or any line of it cut short.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "door/door.h"
#include "door/request_exchange.h"
#include "exchange/exchange_files.h"
#include "exchange/exchange_names.h"
#include "exchange/exchange_records.h"
#include "host/dos_error.h"
#include "link/kit_fixture.h"
#include "support/scratch_dir.h"

namespace kesl {
namespace {

constexpr int kNodes = 8;
constexpr int kRounds = 25;
constexpr int kFilesPerRound = 3;
const char kSeedLine[] = "SEED.OLR,SEED CALLER,01-01-2026";  // keeps USEROFRL.DAT from ever being empty

// Exit codes of the child processes.
enum Exit { kOk = 0, kThrew = 2, kTryLater = 3, kWrongLines = 4, kRewriteFailed = 5, kHalfWritten = 6 };

std::string CallerCode(int node) { return "C" + std::to_string(node); }

// The date of a round: every round a day later, so the last round's lines are told from the others.
std::string RoundDate(int round) {
  const int day = round + 1;
  return std::string("01-") + (day < 10 ? "0" : "") + std::to_string(day) + "-2027";
}

std::string RequestLine(int node, int round, int k) {
  return std::to_string(1000 + node) + ",DISC " + std::to_string(node) + ",#:\\GAMES\\R" + std::to_string(round) +
         "F" + std::to_string(k) + ".ZIP," + RoundDate(round);
}

std::string UserLine(int node, int round) {
  return CallerCode(node) + ".OLR,CALLER " + std::to_string(node) + "," + RoundDate(round);
}

std::string ListOfRound(int node, int round) {
  std::string text;
  for (int k = 0; k < kFilesPerRound; ++k) text += RequestLine(node, round, k) + "\r\n";
  return text;
}

// A node's door on the shared work directory: its own kit (headless, local
// call, its own fake clock), the work directory of all nodes.
class NodeDoor {
 public:
  NodeDoor(const std::string& workDir, int node) : kit_(false), door_(kit_.kit()) {
    kit_.kit().state.nodeNumber = node;
    kit_.kit().caller.userName = "CALLER " + std::to_string(node);
    door_.settings.workDir = workDir;
    door_.settingsRead = true;
    door::DoorCall& call = door_.call;
    call.callerCode = CallerCode(node);
    call.requestListName = exchange::RequestListName(call.callerCode);
    call.cdNumber = 1000 + node;
    call.currentCd.name = "DISC " + std::to_string(node);
    call.dirPath = "#:\\GAMES";
    kit_.clock().Set({2027, 1, 1, 12, 0, 0, 5});
  }
  door::Door& door() { return door_; }
  host::FileSystem& files() { return kit_.kit().files; }
  host::FakeClock& clock() { return kit_.clock(); }

 private:
  testing::KitFixture kit_;
  door::Door door_;
};

// The node's own lines, read under the lock: its list is exactly this
// round's, and USEROFRL.DAT has its line of this round once.
bool OwnLinesAre(NodeDoor& node, int number, int round) {
  const std::string list = door::WorkFile(node.door(), node.door().call.requestListName);
  std::string text;
  if (exchange::ReadLines(node.files(), list, [&](const std::string& line) {
        text += line + "\r\n";
        return true;
      }) != 0)
    return false;
  int own = 0;
  bool onlyThisRound = true;
  const std::string prefix = CallerCode(number) + ".OLR,";
  if (exchange::ReadLines(node.files(), door::WorkFile(node.door(), std::string(exchange::kRequestsFile)),
                          [&](const std::string& line) {
                            if (!line.starts_with(prefix)) return true;
                            ++own;
                            onlyThisRound = onlyThisRound && line == UserLine(number, round);
                            return true;
                          }) != 0)
    return false;
  return text == ListOfRound(number, round) && own == 1 && onlyThisRound;
}

// One node: a request, then kRounds - 1 times an old request deleted and a new one made.
int RunNode(const std::string& workDir, int number) {
  NodeDoor node(workDir, number);
  door::Door& door = node.door();
  for (int round = 0; round < kRounds; ++round) {
    if (round > 0) {
      node.clock().Advance(86400);
      if (exchange::DeleteShared(node.files(), door::WorkFile(door, door.call.requestListName)) != 0)
        return kWrongLines;
      if (!door::RemoveUserRequest(door)) return kTryLater;
    }
    for (int k = 0; k < kFilesPerRound; ++k)
      door::AppendRequestedFile(door, " R" + std::to_string(round) + "F" + std::to_string(k) + ".ZIP ");
    door::AppendUserRequest(door);
    if (!OwnLinesAre(node, number, round)) return kWrongLines;
  }
  return kOk;
}

bool StopAsked(int stop) {
  pollfd pfd{stop, POLLIN, 0};
  return poll(&pfd, 1, 0) > 0;  // the parent's close: end of file
}

// The server: rewrites every shared file through its own temporary files,
// keeping every line, until told to stop.
int RunRewriter(const std::string& workDir, int stop) {
  host::HostMap map;
  host::PathResolver resolver(map);
  host::DosFileSystem files(resolver);
  const std::string requests = workDir + "\\" + std::string(exchange::kRequestsFile);
  const std::string requestsTemp = workDir + "\\" + std::string(exchange::kRequestsServerTemp);
  const std::string listTemp = workDir + "\\" + std::string(exchange::kRequestListTemp);
  auto keepAll = [](std::string*) { return true; };
  int passes = 0;
  while (!StopAsked(stop) || passes < 5) {
    ++passes;
    if (exchange::RewriteFile(files, requests, requestsTemp, keepAll).error != 0) return kRewriteFailed;
    for (int node = 0; node < kNodes; ++node) {
      const std::string list = workDir + "\\" + exchange::RequestListName(CallerCode(node));
      int error = exchange::RewriteFile(files, list, listTemp, keepAll).error;
      if (error != 0 && error != host::dos_error::kFileNotFound) return kRewriteFailed;  // between two requests
    }
  }
  return kOk;
}

// A reader on another node: the whole file, as it is on the disk, without the lock.
int RunReader(const std::string& workDir, int stop) {
  const std::string path = workDir + "/" + std::string(exchange::kRequestsFile);
  int reads = 0;
  while (!StopAsked(stop) || reads < 20) {
    ++reads;
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) {
      std::fprintf(stderr, "read %d: USEROFRL.DAT missing\n", reads);
      return kHalfWritten;
    }
    std::string text;
    char block[4096];
    ssize_t n;
    while ((n = read(fd, block, sizeof block)) > 0) text.append(block, static_cast<size_t>(n));
    close(fd);
    bool whole = text.starts_with(std::string(kSeedLine) + "\r\n") && text.ends_with("\r\n");
    for (size_t at = 0; whole && at < text.size();) {
      const size_t end = text.find("\r\n", at);
      exchange::RequestRecord record;
      whole = end != std::string::npos && exchange::ParseRecord(text.substr(at, end - at), &record) &&
              record.requestFile.ends_with(".OLR") && record.requestDate.size() == 10;
      at = end + 2;
    }
    if (!whole) {
      std::fprintf(stderr, "read %d: half-written USEROFRL.DAT:\n%s\n", reads, text.c_str());
      return kHalfWritten;
    }
  }
  return kOk;
}

// The start and stop pipes: every child gets both ends, and keeps only the
// reading ones, so that the parent's closing is seen as end of file.
struct Pipes {
  int start[2];
  int stop[2];
};

template <typename Body>
pid_t Spawn(const Pipes& pipes, Body body) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  alarm(60);  // never outlives a parent that failed
  close(pipes.start[1]);
  close(pipes.stop[1]);
  char go;
  (void)!read(pipes.start[0], &go, 1);  // returns at the parent's close: all start together
  int code = kThrew;
  try {
    code = body();
  } catch (...) {
  }
  _exit(code);
}

int ExitCode(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(RequestStressTest, NodesAndServerAtOnceLoseNoRequestLineAndShowNoHalfFile) {
  testing::ScratchDir dir;
  const std::string workDir = dir.str();
  dir.Write("USEROFRL.DAT", std::string(kSeedLine) + "\r\n");
  Pipes pipes;
  ASSERT_EQ(pipe(pipes.start), 0);
  ASSERT_EQ(pipe(pipes.stop), 0);

  std::vector<pid_t> nodes;
  for (int node = 0; node < kNodes; ++node) {
    pid_t pid = Spawn(pipes, [&workDir, node] { return RunNode(workDir, node); });
    ASSERT_GT(pid, 0);
    nodes.push_back(pid);
  }
  pid_t rewriter = Spawn(pipes, [&] { return RunRewriter(workDir, pipes.stop[0]); });
  ASSERT_GT(rewriter, 0);
  pid_t reader = Spawn(pipes, [&] { return RunReader(workDir, pipes.stop[0]); });
  ASSERT_GT(reader, 0);
  close(pipes.start[0]);
  close(pipes.start[1]);
  close(pipes.stop[0]);

  for (int node = 0; node < kNodes; ++node) EXPECT_EQ(ExitCode(nodes[node]), kOk) << "node " << node;
  close(pipes.stop[1]);
  EXPECT_EQ(ExitCode(rewriter), kOk) << "rewriter";
  EXPECT_EQ(ExitCode(reader), kOk) << "reader";

  std::string expected = std::string(kSeedLine) + "\r\n";
  std::multiset<std::string> lines;
  const std::string requests = testing::ScratchDir::Read(dir.path() / "USEROFRL.DAT");
  EXPECT_TRUE(requests.starts_with(expected));  // nobody's removal touched another's line
  for (size_t at = 0; at < requests.size();) {
    size_t end = requests.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    lines.insert(requests.substr(at, end - at));
    at = end + 2;
  }
  std::multiset<std::string> expectedLines{kSeedLine};
  for (int node = 0; node < kNodes; ++node) {
    expectedLines.insert(UserLine(node, kRounds - 1));
    EXPECT_EQ(testing::ScratchDir::Read(dir.path() / exchange::RequestListName(CallerCode(node))),
              ListOfRound(node, kRounds - 1))
        << "node " << node;
  }
  EXPECT_EQ(lines, expectedLines);
  for (const char* temporary : {"USEROFRL.TMP", "USEROFRL.NEW", "TEMP.OLR"})
    EXPECT_FALSE(std::filesystem::exists(dir.path() / temporary)) << temporary;
}

}  // namespace
}  // namespace kesl
