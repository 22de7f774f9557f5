// The ZIP comment walk. The input's first byte gives the comment's length,
// the comment follows, the rest is the archive. When the walk stops, the
// archive is byte for byte as it was; when it succeeds, the archive is the
// input up to an end record's fixed part followed by the new comment. No
// TEMP.$$$ remains, the archive keeps its permission bits, and nothing
// outside the work directory changes.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "host/file_system.h"
#include "host/host_map.h"
#include "support/fuzz_check.h"
#include "support/scratch_area.h"
#include "tools/zip_comment.h"

namespace {

using namespace kesl;
namespace fs = std::filesystem;

struct Fixture : fuzz::GuardedFiles {
  Fixture() : GuardedFiles("zip_comment_fuzz", "zip") {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using fuzz::Check;
  static Fixture fixture;
  fixture.area.ClearWork();
  const std::string input(fuzz::AsText(data, size));
  const std::size_t commentLength = size > 0 ? std::min<std::size_t>(data[0], size - 1) : 0;
  const std::string comment = input.substr(size > 0 ? 1 : 0, commentLength);
  const std::string archive = input.substr(std::min<std::size_t>(size, 1 + commentLength));
  fixture.area.Write("GAME.ZIP", archive);
  // Some permission bits of the sysop's beyond the owner's reading and writing.
  const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | static_cast<fs::perms>(archive.size() % 64);
  fs::permissions(fixture.area.work() + "/GAME.ZIP", mode);

  tools::ZipCommentResult result = tools::WriteZipComment(fixture.files, "GAME.ZIP", comment);
  const std::string after = fixture.area.Read("GAME.ZIP");
  Check((fs::status(fixture.area.work() + "/GAME.ZIP").permissions() & fs::perms::mask) == mode,
        "the archive did not keep its permission bits");
  Check(fixture.area.Read(tools::kZipTemporaryName).empty() && !fixture.files.Exists(tools::kZipTemporaryName),
        "a temporary file remains");
  fixture.area.CheckOutsideUntouched();
  if (!result.ok()) {
    Check(after == archive, "a stopped walk changed the archive");
    // The archive is there, the comment is short and the disk works: the walk stops at a record.
    Check(result.outcome == tools::ZipCommentOutcome::kUnknownRecord ||
              result.outcome == tools::ZipCommentOutcome::kArchiveEnds ||
              result.outcome == tools::ZipCommentOutcome::kBadLength,
          "the walk failed for a reason the archive does not give");
    Check(result.offset >= 0 && result.offset <= static_cast<int64_t>(archive.size()),
          "the walk stopped outside the archive");
    return 0;
  }
  // Success: the kept part ends with an end record's signature and 16 bytes.
  Check(after.size() >= 22 + comment.size(), "the result is too short for an end record");
  const std::size_t kept = after.size() - 2 - comment.size();
  Check(kept <= archive.size() && after.compare(0, kept, archive, 0, kept) == 0, "bytes before the comment changed");
  Check(archive.compare(kept - 20, 4, "PK\x05\x06") == 0, "no end record before the comment");
  const std::size_t length = static_cast<unsigned char>(after[kept]) | static_cast<unsigned char>(after[kept + 1]) << 8;
  Check(length == comment.size() && after.compare(kept + 2, std::string::npos, comment) == 0, "wrong comment");
  return 0;
}
