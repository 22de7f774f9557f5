// The local console on real terminals: the renderer on a pty read back by a
// terminal emulator (libvterm), and the console demo in tmux, driven with
// send-keys and read with capture-pane.
#include "host/local_console.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "support/caller_pty.h"
#include "support/scratch_dir.h"

// Has to stand outside the namespaces; declared inside one, the name would mean another variable
// than the C library's.
extern char** environ;

namespace kesl::host {
namespace {

using namespace std::chrono_literals;

using testing::ScopedEnv;

// A pty whose master side feeds a libvterm screen of 30 x 80.
class EmulatedTerminal {
 public:
  // Thirty rows leave five below the 25 of the DOS screen, room for the cursor that the console
  // parks there when it ends.
  EmulatedTerminal() {
    winsize size{30, 80, 0, 0};
    EXPECT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    // Take reads until nothing is left; on a blocking descriptor its last read would wait for
    // output that never comes.
    fcntl(master_, F_SETFL, O_NONBLOCK);
    vt_ = vterm_new(30, 80);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  // HangUp may already have closed the master, and the -1 it leaves prevents a second close.
  ~EmulatedTerminal() {
    vterm_free(vt_);
    if (master_ >= 0) close(master_);
    close(slave_);
  }
  int slave() const { return slave_; }
  // Bytes written to the master arrive on the slave as if typed at its keyboard.
  void Type(const std::string& bytes) {
    EXPECT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // With the master closed, the program on the slave side sees its terminal hang up.
  void HangUp() {
    close(master_);
    master_ = -1;
  }

  // What the program wrote since the last call, also fed to the emulator.
  std::string Take() {
    // The emulator learns of output here and nowhere else, so Take has to be called before a cell
    // or the cursor is examined.
    std::string bytes;
    char buffer[4096];
    ssize_t n;
    while ((n = read(master_, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(n));
    vterm_input_write(vt_, bytes.data(), bytes.size());
    all_ += bytes;
    return bytes;
  }
  const std::string& all() const { return all_; }

  // Rows and columns count from 1 as on the DOS screen and are lowered by one for libvterm, which
  // counts from 0.
  VTermScreenCell CellAt(int row, int col) {  // 1-based
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
    return cell;
  }
  char32_t CharAt(int row, int col) {
    const VTermScreenCell cell = CellAt(row, col);
    // A cell that was never written holds 0, which is read as a blank.
    return cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
  }
  // Gives -1 for a colour that is not a palette entry, so that it equals no expected index.
  static int Index(const VTermColor& color) { return VTERM_COLOR_IS_INDEXED(&color) ? color.indexed.idx : -1; }
  // Unlike CellAt this counts from 0: a cursor at row 3, column 7 of the screen model is read as 2
  // and 6.
  VTermPos Cursor() {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }

 private:
  int master_ = -1, slave_ = -1;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  // Kept over all calls of Take, so a check for a sequence that must never be sent covers the
  // whole run.
  std::string all_;
};

TEST(ConsoleRenderer, DrawsCp437InColorAndOnlyWhatChanged) {
  ScopedEnv term("TERM", "xterm-256color");
  ScopedEnv locale("LC_ALL", "C.UTF-8");
  EmulatedTerminal terminal;
  std::string error;
  std::unique_ptr<LocalConsole> console = LocalConsole::OnTerminal(terminal.slave(), terminal.slave(), &error);
  ASSERT_TRUE(console) << error;
  ScreenModel& screen = console->screen();
  screen.SetAttribute(DoorAttribute(14, 1));
  screen.Write("\xC9\xCD\xBB \x01");
  // Adding 16 to the foreground asks for blinking, so this is light red, 12, blinking on black.
  screen.SetAttribute(DoorAttribute(16 + 12, 0));
  screen.Write("!");
  screen.Locate(3, 7);
  console->Refresh();
  terminal.Take();

  const char32_t expected[] = {U'\u2554', U'\u2550', U'\u2557', U' ', U'\u263A', U'!'};
  for (int col = 1; col <= 6; ++col) EXPECT_EQ(terminal.CharAt(1, col), expected[col - 1]) << col;
  // PC and ANSI colours have the bits of red and blue exchanged. Yellow is 14, binary 1110, and
  // becomes 1011, which is 11; blue goes from 1 to 4 and light red from 12 to 9.
  VTermScreenCell yellow = terminal.CellAt(1, 1);
  EXPECT_EQ(EmulatedTerminal::Index(yellow.fg), 11);  // PC yellow is ANSI bright yellow
  EXPECT_EQ(EmulatedTerminal::Index(yellow.bg), 4);   // PC blue is ANSI blue
  EXPECT_FALSE(yellow.attrs.blink);
  VTermScreenCell blinking = terminal.CellAt(1, 6);
  EXPECT_EQ(EmulatedTerminal::Index(blinking.fg), 9);  // light red
  EXPECT_TRUE(blinking.attrs.blink);
  EXPECT_EQ(terminal.Cursor().row, 2);
  EXPECT_EQ(terminal.Cursor().col, 6);
  EXPECT_EQ(terminal.all().find("\x1b[?1049h"), std::string::npos);  // no alternate screen

  console->Refresh();
  EXPECT_EQ(terminal.Take(), "");  // nothing changed, nothing sent

  // A full block in light green. Its colour 10, binary 1010, has the same value with red and blue
  // exchanged.
  screen.Put(10, 40, Cell{0xDB, 0x0A});
  console->Refresh();
  const std::string oneCell = terminal.Take();
  // Forty bytes are enough to move the cursor, set a colour and send one character, but not for a
  // repaint of the screen.
  EXPECT_LT(oneCell.size(), 40u) << oneCell;
  EXPECT_EQ(terminal.CharAt(10, 40), U'\u2588');
  EXPECT_EQ(EmulatedTerminal::Index(terminal.CellAt(10, 40).fg), 10);

  // The server's rule: bit 7 is a bright background, not blink.
  screen.Put(12, 1, Cell{'S', 0xF0});
  console->SetBrightBackgrounds(true);
  console->Refresh();
  terminal.Take();
  EXPECT_EQ(EmulatedTerminal::Index(terminal.CellAt(12, 1).bg), 15);
  EXPECT_FALSE(terminal.CellAt(12, 1).attrs.blink);
  EXPECT_EQ(terminal.CharAt(1, 1), U'\u2554');  // the repaint kept the rest
}

TEST(ConsoleRenderer, AsciiStandInsOutsideUtf8AndTheScreenStaysAfterStop) {
  ScopedEnv term("TERM", "xterm-256color");
  ScopedEnv locale("LC_ALL", "C");
  EmulatedTerminal terminal;
  std::string error;
  std::unique_ptr<LocalConsole> console = LocalConsole::OnTerminal(terminal.slave(), terminal.slave(), &error);
  ASSERT_TRUE(console) << error;
  console->screen().Write("\xC9\xCD\xBB\xB3\xDB");
  console->Refresh();
  // The console is destroyed before the output is taken, because the last cursor movement is sent
  // as it ends.
  console.reset();
  terminal.Take();
  EXPECT_EQ(std::u32string({terminal.CharAt(1, 1), terminal.CharAt(1, 2), terminal.CharAt(1, 3),
                            terminal.CharAt(1, 4), terminal.CharAt(1, 5)}),
            U"+-+|#");
  // The cursor counts from 0, so row 1 is the second line, just below the single row of text.
  EXPECT_EQ(terminal.Cursor().row, 1);  // parked on the line below the last row in use
  EXPECT_EQ(terminal.Cursor().col, 0);
  EXPECT_EQ(terminal.all().find("\x1b[?1049"), std::string::npos);

  // A screen in use down to its last row: the cursor on the line below the screen.
  EmulatedTerminal full;
  console = LocalConsole::OnTerminal(full.slave(), full.slave(), &error);
  ASSERT_TRUE(console) << error;
  console->screen().Locate(25, 1);
  console->screen().Write("x");
  console->Refresh();
  console.reset();
  full.Take();
  // Row 25 counted from 0 is the 26th line, which exists because the terminal is taller than the
  // DOS screen.
  EXPECT_EQ(full.Cursor().row, 25);
}

// The next key within a second, waiting in poll() as a program does.
std::optional<std::string> WaitKey(LocalConsole& console) {
  const auto deadline = std::chrono::steady_clock::now() + 1s;
  while (std::chrono::steady_clock::now() < deadline) {
    // Keys are asked for before waiting: one read can bring several, and poll would not report
    // those that the console has already taken in.
    if (std::optional<std::string> key = console.PollKey()) return key;
    if (console.keyboardFd() < 0) return std::nullopt;
    pollfd p{console.keyboardFd(), POLLIN, 0};
    // A negative deadline means that no key is pending, and the wait is then cut into steps of 100
    // ms. Otherwise poll ends at the deadline, so a lone Escape is given out even though no
    // further byte arrives.
    const int left = console.NextKeyDeadlineMs();
    poll(&p, 1, left >= 0 ? left : 100);
  }
  return std::nullopt;
}

TEST(LocalConsole, KeysFromTheTerminalAndItsHangUp) {
  ScopedEnv term("TERM", "xterm-256color");
  ScopedEnv locale("LC_ALL", "C.UTF-8");
  EmulatedTerminal terminal;
  std::string error;
  std::unique_ptr<LocalConsole> console = LocalConsole::OnTerminal(terminal.slave(), terminal.slave(), &error);
  ASSERT_TRUE(console) << error;
  EXPECT_EQ(console->keyboardFd(), terminal.slave());
  EXPECT_EQ(console->PollKey(), std::nullopt);
  EXPECT_EQ(console->NextKeyDeadlineMs(), -1);

  // Three keys in one write: the sequence of F1, a plain letter and a two-byte UTF-8 character.
  // They have to come out one by one and in this order.
  terminal.Type("\x1bOPq\xc3\xa9");
  EXPECT_EQ(WaitKey(*console), ExtendedKey(scan::kF1));
  EXPECT_EQ(WaitKey(*console), "q");
  EXPECT_EQ(WaitKey(*console), "\x82");  // typed as UTF-8, given as CP437

  terminal.Type("\x1b");
  EXPECT_EQ(console->PollKey(), std::nullopt);  // may still begin a sequence
  const int wait = console->NextKeyDeadlineMs();
  EXPECT_GE(wait, 0);
  EXPECT_LE(wait, 100);
  EXPECT_EQ(WaitKey(*console), "\x1b");

  console->Suspend();
  EXPECT_EQ(console->keyboardFd(), -1);  // the child owns the keyboard
  console->Resume();
  EXPECT_EQ(console->keyboardFd(), terminal.slave());

  terminal.HangUp();
  // WaitKey gives up as soon as the descriptor turns negative, so a hang-up does not cost it the
  // full second.
  EXPECT_EQ(WaitKey(*console), std::nullopt);
  EXPECT_EQ(console->keyboardFd(), -1);  // nothing left to poll
}

TEST(LocalConsole, HeadlessAndRefusedTerminals) {
  std::unique_ptr<LocalConsole> headless = LocalConsole::Headless();
  EXPECT_FALSE(headless->hasTerminal());
  EXPECT_EQ(headless->keyboardFd(), -1);
  EXPECT_EQ(headless->PollKey(), std::nullopt);
  EXPECT_EQ(headless->NextKeyDeadlineMs(), -1);
  // Without a terminal the screen model still works in memory: the text can be read back and the
  // beep is counted.
  headless->screen().Write("in memory");
  headless->Beep();
  headless->Refresh();
  headless->Suspend();
  headless->Resume();
  EXPECT_EQ(headless->screen().bells(), 1);
  EXPECT_EQ(headless->screen().RowText(1).substr(0, 9), "in memory");

  // The ends of a pipe are valid descriptors but no terminals, so the refusal is due to that and
  // not to a bad number.
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  std::string error;
  EXPECT_EQ(LocalConsole::OnTerminal(pipeFds[0], pipeFds[1], &error), nullptr);
  EXPECT_EQ(error, "the local console is not a terminal");
  close(pipeFds[0]);
  close(pipeFds[1]);
}

// A scratch tmux server running the console demo in an 80 x 30 pane.
class TmuxSession {
 public:
  // The process number in the socket's name gives test programs that run side by side their own
  // servers, apart from a tmux the user has open.
  explicit TmuxSession(const std::string& demoMode = "") : socket_("kesl-console-" + std::to_string(getpid())) {
    // Run passes this file with -f, so it has to be written before the first command; it also
    // keeps the user's own tmux settings out.
    config_ = dir_.Write("tmux.conf", "set -g default-terminal tmux-256color\n").string();
    std::vector<std::string> command = {"new-session", "-d", "-x", "80", "-y", "30", "-e", "LANG=C.UTF-8",
                                        "-e", "LC_ALL=C.UTF-8", std::string(KESL_BIN_DIR) + "/console_demo",
                                        "launch"};
    if (!demoMode.empty()) command.push_back(demoMode);
    Run(command);
    // The server is asked where its socket is, because the path is needed after it has been
    // killed. The answer ends in a line feed that is no part of the name.
    socketPath_ = Run({"display-message", "-p", "#{socket_path}"});
    if (!socketPath_.empty() && socketPath_.back() == '\n') socketPath_.pop_back();
  }
  ~TmuxSession() {
    Run({"kill-server"});
    if (!socketPath_.empty()) unlink(socketPath_.c_str());  // tmux leaves it behind
  }

  // Runs a tmux command on this server; its standard output. The output
  // goes through a file, not a pipe: the server that the first command
  // starts keeps the descriptors it was given.
  std::string Run(std::vector<std::string> args) {
    // Five words go in front, which puts the tmux command itself at args[5], where the failure
    // message below reads it.
    args.insert(args.begin(), {"tmux", "-L", socket_, "-f", config_});
    // The pointers lead into the strings of `args`, so the list must not change between here and
    // the spawn.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    FILE* out = std::tmpfile();
    if (out == nullptr) return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fileno(out), 1);
    pid_t pid = 0;
    // When tmux cannot be started there is nothing to wait for, and the function returns an empty
    // string.
    if (posix_spawnp(&pid, "tmux", &actions, nullptr, argv.data(), environ) == 0) {
      // A client never takes long; one that hangs is ended.
      int status = 0;
      const auto deadline = std::chrono::steady_clock::now() + 10s;
      while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
          kill(pid, SIGKILL);
          // The killed client is still waited for, so that it does not remain as a zombie.
          waitpid(pid, &status, 0);
          ADD_FAILURE() << "tmux " << args[5] << " did not end";
          break;
        }
        poll(nullptr, 0, 5);
      }
    }
    posix_spawn_file_actions_destroy(&actions);
    std::string text;
    // The child wrote through the same file offset, which now stands at the end of its output.
    std::rewind(out);
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, out)) text.append(buffer, n);
    std::fclose(out);
    return text;
  }

  std::string Screen() { return Run({"capture-pane", "-p"}); }
  std::string ScreenWithColors() { return Run({"capture-pane", "-p", "-e"}); }
  // Row n (1-based) of the plain capture.
  std::string Row(int n) {
    // Steps over n - 1 line feeds: none for row 1, two for row 3. A row beyond the capture gives
    // "", and a last row without a line feed is taken to its end.
    const std::string screen = Screen();
    std::size_t start = 0;
    for (int i = 1; i < n && start != std::string::npos; ++i) {
      start = screen.find('\n', start);
      if (start != std::string::npos) ++start;
    }
    if (start == std::string::npos) return "";
    return screen.substr(start, screen.find('\n', start) - start);
  }

  // Polls the pane until the condition holds or 10 seconds have passed.
  bool WaitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      if (condition()) return true;
      poll(nullptr, 0, 20);
    }
    // One more look after the deadline, since the condition may have come true during the last
    // pause.
    return condition();
  }
  bool WaitForText(const std::string& text) {
    return WaitFor([&] { return Screen().find(text) != std::string::npos; });
  }

 private:
  // Declared first because the constructor writes the configuration into it; the server is killed
  // before the directory is destroyed.
  testing::ScratchDir dir_;
  std::string socket_;
  std::string socketPath_;
  std::string config_;
};

TEST(LocalConsoleInTmux, DrawsTakesDosKeysAndLeavesItsLastScreen) {
  TmuxSession tmux;
  ASSERT_TRUE(tmux.WaitForText("(Local) Demo Caller")) << tmux.Screen();
  // Equality holds for a whole row because capture-pane leaves out trailing blanks.
  EXPECT_EQ(tmux.Row(1), "\u2554\u2550\u2550\u2550\u2550\u2557");
  EXPECT_EQ(tmux.Row(2), "\u2551 \u263A  \u2551 KESL console demo");
  EXPECT_EQ(tmux.Row(4), "Light red \u2588\u00DF\u25A0");
  EXPECT_EQ(tmux.Row(24), " (Local) Demo Caller");
  const std::string colors = tmux.ScreenWithColors();
  EXPECT_NE(colors.find("\x1b[93m\x1b[44m\u2554"), std::string::npos) << colors;  // yellow on blue
  EXPECT_NE(colors.find("\x1b[91mLight red"), std::string::npos) << colors;
  EXPECT_NE(colors.find("\x1b[5m\x1b[97m\x1b[41mBlinking"), std::string::npos) << colors;
  EXPECT_NE(colors.find("\x1b[30m\x1b[47m (Local) Demo Caller"), std::string::npos) << colors;
  EXPECT_EQ(tmux.Run({"display-message", "-p", "#{alternate_on}"}), "0\n");

  // A key without a character is shown as 0 and its DOS scan code: F1 is 59, Alt-X 45, Up 72,
  // Shift-Tab 15 and Page Up 73.
  tmux.Run({"send-keys", "F1"});
  ASSERT_TRUE(tmux.WaitForText("key 0 59")) << tmux.Screen();
  tmux.Run({"send-keys", "M-x"});
  ASSERT_TRUE(tmux.WaitForText("key 0 45")) << tmux.Screen();
  // Four keys in one command and a wait for the last alone; the rows checked below prove that the
  // three before it arrived in order.
  tmux.Run({"send-keys", "Up", "BTab", "PPage", "a"});
  ASSERT_TRUE(tmux.WaitForText("key 97")) << tmux.Screen();
  // Sent by itself, because Escape with another key right behind it reads as an Alt combination.
  tmux.Run({"send-keys", "Escape"});
  ASSERT_TRUE(tmux.WaitForText("key 27")) << tmux.Screen();
  // The demo writes one key per row. F1 took row 6, so Alt-X is in row 7 and Page Up in row 10;
  // further on, a, Escape and s fill rows 11 to 13 and q comes in row 14.
  EXPECT_EQ(tmux.Row(7), "key 0 45");
  EXPECT_EQ(tmux.Row(8), "key 0 72");
  EXPECT_EQ(tmux.Row(9), "key 0 15");
  EXPECT_EQ(tmux.Row(10), "key 0 73");
  EXPECT_EQ(tmux.Row(24), " last key 27");  // capture-pane cuts trailing blanks

  // The terminal handed to a child and taken back: what the child wrote is
  // painted over.
  tmux.Run({"send-keys", "s"});
  // The status row shows the key s, 115, once the demo has the terminal back, so the screen is
  // examined after the repaint.
  ASSERT_TRUE(tmux.WaitForText("last key 115")) << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("CHILD WAS HERE"), std::string::npos) << tmux.Screen();
  EXPECT_EQ(tmux.Row(1), "\u2554\u2550\u2550\u2550\u2550\u2557");

  tmux.Run({"send-keys", "q"});
  ASSERT_TRUE(tmux.WaitForText("demo ended")) << tmux.Screen();
  // The message comes below the 25 rows of the demo's screen, so the last screen above it stays
  // readable.
  EXPECT_EQ(tmux.Row(26), "demo ended, status 0, terminal modes restored");
  EXPECT_EQ(tmux.Row(1), "\u2554\u2550\u2550\u2550\u2550\u2557");
  EXPECT_EQ(tmux.Row(14), "key 113");
  EXPECT_EQ(tmux.Row(15), "bye");
  // The status row still shows s, although q was the last key typed.
  EXPECT_EQ(tmux.Row(24), " last key 115");
  EXPECT_EQ(tmux.Run({"display-message", "-p", "#{alternate_on}"}), "0\n");
}

TEST(LocalConsoleInTmux, ExitWithoutUnwindingRestoresTheTerminal) {
  // The demo ends in another way here, but the same line about the restored modes is expected.
  TmuxSession tmux("exit");
  ASSERT_TRUE(tmux.WaitForText("(Local) Demo Caller")) << tmux.Screen();
  tmux.Run({"send-keys", "q"});
  ASSERT_TRUE(tmux.WaitForText("demo ended")) << tmux.Screen();
  EXPECT_EQ(tmux.Row(26), "demo ended, status 0, terminal modes restored");
  // No key came before q, so q took row 6 and the farewell is in row 7, not in row 15 as above.
  EXPECT_EQ(tmux.Row(7), "bye");
  EXPECT_EQ(tmux.Row(2), "\u2551 \u263A  \u2551 KESL console demo");
}

}  // namespace
}  // namespace kesl::host
