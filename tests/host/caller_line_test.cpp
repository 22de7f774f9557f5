/*
 * Checks a caller's line end to end over real kernel objects: a pseudo-terminal, a socketpair and
 * loopback TCP. Connect opens one kind of line and keeps its far end in a Connection, which plays
 * the caller; the tests then queue bytes on one side and read them on the other. Pattern makes
 * streams in which a lost or moved byte shows, and FillUntilStuck blocks the output so that
 * hang-up, holding and idle waiting can be tried with bytes still queued. Smaller tests cover the
 * ring buffer, the choice of speed, the terminal settings and the splitting of host and port.
 */
#include "host/caller_line.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "host/caller_line_open.h"
#include "host/caller_line_queue.h"
#include "host/caller_line_signals.h"
#include "host/caller_line_socket.h"
#include "host/caller_line_tty.h"
#include "support/scratch_dir.h"

namespace kesl::host {
namespace {

using namespace std::chrono_literals;

// Bytes [from, from + size) of a stream that is not periodic in any buffer
// size and holds every value 0-255.
std::string Pattern(size_t size, size_t from = 0) {
  std::string bytes(size, '\0');
  // Offsets count from the start of the stream, so Pattern(4096, 4096) carries on where
  // Pattern(4096) stopped. Byte 250 is 250 ^ 0 = 250 and byte 251 is 0 ^ 1 = 1: each run of 251
  // bytes is mixed with its run number, which keeps neighbouring runs different.
  for (size_t i = from; i < from + size; ++i) bytes[i - from] = static_cast<char>((i % 251) ^ (i / 251 % 256));
  return bytes;
}

// What the door reads of bytes a caller sent: every line takes CR NUL and
// CR LF as one CR, and an LF alone as a CR too.
std::string AsRead(const std::string& sent) {
  std::string keys;
  for (size_t i = 0; i < sent.size(); ++i) {
    keys.push_back(sent[i] == '\n' ? '\r' : sent[i]);
    // A CR swallows one following NUL or LF, so "a\r\nb\n" becomes "a\rb\r". A CR as the last byte
    // has no partner and is kept; the bound is tested before looking ahead.
    if (sent[i] == '\r' && i + 1 < sent.size() && (sent[i + 1] == '\0' || sent[i + 1] == '\n')) ++i;
  }
  return keys;
}

// Reads until `size` bytes came or nothing came for timeoutMs.
std::string ReadFor(int fd, size_t size, int timeoutMs = 2000) {
  std::string got;
  char buffer[8192];
  while (got.size() < size) {
    pollfd wait{fd, POLLIN, 0};
    // The limit applies to each wait, not to the whole read. Silence, end of file and errors all
    // end the loop alike, so callers notice them only by a result shorter than size.
    if (poll(&wait, 1, timeoutMs) <= 0) break;
    ssize_t n = read(fd, buffer, std::min(sizeof buffer, size - got.size()));
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  return got;
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    ASSERT_GT(n, 0) << std::strerror(errno);
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// A line with its far end (the caller's side).
struct Connection {
  std::unique_ptr<CallerLine> line;
  int peer = -1;
  std::string slavePath;  // pty lines only
  ~Connection() {
    // The line is torn down first, while its far end is still open, so its closing does not meet a
    // hang-up made by the test itself.
    line.reset();
    if (peer >= 0) close(peer);
  }
  void HangUp() {
    close(peer);
    // Forgetting the number keeps the destructor from closing it again, when it may already belong
    // to another file.
    peer = -1;
  }
};

std::unique_ptr<CallerLine> Open(const std::string& entry, LineSettings settings = {}) {
  int code = 1;
  std::string reason;
  auto line = OpenCallerLine(entry, settings, &code, &reason);
  EXPECT_TRUE(line) << entry << ": " << code << " " << reason;
  return line;
}

// A pty master and the path of its slave.
int OpenPtyMaster(std::string* slavePath) {
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char name[128] = {};
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
    ADD_FAILURE() << "no pty: " << std::strerror(errno);
  }
  *slavePath = name;
  return master;
}

int ListenLoopback(int* port) {
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int small = 65536;  // the peer's window: a silent peer soon stops the line
  // Set before listen, because accepted connections take their receive buffer size from the
  // listening socket.
  setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  EXPECT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), size), 0);
  EXPECT_EQ(listen(listener, 1), 0);
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
  *port = ntohs(address.sin_port);
  return listener;
}

// kind: "pty" (a pty slave path), "fd" (fd:N on a socketpair), "connect" (loopback TCP).
void Connect(const std::string& kind, Connection* c) {
  if (kind == "pty") {
    c->peer = OpenPtyMaster(&c->slavePath);
    c->line = Open(c->slavePath);
  } else if (kind == "fd") {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    c->peer = pair[1];
    c->line = Open("fd:" + std::to_string(pair[0]));
  } else {
    int port = 0;
    int listener = ListenLoopback(&port);
    c->line = Open("connect:127.0.0.1:" + std::to_string(port));
    // The kernel completes the connection from the listen backlog, so one thread can open the line
    // first and accept its far end afterwards.
    c->peer = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    close(listener);
  }
  ASSERT_TRUE(c->line);
  ASSERT_GE(c->peer, 0);
}

const char* const kKinds[] = {"pty", "fd", "connect"};

// Fills the queue and the kernel behind it while the peer reads nothing,
// until nothing moves for 100 ms; returns what was queued in all.
std::string FillUntilStuck(CallerLine& line) {
  std::string all;
  const size_t chunk = 4096;
  while (all.size() < (16u << 20)) {
    while (line.WaitTransmitRoom(chunk, 20)) {
      std::string next = Pattern(chunk, all.size());
      EXPECT_TRUE(line.Queue(next));
      all += next;
    }
    // Stuck means two things at once: no room for a whole chunk within 100 ms, and the same count
    // before and after. A count that fell by 1000 bytes may still leave no room for 4096, but it
    // shows the kernel taking data, so the loop goes round again.
    size_t queued = line.TransmitQueued();
    if (!line.WaitTransmitRoom(chunk, 100) && line.TransmitQueued() == queued) return all;
  }
  ADD_FAILURE() << "the line never filled";
  return all;
}

// User and system time of the whole process in milliseconds. RUSAGE_SELF counts all threads, so
// work done by a line in the background is included; 1 s and 500000 us give 1500.
double CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Eight bytes of space: after the first pop "ef" sits at positions 4 and 5, and of "ghijk" two
// bytes go to 6 and 7 and three to 0 to 2. Front gives only the piece up to the end of the
// storage, "efgh", while PopTo crosses the seam and returns all seven.
TEST(ByteRing, WrapsAroundAndRefusesWhatDoesNotFit) {
  ByteRing ring(8);
  ASSERT_TRUE(ring.Push("abcdef"));
  char out[8];
  ASSERT_EQ(ring.PopTo(out, 4), 4u);
  ASSERT_TRUE(ring.Push("ghijk"));  // wraps past the end
  EXPECT_EQ(ring.Front(), "efgh");
  EXPECT_FALSE(ring.Push("lmn"));   // room for 1 only: nothing taken
  EXPECT_EQ(ring.size(), 7u);
  EXPECT_EQ(std::string(out, ring.PopTo(out, sizeof out)), "efghijk");
  EXPECT_TRUE(ring.empty());
}

// The nearest speed wins, and a tie goes to the faster one: 14400 lies 4800 from both 9600 and
// 19200 and becomes 19200. 76800 lies 19200 above 57600 and 38400 below 115200, so it becomes
// 57600. Rates beyond either end take the lowest or highest speed.
TEST(CallerLineTty, NearestSystemSpeed) {
  struct Case { long rate; long bps; };
  const Case cases[] = {{1, 50},          {300, 300},       {2400, 2400},     {14400, 19200}, {28800, 38400},
                        {38400, 38400},   {57600, 57600},   {76800, 57600},   {115200, 115200},
                        {230000, 230400}, {99999999, 4000000}};
  for (const Case& c : cases) {
    long bps = 0;
    speed_t speed = NearestSpeed(c.rate, &bps);
    EXPECT_EQ(bps, c.bps) << "rate " << c.rate;
    EXPECT_EQ(SpeedBps(speed), c.bps) << "rate " << c.rate;
  }
}

TEST(CallerLineTty, TermiosForTheCall) {
  struct Case { int dataBits; bool flow; bool serial; tcflag_t found; };
  const Case cases[] = {{8, true, true, HUPCL | CLOCAL | PARODD | CSTOPB}, {7, false, true, 0},
                        {8, false, false, CLOCAL}, {7, true, false, HUPCL | CLOCAL}};
  for (const Case& c : cases) {
    termios found{};
    // Starts with canonical input, echo, software flow control and output processing switched on,
    // so a flag that LineTermios fails to clear shows up below.
    found.c_cflag = c.found | CS7 | PARENB;
    found.c_lflag = ICANON | ECHO | ISIG;
    found.c_iflag = IXON | IXOFF | ICRNL;
    found.c_oflag = OPOST;
    cfsetospeed(&found, B9600);
    cfsetispeed(&found, B9600);
    termios t = LineTermios(found, LineSettings{57600, c.dataBits, c.flow}, c.serial);
    std::string where = "dataBits " + std::to_string(c.dataBits) + " flow " + std::to_string(c.flow) +
                        " serial " + std::to_string(c.serial);
    EXPECT_EQ(t.c_cflag & CSIZE, c.dataBits == 7 ? CS7 : CS8) << where;
    EXPECT_EQ((t.c_cflag & PARENB) != 0, c.dataBits == 7) << where;  // even parity or none
    EXPECT_EQ(t.c_cflag & (PARODD | CSTOPB), 0u) << where;              // one stop bit
    EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.flow) << where;
    // CLOCAL makes a terminal ignore the carrier signal. A serial line must have it cleared to
    // notice a caller hanging up; on other terminals the value found stays.
    EXPECT_EQ(t.c_cflag & CLOCAL, c.serial ? 0 : (c.found & CLOCAL)) << where;
    EXPECT_EQ(t.c_cflag & HUPCL, c.found & HUPCL) << where;
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u) << where;
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL), 0u) << where;
    EXPECT_EQ(t.c_oflag & OPOST, 0u) << where;
    EXPECT_EQ(cfgetospeed(&t), B57600) << where;
    termios kept = LineTermios(found, LineSettings{0, 8, true}, c.serial);
    EXPECT_EQ(cfgetospeed(&kept), B9600) << "rate 0 keeps it";
  }
}

// A port must be a whole decimal number from 1 to 65535, and the host must not be empty. An IPv6
// address needs brackets, since without them nothing tells the colon before the port from those in
// the address; the result comes without them.
TEST(CallerLineSocket, SplitsHostAndPort) {
  struct Case { const char* text; bool ok; const char* host; };
  const Case cases[] = {{"127.0.0.1:7001", true, "127.0.0.1"}, {"bbs.example.org:23", true, "bbs.example.org"},
                        {"[::1]:7001", true, "::1"},           {"::1:7001", false, ""},
                        {"host", false, ""},                   {"host:", false, ""},
                        {":23", false, ""},                    {"host:0", false, ""},
                        {"host:65536", false, ""},             {"host:23x", false, ""},
                        {"[::1]7001", false, ""}};
  for (const Case& c : cases) {
    std::string host, port;
    EXPECT_EQ(SplitHostPort(c.text, &host, &port), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(host, c.host) << c.text;
    }
  }
}

TEST(CallerLine, BytesTravelInOrderBothWays) {
  for (const char* kind : kKinds) {
    SCOPED_TRACE(kind);
    Connection c;
    ASSERT_NO_FATAL_FAILURE(Connect(kind, &c));
    EXPECT_EQ(c.line->kind(), std::string(kind) == "pty" ? LineKind::kPty : LineKind::kSocket);
    EXPECT_TRUE(c.line->CarrierPresent());
    std::string out = Pattern(3000);
    ASSERT_TRUE(c.line->Queue(out.substr(0, 1000)));
    ASSERT_TRUE(c.line->Queue(out.substr(1000)));
    EXPECT_EQ(ReadFor(c.peer, out.size()), out);
    EXPECT_TRUE(c.line->WaitDrained(1000));
    EXPECT_EQ(c.line->TransmitQueued(), 0u);

    // More than the receive queue takes at once: the rest waits its turn.
    std::string in = Pattern(2 * CallerLine::kReceiveCapacity + 100);
    WriteAll(c.peer, in);
    const std::string keys = AsRead(in);
    // The folding is only tested if the stream holds such a pair. The first CR LF is at offset
    // 1517: 11 ^ 6 is 13, a CR, and the next byte, 12 ^ 6, is 10, an LF.
    ASSERT_LT(keys.size(), in.size()) << "the pattern holds a CR LF or CR NUL";
    std::string got;
    char buffer[700];
    for (int polls = 0; got.size() < keys.size() && polls < 100; ++polls) {
      pollfd wait{c.line->fd(), POLLIN, 0};
      // Bytes already in the receive queue no longer make the descriptor readable, so poll is used
      // only when that queue is empty.
      if (c.line->ReceiveWaiting() == 0) poll(&wait, 1, 1000);
      EXPECT_LE(c.line->ReceiveWaiting(), CallerLine::kReceiveCapacity);
      got.append(buffer, c.line->Read(buffer, sizeof buffer));
    }
    EXPECT_EQ(got, keys);
    EXPECT_EQ(c.line->Read(buffer, sizeof buffer), 0u);
  }
}

TEST(CallerLine, CloseSendsWhatIsQueuedThenEnds) {
  for (const char* kind : kKinds) {
    SCOPED_TRACE(kind);
    Connection c;
    ASSERT_NO_FATAL_FAILURE(Connect(kind, &c));
    std::string out = Pattern(CallerLine::kTransmitCapacity);
    ASSERT_TRUE(c.line->Queue(out));
    // The caller reads on another thread, because a full queue may be more than the kernel takes
    // while nobody reads. Asking for one byte more than was queued carries the reader on to the
    // end of the stream and would catch a surplus byte.
    auto received = std::async(std::launch::async, [&] { return ReadFor(c.peer, out.size() + 1); });
    c.line->Close();
    std::string got = received.get();  // all, then end of file (EIO on a pty)
    EXPECT_TRUE(got == out) << got.size() << " of " << out.size();
    EXPECT_FALSE(c.line->CarrierPresent());
    EXPECT_FALSE(c.line->Queue("x"));
    c.line->Close();  // again: nothing happens
  }
}

TEST(CallerLine, QueueTakesAllOrNothing) {
  Connection c;
  ASSERT_NO_FATAL_FAILURE(Connect("pty", &c));
  // One byte over the capacity must be refused whole, even by an empty queue; the short read then
  // shows that no part of it went out. One byte fewer fits exactly.
  std::string tooMuch = Pattern(CallerLine::kTransmitCapacity + 1);
  EXPECT_FALSE(c.line->Queue(tooMuch));
  EXPECT_FALSE(c.line->WaitTransmitRoom(tooMuch.size(), 0));
  EXPECT_EQ(c.line->TransmitQueued(), 0u);
  EXPECT_EQ(ReadFor(c.peer, 1, 50), "");
  tooMuch.pop_back();
  EXPECT_TRUE(c.line->Queue(tooMuch));
  EXPECT_EQ(ReadFor(c.peer, tooMuch.size()), tooMuch);
}

// No method of the line is called between the filling and the end of the reading, so the queue can
// only empty through work the line does by itself in the background.
TEST(CallerLine, QueueDrainsWhileTheDoorIsBusy) {
  Connection c;
  ASSERT_NO_FATAL_FAILURE(Connect("pty", &c));
  std::string all = FillUntilStuck(*c.line);
  // The caller starts reading; the door only sleeps.
  auto received = std::async(std::launch::async, [&] { return ReadFor(c.peer, all.size()); });
  ASSERT_EQ(received.wait_for(5s), std::future_status::ready);
  EXPECT_TRUE(received.get() == all) << "bytes lost or out of order";
  EXPECT_EQ(c.line->TransmitQueued(), 0u);
}

TEST(CallerLine, HangUpIsCarrierLossWhateverTheCarrierCheck) {
  for (const char* kind : kKinds) {
    SCOPED_TRACE(kind);
    Connection c;
    ASSERT_NO_FATAL_FAILURE(Connect(kind, &c));
    c.line->SetCarrierCheck(false);
    WriteAll(c.peer, "unread");
    c.HangUp();
    // Waits until the hang-up has reached the line's end, so the checks do not race it. A pty
    // reports it as POLLHUP, which poll returns without being asked.
    pollfd wait{c.line->fd(), POLLRDHUP, 0};
    poll(&wait, 1, 1000);
    EXPECT_FALSE(c.line->CarrierPresent());
    EXPECT_FALSE(c.line->Queue("x"));
    EXPECT_EQ(c.line->ReceiveWaiting(), 0u);
    char byte;
    EXPECT_EQ(c.line->Read(&byte, 1), 0u);
    EXPECT_EQ(c.line->TransmitQueued(), 0u);
    // The queue is empty, yet the wait fails: after carrier loss the result says that the line is
    // gone, not that the bytes went out.
    EXPECT_FALSE(c.line->WaitDrained(0));
    EXPECT_FALSE(c.line->WaitTransmitRoom(1, 0));
  }
}

TEST(CallerLine, HangUpEndsAWaitForTheQueue) {
  // Not over TCP: its zero-window probes move bytes now and then, so a
  // silent peer never holds the queue still there.
  for (const char* kind : {"pty", "fd"}) {
    SCOPED_TRACE(kind);
    Connection c;
    ASSERT_NO_FATAL_FAILURE(Connect(kind, &c));
    FillUntilStuck(*c.line);
    auto hangUp = std::async(std::launch::async, [&] {
      std::this_thread::sleep_for(50ms);
      c.HangUp();
    });
    auto start = std::chrono::steady_clock::now();
    // The wait could last 5 s but must end within 2 s, so a pass means that the hang-up ended it
    // and not the time limit.
    EXPECT_FALSE(c.line->WaitDrained(5000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    // Joins the thread before c is torn down, since HangUp writes c.peer and the destructor reads
    // it.
    hangUp.get();
    EXPECT_FALSE(c.line->CarrierPresent());
  }
}

TEST(CallerLine, SighupIsCarrierLoss) {
  Connection c;
  ASSERT_NO_FATAL_FAILURE(Connect("pty", &c));
  FillUntilStuck(*c.line);
  ASSERT_TRUE(c.line->CarrierPresent());
  auto hangUp = std::async(std::launch::async, [] {
    std::this_thread::sleep_for(50ms);
    // The default action for SIGHUP would end the whole test process, so a handler must be in
    // place once the line is open. The far end stays open, which leaves the signal as the only
    // cause of the carrier loss.
    kill(getpid(), SIGHUP);
  });
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(c.line->WaitDrained(5000));  // the writer wakes to the signal
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  hangUp.get();
  EXPECT_TRUE(HangUpReceived());
  EXPECT_FALSE(c.line->CarrierPresent());
  EXPECT_FALSE(c.line->Queue("x"));
  // HangUpReceived asks about the process, not about one line, so the mark has to be cleared or it
  // would carry over into later tests.
  ClearHangUpForTesting();
}

TEST(CallerLine, HoldLeavesTheLineToAChild) {
  Connection c;
  ASSERT_NO_FATAL_FAILURE(Connect("pty", &c));
  std::string all = FillUntilStuck(*c.line);
  c.line->Hold();
  // With the line stuck, the bytes fall into two parts: those the kernel took and those still
  // queued. Hold must freeze the second part, so what the caller can read now plus this count has
  // to equal everything written.
  size_t queued = c.line->TransmitQueued();
  EXPECT_EQ(fcntl(c.line->fd(), F_GETFL) & O_NONBLOCK, 0) << "a child needs a blocking line";

  // The caller reads what the kernel had; the driver sends nothing more.
  std::string got = ReadFor(c.peer, all.size(), 100);
  EXPECT_EQ(got.size() + queued, all.size());
  EXPECT_EQ(c.line->TransmitQueued(), queued);

  // A key typed now is the child's: the driver takes nothing in.
  WriteAll(c.peer, "k");
  EXPECT_EQ(c.line->ReceiveWaiting(), 0u);
  EXPECT_EQ(ReadFor(c.line->fd(), 1), "k");

  c.line->Resume();
  got += ReadFor(c.peer, queued);
  EXPECT_TRUE(got == all) << "bytes lost or out of order across the hold";
  EXPECT_TRUE(c.line->WaitDrained(1000));
  WriteAll(c.peer, "z");
  pollfd wait{c.line->fd(), POLLIN, 0};
  poll(&wait, 1, 1000);
  char byte = 0;
  EXPECT_EQ(c.line->Read(&byte, 1), 1u);
  EXPECT_EQ(byte, 'z');
}

TEST(CallerLine, PtySlaveRunsAtTheRateAndIsPutBackAtClose) {
  struct Case { long rate; int dataBits; bool flow; speed_t speed; };
  // A pty always runs 8 bits without parity, whatever it is told; the
  // 7E1 format itself is checked in CallerLineTty.TermiosForTheCall.
  const Case cases[] = {{2400, 8, true, B2400}, {14400, 7, false, B19200}, {57600, 8, false, B57600},
                        {115200, 7, true, B115200}};
  for (const Case& c : cases) {
    std::string where = "rate " + std::to_string(c.rate) + " dataBits " + std::to_string(c.dataBits);
    std::string slave;
    int master = OpenPtyMaster(&slave);
    // A second descriptor on the same terminal. The settings belong to the terminal and not to a
    // descriptor, so it sees what the line sets and can still ask after the line is closed.
    int watcher = open(slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios before{};
    tcgetattr(watcher, &before);
    auto line = Open(slave, LineSettings{c.rate, c.dataBits, c.flow});
    ASSERT_TRUE(line) << where;
    termios now{};
    tcgetattr(watcher, &now);
    EXPECT_EQ(cfgetospeed(&now), c.speed) << where;
    EXPECT_EQ(cfgetispeed(&now), c.speed) << where;
    EXPECT_EQ((now.c_cflag & CRTSCTS) != 0, c.flow) << where;
    EXPECT_EQ(now.c_lflag & (ICANON | ECHO | ISIG), 0u) << where;
    line->SetHardwareFlow(!c.flow);
    tcgetattr(watcher, &now);
    EXPECT_EQ((now.c_cflag & CRTSCTS) != 0, !c.flow) << where;
    line->Close();
    termios after{};
    tcgetattr(watcher, &after);
    EXPECT_EQ(after.c_cflag, before.c_cflag) << where;
    EXPECT_EQ(after.c_lflag, before.c_lflag) << where;
    EXPECT_EQ(after.c_iflag, before.c_iflag) << where;
    EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before)) << where;
    EXPECT_EQ(line->fd(), -1);
    close(watcher);
    close(master);
  }
}

TEST(CallerLine, StdioOnAPtyIsRawAndRestored) {
  std::string slave;
  int master = OpenPtyMaster(&slave);
  int tty = open(slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios before{};
  tcgetattr(tty, &before);
  int savedIn = dup(0), savedOut = dup(1);
  dup2(tty, 0);
  dup2(tty, 1);
  // No assertion output while stdout is the pty: results are checked after.
  int code = 1;
  std::string reason;
  auto line = OpenCallerLine("STDIO", LineSettings{38400, 8, true}, &code, &reason);
  termios during{};
  tcgetattr(tty, &during);
  // O_NONBLOCK belongs to the open file description, which tty, 0 and 1 share here just as a
  // program may share its standard input with whoever started it; setting it would change the
  // reads of all of them.
  int stdinFlags = fcntl(0, F_GETFL);
  bool queued = line && line->Queue("hi");
  std::string sent = ReadFor(master, 2);
  WriteAll(master, "ok");
  pollfd wait{0, POLLIN, 0};
  poll(&wait, 1, 1000);
  char in[2] = {};
  size_t read = line ? line->Read(in, 2) : 0;
  int inFd = line ? line->fd() : -2, outFd = line ? line->outputFd() : -2;
  // The line runs on descriptors 0 and 1 themselves, so it has to be gone, and the terminal put
  // back, before they are pointed elsewhere.
  line.reset();
  termios after{};
  tcgetattr(tty, &after);
  dup2(savedIn, 0);
  dup2(savedOut, 1);
  close(savedIn);
  close(savedOut);

  ASSERT_EQ(code, 0) << reason;
  EXPECT_EQ(inFd, 0);
  EXPECT_EQ(outFd, 1);
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_EQ(cfgetospeed(&during), B38400);
  EXPECT_EQ(stdinFlags & O_NONBLOCK, 0) << "the board's description was changed";
  EXPECT_TRUE(queued);
  EXPECT_EQ(sent, "hi");
  EXPECT_EQ(std::string(in, read), "ok");
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(fcntl(tty, F_GETFL) >= 0, true);
  close(tty);
  close(master);
}

TEST(CallerLine, OpenFailuresGiveACodeAndAReason) {
  testing::ScratchDir scratch;
  std::string plainFile = scratch.Write("MODEM", "not a tty").string();
  int closedPort = 0;
  close(ListenLoopback(&closedPort));
  struct Case { std::string entry; LineSettings settings; int code; };
  // The codes separate an entry that cannot be parsed from one that names nothing: "fd:3x" is
  // malformed, while "fd:987654" is well formed but is not the number of an open descriptor.
  const Case cases[] = {
      {"/nonexistent/ttyS9", {}, line_error::kNotFound},
      {plainFile, {}, line_error::kSetupFailed},
      {"", {}, line_error::kBadEntry},
      {"fd:", {}, line_error::kBadEntry},
      {"fd:3x", {}, line_error::kBadEntry},
      {"fd:987654", {}, line_error::kNotFound},
      {"connect:127.0.0.1", {}, line_error::kBadEntry},
      {"connect:127.0.0.1:" + std::to_string(closedPort), {}, line_error::kConnectFailed},
      {"stdio", {-1, 8, true}, line_error::kBadSettings},
      {"stdio", {2400, 6, true}, line_error::kBadSettings},
  };
  for (const Case& c : cases) {
    int code = 0;
    std::string reason;
    EXPECT_EQ(OpenCallerLine(c.entry, c.settings, &code, &reason), nullptr) << c.entry;
    EXPECT_EQ(code, c.code) << c.entry << ": " << reason;
    EXPECT_FALSE(reason.empty()) << c.entry;
    EXPECT_EQ(reason.find('\n'), std::string::npos) << c.entry;
  }
}

// Measures three kinds of waiting for 200 ms each: an idle line, a line stuck behind a silent
// caller, and a held line. One thread spinning without sleep would use about 200 ms; the limit of
// 20 allows a tenth of that.
TEST(CallerLine, WaitingCostsNoCpu) {
  Connection c;
  ASSERT_NO_FATAL_FAILURE(Connect("pty", &c));
  auto idleCost = [] {
    double start = CpuMs();
    std::this_thread::sleep_for(200ms);
    return CpuMs() - start;
  };
  double idle = idleCost();
  FillUntilStuck(*c.line);
  double stuck = idleCost();  // the writer waits for the caller to read
  c.line->Hold();
  double held = idleCost();
  EXPECT_LT(idle, 20.0);
  EXPECT_LT(stuck, 20.0);
  EXPECT_LT(held, 20.0);
  RecordProperty("cpu_ms_per_200ms", std::to_string(idle) + " " + std::to_string(stuck) + " " + std::to_string(held));
}

}  // namespace
}  // namespace kesl::host
