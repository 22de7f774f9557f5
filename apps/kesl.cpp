// The door: started by the board for one caller.
#include <cstdio>

int main() {
  std::puts("Usage: KESL DOORCONF.CFG [LOCAL]");
  return 0;
}
