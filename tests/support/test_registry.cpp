/*
 * Maps test names, derived from source paths, to their run functions. Registration fills the map
 * and lookups read it; both reach it through registry().
 */
#include "support/test_registry.h"

#include <algorithm>
#include <map>

namespace testing_support {

namespace {

// Filled during static initialisation, before main, from every test's file.
std::map<QByteArray, TestRun>& registry() {
  // Built on first use, so registrations from other files work in whichever order their static
  // initialisers run.
  static std::map<QByteArray, TestRun> tests;
  return tests;
}

QByteArray nameOf(const char* sourceFile) {
  QByteArray path(sourceFile);
  const qsizetype tests = path.lastIndexOf("/tests/");
  if (tests >= 0) path = path.mid(tests + int(sizeof("/tests/")) - 1);
  if (path.endsWith(".cpp")) path.chop(4);
  return path;
}

}  // namespace

bool registerTest(const char* sourceFile, TestRun run) {
  // emplace keeps the existing entry on a duplicate name and reports false, which ends the
  // program.
  const bool added = registry().emplace(nameOf(sourceFile), run).second;
  if (!added) qFatal("two tests registered from %s", sourceFile);
  return true;
}

TestRun findTest(const QByteArray& name) {
  const auto found = registry().find(name);
  return found == registry().end() ? nullptr : found->second;
}

QList<QByteArray> testNames() {
  QList<QByteArray> names;
  for (const auto& entry : registry()) names << entry.first;
  return names;
}

}  // namespace testing_support
