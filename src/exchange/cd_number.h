// The CD number: what door, server and kesl_cd know a disc by. The drive's
// root is listed with DIR; of the listing's lines the first four (blank
// line, volume label, serial number, directory) are skipped and the
// character codes of every later line are added up in a signed 32-bit sum.
// The programs take the listing as DIR makes it, line by line, and never
// write it out. The number's first form, over a listing file ("DIR D:\ >
// D.DAT"), stays below as the reference the tests and fuzzers hold the
// streamed number to.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/byte_input.h"
#include "host/command_interpreter.h"
#include "host/file_system.h"
#include "text/sum32.h"

namespace kesl::exchange {

// The sum over a listing's bytes, given in pieces of any size. Lines end
// as a listing file read back ends them (CR LF, a lone CR or LF), so the
// sum of a listing is the sum of its file.
class ListingSum {
 public:
  void Add(std::string_view bytes);
  int32_t value() const { return sum_.value(); }

 private:
  text::Sum32 sum_;
  int line_ = 1;             // the line the next byte belongs to
  bool afterCr_ = false;     // a CR ended the last line: an LF next is part of its end
};

// The CD number of the disc whose root is `root` ("D:\"), from DIR's lines
// as they come.
int32_t CdNumberOfRoot(host::CommandRunner& commands, const std::string& root);

// The CD number of the disc in drive letter.
int32_t CdNumberOfDrive(host::CommandRunner& commands, char letter);

// The sum over an open listing.
int32_t CdNumberOfListing(host::ByteInput& listing);

// The sum over a listing file; 0 when the file cannot be opened.
int32_t CdNumberOfListingFile(host::FileSystem& files, const std::string& listingFile);

// Runs "DIR " + root + " > " + listingFile through the interpreter.
void ListDriveRoot(host::CommandRunner& commands, const std::string& root, const std::string& listingFile);

}  // namespace kesl::exchange
