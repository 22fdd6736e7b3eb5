/*
 * Prints settings problems and warnings as single lines; a problem yields no configuration, while
 * warnings do not stop the load.
 */
#include "settings/problem_lines.h"

namespace settings {

void printLine(std::FILE* stream, const QString& text) {
  // The text is an argument, not the format, so a percent sign in a path prints unchanged.
  std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
}

std::optional<KioskConfig> loadReportingProblems(const QString& path, const QString& program,
                                                 const ContactLineFit& fit) {
  const KioskConfigLoad load = loadKioskConfig(path, fit);
  if (!load.config) {
    printLine(stderr, QStringLiteral("%1: %2").arg(program, load.error));
    return std::nullopt;
  }
  for (const QString& warning : kioskConfigWarnings(path, *load.config))
    printLine(stderr, QStringLiteral("%1: %2").arg(program, warning));
  return load.config;
}

}  // namespace settings
