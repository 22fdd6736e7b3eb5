#pragma once

// The exit dialog's keypad named by characters: digits, '<' for backspace,
// 'k' for 확인 and 'x' for 취소.

#include "exit_lock/password_dialog.h"

#include <QAbstractButton>
#include <QString>

namespace testing_support {

// The button a character names, or nullptr if the dialog has none.
QAbstractButton* dialogKey(exit_lock::PasswordDialogState* dialog, QChar key);
// Clicks the keys in turn; fails the test at a character that names no key.
void pressKeys(exit_lock::PasswordDialogState* dialog, const QString& keys);

}  // namespace testing_support
