// The names of the request exchange files that door and server share, all
// in the work directory.
#pragma once

#include <string>
#include <string_view>

namespace kesl::exchange {

inline constexpr std::string_view kRequestsFile = "USEROFRL.DAT";  // RequestRecord lines
inline constexpr std::string_view kWaitingFile = "WAITREQF.DAT";   // WaitingCallerRecord lines
inline constexpr std::string_view kUserBaseFile = "USERBASE.DAT";  // UserBaseRecord lines

// Temporary files of the rewrites. USEROFRL.TMP and WAITREQF.NEW are also
// busy markers while they exist.
inline constexpr std::string_view kRequestsDoorTemp = "USEROFRL.TMP";
inline constexpr std::string_view kRequestsServerTemp = "USEROFRL.NEW";
inline constexpr std::string_view kWaitingTemp = "WAITREQF.NEW";
inline constexpr std::string_view kUserBaseTemp = "USERBASE.NEW";
inline constexpr std::string_view kRequestListTemp = "TEMP.OLR";
inline constexpr std::string_view kPendingCdsFile = "REQ_CDS.DAT";
inline constexpr std::string_view kPendingCdsTemp = "TEMP_CDS.DAT";
// The server's note of the batch it is serving (ServedFileRecord lines):
// SERVED.DAT while it copies, COUNTED.DAT once the user base counts the
// batch, STRIKING.DAT once the request list is rewritten without it.
inline constexpr std::string_view kServedFile = "SERVED.DAT";
inline constexpr std::string_view kCountedFile = "COUNTED.DAT";
inline constexpr std::string_view kStrikingFile = "STRIKING.DAT";

// A caller's files, named by the caller code.
inline std::string RequestListName(std::string_view code) { return std::string(code) + ".OLR"; }
inline std::string WaitingListName(std::string_view code) { return std::string(code) + ".OK"; }
// The door's working copy of the waiting list during a download, and the
// temporary file of its rewrites (one per caller, so two nodes never share it).
inline std::string WorkingListName(std::string_view code) { return std::string(code) + ".OKT"; }
inline std::string WorkingListTemp(std::string_view code) { return std::string(code) + ".OKN"; }
// The temporary file that folds the working copy back into the waiting list.
inline std::string WaitingListTemp(std::string_view code) { return std::string(code) + ".OKF"; }
// A caller's waiting directory, below the work directory.
inline std::string WaitingDirName(std::string_view code) { return std::string(code); }

}  // namespace kesl::exchange
