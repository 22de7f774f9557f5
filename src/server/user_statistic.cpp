/*
 * Shows the user base file as a titled list, a fixed-width line for each record read. An empty
 * file is deleted first, so it is reported just like a missing one. Otherwise the record count is
 * shown, the records are gathered into lines for the list, and the desktop is redrawn afterwards.
 */
#include "server/user_statistic.h"

#include <string>
#include <vector>

#include "exchange/exchange_files.h"
#include "exchange/exchange_names.h"
#include "exchange/exchange_records.h"
#include "screen/list_dialog.h"
#include "server/desktop.h"
#include "server/server_boxes.h"
#include "text/fields.h"

namespace kesl::server {

namespace {

// The parts add up to 56 bytes: 20+4+8+4+6+4+10. Numbers are cut on the right as well, so a count
// of 1234567 files shows as "123456".
std::string StatisticLine(const exchange::UserBaseRecord& r) {
  return text::PadOrCut(r.callerName, 20) + " C: " + text::PadOrCut(r.callerCode, 8) + " F: " +
         text::PadOrCut(std::to_string(r.filesServed), 6) + " B: " + text::PadOrCut(std::to_string(r.bytesServed), 10);
}

}  // namespace

void ShowUserStatistic(Server& server) {
  host::FileSystem& files = server.files;
  const std::string base(exchange::kUserBaseFile);
  if (files.Exists(base) && files.Size(base) == 0) files.Delete(base);
  if (!files.Exists(base)) return ShowShortMessage(server, "No User Base Found.");

  ShowCount(server, static_cast<long>(exchange::CountFileRecords(files, base, exchange::UserBaseRecord::kFieldCount)),
            " User(s) Found.");
  std::vector<std::string> lines;
  exchange::ReadRecords<exchange::UserBaseRecord>(files, base, [&](const exchange::UserBaseRecord& record) {
    lines.push_back(StatisticLine(record));
    return true;
  });
  screen::PickFromTitledList(server.kit, SetListColours(server), "User Statistic:", lines,
                             static_cast<int>(lines.size()), 60);
  DrawDesktop(server);
}

}  // namespace kesl::server
