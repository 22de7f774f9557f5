/*
 * Lets the sysop pick and confirm a drive from the host map, and builds disc paths on the root in
 * server.cdRoot. ComputeCdNumber and PathOnDrive read that root, so it must be set before either
 * is called.
 */
#include "server/cd_drive.h"

#include <string>
#include <vector>

#include "exchange/cd_number.h"
#include "screen/list_dialog.h"
#include "screen/message_box.h"
#include "server/desktop.h"
#include "server/server_boxes.h"
#include "text/fields.h"

namespace kesl::server {

namespace {

constexpr int kLeadingBlanks = 6;

// One entry for each drive of the host map, in letter order.
std::vector<std::string> DriveEntries(const Server& server) {
  // Stays empty when there is no host map, which AskCdDrive treats like a map without drives.
  std::vector<std::string> entries;
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    if (server.hostMap && server.hostMap->Drive(letter))
      entries.push_back(std::string(kLeadingBlanks, ' ') + letter + ":\\");
  return entries;
}

}  // namespace

std::optional<std::string> AskCdDrive(Server& server) {
  const std::vector<std::string> drives = DriveEntries(server);
  if (drives.empty()) {
    ShowShortMessage(server, "No drive in the host map.");
    return std::nullopt;
  }
  for (;;) {
    const int choice = screen::PickFromList(server.kit, drives, static_cast<int>(drives.size()));
    if (choice > 0) {
      // The choice counts from 1. Cutting the six blanks turns the entry back into a root such as
      // "E:\".
      const std::string root = drives[static_cast<size_t>(choice - 1)].substr(kLeadingBlanks);
      if (AskQuestion(server, "Your CD is in Drive " + root + " ?", 15, 65, "YES", "GO BACK") == 2) continue;
      return root;
    }
    // GO BACK (2) shows the list again.
    if (AskQuestion(server, "Cancel ?", 25, 55, "YES", "GO BACK") != 2) return std::nullopt;
  }
}

int32_t ComputeCdNumber(Server& server) {
  server.kit.screen.Locate(20, 1);
  return exchange::CdNumberOfRoot(server.commands, server.cdRoot);
}

void ShowWrongDisc(Server& server, const std::string& cdTitle) {
  screen::ShowMessageBox(server.kit, "As you know, it isn't '" + cdTitle + "-CD'.", 10, 15, 12, 65, "Smart Boy !");
  DrawDesktop(server);
}

std::string DiscPathOf(const std::string& cdPath) {
  const std::string path = text::TrimRight(cdPath);
  // "D:\GAMES\A.ZIP" becomes "GAMES\A.ZIP", and PathOnDrive with root "E:\" gives
  // "E:\GAMES\A.ZIP". A path of three characters or fewer gives just the root.
  return path.size() > 3 ? path.substr(3) : "";
}

std::string PathOnDrive(const Server& server, const std::string& cdPath) { return server.cdRoot + DiscPathOf(cdPath); }

}  // namespace kesl::server
