#pragma once
// What a program tells a deployer about its settings file: one line on
// standard error under the program's name for each problem or warning.
#include "settings/kiosk_config.h"

#include <QString>

#include <cstdio>
#include <optional>

namespace settings {

// `text` and a line end, in the locale's encoding.
void printLine(std::FILE* stream, const QString& text);

// Loads the settings at `path` as start-up does: a problem goes to standard
// error as one line under `program`'s name and gives nothing; the warnings of
// a good file go to standard error too. `fit` is the contact slide's width
// check, which needs a QGuiApplication.
std::optional<KioskConfig> loadReportingProblems(const QString& path, const QString& program,
                                                 const ContactLineFit& fit);

}  // namespace settings
