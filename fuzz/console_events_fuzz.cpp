// The server's console events: what the terminal sends, decoded into keys
// and mouse reports as the console does, drives the toolkit's dialogs. The
// first input byte chooses the dialog, the next ones shape it, the rest is
// what the terminal sent; when it has all been read the console's input
// ends (InputClosed). The menu bar ends with no choice or a choice of a
// present, selectable entry, and gives back the screen as it was; a list
// gives an entry it offered, or 0, with its width clamped, and gives back
// the screen even when the input ends; a message box gives one of its
// buttons, or 0, and gives back the screen.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "host/local_keyboard.h"
#include "host/screen_model.h"
#include "screen/list_dialog.h"
#include "screen/menu_run.h"
#include "screen/menu_tables.h"
#include "screen/message_box.h"
#include "screen/toolkit.h"
#include "server/server_menus.h"
#include "support/fuzz_check.h"

namespace {

using namespace kesl;
using fuzz::Check;

// Terminal bytes in pieces, decoded at a moving clock; the end of them is the end of the input.
class TerminalEvents final : public screen::EventSource {
 public:
  TerminalEvents(std::string_view bytes, size_t piece) : bytes_(bytes), piece_(piece) {}
  host::LocalInput Next() override {
    for (;;) {
      if (std::optional<host::LocalInput> input = decoder_.Next(now_)) return *input;
      if (!bytes_.empty()) {
        decoder_.Feed(bytes_.substr(0, piece_), now_);
        bytes_.remove_prefix(std::min(piece_, bytes_.size()));
      } else if (std::optional<host::KeyDecoder::Clock::time_point> deadline = decoder_.Deadline()) {
        now_ = *deadline;  // the lone Esc's time-out passes
      } else {
        throw screen::InputClosed();
      }
      now_ += std::chrono::milliseconds(1);
      Check(++reads_ < 1000000, "a dialog reads events without end");
    }
  }

 private:
  std::string_view bytes_;
  size_t piece_;
  host::KeyDecoder decoder_;
  host::KeyDecoder::Clock::time_point now_{};
  int reads_ = 0;
};

std::vector<host::Cell> Cells(const host::ScreenModel& screen) {
  std::vector<host::Cell> cells;
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) cells.push_back(screen.At(row, col));
  return cells;
}

void Background(host::ScreenModel& screen) {
  screen.SetAttribute(0x1E);
  for (int row = 2; row <= 25; row += 3) {
    screen.Locate(row, 1);
    screen.Write("the server's desktop under the dialogs, row " + std::to_string(row));
  }
}

void RunMenu(host::ScreenModel& screen, fuzz::ByteCursor& in) {
  std::vector<unsigned> states;
  for (size_t i = 0; i < server::ServerMenuTree().size(); ++i) states.push_back(in.Next() % 8);
  const bool dropAtOnce = in.Next() & 1;
  TerminalEvents events(in.Rest(), 1 + in.Next() % 7);
  screen::Toolkit kit(screen, events);
  screen::InitWindowTables(kit);
  screen::InitMenuTables(kit);
  for (const server::MenuLine& e : server::ServerMenuTree())
    screen::DefineMenuEntry(kit, e.menu, e.item, screen::kSelectable, e.text, e.access);
  for (int item = 1; item <= 4; ++item)
    screen::BindMenuHotkey(kit, 1, item, host::ExtendedKey(host::scan::kF1 + item - 1));
  // Some entries shown only or checked, as the server sets them.
  for (size_t i = 0; i < states.size(); ++i) {
    const server::MenuLine& e = server::ServerMenuTree()[i];
    if (e.item > 0 && states[i] < 3 && std::string_view(e.text) != "-")
      screen::SetMenuEntryState(kit, e.menu, e.item, static_cast<int>(states[i]));
  }
  screen::SetMenuColors(kit, 0, 3, 15, 8, 15, 4, 14);
  screen::LayoutMenuBar(kit);
  screen::DrawMenuBar(kit);
  Background(screen);
  kit.menus.dropMenuAtOnce = dropAtOnce;
  const std::vector<host::Cell> before = Cells(screen);
  try {
    screen::RunMenuBar(kit);
  } catch (const screen::InputClosed&) {
    return;
  }
  Check(Cells(screen) == before, "the menu bar did not give back the screen");
  if (!screen::MenuChoiceWaiting(kit)) return;
  const auto [menu, item] = screen::TakeMenuChoice(kit);
  Check(menu >= 1 && menu <= screen::kMenuCount && item >= 1 && item <= screen::kMenuItems,
        "the menu bar chose outside its menus");
  const screen::MenuEntry& entry = kit.menus.menus[menu].entries[item];
  Check(entry.state == screen::kSelectable || entry.state == screen::kChecked,
        "the menu bar chose an entry that cannot be chosen");
  Check(entry.text != "-", "the menu bar chose a separator");
}

void RunList(host::ScreenModel& screen, fuzz::ByteCursor& in) {
  std::vector<std::string> list(in.Next() % 30);
  for (std::string& entry : list) entry = std::string(in.Take(in.Next() % 20));
  const int count = static_cast<int>(in.Next() % 35) - 2;
  const int width = static_cast<int>(in.Next()) - 20;
  const std::string title(in.Take(in.Next() % 30));
  TerminalEvents events(in.Rest(), 1 + in.Next() % 7);
  screen::Toolkit kit(screen, events);
  screen::InitWindowTables(kit);
  Background(screen);
  const std::vector<host::Cell> before = Cells(screen);
  int chosen = 0;
  bool closed = false;
  try {
    chosen = screen::PickFromTitledList(kit, screen::ServerDialogColors(), title, list, count, width);
  } catch (const screen::InputClosed&) {
    closed = true;
  }
  Check(Cells(screen) == before, "a list did not give back the screen");
  if (closed) return;
  const int offered = std::min<int>(count, static_cast<int>(list.size()));
  Check(chosen >= 0 && chosen <= std::max(offered, 0), "a list gave an entry it did not offer");
}

void RunMessageBox(host::ScreenModel& screen, fuzz::ByteCursor& in) {
  const int row1 = static_cast<int>(in.Next() % 28), col1 = static_cast<int>(in.Next() % 84);
  const int row2 = static_cast<int>(in.Next() % 28), col2 = static_cast<int>(in.Next() % 84);
  const std::string text(in.Take(in.Next() % 60));
  std::string buttons[3];
  for (std::string& button : buttons) button = std::string(in.Take(in.Next() % 10));
  TerminalEvents events(in.Rest(), 1 + in.Next() % 7);
  screen::Toolkit kit(screen, events);
  screen::InitWindowTables(kit);
  Background(screen);
  const std::vector<host::Cell> before = Cells(screen);
  int chosen = 0;
  try {
    chosen = screen::ShowMessageBox(kit, text, row1, col1, row2, col2, buttons[0], buttons[1], buttons[2]);
  } catch (const screen::InputClosed&) {
    return;
  }
  const int shown = buttons[0].empty() || buttons[1].empty() ? 1 : buttons[2].empty() ? 2 : 3;
  Check(chosen >= 0 && chosen <= shown, "a message box gave a button it did not show");
  Check(Cells(screen) == before, "a message box did not give back the screen");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::SetTargetName("console_events_fuzz");
  if (size < 1) return 0;
  fuzz::ByteCursor in(fuzz::AsText(data + 1, size - 1));
  host::ScreenModel screen;
  switch (data[0] % 3) {
    case 0: RunMenu(screen, in); break;
    case 1: RunList(screen, in); break;
    default: RunMessageBox(screen, in); break;
  }
  return 0;
}
