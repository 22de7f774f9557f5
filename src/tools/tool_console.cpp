#include "tools/tool_console.h"

#include "host/standard_streams.h"
#include "text/fields.h"

namespace kesl::tools {

std::unique_ptr<host::LocalConsole> OpenToolConsole() {
  std::unique_ptr<host::LocalConsole> console = host::ConsoleOnOwnTerminal(nullptr);
  return console ? std::move(console) : host::LocalConsole::Headless();
}

void CloseToolConsole(host::LocalConsole& console, std::FILE* out) {
  if (console.hasTerminal()) {
    console.Refresh();
    return;
  }
  std::string rows = UsedRows(console.screen());
  std::fwrite(rows.data(), 1, rows.size(), out);
  std::fflush(out);
}

std::string UsedRows(const host::ScreenModel& screen) {
  int last = 0;
  for (int row = 1; row <= host::ScreenModel::kRows; ++row)
    if (!text::TrimRight(screen.RowText(row)).empty()) last = row;
  std::string rows;
  for (int row = 1; row <= last; ++row) rows += text::TrimRight(screen.RowText(row)) + "\n";
  return rows;
}

void PrintAt(host::ScreenModel& screen, int row, int col, std::string_view text) {
  screen.Locate(row, col);
  PrintLine(screen, text);
}

void PrintLine(host::ScreenModel& screen, std::string_view text) {
  screen.Write(text);
  screen.Write("\r\n");
}

}  // namespace kesl::tools
