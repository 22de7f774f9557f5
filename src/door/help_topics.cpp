/*
 * Turns one topic letter into a help file of the work directory and shows it. ShowHelp asks for
 * the letter, HelpFileOf looks it up in a fixed table, and an empty name means there is nothing to
 * show.
 */
#include "door/help_topics.h"

#include <string>

#include "door/door_input.h"
#include "door/door_logs.h"
#include "door/door_messages.h"
#include "link/display_file.h"
#include "link/file_helpers.h"
#include "link/output.h"

namespace kesl::door {

namespace {

struct HelpTopic {
  char key;
  std::string_view file;
};

constexpr HelpTopic kTopics[] = {
    {'S', "SELECT.HLP"}, {'C', "CHOOSE.HLP"}, {'F', "OFFLIN.HLP"}, {'G', "GLOBDL.HLP"}, {'T', "TXTSRC.HLP"},
    {'H', "HELPON.HLP"}, {'P', "PAGSYS.HLP"}, {'L', "LSTCLL.HLP"}, {'U', "USRSTA.HLP"}, {'R', "RETBBS.HLP"},
};

// M is accepted here but has no row in kTopics, so it looks up as "" and ends ShowHelp just as
// Enter does.
constexpr std::string_view kTopicKeys = "SsCcPpLlGgRrTtHhUuMmFf";
// The keys the help file's closing prompt accepts.
constexpr std::string_view kPromptKeys =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-.!#$%&~`";

}  // namespace

std::string_view HelpFileOf(char key) {
  for (const HelpTopic& topic : kTopics)
    if (topic.key == key) return topic.file;
  return "";
}

void ShowHelp(Door& door) {
  door.kit.state.inputBuffer.clear();  // no answer at all without ANSI
  std::string key = AskAt(door, "@X02HELP on wich Topic <@X0FS,C,F,G,T,H,U,P,L,R@X02> or <@X0DM@X02>ain ? ", 1, 15,
                          2, 3, kTopicKeys);
  std::string_view file = key.empty() ? "" : HelpFileOf(key[0]);
  if (file.empty()) return;  // M or Enter: back to the main menu
  std::string path = door.settings.workDir + "\\" + std::string(file);
  // Checked before the screen is cleared, so the error message appears over the menu.
  if (!link::FileExists(door.kit, path)) {
    LogDoorError(door, "Help File Error: " + path);
    ShowTimedMessage(door, "KESL: Help File Error - Report to your SysOp.", 5, 21, 2);
    return;
  }
  link::ClearScreen(door.kit);
  // Must be set before DisplayFile, since the closing prompt runs inside that call.
  door.kit.state.allowedChars = std::string(kPromptKeys);
  link::DisplayFile(door.kit, path, {.waitAtEnd = true});
}

}  // namespace kesl::door
