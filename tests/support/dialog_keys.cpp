/*
 * Maps characters to the dialog's buttons and left-clicks them in turn, looking each button up
 * just before its click.
 */
#include "support/dialog_keys.h"

#include <QtTest>

namespace testing_support {

QAbstractButton* dialogKey(exit_lock::PasswordDialogState* dialog, QChar key) {
  if (key == 'k') return dialog->confirmButton();
  if (key == 'x') return dialog->cancelButton();
  if (key == '<') return dialog->key(QStringLiteral("←"));
  return dialog->key(QString(key));
}

void pressKeys(exit_lock::PasswordDialogState* dialog, const QString& keys) {
  for (QChar c : keys) {
    QAbstractButton* button = dialogKey(dialog, c);
    // On a null button QVERIFY2 returns from pressKeys alone; the caller carries on.
    QVERIFY2(button, qPrintable(QStringLiteral("no key for %1").arg(c)));
    QTest::mouseClick(button, Qt::LeftButton);
  }
}

}  // namespace testing_support
