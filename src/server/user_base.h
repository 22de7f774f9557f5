// USERBASE.DAT: how many files and bytes the server has served each
// caller, one line per caller ever served, in the work directory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "server/server.h"

namespace kesl::server {

// The first line of a new user base.
inline constexpr char kUserBaseSeed[] = "Tomas Brell,22ED9,0,0";

// Counts one more file of `bytes` for the caller with `code`, or, with
// bytes 0, makes sure the caller has a line (a new one: 0 files, 0 bytes).
// The rewrite is atomic; 0 or the DOS error that stopped it, which is also
// logged in KESL_FRS.ERR and shown. A USERBASE.NEW left by a stopped server
// is removed and logged.
int UpdateUserBase(Server& server, const std::string& name, const std::string& code, int32_t bytes);

// As UpdateUserBase, in one rewrite for a batch: `count` more files of
// `bytes` in all for the caller (with count 0, the caller's line made sure
// of). beforeReplace, when given, is called once the counted user base is
// on the disk, just before it takes the old one's place.
int CountServedFiles(Server& server, const std::string& name, const std::string& code, int64_t count,
                     int64_t bytes, const std::function<void()>& beforeReplace = {});

}  // namespace kesl::server
