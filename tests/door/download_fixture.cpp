#include "door/download_support.h"

#include <cctype>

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
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace kesl::testing
