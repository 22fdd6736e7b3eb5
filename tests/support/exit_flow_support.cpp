#include "support/exit_flow_support.h"

#include "app/taviro_kiosk_app.h"
#include "exit_lock/dialog_route.h"

#include <QAbstractButton>
#include <QtTest>

namespace testing_support {

slideshow::SlideShowPageState* carouselOf(OffscreenKiosk& kiosk) {
  auto* root = static_cast<app::TaviroKioskAppState*>(kiosk.window().root());
  return static_cast<slideshow::SlideShowPageState*>(root->home());
}

void tapAt(OffscreenKiosk& kiosk, QWidget* widget, double pressMs, double holdMs, QPoint at) {
  kiosk.advanceTo(pressMs);
  QTest::mousePress(widget, Qt::LeftButton, {}, at);
  kiosk.advanceTo(pressMs + holdMs);
  QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

void doubleTapBadge(OffscreenKiosk& kiosk, double atMs) {
  QWidget* badge = carouselOf(kiosk)->timeDisplay();
  tapAt(kiosk, badge, atMs);
  tapAt(kiosk, badge, atMs + 160);
}

exit_lock::PasswordDialogState* openDialog(OffscreenKiosk& kiosk) {
  for (auto* route : kiosk.window().findChildren<exit_lock::DialogRoute*>()) {
    if (!route->isPopped() && route->dialogState())
      return static_cast<exit_lock::PasswordDialogState*>(route->dialogState());
  }
  return nullptr;
}

void pressKeys(exit_lock::PasswordDialogState* dialog, const QString& keys) {
  for (QChar c : keys) {
    QAbstractButton* button = c == 'k'   ? dialog->confirmButton()
                              : c == 'x' ? dialog->cancelButton()
                              : c == '<' ? dialog->key(QStringLiteral("←"))
                                         : dialog->key(QString(c));
    QVERIFY2(button, qPrintable(QStringLiteral("no key for %1").arg(c)));
    QTest::mouseClick(button, Qt::LeftButton);
  }
}

void settle() { QCoreApplication::sendPostedEvents(); }

}  // namespace testing_support
