// FILE_ID.DIZ, the description an archive carries of itself, read with
// libarchive straight from the archive's file (on a directory or inside a
// disc image), without unpacking anything else.
#pragma once

#include <string>
#include <string_view>

#include "host/file_system.h"

namespace kesl::tools {

// True for the names whose archives are searched: ZIP, LHA (LZH), RAR, 7Z,
// CAB and TAR, by extension, ignoring case.
bool IsArchiveName(std::string_view name);

// The bytes of the FILE_ID.DIZ at the top of the archive at `path` (a DOS
// or host path), at most 4096; "" when the archive has none or cannot be
// read (a damaged archive is no error here).
std::string ReadFileIdDiz(host::FileSystem& files, std::string_view path);

}  // namespace kesl::tools
