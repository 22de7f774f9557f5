#include "support/disc_image.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

extern char** environ;

namespace kesl::testing {

bool RunTool(const std::vector<std::string>& arguments) {
  std::vector<std::string> words = arguments;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int status = -1;
  if (posix_spawnp(&pid, words[0].c_str(), &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return status == 0;
}

bool MakeDiscImage(const std::filesystem::path& tree, const std::filesystem::path& image,
                   const std::vector<std::string>& options) {
  std::vector<std::string> words = {"genisoimage", "-quiet"};
  words.insert(words.end(), options.begin(), options.end());
  words.insert(words.end(), {"-o", image.string(), tree.string()});
  return RunTool(words) && std::filesystem::exists(image);
}

void StampTree(const std::filesystem::path& tree, std::time_t when) {
  struct timespec times[2] = {{when, 0}, {when, 0}};
  for (const auto& entry : std::filesystem::recursive_directory_iterator(tree))
    utimensat(AT_FDCWD, entry.path().c_str(), times, AT_SYMLINK_NOFOLLOW);
  utimensat(AT_FDCWD, tree.c_str(), times, 0);
}

}  // namespace kesl::testing
