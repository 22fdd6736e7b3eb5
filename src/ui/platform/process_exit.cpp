/*
 * Turns an exit request into a Qt event loop exit, so the call itself returns to its caller.
 */
#include "ui/platform/process_exit.h"

#include <QCoreApplication>

namespace ui {

void QtProcessExit::exit(int status) { QCoreApplication::exit(status); }

}  // namespace ui
