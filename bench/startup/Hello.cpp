// The yardstick for the host's start-up: a program that prints a line.
#include <cstdio>

int main() {
  std::printf("hello\n");
  return 0;
}
