// The server's menu tree, each item beside its action, the two display
// modes, the About box and the dispatch of a chosen item to its action.
#pragma once

#include <span>

#include "server/server.h"

namespace kesl::server {

// One entry of the menu tree: item 0 is a menu's title, "-" a separator.
struct MenuLine {
  int menu;
  int item;
  const char* text;
  int access;                          // the place of the access letter in text
  void (*action)(Server&) = nullptr;   // what choosing the item does; nullptr for nothing
  bool readsHostMapFirst = false;      // the host map is read again before the action
};
std::span<const MenuLine> ServerMenuTree();

void BuildMenus(Server& server);
void SetColourDisplay(Server& server);
void SetMonoDisplay(Server& server);
void ShowAbout(Server& server);
// Takes the waiting menu choice and runs its item's action; an action that
// reads the host map first is not run while the map is malformed.
void DispatchMenuChoice(Server& server);

}  // namespace kesl::server
