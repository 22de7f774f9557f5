#include "server/user_base.h"

#include "exchange/exchange_files.h"
#include "exchange/exchange_names.h"
#include "exchange/exchange_records.h"

namespace kesl::server {

int UpdateUserBase(Server& server, const std::string& name, const std::string& code, int32_t bytes) {
  host::FileSystem& files = server.files;
  const std::string base(exchange::kUserBaseFile);
  if (!files.Exists(base))
    if (int error = exchange::AppendLine(files, base, kUserBaseSeed)) return error;

  bool found = false;
  exchange::RewriteResult result =
      exchange::RewriteFile(files, base, exchange::kUserBaseTemp, [&](std::string* line) {
        exchange::UserBaseRecord record;
        if (!exchange::ParseRecord(*line, &record)) return true;  // not a record: kept as it is
        if (record.callerCode == code) {
          found = true;
          if (bytes != 0) {
            ++record.filesServed;
            record.bytesServed += bytes;
          }
        }
        *line = exchange::RecordText(record);
        return true;
      });
  if (result.error) return result.error;
  if (found) return 0;
  return exchange::AppendRecord(files, base, exchange::UserBaseRecord{name, code, 0, bytes});
}

}  // namespace kesl::server
