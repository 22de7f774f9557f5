// The telnet layer: the codec on its own (tables of what the caller sends
// and what the door reads and answers), then whole telnet lines on a
// socketpair, with the relay a child gets while it owns the line.
#include "host/caller_line_telnet.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "host/caller_line.h"
#include "host/caller_line_codec.h"
#include "host/caller_line_open.h"
#include "host/caller_line_relay.h"

namespace kesl::host {
namespace {

using namespace std::string_literals;

// Command bytes are plain char, so they join strings with + and fit in braces without a cast.
constexpr char IAC = '\xff', DONT = '\xfe', DO = '\xfd', WONT = '\xfc', WILL = '\xfb', SB = '\xfa', SE = '\xf0';
// BINARY is 0, so a command naming it contains a NUL and must be built as a std::string of known
// length, never read as a C string. The underscore keeps ECHO_ apart from the ECHO macro of
// <termios.h>.
constexpr char BINARY = 0, ECHO_ = 1, SGA = 3, TTYPE = 24, NAWS = 31, LINEMODE = 34, ENVIRON = 36, COMPRESS2 = 86;

// The braces list three characters, so an option of 0 is kept: Cmd(DO, BINARY) is the three bytes
// FF FD 00.
std::string Cmd(char verb, char option) { return std::string{IAC, verb, option}; }

TEST(TelnetCodec, CommandsAreAnsweredAndTakenOutOfTheData) {
  // Literals such as "a\xff" "b" are split because a hex escape swallows every hex digit after it,
  // and the b would become part of the number.
  struct Case {
    const char* what;
    std::string wire;
    std::string data;
    std::string replies;
  } cases[] = {
      {"plain text", "DIR\r", "DIR\r", ""},
      {"IAC IAC is one 255", "a\xff\xff" "b\xff\xff\xff\xff", "a\xff" "b\xff\xff", ""},
      {"DO BINARY agreed", "1" + Cmd(DO, BINARY) + "2", "12", Cmd(WILL, BINARY)},
      {"WILL BINARY agreed", Cmd(WILL, BINARY), "", Cmd(DO, BINARY)},
      {"SGA agreed both ways", Cmd(DO, SGA) + Cmd(WILL, SGA), "", Cmd(WILL, SGA) + Cmd(DO, SGA)},
      {"the door echoes", Cmd(DO, ECHO_), "", Cmd(WILL, ECHO_)},
      {"the caller may not echo", Cmd(WILL, ECHO_), "", Cmd(DONT, ECHO_)},
      {"window size refused", Cmd(WILL, NAWS), "", Cmd(DONT, NAWS)},
      {"line mode refused", Cmd(WILL, LINEMODE) + Cmd(DO, LINEMODE), "", Cmd(DONT, LINEMODE) + Cmd(WONT, LINEMODE)},
      {"terminal type refused", Cmd(DO, TTYPE), "", Cmd(WONT, TTYPE)},
      {"a refusal of what is off is not answered", Cmd(WONT, NAWS) + Cmd(DONT, TTYPE), "", ""},
      {"subnegotiation dropped", "ab"s + IAC + SB + NAWS + "\0\x50\0\x19"s + IAC + SE + "cd", "abcd", ""},
      {"a 255 inside a subnegotiation", "x"s + IAC + SB + NAWS + "\xff\xff\0\0\0"s + IAC + SE + "y", "xy", ""},
      {"other commands removed", "k\xff\xf1" "e\xff\xf6" "y\xff\xf9", "key", ""},  // NOP, AYT, GA
      {"CR NUL outside binary is CR", "A\r\0B\r\nC"s, "A\rB\r\nC", ""},
      // Compression of what the caller sends was never agreed: what follows is read as sent.
      {"a caller's compression is not taken", "a"s + IAC + SB + COMPRESS2 + IAC + SE + "\x78\x9c" "bc", "a\x78\x9c" "bc", ""},
      {"nor when its subnegotiation is broken", "a"s + IAC + SB + COMPRESS2 + IAC + "\x18\x18\x18", "a\x18\x18", ""},
      {"nor after an option numbered 255", "a"s + Cmd(WONT, IAC) + IAC + SB + COMPRESS2 + IAC + SE + "\x78\x9c", "a\x78\x9c", ""},
      // A command breaks off a subnegotiation: the command is read, and what follows it is data.
      {"a command after an environment request", "a"s + IAC + SB + ENVIRON + "\x01"s + Cmd(WILL, SB) + COMPRESS2 + "xy",
       "a\x56xy", Cmd(DONT, SB)},
  };
  for (const Case& c : cases) {
    // Each case needs a codec of its own: an option agreed in one case would no longer be answered
    // in the next.
    TelnetCodec codec;
    std::string data, replies;
    codec.Decode(c.wire, &data, &replies);
    EXPECT_EQ(data, c.data) << c.what;
    EXPECT_EQ(replies, c.replies) << c.what;
  }
}

TEST(TelnetCodec, ACommandCutBetweenReadsIsCompletedByTheNext) {
  // Holds one of each thing a read can split: a three-byte command, a doubled 255 and a
  // subnegotiation. A cut at 3 leaves a lone IAC at the end of the first read; a cut at 7 falls
  // between the two 255s.
  const std::string wire = "ab" + Cmd(DO, BINARY) + "c\xff\xff" "d"s + IAC + SB + NAWS + "\0\x50"s + IAC + SE + "e";
  for (size_t cut = 1; cut < wire.size(); ++cut) {
    TelnetCodec codec;
    std::string data, replies;
    codec.Decode(wire.substr(0, cut), &data, &replies);
    // Decode appends to both strings, so the sum of the two reads is compared. A reply given
    // twice, or a half command let through as data, would show.
    codec.Decode(wire.substr(cut), &data, &replies);
    EXPECT_EQ(data, "abc\xff" "de") << "cut at " << cut;
    EXPECT_EQ(replies, Cmd(WILL, BINARY)) << "cut at " << cut;
  }
}

// However the reads cut them, a compression start is not taken and a
// broken-off subnegotiation leaves the command after it and the data.
TEST(TelnetCodec, SubnegotiationsCutBetweenReadsReadAsWhole) {
  // In the second case the byte SB stands where WILL expects its option, so it is option 250 and
  // starts nothing; the 86 after it is data, 0x56. In the third, IAC IAC is a 255 inside the
  // subnegotiation, then IAC F1 breaks it off, and only the b after that is data.
  struct Case {
    std::string wire, data, replies;
  } cases[] = {
      {"a"s + IAC + SB + COMPRESS2 + IAC + SE + "b", "ab", ""},
      {"a"s + IAC + SB + ENVIRON + "\x01"s + Cmd(WILL, SB) + COMPRESS2 + "xy", "a\x56xy", Cmd(DONT, SB)},
      {"a"s + IAC + SB + TTYPE + "\x00vt"s + IAC + IAC + IAC + "\xf1" "b", "ab", ""},
  };
  for (const Case& c : cases) {
    for (size_t cut = 1; cut < c.wire.size(); ++cut) {
      TelnetCodec codec;
      std::string data, replies;
      codec.Decode(c.wire.substr(0, cut), &data, &replies);
      codec.Decode(c.wire.substr(cut), &data, &replies);
      EXPECT_EQ(data, c.data) << "cut at " << cut;
      EXPECT_EQ(replies, c.replies) << "cut at " << cut;
    }
  }
}

TEST(TelnetCodec, TheGreetingAsksOnceAndAgreementIsNotAnsweredAgain) {
  TelnetCodec codec;
  std::string wire;
  // The codec remembers what it asked for here. The caller's five agreements below therefore count
  // as answers and get no reply; answering them could set both sides replying to each other
  // without end.
  codec.Greet(&wire);
  EXPECT_EQ(wire, Cmd(WILL, BINARY) + Cmd(DO, BINARY) + Cmd(WILL, SGA) + Cmd(DO, SGA) + Cmd(WILL, ECHO_));
  std::string data, replies;
  codec.Decode(Cmd(DO, BINARY) + Cmd(WILL, BINARY) + Cmd(DO, SGA) + Cmd(WILL, SGA) + Cmd(DO, ECHO_), &data, &replies);
  EXPECT_EQ(replies, "");
  EXPECT_TRUE(codec.callerBinary());
  // In binary, CR NUL is data like any other.
  codec.Decode("\r\0"s, &data, &replies);
  EXPECT_EQ(data, "\r\0"s);
  // This refusal turns off something that was on, so it is acknowledged. The same refusal of an
  // option already off gets no answer.
  codec.Decode(Cmd(WONT, BINARY), &data, &replies);
  EXPECT_FALSE(codec.callerBinary());
  EXPECT_EQ(replies, Cmd(DONT, BINARY));
}

TEST(TelnetCodec, EveryByteValueSurvivesTheWayThere) {
  std::string all;
  for (int round = 0; round < 3; ++round)
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  // A long run in which every byte must be doubled. The input is 3 * 256 + 300 = 1068 bytes with
  // 303 of value 255, so the wire carries 1371.
  all += std::string(300, '\xff');
  TelnetCodec sender, receiver;
  std::string wire, data, replies;
  sender.Encode(all, &wire);
  EXPECT_EQ(wire.size(), all.size() + 3 + 300);  // each 255 doubled, nothing else changed
  std::string binary;
  // The receiver is put in binary first, since outside it a NUL after a CR is dropped. The
  // separate string keeps this step out of the payload compared below.
  receiver.Decode(Cmd(WILL, BINARY), &binary, &replies);
  receiver.Decode(wire, &data, &replies);
  EXPECT_EQ(data, all);
}

TEST(LineCodec, EnterIsOneCrOnEveryLine) {
  // A CR gives Enter at once, and an LF or NUL right after it is swallowed, even when it opens the
  // next read. So CR, CR LF, CR NUL, CR make four Enters, while an LF with no CR before it is an
  // Enter itself.
  struct Case {
    const char* what;
    std::vector<std::string> reads;
    std::string keys;
  } cases[] = {
      {"CR alone", {"1\r"}, "1\r"},
      {"CR NUL (Debian's telnet)", {"1\r\0"s}, "1\r"},
      {"CR LF", {"1\r\n"}, "1\r"},
      {"two Enters", {"\r\r\n\r\0\r"s}, "\r\r\r\r"},
      {"the pair cut between reads", {"A\r", "\nB\r", "\0C"s}, "A\rB\rC"},
      {"LF alone (telnet in line mode) is Enter too", {"cd\n", "\n"}, "cd\r\r"},
      {"NUL alone is a key", {"b\0c"s}, "b\0c"s},
  };
  // The keys must be the same with and without telnet, so the folding of Enter cannot rest on the
  // telnet layer alone.
  for (bool telnet : {false, true}) {
    for (const Case& c : cases) {
      LineCodec codec(telnet);
      std::string keys, replies;
      for (const std::string& read : c.reads) codec.Decode(read, &keys, &replies);
      EXPECT_EQ(keys, c.keys) << c.what << (telnet ? " (telnet)" : "");
    }
  }
}

TEST(LineCodec, UtfEightSitsAboveTelnet) {
  LineCodec codec(true);
  codec.SetUtf8(true);
  std::string wire;
  codec.Encode("\xc9\xcd\xff", &wire);  // CP437 corner, double bar, no-break space
  EXPECT_EQ(wire, "\xe2\x95\x94\xe2\x95\x90\xc2\xa0");  // no 255 in UTF-8: nothing to double
  std::string keys, replies;
  // Decoding takes the layers in reverse: telnet first makes one 255 of the pair, then the UTF-8
  // step turns C3 A9 into CP437 0x82 and the stray 255 into a question mark.
  codec.Decode("\xc3\xa9" "\xff\xff", &keys, &replies);  // é, then a lone 255 that is no UTF-8
  EXPECT_EQ(keys, "\x82?");
  codec.SetUtf8(false);
  wire.clear();
  codec.Encode("\xc9\xff", &wire);
  EXPECT_EQ(wire, "\xc9\xff\xff");
}

// ---- whole telnet lines on a socketpair ----

std::string ReadFor(int fd, size_t size, int timeoutMs = 2000) {
  std::string got;
  char buffer[65536];
  // A timeout, an error or end of file returns what came so far, so the caller's comparison fails
  // with the partial bytes shown. The timeout starts anew at each poll: it limits a silence, not
  // the whole wait.
  while (got.size() < size) {
    pollfd wait{fd, POLLIN, 0};
    if (poll(&wait, 1, timeoutMs) <= 0) break;
    // Never reads past the size asked for, so bytes meant for the next check stay in the socket.
    ssize_t n = read(fd, buffer, std::min(sizeof buffer, size - got.size()));
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  return got;
}

void WriteAll(int fd, std::string_view bytes) {
  // A stream socket may take only part of the bytes, so the rest is offered again. A failed ASSERT
  // leaves this helper only; the calling test goes on.
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    ASSERT_GT(n, 0) << std::strerror(errno);
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// Every key the door reads, until `size` came or the line was quiet for a second.
std::string Keys(CallerLine& line, size_t size) {
  std::string got;
  char buffer[256];
  while (got.size() < size) {
    // Zero does not mean that nothing arrived: telnet commands or half a UTF-8 character give no
    // key. The loop then waits for more bytes instead of ending.
    if (line.ReceiveWaiting() == 0) {
      pollfd wait{line.fd(), POLLIN, 0};
      if (poll(&wait, 1, 1000) <= 0) break;
      continue;
    }
    // May return more than size: a surplus key already decoded is kept, so that it spoils the
    // comparison.
    got.append(buffer, line.Read(buffer, sizeof buffer));
  }
  return got;
}

// These 15 bytes are the first thing the caller's end receives. A test has to read them off before
// it can compare anything later.
const std::string kGreeting = Cmd(WILL, BINARY) + Cmd(DO, BINARY) + Cmd(WILL, SGA) + Cmd(DO, SGA) + Cmd(WILL, ECHO_);

// The door's line on one end of a socketpair, the raw caller on the other. A constructor cannot
// use ASSERT, so a failed open is only recorded, and each test checks line before using it.
struct TelnetLine {
  std::unique_ptr<CallerLine> line;
  int caller = -1;
  TelnetLine() {
    int pair[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    caller = pair[1];
    int code = 1;
    std::string reason;
    line = OpenCallerLine("telnet:fd:" + std::to_string(pair[0]), LineSettings{}, &code, &reason);
    EXPECT_TRUE(line) << reason;
  }
  ~TelnetLine() {
    // The line goes while the caller's end is still open, so whatever it may write on closing has
    // a peer. A test that closes caller itself sets it to -1, or a reused descriptor number could
    // be closed here.
    line.reset();
    if (caller >= 0) close(caller);
  }
};

TEST(TelnetLine, GreetsDoublesTwoFiftyFiveAndAnswersWhileTheDoorReads) {
  TelnetLine t;
  ASSERT_TRUE(t.line);
  EXPECT_TRUE(t.line->telnet());
  EXPECT_EQ(ReadFor(t.caller, kGreeting.size()), kGreeting);
  ASSERT_TRUE(t.line->Queue("\xc9\xff" "A"));
  EXPECT_EQ(ReadFor(t.caller, 4), "\xc9\xff\xff" "A");

  // Typed text with commands inside; Enter as Debian's telnet sends it.
  WriteAll(t.caller, "D" + Cmd(DO, NAWS) + "I"s + IAC + SB + NAWS + "\0\x50\0\x19"s + IAC + SE + "R\r\0"s);
  // The door's reading also drives the answers, so the keys are fetched before the reply to DO
  // NAWS is looked for.
  EXPECT_EQ(Keys(*t.line, 4), "DIR\r");
  EXPECT_EQ(ReadFor(t.caller, 3), Cmd(WONT, NAWS));
  WriteAll(t.caller, "\xff\xff\r\n"s);
  EXPECT_EQ(Keys(*t.line, 2), "\xff\r");

  // Line mode: the caller refuses the door's echo and echoes itself, then asks again.
  EXPECT_FALSE(t.line->callerEchoes());
  WriteAll(t.caller, Cmd(DONT, SGA) + Cmd(WILL, LINEMODE) + Cmd(DONT, ECHO_) + "C\n");
  EXPECT_EQ(Keys(*t.line, 2), "C\r");
  EXPECT_TRUE(t.line->callerEchoes());
  // The DONTs answer the greeting's WILLs; only LINEMODE needs an answer.
  EXPECT_EQ(ReadFor(t.caller, 3), Cmd(DONT, LINEMODE));
  // FF FE 01 is also how IAC DONT ECHO looks; only the doubled 255 marks it as data. The real DO
  // ECHO after it ends the caller's own echo.
  WriteAll(t.caller, "x\xff\xff\xfe\x01" + Cmd(DO, ECHO_));  // data 255 254 1 is no refusal
  EXPECT_EQ(Keys(*t.line, 4), "x\xff\xfe\x01");
  EXPECT_FALSE(t.line->callerEchoes());
}

TEST(TelnetLine, AUtfEightCallerGetsTextAsUtfEightAndTypesCp437) {
  TelnetLine t;
  ASSERT_TRUE(t.line);
  ReadFor(t.caller, kGreeting.size());
  t.line->SetUtf8(true);
  EXPECT_TRUE(t.line->utf8());
  ASSERT_TRUE(t.line->Queue("\x1b[1m\xda\xc4\xbf\r\n"));
  // Four bytes of escape sequence, three box characters of three bytes each, and CR LF make 15.
  EXPECT_EQ(ReadFor(t.caller, 15), "\x1b[1m\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x90\r\n");
  WriteAll(t.caller, "\xc3\xbc\xe2\x94");  // ü, then half of a box character
  // Only the finished ü comes out, as 0x81. E2 94 waits in the line until 80 completes the
  // character, which is CP437 0xC4.
  EXPECT_EQ(Keys(*t.line, 1), "\x81");
  WriteAll(t.caller, "\x80");
  EXPECT_EQ(Keys(*t.line, 1), "\xc4");
}

TEST(TelnetLine, AChildGetsTheCallersBytesWithoutTelnetAndTheSessionsEndIsDrained) {
  TelnetLine t;
  ASSERT_TRUE(t.line);
  ReadFor(t.caller, kGreeting.size());
  t.line->SetUtf8(true);  // never applied to the child's stream
  // The child knows no telnet, so it gets a descriptor other than the line's own, one for both
  // directions. Bytes pass between the two with 255 doubled on the way out and commands removed on
  // the way in.
  const int child = t.line->childInputFd();
  EXPECT_EQ(t.line->childOutputFd(), child);
  EXPECT_NE(child, t.line->fd());
  EXPECT_EQ(fcntl(child, F_GETFL) & O_NONBLOCK, 0) << "a child needs a blocking line";
  t.line->Hold();

  // Every byte value, a long run of 255 and both CR pairs: 1260 bytes with 1001 of value 255, so
  // 2261 reach the caller. Nothing else may change, neither line ends nor, despite SetUtf8,
  // characters.
  std::string stream;
  for (int b = 0; b < 256; ++b) stream.push_back(static_cast<char>(b));
  stream += std::string(1000, '\xff') + "\r\n\r\0"s;
  WriteAll(child, stream);
  std::string doubled;
  for (char c : stream) doubled += c == '\xff' ? "\xff\xff" : std::string(1, c);
  EXPECT_EQ(ReadFor(t.caller, doubled.size()), doubled);

  WriteAll(t.caller, Cmd(WILL, BINARY) + "ZACK\xff\xff\r\0"s + Cmd(DO, NAWS));
  // WILL BINARY came first, so the NUL after CR is kept. Enter is not folded for a child either,
  // as a file transfer needs the bytes as sent.
  EXPECT_EQ(ReadFor(child, 7), "ZACK\xff\r\0"s);
  EXPECT_EQ(ReadFor(t.caller, 3), Cmd(WONT, NAWS));  // WILL BINARY answers the greeting's DO

  // The receiver's closing bytes come after the child has ended.
  WriteAll(child, "OO");
  WriteAll(t.caller, "OO**\x18" "B0800000000022d\r\x8a");
  // Resume still delivers what the child wrote last, but drops what the caller sent to the child,
  // which would otherwise be read as typed keys.
  t.line->Resume();
  EXPECT_EQ(ReadFor(t.caller, 2), "OO");
  EXPECT_EQ(t.line->ReceiveWaiting(), 0u) << "the session's end became keys";
  WriteAll(t.caller, "R\r\n");
  EXPECT_EQ(Keys(*t.line, 2), "R\r");
  EXPECT_TRUE(t.line->CarrierPresent());
  char byte;
  // The descriptor blocks, so MSG_DONTWAIT keeps an empty one from hanging the test. -1 means
  // nothing to read; 0 would mean end of file.
  EXPECT_EQ(recv(child, &byte, 1, MSG_DONTWAIT), -1) << "bytes left for the next child";
}

TEST(TelnetLine, ACallerGoneDuringTheChildsSessionIsCarrierLoss) {
  TelnetLine t;
  ASSERT_TRUE(t.line);
  ReadFor(t.caller, kGreeting.size());
  const int child = t.line->childInputFd();
  t.line->Hold();
  close(t.caller);
  t.caller = -1;
  char byte;
  // The hang-up has to pass through to the child's descriptor. As that one blocks, the read waits
  // until end of file arrives.
  EXPECT_EQ(read(child, &byte, 1), 0) << "the child reads end of file";
  t.line->Resume();
  EXPECT_FALSE(t.line->CarrierPresent());
}

TEST(TelnetLine, EntriesNameTheLineUnderTelnet) {
  // The name is matched whole and without regard to case, with or without the telnet prefix; a
  // path that merely ends in stdio does not count.
  EXPECT_TRUE(NamesStdio("stdio"));
  EXPECT_TRUE(NamesStdio("TELNET:STDIO"));
  EXPECT_FALSE(NamesStdio("telnet:fd:6"));
  EXPECT_FALSE(NamesStdio("/dev/stdio"));
  int code = 0;
  std::string reason;
  EXPECT_EQ(OpenCallerLine("telnet:fd:x", LineSettings{}, &code, &reason), nullptr);
  EXPECT_EQ(code, line_error::kBadEntry);
  EXPECT_EQ(OpenCallerLine("telnet:", LineSettings{}, &code, &reason), nullptr);
  EXPECT_EQ(code, line_error::kBadEntry);
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  EXPECT_TRUE(IsOpenSocket(pair[0]));
  EXPECT_FALSE(IsOpenSocket(-1));
  // An open descriptor is not enough, it must be a socket as well.
  int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
  EXPECT_FALSE(IsOpenSocket(devNull));
  close(devNull);
  close(pair[0]);
  close(pair[1]);
  // Nothing is opened after the close, so the number is still unused here.
  EXPECT_FALSE(IsOpenSocket(pair[0]));
}

}  // namespace
}  // namespace kesl::host
