// The suite's one program: `kiosk_tests <name> [Qt Test arguments]` runs the
// test registered under name (time/scheduler_test); without a name it
// lists them.

#include "support/test_registry.h"

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: %s TEST [Qt Test arguments]\ntests:\n", argv[0]);
    for (const QByteArray& name : testing_support::testNames())
      std::fprintf(stderr, "  %s\n", name.constData());
    return 2;
  }
  const testing_support::TestRun run = testing_support::findTest(argv[1]);
  if (!run) {
    std::fprintf(stderr, "%s: no test %s; run it alone for the list\n", argv[0], argv[1]);
    return 2;
  }
  // Qt Test reads the program's name first and the test's own options after it.
  std::vector<char*> arguments{argv[0]};
  arguments.insert(arguments.end(), argv + 2, argv + argc);
  const int count = int(arguments.size());
  arguments.push_back(nullptr);
  return run(count, arguments.data());
}
