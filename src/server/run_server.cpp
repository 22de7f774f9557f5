/*
 * Runs one server session on a single Server object, from a cleared screen to the closing text.
 * The toolkit tables and mouse pointer are set up first because a settings failure is already
 * reported in a message box. Once the settings are read, control stays in the menu loop until
 * exitChosen is set.
 */
#include "server/run_server.h"

#include <string>

#include "screen/menu_run.h"
#include "screen/message_box.h"
#include "server/desktop.h"
#include "server/server_menus.h"
#include "server/server_settings.h"

namespace kesl::server {

namespace {

// The nullptr marks the end, so UsageLines needs no count; the empty strings are blank lines to
// print.
constexpr const char* kUsage[] = {"KESL-Rom Off-Line File Server v1.0",
                                  "Serves the off-line requests that callers place with the KESL-Rom Door.", "",
                                  "Syntax: KESL_FRS DOOR.CFG", "", nullptr};

void ClearScreen(Server& server, int fore, int back) {
  host::ScreenModel& screen = server.kit.screen;
  screen.SelectWindow(1);
  screen.SetAttribute(screen::ToolkitAttribute(fore, back));
  screen.ClearWindow();
}

void Opening(Server& server) {
  const std::string text = "KESL-Rom Off-Line File Server, v1.0|Serves the off-line requests of the KESL-Rom "
                           "Door||<press TAB> or <click MOUSE>";
  // Any answer but the first button keeps the monochrome scheme that RunServer has already set.
  if (screen::ShowMessageBox(server.kit, text, 9, 10, 15, 70, "Color Display", "Mono Display") == 1)
    SetColourDisplay(server);
}

// exitChosen is tested only after the inner loop has run out of waiting choices, so choices queued
// behind an exit are still dispatched.
void MainLoop(Server& server) {
  while (!server.exitChosen) {
    server.kit.menus.dropMenuAtOnce = true;
    screen::RunMenuBar(server.kit);
    while (screen::MenuChoiceWaiting(server.kit)) DispatchMenuChoice(server);
  }
}

void EndScreen(Server& server) {
  screen::HideMousePointer(server.kit);
  ClearScreen(server, 7, 0);
  server.kit.screen.Write("KESL-Rom Off-Line File Server v1.0 has ended.\r\n"
                          "Requests that are not served yet wait for the next run.\r\n\r\n");
}

}  // namespace

const char* const* UsageLines() { return kUsage; }

int RunServer(Server& server) {
  ClearScreen(server, 7, 0);
  screen::InitMenuTables(server.kit);
  screen::InitWindowTables(server.kit);
  screen::ShowMousePointer(server.kit);
  SetMonoDisplay(server);
  std::string problem;
  if (!ReadServerSettings(server, &problem)) {
    screen::ShowMessageBox(server.kit, problem + "|The server cannot run without its settings.", 10, 10, 14, 70);
    EndScreen(server);
    return 1;
  }
  Opening(server);
  DrawDesktop(server);
  MainLoop(server);
  EndScreen(server);
  return 0;
}

}  // namespace kesl::server
