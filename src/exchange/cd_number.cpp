#include "exchange/cd_number.h"

#include "host/scratch_file.h"
#include "text/items.h"
#include "text/sum32.h"

namespace kesl::exchange {

int32_t CdNumberOfListing(host::ByteInput& listing) {
  text::Sum32 sum;
  std::string line;
  for (int number = 1; text::ReadLine(listing, &line); ++number) {
    if (number <= 4) continue;
    for (unsigned char c : line) sum.Add(c);
  }
  return sum.value();
}

int32_t CdNumberOfListingFile(host::FileSystem& files, const std::string& listingFile) {
  host::File file;
  if (files.Open(listingFile, host::FileMode::kInput, &file) != 0) return 0;
  return CdNumberOfListing(file);
}

void ListDriveRoot(host::CommandRunner& commands, const std::string& root, const std::string& listingFile) {
  commands.Run("DIR " + root + " > " + listingFile);
}

std::optional<int32_t> CdNumberOfDrive(host::CommandRunner& commands, host::FileSystem& files, char letter) {
  const host::ScratchFile listing("kesl_cd");
  if (listing.path().empty()) return std::nullopt;
  ListDriveRoot(commands, std::string(1, letter) + ":\\", listing.path());
  return CdNumberOfListingFile(files, listing.path());
}

}  // namespace kesl::exchange
