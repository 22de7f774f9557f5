/*
 * Defines the menus from one table and runs the chosen entry's action from the same table, so a
 * text and its action cannot drift apart. A choice is matched by its menu and item numbers; an
 * action that depends on the host map runs only after the map has been read again without error.
 * Changing the display mode rebuilds the menus, because their colors come from the current scheme,
 * and then draws the screen anew.
 */
#include "server/server_menus.h"

#include <string>

#include "screen/message_box.h"
#include "server/delete_requests.h"
#include "server/desktop.h"
#include "server/process_by_cd.h"
#include "server/process_by_user.h"
#include "server/user_mail.h"
#include "server/user_statistic.h"

namespace kesl::server {

namespace {

void ChooseExit(Server& server) { server.exitChosen = true; }

// The access place counts from 1: 20 in "Process Request by User Name" is the U of "User". Entries
// without an action can be chosen, but the dispatch does nothing for them.
constexpr MenuLine kMenuTree[] = {
    {1, 0, "CD File Server", 9},
    {1, 1, "Process Request by User Name", 20, ProcessByUser, true},
    {1, 2, "Process Request by CD Name", 20, ProcessByCd, true},
    {1, 3, "Delete User Request", 1, DeleteUserRequest, true},
    {1, 4, "Delete Old Files", 12, DeleteOldFiles, true},
    {1, 5, "Show User Statistic", 11, ShowUserStatistic, true},
    {1, 6, "Send Mail to User", 6, SendMailToUser, true},
    {1, 7, "-", 0},
    {1, 8, "Exit                   Alt-X", 2, ChooseExit},
    {2, 0, "Display", 1},
    {2, 1, "Color", 1, SetColourDisplay},
    {2, 2, "Monochrome", 1, SetMonoDisplay},
    {3, 0, "Help", 1},
    {3, 1, "About Processing by User Name", 21},
    {3, 2, "About Processing by CD Name", 21},
    {3, 3, "About Deleting User Request", 7},
    {3, 4, "About Deleting Old Files", 20},
    {3, 5, "About User Statistic", 12},
    {3, 6, "KESL-Rom ZERA Server", 1, ShowAbout},
};

// These numbers must match the Display entries in kMenuTree, or the check mark lands on another
// item.
constexpr int kDisplayMenu = 2;
constexpr int kColorItem = 1, kMonoItem = 2;

constexpr char kProgramLine[] = "KESL-Rom Off-Line File Server, v1.0";
constexpr char kCreditLine[] = "Serves the off-line requests of the KESL-Rom Door";

constexpr int kMapBoxWidth = 72;  // the text width of the map error's box

// Text cut into lines of at most `width` characters at blanks ("|" between them).
std::string WrappedLines(const std::string& text, size_t width) {
  std::string lines, line;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    at = end + 1;
    // A word wider than a line is cut: with width 72, a word of 100 characters first ends the line
    // under way, then fills one line with 72 and leaves 28 to go on with.
    while (word.size() > width) {
      lines += (line.empty() ? "" : line + "|") + word.substr(0, width) + "|";
      line.clear();
      word.erase(0, width);
    }
    // The 1 is the blank before the word: at width 72 a line of 60 takes a word of 11, but one of
    // 12 starts a new line.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines += line + "|";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  return lines + line;
}

// Reads the host map again before an action; false, with the map's error
// shown, when it is malformed: the action is not run on a map the sysop is
// still editing.
bool HostMapReadAgain(Server& server) {
  std::string error;
  // A server without a reload function passes at once and keeps the map it has.
  if (!server.reloadHostMap || server.reloadHostMap(&error)) return true;
  // "FILE line N:" on a line of its own, what is wrong with it below.
  const size_t colon = error.find(": ", error.find(" line "));
  std::string text = WrappedLines(error.substr(0, colon == std::string::npos ? colon : colon + 1), kMapBoxWidth);
  if (colon != std::string::npos) text += "|" + WrappedLines(error.substr(colon + 2), kMapBoxWidth);
  screen::ShowMessageBox(server.kit, text + "||The action is not run: mend the map and choose it again.", 8, 3,
                         16, 78, "OK");
  DrawDesktop(server);
  return false;
}

void SetDisplay(Server& server, bool color) {
  server.color = color;
  screen::HideMousePointer(server.kit);
  BuildMenus(server);
  // Has to follow BuildMenus, which defines every entry as selectable and would wipe the check
  // mark.
  screen::SetMenuEntryState(server.kit, kDisplayMenu, kColorItem, color ? screen::kChecked : screen::kSelectable);
  screen::SetMenuEntryState(server.kit, kDisplayMenu, kMonoItem, color ? screen::kSelectable : screen::kChecked);
  DrawDesktop(server);
  screen::DrawMenuBar(server.kit);
  screen::ShowMousePointer(server.kit);
  DrawDesktop(server);
}

}  // namespace

std::span<const MenuLine> ServerMenuTree() { return kMenuTree; }

void BuildMenus(Server& server) {
  screen::Toolkit& kit = server.kit;
  for (const MenuLine& line : kMenuTree)
    screen::DefineMenuEntry(kit, line.menu, line.item, screen::kSelectable, line.text, line.access);
  const screen::MenuColors& c = SchemeOf(server).menus;
  screen::SetMenuColors(kit, c.fore, c.back, c.access, c.disabled, c.cursorFore, c.cursorBack, c.cursorAccess);
  screen::LayoutMenuBar(kit);
}

void SetColourDisplay(Server& server) { SetDisplay(server, true); }
void SetMonoDisplay(Server& server) { SetDisplay(server, false); }

void ShowAbout(Server& server) {
  screen::ShowMessageBox(server.kit, std::string(kProgramLine) + "|" + kCreditLine + "||", 9, 10, 14, 70);
}

void DispatchMenuChoice(Server& server) {
  const auto [menu, item] = screen::TakeMenuChoice(server.kit);
  for (const MenuLine& line : kMenuTree) {
    if (line.menu != menu || line.item != item || line.action == nullptr) continue;
    // The sysop has already seen the map's error here, so the choice is simply dropped.
    if (line.readsHostMapFirst && !HostMapReadAgain(server)) return;
    line.action(server);
    return;
  }
}

}  // namespace kesl::server
