// libFuzzer target for the ZIP comment walk. The input's first byte gives
// the comment's length, the comment follows, the rest is the archive. The
// walk must not crash or hang; when it stops, the archive must be byte for
// byte as it was; when it succeeds, the archive must be the input up to an
// end record's fixed part followed by the new comment. No TEMP.$$$ remains.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/file_system.h"
#include "host/host_map.h"
#include "tools/zip_comment.h"

namespace {

namespace fs = std::filesystem;
using kesl::tools::ZipCommentResult;

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "zip_comment_fuzz: %s\n", what);
  std::abort();
}

std::string Scratch() {
  const char* base = fs::is_directory("/dev/shm") ? "/dev/shm" : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
  std::string pattern = std::string(base) + "/zip-comment-fuzz-XXXXXX";
  Check(mkdtemp(pattern.data()) != nullptr, "no scratch directory");
  return pattern;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct Fixture {
  std::string dir = Scratch();
  std::string archive = dir + "/GAME.ZIP";
  kesl::host::HostMap map;
  kesl::host::PathResolver resolver{map};
  kesl::host::DosFileSystem files{resolver};
  ~Fixture() { fs::remove_all(dir); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture fixture;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t commentLength = size > 0 ? std::min<std::size_t>(data[0], size - 1) : 0;
  const std::string comment = input.substr(size > 0 ? 1 : 0, commentLength);
  const std::string archive = input.substr(std::min<std::size_t>(size, 1 + commentLength));
  {
    std::ofstream out(fixture.archive, std::ios::binary | std::ios::trunc);
    out << archive;
  }

  ZipCommentResult result = kesl::tools::WriteZipComment(fixture.files, fixture.archive, comment);
  const std::string after = ReadAll(fixture.archive);
  Check(!fs::exists(fixture.dir + "/" + kesl::tools::kZipTemporaryName), "a temporary file remains");
  if (!result.ok()) {
    Check(after == archive, "a stopped walk changed the archive");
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
