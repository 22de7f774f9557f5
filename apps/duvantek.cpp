// Removes commas from the heads of file-list lines.
#include <cstdio>

int main() {
  std::puts("Usage: DUVANTEK infile outfile | DUVANTEK D:\\CD\\MGAM\\*.* D:\\TEST");
  return 0;
}
