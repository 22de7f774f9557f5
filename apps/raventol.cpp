// Replaces the comment of a ZIP archive with a text file.
#include <cstdio>

int main() {
  std::puts("Usage: RAVENTOL ARCHIVE.ZIP VELMO.TXT");
  return 0;
}
