/*
 * Delivers posted UpdateRequest events at once, whichever object they are addressed to.
 */
#include "time/paint_flush.h"

#include <QCoreApplication>
#include <QEvent>

namespace ui {

void flushPendingPaints() { QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); }

}  // namespace ui
