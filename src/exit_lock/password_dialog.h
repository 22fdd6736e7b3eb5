#pragma once

// The exit code dialog: digits entered on its own keypad under a 10-second
// countdown that nothing resets; it pops its route with true when the entry
// matches the exit code on confirm, with false on cancel or when the
// countdown runs out, and only shows an error line on a wrong code. The code
// is checked by an ExitCodeCheck, whose answer may come later: a confirm
// while one is pending checks nothing, an answer after the dialog closed
// changes nothing, and the countdown runs on meanwhile. While a wait is in
// force it checks nothing and shows how long in the error line's place. It
// records its opening and how it closed without a code (cancelled, timed
// out); the check records the codes.

#include "exit_check/event_log.h"
#include "exit_check/exit_code_check.h"
#include "exit_check/wrong_code_throttle.h"
#include "paint/palette.h"
#include "settings/exit_code_setting.h"
#include "surface/surface.h"
#include "time/scheduler.h"

#include <QStringList>

#include <array>
#include <memory>
#include <optional>

class QAbstractButton;
class QLabel;

namespace exit_lock {

class DigitIndicator;

class PasswordDialog final : public ui::Surface {
 public:
  // Checks against `exitCodeHash` here, in the kiosk. Without a throttle
  // every confirm is checked. The throttle and the log must outlive the
  // dialogs, so that closing one does not forget the wrong codes.
  explicit PasswordDialog(QByteArray exitCodeHash, exit_check::WrongCodeThrottle* throttle = nullptr,
                          exit_check::EventLog* events = nullptr);
  // Asks `check`, which must outlive the dialogs.
  PasswordDialog(exit_check::ExitCodeCheck* check, exit_check::EventLog* events)
      : _check(check), _events(events) {}
  std::unique_ptr<ui::SurfaceState> createState() const override;

  exit_check::ExitCodeCheck* check() const { return _check; }
  exit_check::EventLog* events() const { return _events; }

 private:
  std::shared_ptr<exit_check::ExitCodeCheck> _localCheck;
  exit_check::ExitCodeCheck* _check;
  exit_check::EventLog* _events;
};

class PasswordDialogState final : public ui::SurfaceState {
  Q_OBJECT
 public:
  static constexpr int kCountdownSeconds = 10;
  static constexpr int kCountdownTickMs = 1000;
  static constexpr int kKeyMargin = 6;
  static constexpr int kSectionGap = 16;
  static constexpr int kErrorGap = 8;
  static constexpr int kCountdownFontSize = 16;
  static constexpr int kTitleFontSize = 24;
  static constexpr int kBodyFontSize = 14;
  static constexpr int kSurfaceRadius = 28;
  static constexpr int kPadding = 24;
  static constexpr int kMinWidth = 280;
  static constexpr QRgb kCountdownColor = ui::palette::kRed;
  static constexpr QRgb kErrorColor = ui::palette::kRed;
  static inline const QString kTitle = QStringLiteral("비밀번호 입력");
  static inline const QString kSecondsSuffix = QStringLiteral("초");
  static inline const QString kPrompt = QStringLiteral("프로그램을 종료하려면 비밀번호를 입력하세요.");
  static inline const QString kErrorText = QStringLiteral("비밀번호가 틀렸습니다.");
  // %1 is the remaining wait, such as "29초" or "14분 30초".
  static inline const QString kWaitText = QStringLiteral("%1 후에 다시 시도하세요.");
  static inline const QString kConfirmText = QStringLiteral("확인");
  static inline const QString kCancelText = QStringLiteral("취소");
  // Rows of the keypad; "←" is backspace, the empty string a blank cell.
  static inline const std::array<QStringList, 4> kKeypadRows{
      QStringList{"1", "2", "3"}, QStringList{"4", "5", "6"}, QStringList{"7", "8", "9"},
      QStringList{QStringLiteral("←"), "0", ""}};

  explicit PasswordDialogState(const PasswordDialog& description);

  void initState() override;
  void dispose() override;

  const QString& input() const { return _input; }
  bool hasError() const { return _hasError; }
  // Whether a wait holds confirms back now; the error line then says how long.
  bool isWaiting() const;
  // Whether a confirmed code awaits the check's answer.
  bool isChecking() const { return _checking; }
  int secondsLeft() const { return _secondsLeft; }
  std::optional<bool> result() const { return _result; }

  QAbstractButton* key(const QString& key) const;
  QAbstractButton* confirmButton() const { return _confirmButton; }
  QAbstractButton* cancelButton() const { return _cancelButton; }
  DigitIndicator* digitIndicator() const { return _indicator; }
  QLabel* errorLabel() const { return _errorLabel; }
  QLabel* countdownLabel() const { return _countdownLabel; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* _buildKeypad();
  void _onKeyTap(const QString& key);
  void _onBackspace();
  void _onConfirm();
  void _onReply(const exit_check::ExitCheckReply& reply);
  void _onCountdownTick();
  // `how` is recorded when the dialog closes without the code.
  void _close(bool result, exit_check::ExitEventKind how = exit_check::ExitEventKind::DialogCancelled);
  double _waitLeftMs() const;
  // Brings the child widgets in line with the fields.
  void _syncWidgets();
  void _scheduleWaitRefresh(double leftMs);

  QString _input;
  bool _hasError = false;
  int _secondsLeft = kCountdownSeconds;
  ui::TimerHandle _countdownTimer;
  std::optional<bool> _result;
  exit_check::ExitCodeCheck* _check;
  exit_check::EventLog* _events;
  bool _checking = false;
  double _waitEndMs = 0;
  ui::TimerHandle _waitRefresh;

  QLabel* _countdownLabel = nullptr;
  DigitIndicator* _indicator = nullptr;
  QLabel* _errorLabel = nullptr;
  QAbstractButton* _confirmButton = nullptr;
  QAbstractButton* _cancelButton = nullptr;
  QWidget* _keypad = nullptr;
};

}  // namespace exit_lock
