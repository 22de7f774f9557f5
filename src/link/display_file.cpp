#include "link/display_file.h"

#include <string>

#include "host/file.h"
#include "link/input.h"
#include "link/output.h"
#include "link/text_function.h"
#include "text/items.h"

namespace kesl::link {

namespace {

constexpr int kPageLines = 24;

bool IsAbortKey(std::string_view key) { return key == " " || key == "\x0b" || key == "\x18"; }

// The abort test after a line: a key waiting at either keyboard; one byte
// from the caller is read in any case, as the old pager did.
bool AbortKeyTyped(DoorKit& kit) {
  std::string local = PollLocalKey(kit);
  if (local.empty() && RemoteWaiting(kit) <= 0) return false;
  std::string received = ReadModemChar(kit);
  return IsAbortKey(received) || IsAbortKey(local);
}

// Shows up to a page of the open file; false when the file has ended or an
// abort key stopped it. Without the abort test the page goes to the caller
// in one piece; with it, each line goes as it is shown, before the test.
bool ShowPage(DoorKit& kit, host::File& file) {
  bool goOn = true;
  auto lines = [&] {
    std::string line;
    for (int count = 0; count < kPageLines; ++count) {
      if (!text::ReadLine(file, &line)) {
        goOn = false;
        return;
      }
      Batched(kit, [&] {
        PrintCoded(kit, line);
        NewLines(kit, 1);
      });
      if (!kit.state.noDisplayAbort && AbortKeyTyped(kit)) {
        goOn = false;
        return;
      }
    }
  };
  if (kit.state.noDisplayAbort) {
    Batched(kit, lines);
  } else {
    lines();
  }
  return goOn;
}

// Shows the open file; returns when it ends, at "N" or at an abort key.
void ShowLines(DoorKit& kit, host::File& file, bool pause) {
  bool prompting = pause;
  while (ShowPage(kit, file)) {
    if (!prompting) continue;
    std::string answer = MorePrompt(kit);
    if (answer == "N") return;
    if (answer == "C") prompting = false;
  }
}

}  // namespace

void DisplayFile(DoorKit& kit, std::string_view path, DisplayOptions options) {
  std::string name(path);
  host::File file;
  // The graphics form when there is one (its open is the test), else the plain file.
  const bool graphics = options.preferGraphics && kit.state.ansiLevel == 1 &&
                        kit.files.Open(name + "G.", host::FileMode::kInput, &file) == 0;
  if (!graphics && kit.files.Open(name, host::FileMode::kInput, &file) != 0) {
    PrintLine(kit, "File not found - Please report to sysop!", 1, 1, 12);
  } else {
    kit.console.screen().SetCursorVisible(true);
    ShowLines(kit, file, options.pause);
    file.Close();
  }
  if (options.waitAtEnd) PressKeyPrompt(kit);
}

}  // namespace kesl::link
