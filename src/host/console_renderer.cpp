/*
 * Shows the screen model on a terminal by sending only what differs from the last drawing. Start
 * checks the terminal, saves its modes and switches to raw mode; Draw compares the model with the
 * remembered cells and collects escape sequences in one buffer, which is written at the end.
 * Suspend gives the terminal back in its saved modes and Resume takes it again, after which the
 * next Draw repaints everything. Start refuses a second renderer while one is live, and the exit
 * handler releases the live one through a shared pointer.
 */
#include "host/console_renderer.h"

#include <errno.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

// ncurses' terminfo level; term.h defines macros with common names, so it
// comes last and only here.
#include <curses.h>
#include <term.h>

#include "host/cp437.h"

namespace kesl::host {
namespace {

// PC color number (0-7) to the ANSI/terminfo color index.
constexpr int kAnsiColor[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// tputs takes a plain function with no room for a context, so the buffer reaches it through this
// pointer.
std::string* g_sink = nullptr;  // where TputsOut appends, during a tputs call

int TputsOut(int ch) {
  g_sink->push_back(static_cast<char>(ch));
  return ch;
}

const char* Capability(const char* name) {
  char* value = tigetstr(name);
  // terminfo answers null for a capability the terminal lacks and -1 for a name that is no string
  // capability; callers get null for both, and Put then sends nothing.
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return nullptr;
  return value;
}

bool LocaleIsUtf8() {
  // The program's locale when it set one, else the one its environment names.
  const char* current = setlocale(LC_CTYPE, nullptr);
  if (current != nullptr && std::strcmp(current, "C") != 0 && std::strcmp(current, "POSIX") != 0) {
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  }
  // Asks about the environment's locale without making it the program's own.
  locale_t fromEnvironment = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (fromEnvironment == static_cast<locale_t>(0)) return false;
  const bool utf8 = std::strcmp(nl_langinfo_l(CODESET, fromEnvironment), "UTF-8") == 0;
  freelocale(fromEnvironment);
  return utf8;
}

}  // namespace

struct ConsoleRenderer::Impl {
  int inFd = -1, outFd = -1;
  TERMINAL* terminal = nullptr;
  termios saved{};
  termios raw{};
  bool active = false;  // the terminal is ours (raw mode)
  bool utf8 = false;
  bool bright = false;
  bool mouse = false;
  int colors = 0;
  bool lastCellScrolls = false;  // auto margins without the deferred wrap
  int rows = ScreenModel::kRows, cols = ScreenModel::kCols;

  std::string out;
  bool known = false;  // shown holds what the terminal shows
  std::vector<Cell> shown = std::vector<Cell>(ScreenModel::kRows * ScreenModel::kCols);
  std::uint64_t drawnGeneration = 0;
  int attr = -1;                 // attribute last selected; -1 unknown
  int curRow = -1, curCol = -1;  // 0-based terminal cursor; -1 unknown
  int cursorShown = -1;          // -1 unknown

  void Put(const char* capability) {
    if (capability == nullptr) return;
    g_sink = &out;
    tputs(capability, 1, TputsOut);
    g_sink = nullptr;
  }
  void Put(const char* capability, int a) {
    if (capability != nullptr) Put(tiparm(capability, a));
  }
  void Put(const char* capability, int a, int b) {
    if (capability != nullptr) Put(tiparm(capability, a, b));
  }

  void Flush() {
    std::size_t done = 0;
    while (done < out.size()) {
      const ssize_t n = write(outFd, out.data() + done, out.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && errno == EAGAIN) {
        // A descriptor that takes no more is waited for up to a second; after that the rest of the
        // buffer is dropped below.
        pollfd p{outFd, POLLOUT, 0};
        if (poll(&p, 1, 1000) <= 0) break;
      } else {
        break;  // the terminal is gone; nothing to do about it here
      }
    }
    out.clear();
  }

  void ReadSize() {
    winsize size{};
    if (ioctl(outFd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
      rows = size.ws_row;
      cols = size.ws_col;
    } else {
      rows = tigetnum("lines") > 0 ? tigetnum("lines") : ScreenModel::kRows;
      cols = tigetnum("cols") > 0 ? tigetnum("cols") : ScreenModel::kCols;
    }
  }

  void SelectAttribute(unsigned char a) {
    if (attr == a) return;
    attr = a;
    const int fg = a & 15;
    // The top bit of an attribute is either background brightness or blinking: 0x9F is background
    // 9 with bright backgrounds on, otherwise background 1, blinking.
    const int bg = bright ? (a >> 4) & 15 : (a >> 4) & 7;
    const bool blink = !bright && (a & 0x80) != 0;
    // The bold, blink and reverse sequences only switch on, so a change of attribute starts from a
    // reset.
    Put(Capability("sgr0"));
    const char* setaf = Capability("setaf");
    const char* setab = Capability("setab");
    if (colors >= 16 && setaf != nullptr && setab != nullptr) {
      // Attribute 0x1E has foreground 14, which becomes 3 + 8 = 11, and background 1, which
      // becomes 4.
      Put(setaf, kAnsiColor[fg & 7] + (fg & 8));
      Put(setab, kAnsiColor[bg & 7] + (bg & 8));
    } else if (colors >= 8 && setaf != nullptr && setab != nullptr) {
      if (fg & 8) Put(Capability("bold"));
      Put(setaf, kAnsiColor[fg & 7]);
      Put(setab, kAnsiColor[bg & 7]);
    } else {
      if (fg & 8) Put(Capability("bold"));
      if (bg != 0) Put(Capability("rev"));
    }
    if (blink) Put(Capability("blink"));
  }

  void MoveTo(int row, int col) {  // 0-based
    if (row == curRow && col == curCol) return;
    Put(Capability("cup"), row, col);
    curRow = row;
    curCol = col;
  }

  void DrawCell(int row, int col, const Cell& cell) {  // 0-based
    if (row >= rows || col >= cols) return;
    // Writing this cell would scroll the screen up, so it is left out.
    if (lastCellScrolls && row == rows - 1 && col == cols - 1) return;
    MoveTo(row, col);
    SelectAttribute(cell.attr);
    if (utf8) {
      out += Cp437ToUtf8(cell.ch);
    } else {
      out.push_back(Cp437ToAscii(cell.ch));
    }
    // After the last column the cursor's place depends on how the terminal wraps, so it counts as
    // unknown and the next MoveTo sends a full move.
    curCol = col + 1 < cols ? col + 1 : -1;
    if (curCol < 0) curRow = -1;
  }

  // What was remembered about the terminal is void after a clear, so the next cell sends its
  // position and attribute again.
  void Repaint() {
    ReadSize();
    Put(Capability("sgr0"));
    Put(Capability("clear"));
    attr = -1;
    curRow = curCol = -1;
    cursorShown = -1;
  }

  void SetMouse(bool on) { out += on ? "\x1b[?1000h\x1b[?1002h\x1b[?1006h" : "\x1b[?1006l\x1b[?1002l\x1b[?1000l"; }

  // Rows down to the last one shown that holds anything but blanks on black.
  int RowsInUse() const {
    // Counts from the bottom, so empty rows between used ones are included; the foreground color
    // of a blank does not matter.
    for (int row = ScreenModel::kRows; row > 0; --row)
      for (int col = 0; col < ScreenModel::kCols; ++col) {
        const Cell& cell = shown[(row - 1) * ScreenModel::kCols + col];
        if (cell.ch != ' ' || (cell.attr & 0xF0) != 0) return row;
      }
    return 0;
  }

  // Leaves the terminal as it was found, the screen on it, the cursor on the
  // line below the drawn rows.
  void Release() {
    if (!active) return;
    if (mouse) SetMouse(false);
    Put(Capability("sgr0"));
    Put(Capability("cnorm"));
    ReadSize();
    // After Invalidate or before the first drawing, shown cannot be relied on, so all rows count
    // as used.
    const int below = known ? RowsInUse() : ScreenModel::kRows;
    if (below < rows) {
      Put(Capability("cup"), below, 0);  // a screen that ends in empty rows keeps them for what follows
    } else {
      Put(Capability("cup"), rows - 1, 0);
      // The line feed on the last row scrolls the picture up by one to make a free line.
      out += "\r\n";
    }
    Flush();
    // TCSADRAIN waits until the output written so far has gone out, so the sequences above are
    // sent while raw mode still holds.
    tcsetattr(inFd, TCSADRAIN, &saved);
    active = false;
    known = false;
    attr = -1;
    curRow = curCol = -1;
  }

  static inline Impl* live = nullptr;  // the renderer to release at exit
  static void ReleaseAtExit() {
    if (live != nullptr) live->Release();
  }

  bool Acquire() {
    if (tcsetattr(inFd, TCSADRAIN, &raw) != 0) return false;
    active = true;
    // Another program may have drawn meanwhile, so the next Draw starts from a cleared screen.
    known = false;
    if (mouse) SetMouse(true);
    return true;
  }
};

ConsoleRenderer::ConsoleRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<ConsoleRenderer> ConsoleRenderer::Start(int inFd, int outFd, std::string* error) {
  auto fail = [error](std::string message) {
    if (error != nullptr) *error = std::move(message);
    return nullptr;
  };
  if (!isatty(inFd) || !isatty(outFd)) return fail("the local console is not a terminal");
  if (Impl::live != nullptr) return fail("the local console is already in use");
  auto impl = std::make_unique<Impl>();
  impl->inFd = inFd;
  impl->outFd = outFd;
  int status = 0;
  // With a status pointer setupterm reports a failure instead of ending the program.
  if (setupterm(nullptr, outFd, &status) != OK) {
    const char* name = std::getenv("TERM");
    return fail(std::string("unknown terminal type \"") + (name != nullptr ? name : "") + "\"");
  }
  impl->terminal = cur_term;
  if (Capability("cup") == nullptr) {
    del_curterm(impl->terminal);
    return fail("the terminal cannot place its cursor");
  }
  if (tcgetattr(inFd, &impl->saved) != 0) {
    del_curterm(impl->terminal);
    return fail(std::string("cannot read the terminal's modes: ") + std::strerror(errno));
  }
  impl->raw = impl->saved;
  cfmakeraw(&impl->raw);
  impl->raw.c_cc[VMIN] = 1;
  impl->raw.c_cc[VTIME] = 0;
  impl->utf8 = LocaleIsUtf8();
  impl->colors = tigetnum("colors");
  impl->lastCellScrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
  if (!impl->Acquire()) {
    del_curterm(impl->terminal);
    return fail(std::string("cannot set the terminal's modes: ") + std::strerror(errno));
  }
  // The static makes this run once per process, however often a renderer is started.
  static const bool registered = (std::atexit(&Impl::ReleaseAtExit), true);
  (void)registered;
  Impl::live = impl.get();
  return std::unique_ptr<ConsoleRenderer>(new ConsoleRenderer(std::move(impl)));
}

ConsoleRenderer::~ConsoleRenderer() { Stop(); }

void ConsoleRenderer::Draw(const ScreenModel& model) {
  Impl& d = *impl_;
  if (!d.active) return;
  if (d.known && model.generation() == d.drawnGeneration) return;
  const bool all = !d.known;
  if (all) d.Repaint();
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    // A row untouched since the last drawing is skipped as a whole; in a changed one the cells are
    // still compared one by one.
    if (!all && model.rowGeneration(row) <= d.drawnGeneration) continue;
    for (int col = 1; col <= ScreenModel::kCols; ++col) {
      const Cell& cell = model.At(row, col);
      Cell& shown = d.shown[(row - 1) * ScreenModel::kCols + (col - 1)];
      if (!all && cell == shown) continue;
      d.DrawCell(row - 1, col - 1, cell);
      shown = cell;
    }
  }
  d.known = true;
  d.drawnGeneration = model.generation();
  const int visible = model.cursorVisible() ? 1 : 0;
  if (visible != d.cursorShown) {
    d.Put(Capability(visible ? "cnorm" : "civis"));
    d.cursorShown = visible;
  }
  d.MoveTo(model.cursorScreenRow() - 1, model.cursorScreenCol() - 1);
  d.Flush();
}

void ConsoleRenderer::Invalidate() { impl_->known = false; }

void ConsoleRenderer::Bell() {
  Impl& d = *impl_;
  if (!d.active) return;
  const char* ring = Capability("bel");
  if (ring != nullptr) {
    d.Put(ring);
  } else {
    d.out.push_back('\a');
  }
  d.Flush();
}

void ConsoleRenderer::SetBrightBackgrounds(bool bright) {
  if (impl_->bright == bright) return;
  impl_->bright = bright;
  // The same attribute bytes now look different, which the cell comparison cannot see, so
  // everything is drawn again.
  impl_->known = false;
}

void ConsoleRenderer::EnableMouse(bool on) {
  Impl& d = *impl_;
  if (d.mouse == on) return;
  // Remembered also while suspended; Acquire then switches it on.
  d.mouse = on;
  if (!d.active) return;
  d.SetMouse(on);
  d.Flush();
}

void ConsoleRenderer::Suspend() { impl_->Release(); }

void ConsoleRenderer::Resume() {
  // After Stop there is no terminal left, and Resume does nothing.
  if (!impl_->active && impl_->terminal != nullptr) impl_->Acquire();
}

void ConsoleRenderer::Stop() {
  if (!impl_) return;
  // Release comes first because it still looks up capabilities of the terminal freed below. A
  // repeated Stop finds nothing to do.
  impl_->Release();
  if (Impl::live == impl_.get()) Impl::live = nullptr;
  if (impl_->terminal != nullptr) {
    del_curterm(impl_->terminal);
    impl_->terminal = nullptr;
  }
}

bool ConsoleRenderer::utf8() const { return impl_->utf8; }

}  // namespace kesl::host
