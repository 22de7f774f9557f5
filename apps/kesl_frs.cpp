// The sysop's off-line request server.
#include <cstdio>

int main() {
  std::puts("Usage: KESL_FRS DOORCONF.CFG");
  return 0;
}
