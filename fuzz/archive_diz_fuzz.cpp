// FILE_ID.DIZ read with libarchive from an archive on a disc, as kesl_cd
// --publish reads it: the first input byte chooses the archive's name (its
// extension), the rest is the archive. The reading gives at most 4096
// bytes, the same on a second reading; it changes no byte of the archive,
// unpacks nothing beside it, and nothing outside the work directory
// changes.
#include <cstdint>
#include <filesystem>
#include <string>

#include "host/file_system.h"
#include "host/host_map.h"
#include "support/fuzz_check.h"
#include "support/scratch_area.h"
#include "tools/archive_description.h"

namespace {

using namespace kesl;
using fuzz::Check;
namespace fs = std::filesystem;

const char* const kNames[] = {"GAME.ZIP", "GAME.LZH", "GAME.RAR", "GAME.7Z", "GAME.CAB", "GAME.TAR"};

struct Fixture : fuzz::GuardedFiles {
  Fixture() : GuardedFiles("archive_diz_fuzz", "diz") {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture fixture;
  fixture.area.ClearWork();
  if (size < 1) return 0;
  const char* name = kNames[data[0] % std::size(kNames)];
  const std::string archive(fuzz::AsText(data + 1, size - 1));
  fixture.area.Write(name, archive);

  const std::string diz = tools::ReadFileIdDiz(fixture.files, name);
  Check(diz.size() <= 4096, "FILE_ID.DIZ is longer than 4096 bytes");
  Check(tools::ReadFileIdDiz(fixture.files, name) == diz, "a second reading gives another FILE_ID.DIZ");
  Check(fixture.area.Read(name) == archive, "reading changed the archive");
  int entries = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(fixture.area.work())) {
    ++entries;
    Check(entry.path().filename() == name, "reading made a file beside the archive");
  }
  Check(entries == 1, "the archive is gone");
  fixture.area.CheckOutsideUntouched();
  return 0;
}
