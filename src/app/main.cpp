#include <cstdio>

int main() {
  std::puts("kavel");
  return 0;
}
