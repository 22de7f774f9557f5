// A toolkit for unit tests: the screen model in memory and a script of
// keys and mouse events that the toolkit reads one by one. A dialog that
// reads past the script's end gets InputClosed, so a test whose dialog does
// not return where expected fails instead of hanging.
#pragma once

#include <deque>
#include <string>

#include "host/local_keyboard.h"
#include "host/screen_model.h"
#include "screen/toolkit.h"

namespace kesl::testing {

class ScriptedEvents : public screen::EventSource {
 public:
  host::LocalInput Next() override;
  void Add(host::LocalInput input) { script_.push_back(std::move(input)); }
  size_t left() const { return script_.size(); }
  void Clear() { script_.clear(); }

 private:
  std::deque<host::LocalInput> script_;
};

// A key: a character, or an extended key from its scan code.
host::LocalInput Key(const std::string& key);
host::LocalInput Extended(int scanCode);
// A left-button press at a screen position.
host::LocalInput Click(int row, int col);

class ToolkitFixture {
 public:
  ToolkitFixture() : kit_(screen_, events_) {}

  screen::Toolkit& kit() { return kit_; }
  host::ScreenModel& screen() { return screen_; }
  ScriptedEvents& events() { return events_; }
  // Adds events to the script.
  template <typename... Inputs>
  void Script(Inputs... inputs) {
    (events_.Add(inputs), ...);
  }
  // Screen text from row, col, n cells (CP437 bytes).
  std::string Text(int row, int col, int n) const;
  unsigned char Attr(int row, int col) const { return screen_.At(row, col).attr; }

 private:
  host::ScreenModel screen_;
  ScriptedEvents events_;
  screen::Toolkit kit_;
};

}  // namespace kesl::testing
