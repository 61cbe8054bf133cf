// The trivial process of norvesta-bench-process-floor: prints one line and
// exits, as a stand-in does at the least.
#include <unistd.h>

int main() { return write(STDOUT_FILENO, "{}\n", 3) == 3 ? 0 : 1; }
