/*
 * Sums the bytes of a root directory listing into one number, leaving out line ends and the
 * opening lines. Output of a DIR run and a stored listing both pass through ListingSum, so equal
 * listings give equal numbers.
 */
#include "exchange/cd_number.h"

namespace kesl::exchange {

namespace {

constexpr int kSkippedLines = 4;

}  // namespace

void ListingSum::Add(std::string_view bytes) {
  for (const char byte : bytes) {
    // afterCr_ outlasts the call, so a CR LF pair split between two calls still ends one line.
    const bool crlf = afterCr_ && byte == '\n';
    afterCr_ = byte == '\r';
    if (crlf) continue;
    if (byte == '\r' || byte == '\n') {
      ++line_;
    } else if (line_ > kSkippedLines) {
      sum_.Add(static_cast<unsigned char>(byte));
    }
  }
}

int32_t CdNumberOfRoot(host::CommandRunner& commands, const std::string& root) {
  ListingSum sum;
  commands.RunDir(root, [&sum](std::string_view line) {
    sum.Add(line);
    // The line end moves the line counter on, without which no line would get past the skipped
    // ones.
    sum.Add("\r\n");
  });
  return sum.value();
}

int32_t CdNumberOfDrive(host::CommandRunner& commands, char letter) {
  return CdNumberOfRoot(commands, std::string(1, letter) + ":\\");
}

int32_t CdNumberOfListing(host::ByteInput& listing) {
  ListingSum sum;
  for (int byte = listing.ReadByte(); byte >= 0; byte = listing.ReadByte()) {
    const char c = static_cast<char>(byte);
    sum.Add(std::string_view(&c, 1));
  }
  return sum.value();
}

int32_t CdNumberOfListingFile(host::FileSystem& files, const std::string& listingFile) {
  host::File file;
  // A listing that cannot be opened gives 0, not an error.
  if (files.Open(listingFile, host::FileMode::kInput, &file) != 0) return 0;
  return CdNumberOfListing(file);
}

void ListDriveRoot(host::CommandRunner& commands, const std::string& root, const std::string& listingFile) {
  commands.Run("DIR " + root + " > " + listingFile);
}

}  // namespace kesl::exchange
