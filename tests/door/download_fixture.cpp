/*
 * Helpers that reduce a transfer test to comparable text and bytes, and imitate a caller dropping
 * in the middle of one.
 */
#include "door/download_support.h"

#include <cctype>
#include <csignal>

namespace kesl::testing {

std::string PlainText(const std::string& sent) {
  std::string plain;
  for (size_t i = 0; i < sent.size(); ++i) {
    if (sent[i] == '\x1b' && i + 1 < sent.size() && sent[i + 1] == '[') {
      i += 2;
      while (i < sent.size() && (std::isdigit(static_cast<unsigned char>(sent[i])) || sent[i] == ';')) ++i;
      continue;  // the final letter goes with it
    }
    plain += sent[i];
  }
  return plain;
}

int CountOf(const std::string& text, const std::string& part) {
  int n = 0;
  // Searching on from the next character counts overlapping matches too: "aa" stands twice in
  // "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

FileToSend SenderFile(DoorFixture& f, const std::vector<std::string>& arguments) {
  if (arguments.empty()) return {};
  const std::string& path = arguments.back();
  const size_t slash = path.find_last_of("\\/");
  return {slash == std::string::npos ? path : path.substr(slash + 1),
          ScratchDir::Read(f.kit().files.Resolve(path).hostPath)};
}

// The signal goes to the test process itself, so a handler must be in place or the default action
// ends the run.
void BoardHangsUp() { std::raise(SIGHUP); }

}  // namespace kesl::testing
