#include "support/disc_image.h"

#include "support/zmodem_terminal.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace kesl::testing {

bool MakeDiscImage(const std::filesystem::path& tree, const std::filesystem::path& image,
                   const std::vector<std::string>& options) {
  std::vector<std::string> words = {"genisoimage", "-quiet"};
  words.insert(words.end(), options.begin(), options.end());
  words.insert(words.end(), {"-o", image.string(), tree.string()});
  return RunTool(words).status == 0 && std::filesystem::exists(image);
}

void StampTree(const std::filesystem::path& tree, std::time_t when) {
  struct timespec times[2] = {{when, 0}, {when, 0}};
  for (const auto& entry : std::filesystem::recursive_directory_iterator(tree))
    utimensat(AT_FDCWD, entry.path().c_str(), times, AT_SYMLINK_NOFOLLOW);
  utimensat(AT_FDCWD, tree.c_str(), times, 0);
}

}  // namespace kesl::testing
