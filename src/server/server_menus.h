// The server's menu tree, the two display modes, the About box and the
// dispatch of a chosen menu item to its action.
#pragma once

#include <span>

#include "server/server.h"

namespace kesl::server {

// One entry of the menu tree: item 0 is a menu's title, "-" a separator.
struct MenuLine {
  int menu;
  int item;
  const char* text;
  int access;  // the place of the access letter in text
};
std::span<const MenuLine> ServerMenuTree();

void BuildMenus(Server& server);
void SetColourDisplay(Server& server);
void SetMonoDisplay(Server& server);
void ShowAbout(Server& server);
// Takes the waiting menu choice and runs its item's action. An action of
// the "CD File Server" menu first reads the host map again.
void DispatchMenuChoice(Server& server);

}  // namespace kesl::server
