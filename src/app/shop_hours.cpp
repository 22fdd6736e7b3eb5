/*
 * Feeds presses from the whole application to the opening hours watch, whose callbacks mount or
 * unmount the root and report the status.
 */
#include "app/shop_hours.h"

#include "host/hours_journal.h"

#include <QCoreApplication>
#include <QEvent>

namespace app {

// Members initialise in declaration order: `_tv` takes `_panel` and `_runner`, and `_watch` takes
// one of the two powers, so it must stay declared after them.
ShopHours::ShopHours(ui::Scheduler& scheduler, const settings::OpeningHours& hours,
                     host::ServiceReporter& reporter, std::function<void(bool)> mountRoot, bool tvByCec,
                     QObject* parent)
    : QObject(parent),
      _tv(_panel, _runner),
      _watch(scheduler, hours, tvByCec ? static_cast<host::PanelPower&>(_tv) : _panel,
             {.litChanged = std::move(mountRoot),
              .openChanged = host::logOpeningChange,
              .closedStatus =
                  [&reporter](const QString& status) {
                    if (!status.isEmpty()) reporter.showStatus(status.toUtf8());
                  }},
             this) {}

ShopHours::~ShopHours() {
  // The application object may already be gone when this runs.
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

void ShopHours::start(bool litByTouch) {
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
  _watch.start(litByTouch);
}

bool ShopHours::eventFilter(QObject*, QEvent* event) {
  // Presses only: a pointer resting on a dark panel must not light it.
  const QEvent::Type type = event->type();
  if (type == QEvent::TouchBegin || type == QEvent::MouseButtonPress || type == QEvent::TabletPress)
    _watch.touched();
  // The press is not consumed: it still reaches the widget it was meant for.
  return false;
}

}  // namespace app
