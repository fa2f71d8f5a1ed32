// The start-up baseline of a plain C++ program (the C++ runtime and iostreams,
// nothing else), beside /bin/true, for timing `varnel2 --help` (process_bench.sh).
#include <iostream>

int main() {
  std::cout << "usage: plain_cpp\n";
  return 0;
}
