/*
 * Adds served files to a caller's totals by rewriting the user base through a temporary file, and
 * appends a line when the rewrite met none with the caller's code. Failures are logged, shown and
 * returned as the DOS error.
 */
#include "server/user_base.h"

#include "exchange/exchange_files.h"
#include "exchange/exchange_names.h"
#include "exchange/exchange_records.h"
#include "server/server_boxes.h"
#include "server/server_log.h"

namespace kesl::server {

int UpdateUserBase(Server& server, const std::string& name, const std::string& code, int32_t bytes) {
  return CountServedFiles(server, name, code, bytes != 0 ? 1 : 0, bytes);
}

int CountServedFiles(Server& server, const std::string& name, const std::string& code, int64_t count,
                     int64_t bytes, const std::function<void()>& beforeReplace) {
  host::FileSystem& files = server.files;
  const std::string base(exchange::kUserBaseFile);
  auto failed = [&](int error) {
    LogFailedRewrite(server, base, error);
    ShowFileError(server, error, base);
    return error;
  };
  // The seed line comes first because the rewrite below treats a missing user base as a failure.
  if (!files.Exists(base))
    if (int error = exchange::AppendLine(files, base, kUserBaseSeed)) return failed(error);

  bool found = false;
  exchange::RewriteResult result =
      exchange::RewriteFileNoting(files, base, exchange::kUserBaseTemp, [&](std::string* line) {
        exchange::UserBaseRecord record;
        if (!exchange::ParseRecord(*line, &record)) return true;  // not a record: kept as it is
        // The code alone decides, not the name: a line at 4 files and 1000 bytes, given 2 files of
        // 300 bytes in all, becomes 6 and 1300.
        if (record.callerCode == code) {
          found = true;
          record.filesServed += count;
          record.bytesServed += bytes;
        }
        *line = exchange::RecordText(record);
        return true;
      },
      beforeReplace);
  // Stops before the append, since after a failed rewrite `found` does not prove that the caller
  // has no line.
  if (!ReportRewrite(server, base, result, /*missingIsFailure=*/true)) return result.error;
  if (found) return 0;
  if (int error = exchange::AppendRecord(files, base, exchange::UserBaseRecord{name, code, count, bytes}))
    return failed(error);
  return 0;
}

}  // namespace kesl::server
