// The demo's telnet board: listens on 127.0.0.1 and, for each caller that
// connects, does what a Linux board that hands over the socket does: it
// writes a node's lower-case door32.sys naming the connection (inherited at
// descriptor 6), and a link configuration naming that file, then starts the
// door in the work directory with standard input and output on /dev/null.
//
//   telnet_board PORT BOARD_DIR DOOR_PROGRAM
//
// BOARD_DIR is drive C: of a prepared demo board (scripts/demo.sh --prepare);
// nodes 1-9 are handed out in turn, the lowest free one first. PORT 0 takes
// any free port. The line "Listening on 127.0.0.1:N" tells where; one line
// per call follows. Ends on SIGINT or SIGTERM, leaving calls in progress to
// end by themselves. Nothing a caller sends reaches a command line: the
// door is started with an argument vector.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

namespace {

constexpr int kSocketFd = 6;  // where the door finds the caller's connection
constexpr int kNodes = 9;

volatile sig_atomic_t stopping = 0;

void Stop(int) { stopping = 1; }

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

// door32.sys as a board writes it for a telnet caller (LF line ends).
std::string Door32Sys(int node) {
  return "2\n" + std::to_string(kSocketFd) + "\n115200\nKESL telnet demo board\n1\nDEMO CALLER\nDemo\n20\n60\n1\n" +
         std::to_string(node) + "\n";
}

pid_t StartDoor(int connection, int node, const std::string& board, const std::string& door) {
  const std::string nodeDir = board + "/NODE" + std::to_string(node);
  mkdir(nodeDir.c_str(), 0755);
  const std::string config = "NODE" + std::to_string(node) + ".CFG";
  if (!WriteFile(nodeDir + "/door32.sys", Door32Sys(node)) ||
      !WriteFile(board + "/KESL/" + config,
                 "C:\\NODE" + std::to_string(node) + "\\door32.sys\r\nThe KESL Demo Board\r\nDemo\r\nSysop\r\n")) {
    std::fprintf(stderr, "telnet_board: cannot write node %d's files in %s\n", node, board.c_str());
    return -1;
  }
  pid_t pid = fork();
  if (pid != 0) return pid;
  // The door's process: the connection at descriptor 6, nothing else of ours.
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  signal(SIGPIPE, SIG_DFL);
  setsid();  // a Ctrl-C at the listener's terminal does not end calls in progress
  if (connection == kSocketFd || dup2(connection, kSocketFd) < 0) _exit(127);
  close(connection);
  int devNull = open("/dev/null", O_RDWR);
  dup2(devNull, 0);
  dup2(devNull, 1);
  const std::string errors = board + "/KESL/NODE" + std::to_string(node) + ".ERR";
  int errorLog = open(errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  dup2(errorLog >= 0 ? errorLog : devNull, 2);
  if (chdir((board + "/KESL").c_str()) != 0) _exit(127);
  setenv("KESL_HOST", (board + "/KESL/KESLHOST.CFG").c_str(), 1);
  execl(door.c_str(), door.c_str(), config.c_str(), static_cast<char*>(nullptr));
  _exit(127);
}

int Listen(int port, int* chosen) {
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int on = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  socklen_t size = sizeof address;
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(listener, 8) != 0) {
    std::fprintf(stderr, "telnet_board: cannot listen on 127.0.0.1:%d: %s\n", port, std::strerror(errno));
    return -1;
  }
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
  *chosen = ntohs(address.sin_port);
  return listener;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "Usage: telnet_board PORT BOARD_DIR DOOR_PROGRAM\n");
    return 2;
  }
  const int port = std::atoi(argv[1]);
  const std::string board = argv[2];
  const std::string door = argv[3];
  struct sigaction stop {};
  stop.sa_handler = Stop;
  sigaction(SIGINT, &stop, nullptr);
  sigaction(SIGTERM, &stop, nullptr);
  signal(SIGPIPE, SIG_IGN);

  int chosen = 0;
  int listener = Listen(port, &chosen);
  if (listener < 0) return 1;
  std::printf("Listening on 127.0.0.1:%d\n", chosen);
  std::fflush(stdout);

  std::map<pid_t, int> nodes;  // door process -> node
  while (!stopping) {
    for (pid_t ended; (ended = waitpid(-1, nullptr, WNOHANG)) > 0;) {
      std::printf("Node %d: the call has ended\n", nodes[ended]);
      std::fflush(stdout);
      nodes.erase(ended);
    }
    pollfd wait{listener, POLLIN, 0};
    if (poll(&wait, 1, 500) <= 0) continue;
    int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    int node = 1;
    auto busy = [&](int n) {
      for (const auto& entry : nodes)
        if (entry.second == n) return true;
      return false;
    };
    while (node <= kNodes && busy(node)) ++node;
    if (node > kNodes) {
      const char full[] = "All nodes are busy. Please call again later.\r\n";
      ssize_t ignored = write(connection, full, sizeof full - 1);
      (void)ignored;
      close(connection);
      continue;
    }
    pid_t pid = StartDoor(connection, node, board, door);
    close(connection);
    if (pid > 0) {
      nodes[pid] = node;
      std::printf("Node %d: a caller, door process %d\n", node, static_cast<int>(pid));
      std::fflush(stdout);
    }
  }
  close(listener);
  return 0;
}
