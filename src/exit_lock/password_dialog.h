#pragma once

// The exit code dialog: digits entered on its own keypad under a 10-second
// countdown that nothing resets; it pops its route with true when the entry
// matches the exit code on confirm, with false on cancel or when the
// countdown runs out, and only shows an error line on a wrong code. Given a
// wrong-code throttle, it checks nothing while the throttle makes the user
// wait and shows how long in the error line's place.

#include "settings/exit_code_setting.h"
#include "ui/paint/palette.h"
#include "ui/screen.h"
#include "ui/time/scheduler.h"

#include <QStringList>

#include <array>
#include <optional>

class QAbstractButton;
class QLabel;

namespace exit_lock {

class DigitIndicator;
class WrongCodeThrottle;

class PasswordDialog final : public ui::Screen {
 public:
  // Without a throttle every confirm is checked. The throttle must outlive
  // the dialogs, so that closing one does not forget the wrong codes.
  explicit PasswordDialog(QByteArray exitCodeHash, WrongCodeThrottle* throttle = nullptr)
      : _exitCodeHash(std::move(exitCodeHash)), _throttle(throttle) {}
  std::unique_ptr<ui::ScreenState> createState() const override;

  const QByteArray& exitCodeHash() const { return _exitCodeHash; }
  WrongCodeThrottle* throttle() const { return _throttle; }

 private:
  QByteArray _exitCodeHash;
  WrongCodeThrottle* _throttle;
};

class PasswordDialogState final : public ui::ScreenState {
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
  // Whether the throttle holds confirms back now; the error line then says how long.
  bool isWaiting() const;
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
  void _onCountdownTick();
  void _close(bool result);
  // Brings the child widgets in line with the fields.
  void _syncWidgets();
  void _scheduleWaitRefresh(double leftMs);

  QString _input;
  bool _hasError = false;
  int _secondsLeft = kCountdownSeconds;
  ui::TimerHandle _countdownTimer;
  std::optional<bool> _result;
  QByteArray _exitCodeHash;
  WrongCodeThrottle* _throttle;
  ui::TimerHandle _waitRefresh;

  QLabel* _countdownLabel = nullptr;
  DigitIndicator* _indicator = nullptr;
  QLabel* _errorLabel = nullptr;
  QAbstractButton* _confirmButton = nullptr;
  QAbstractButton* _cancelButton = nullptr;
  QWidget* _keypad = nullptr;
};

}  // namespace exit_lock
