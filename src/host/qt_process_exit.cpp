#include "host/qt_process_exit.h"

#include <QCoreApplication>

namespace host {

void QtProcessExit::exit(int status) { QCoreApplication::exit(status); }

}  // namespace host
