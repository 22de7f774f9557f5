/*
 * Paints the server's fixed screen straight into the screen model, past the window stack, in
 * colours looked up from server.color at each call. Message rows are padded to the full width so
 * that a shorter text wipes out a longer one before it. ShowProgress and ShowMessageRow also push
 * the model to the terminal, while DrawDesktop and ShowCount only change the model.
 */
#include "server/desktop.h"

#include "screen/toolkit.h"
#include "text/fields.h"

namespace kesl::server {

namespace {

constexpr char kBarTitles[] = "  CD File Server  Display  Help";
constexpr size_t kBarTitlesWidth = 54;
constexpr char kBarCredit[] = " KESL-Rom ZERA Server";
constexpr char kStatusText[] = "  KESL_FRS v1.0";
constexpr int kStatusRow = 22, kStatusCol = 63;
constexpr int kMessageRow = 23;
constexpr char kVerticalLine = '\xb3';  // CP437 179

// Pairs are foreground, then background. A background above 7 sets bit 7 of the attribute: {15, 9}
// gives 0x9F.
const ServerScheme kColorScheme = {
    {0, 3}, {15, 9}, {0, 3}, {15, 1}, {15, 2}, {1, 7}, {0, 3, 15, 8, 15, 4, 14}, {15, 7, 0, 7, 1, 15, 15, 1}};
const ServerScheme kMonoScheme = {
    {0, 15}, {15, 0}, {0, 7}, {15, 0}, {15, 0}, {0, 7}, {0, 7, 15, 8, 7, 0, 15}, {15, 7, 0, 7, 0, 15, 15, 0}};

// Pads with blanks or cuts, so the result is exactly width characters.
std::string Fit(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

}  // namespace

const ServerScheme& SchemeOf(const Server& server) { return server.color ? kColorScheme : kMonoScheme; }

void PutText(Server& server, int row, int col, const std::string& text, ColorPair colors) {
  const unsigned char attr = screen::ToolkitAttribute(colors.fore, colors.back);
  // Only the right edge is checked; row and col must already lie on the screen.
  for (size_t i = 0; i < text.size() && col + static_cast<int>(i) <= host::ScreenModel::kCols; ++i)
    server.kit.screen.Put(row, col + static_cast<int>(i), {static_cast<unsigned char>(text[i]), attr});
}

void DrawDesktop(Server& server) {
  const ServerScheme& scheme = SchemeOf(server);
  screen::HideMousePointer(server.kit);
  // The titles fill columns 1-54, the vertical line takes column 55 and the credit starts at 56.
  const std::string bar = Fit(kBarTitles, kBarTitlesWidth) + kVerticalLine + kBarCredit;
  PutText(server, 1, 1, Fit(bar, host::ScreenModel::kCols), scheme.desktopBar);
  // This also blanks the status and message rows, so the status bar has to be drawn afterwards.
  for (int row = 2; row <= kMessageRow; ++row)
    PutText(server, row, 1, std::string(host::ScreenModel::kCols, ' '), scheme.background);
  std::string status(host::ScreenModel::kCols, ' ');
  // The line and its 15 characters of text replace 16 blanks, columns 63-78, which keeps the row
  // 80 wide.
  status.replace(kStatusCol - 1, 1 + sizeof kStatusText - 1, std::string(1, kVerticalLine) + kStatusText);
  PutText(server, kStatusRow, 1, status, scheme.statusBar);
  server.kit.screen.SetAttribute(screen::ToolkitAttribute(scheme.leftSet.fore, scheme.leftSet.back));
  screen::ShowMousePointer(server.kit);
}

void ShowCount(Server& server, long count, const std::string& text) {
  // The extra blank stands where a minus sign would: 5 gives "  5", -1 gives " -1".
  const std::string line = " " + std::string(count >= 0 ? " " : "") + std::to_string(count) + text;
  PutText(server, kMessageRow, 1, Fit(line, host::ScreenModel::kCols), SchemeOf(server).messageRow);
}

void ShowProgress(Server& server, const std::string& path) {
  PutText(server, kMessageRow, 1, Fit("  Processing " + path + " --> OK", host::ScreenModel::kCols),
          SchemeOf(server).progressLine);
  server.kit.events.Show();
}

void ShowMessageRow(Server& server, const std::string& text) {
  PutText(server, kMessageRow, 1, Fit(text, host::ScreenModel::kCols), SchemeOf(server).messageRow);
  server.kit.events.Show();
}

screen::ServerDialogColors SetListColours(const Server& server) { return SchemeOf(server).lists; }

}  // namespace kesl::server
