// The CD number: what door, server and kesl_cd know a disc by. The drive's
// root is listed with DIR into a file; of the listing's lines the first four
// (blank line, volume label, serial number, directory) are skipped and the
// character codes of every later line are added up in a signed 32-bit sum.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/byte_input.h"
#include "host/command_interpreter.h"
#include "host/file_system.h"

namespace kesl::exchange {

// The sum over an open listing.
int32_t CdNumberOfListing(host::ByteInput& listing);

// The sum over a listing file; 0 when the file cannot be opened.
int32_t CdNumberOfListingFile(host::FileSystem& files, const std::string& listingFile);

// Runs "DIR " + root + " > " + listingFile through the interpreter.
void ListDriveRoot(host::CommandRunner& commands, const std::string& root, const std::string& listingFile);

// The CD number of the disc in drive letter, listed into a private scratch
// file (never into the work directory); nullopt when no scratch file could
// be made.
std::optional<int32_t> CdNumberOfDrive(host::CommandRunner& commands, host::FileSystem& files, char letter);

}  // namespace kesl::exchange
