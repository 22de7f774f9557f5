/*
 * Builds the input events that tests queue, hands them out in order, and reads cells back from the
 * in-memory screen as text.
 */
#include "screen/toolkit_fixture.h"

namespace kesl::testing {

host::LocalInput ScriptedEvents::Next() {
  if (script_.empty()) throw screen::InputClosed();
  host::LocalInput next = std::move(script_.front());
  script_.pop_front();
  return next;
}

host::LocalInput Key(const std::string& key) { return {host::LocalInput::Kind::kKey, key, {}}; }

host::LocalInput Extended(int scanCode) { return Key(host::ExtendedKey(scanCode)); }

host::LocalInput Click(int row, int col) {
  host::LocalInput input;
  input.kind = host::LocalInput::Kind::kMouse;
  input.mouse = {row, col, 1, true, false};
  return input;
}

std::string ToolkitFixture::Text(int row, int col, int n) const {
  std::string text;
  // Rows and columns count from 1; a run that passes the last column comes back shorter than n.
  for (int c = col; c < col + n && c <= host::ScreenModel::kCols; ++c) text += static_cast<char>(screen_.At(row, c).ch);
  return text;
}

}  // namespace kesl::testing
