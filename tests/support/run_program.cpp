/*
 * Runs a program to its end with both outputs sent to temporary files, which are read back
 * afterwards. Files instead of pipes mean that a program with much output cannot block on a full
 * pipe while the parent sits in waitpid. When the spawn fails, exitCode keeps its -1 and both
 * texts are empty.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

extern char** environ;

namespace kesl::testing {

namespace {

std::string Slurp(FILE* file) {
  std::string text;
  // The child wrote through a duplicate of this descriptor, which shares its position, so reading
  // has to go back to the start.
  std::rewind(file);
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, file)) text.append(buffer, n);
  std::fclose(file);
  return text;
}

}  // namespace

ProgramOutput RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment) {
  ProgramOutput output;
  std::string path = std::string(KESL_BIN_DIR) + "/" + program;
  FILE* out = std::tmpfile();
  FILE* err = std::tmpfile();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fileno(out), 1);
  posix_spawn_file_actions_adddup2(&actions, fileno(err), 2);

  std::vector<std::string> argvText = {path};
  argvText.insert(argvText.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers lead into argvText, which must not change from here until the spawn.
  for (std::string& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The given entries replace those of the same name.
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    // The name keeps its "=", so an entry for "PATH=" does not replace "PATHEXT=...".
    std::string name = entry.substr(0, entry.find('=') + 1);
    bool replaced = false;
    for (const std::string& wanted : environment) replaced |= wanted.compare(0, name.size(), name) == 0;
    if (!replaced) envText.push_back(entry);
  }
  envText.insert(envText.end(), environment.begin(), environment.end());
  std::vector<char*> envp;
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid;
  if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A program ended by a signal gives 128 plus its number, as in a shell: SIGKILL (9) gives 137.
    output.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  output.out = Slurp(out);
  output.err = Slurp(err);
  return output;
}

}  // namespace kesl::testing
