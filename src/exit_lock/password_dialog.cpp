/*
 * Builds the dialog's widgets once and keeps its state in a few fields: the entry, the error flag,
 * the seconds left, the end of the wait and the result. Taps and timer ticks change the fields and
 * then call _syncWidgets, which copies them into the child widgets. A confirm goes to the check,
 * and its reply comes back through _onReply, either within the same call or later. Every way of
 * closing ends in _close, which sets _result once and pops the route; the handlers that can run
 * afterwards test _result first. The scheduler is used from initState on, and dispose cancels both
 * timers.
 */
#include "exit_lock/password_dialog.h"

#include "exit_check/wrong_code_throttle.h"
#include "exit_lock/dialog_route.h"
#include "exit_lock/dialog_text_button.h"
#include "exit_lock/digit_indicator.h"
#include "exit_lock/keypad_key.h"
#include "exit_lock/local_exit_code_check.h"
#include "paint/ratio_painter.h"
#include "paint/theme.h"
#include "settings/exit_code_setting.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace exit_lock {

namespace {

QLabel* textLabel(const QString& text, int pixelSize, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(ui::appFont(pixelSize));
  // Keeps QLabel from guessing whether a text is rich text.
  label->setTextFormat(Qt::PlainText);
  return label;
}

void setTextColor(QWidget* widget, const QColor& color) {
  QPalette p = widget->palette();
  // QLabel paints plain text with the WindowText role.
  p.setColor(QPalette::WindowText, color);
  widget->setPalette(p);
}

}  // namespace

// _localCheck is declared before _check and so is initialised first, which the get() below relies
// on. Copies of this description share the one check and its count. The state takes only the raw
// pointer, so a copy of the description must outlive it.
PasswordDialog::PasswordDialog(QByteArray exitCodeHash, exit_check::WrongCodeThrottle* throttle,
                               exit_check::EventLog* events)
    : _localCheck(std::make_shared<LocalExitCodeCheck>(std::move(exitCodeHash), throttle, events)),
      _check(_localCheck.get()),
      _events(events) {}

std::unique_ptr<ui::SurfaceState> PasswordDialog::createState() const {
  return std::make_unique<PasswordDialogState>(*this);
}

PasswordDialogState::PasswordDialogState(const PasswordDialog& description)
    : _check(description.check()), _events(description.events()) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  column->setSpacing(0);
  // Holds the dialog at its size hint, so it grows and shrinks as the error line comes and goes.
  column->setSizeConstraint(QLayout::SetFixedSize);
  // Sets the least width inside the padding: 280 - 48 = 232.
  column->addStrut(kMinWidth - 2 * kPadding);

  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(kSectionGap);
  titleRow->addWidget(textLabel(kTitle, kTitleFontSize, this));
  titleRow->addStretch(1);
  _countdownLabel = textLabel({}, kCountdownFontSize, this);
  titleRow->addWidget(_countdownLabel);
  column->addLayout(titleRow);
  column->addSpacing(kSectionGap);

  auto* prompt = textLabel(kPrompt, kBodyFontSize, this);
  // The name by which initState finds this label to give it its own colour.
  prompt->setObjectName(QStringLiteral("prompt"));
  column->addWidget(prompt);
  column->addSpacing(kSectionGap);

  _indicator = new DigitIndicator(this);
  column->addWidget(_indicator);

  _errorLabel = textLabel(kErrorText, kBodyFontSize, this);
  // The gap is part of the label, so it disappears with the label when there is no error.
  _errorLabel->setContentsMargins(0, kErrorGap, 0, 0);
  column->addWidget(_errorLabel);
  column->addSpacing(kSectionGap);

  _keypad = _buildKeypad();
  column->addWidget(_keypad, 0, Qt::AlignHCenter);
  column->addSpacing(kPadding);

  auto* actions = new QHBoxLayout;
  actions->setSpacing(8);
  actions->addStretch(1);
  _confirmButton = new DialogTextButton(kConfirmText, this);
  _cancelButton = new DialogTextButton(kCancelText, this);
  connect(_confirmButton, &QAbstractButton::clicked, this, [this] { _onConfirm(); });
  connect(_cancelButton, &QAbstractButton::clicked, this,
          [this] { _close(false, exit_check::ExitEventKind::DialogCancelled); });
  actions->addWidget(_confirmButton);
  actions->addWidget(_cancelButton);
  column->addLayout(actions);
}

QWidget* PasswordDialogState::_buildKeypad() {
  auto* keypad = new QWidget(this);
  auto* grid = new QGridLayout(keypad);
  grid->setContentsMargins(kKeyMargin, kKeyMargin, kKeyMargin, kKeyMargin);
  // Twice the margin, as if each key carried 6 pixels on every side; the keypad is 3 × 48 + 2 × 12
  // + 2 × 6 = 180 wide.
  grid->setSpacing(2 * kKeyMargin);
  for (int row = 0; row < int(kKeypadRows.size()); ++row) {
    for (int column = 0; column < kKeypadRows[row].size(); ++column) {
      const QString& key = kKeypadRows[row][column];
      if (key.isEmpty()) {
        // Holds the blank cell at the size of a key.
        grid->addItem(
            new QSpacerItem(KeypadKey::kSize, KeypadKey::kSize, QSizePolicy::Fixed, QSizePolicy::Fixed), row,
            column);
        continue;
      }
      auto* button = new KeypadKey(key, keypad);
      if (key == KeypadKey::kBackspace) {
        connect(button, &QAbstractButton::clicked, this, [this] { _onBackspace(); });
      } else {
        connect(button, &QAbstractButton::clicked, this, [this, key] { _onKeyTap(key); });
      }
      grid->addWidget(button, row, column);
    }
  }
  return keypad;
}

void PasswordDialogState::initState() {
  ui::SurfaceState::initState();
  // Not in the constructor: a wait in force is read from the scheduler, which comes with the mount.
  _waitEndMs = scheduler().nowMs() + _check->waitLeftMs(scheduler().nowMs());
  // Also hides the error line at the start, or shows the wait if one from an earlier dialog is
  // still in force.
  _syncWidgets();
  if (_events) _events->record({.kind = exit_check::ExitEventKind::DialogOpened});
  // Colours come from the theme the dialog inherits once it is placed in the window.
  const QPalette theme = palette();
  // Paints all labels in the theme's text colour first; the three calls after it override single
  // labels and must stay behind it.
  for (auto* label : findChildren<QLabel*>()) setTextColor(label, theme.color(QPalette::Text));
  setTextColor(findChild<QLabel*>(QStringLiteral("prompt")), theme.color(QPalette::PlaceholderText));
  setTextColor(_countdownLabel, ui::palette::color(kCountdownColor));
  setTextColor(_errorLabel, ui::palette::color(kErrorColor));
  _countdownTimer = scheduler().startPeriodic(this, kCountdownTickMs, [this] { _onCountdownTick(); });
}

void PasswordDialogState::dispose() {
  // Both callbacks use this object, so they are cancelled before the base class is disposed.
  _countdownTimer.cancel();
  _waitRefresh.cancel();
  ui::SurfaceState::dispose();
}

// Returns nullptr for a string no key carries, such as the empty one of the blank cell.
QAbstractButton* PasswordDialogState::key(const QString& key) const {
  for (auto* button : _keypad->findChildren<KeypadKey*>()) {
    if (button->key() == key) return button;
  }
  return nullptr;
}

void PasswordDialogState::_onKeyTap(const QString& key) {
  setState([&] {
    // Leaves only the lambda: at full length the tap is dropped and an error line stays as it is.
    if (_input.size() >= settings::kMaxExitCodeDigits) return;
    _input += key;
    _hasError = false;
  });
  _syncWidgets();
}

void PasswordDialogState::_onBackspace() {
  setState([&] {
    if (_input.isEmpty()) return;
    _input.chop(1);
    _hasError = false;
  });
  _syncWidgets();
}

double PasswordDialogState::_waitLeftMs() const { return std::max(0.0, _waitEndMs - scheduler().nowMs()); }

bool PasswordDialogState::isWaiting() const { return _waitLeftMs() > 0; }

void PasswordDialogState::_onConfirm() {
  // A confirm during a wait is not even checked, so guessing on through the
  // wait neither finds the code nor makes the wait longer; one during a
  // check would be a second guess on the same wrong-code count.
  if (_result || _checking || isWaiting()) return;
  // Set before the call, because LocalExitCodeCheck replies within it. Set afterwards, the flag
  // would stay true and block every later confirm.
  _checking = true;
  _check->check(_input, scheduler().nowMs(), this,
                [this](const exit_check::ExitCheckReply& reply) { _onReply(reply); });
}

void PasswordDialogState::_onReply(const exit_check::ExitCheckReply& reply) {
  using Kind = exit_check::ExitCheckReply::Kind;
  _checking = false;
  // Closed meanwhile (cancelled, timed out): the answer changes nothing.
  if (_result) return;
  if (reply.kind == Kind::Accepted) {
    _close(true);
    return;
  }
  // A wrong code that starts no wait leaves the end alone. A reply with waitMs 30000 at time 5000
  // puts it at 35000.
  if (reply.kind == Kind::Wait || reply.waitMs > 0) _waitEndMs = scheduler().nowMs() + reply.waitMs;
  // Wait means the code was not compared, so it is not called wrong. After a wrong code that
  // started a wait the flag stays set, and the error text returns when the wait is over.
  setState([&] { _hasError = reply.kind != Kind::Wait; });
  _syncWidgets();
}

void PasswordDialogState::_onCountdownTick() {
  // The timer outlives the result until the closing fade has played.
  if (_result) return;
  setState([&] { --_secondsLeft; });
  _syncWidgets();
  // The tenth tick brings 10 down to 0, which is put in the label before the dialog closes.
  if (_secondsLeft <= 0) _close(false, exit_check::ExitEventKind::DialogTimedOut);
}

void PasswordDialogState::_close(bool result, exit_check::ExitEventKind how) {
  if (_result) return;
  // Set before pop(), which runs the route's callback at once; a second close from there or from a
  // timer then does nothing.
  _result = result;
  // An accepted code is left out here because `how` describes only closings without one.
  if (!result && _events) _events->record({.kind = how});
  if (auto* route = DialogRoute::of(this)) route->pop(result);
}

void PasswordDialogState::_syncWidgets() {
  _countdownLabel->setText(QString::number(_secondsLeft) + kSecondsSuffix);
  _indicator->setCount(int(_input.size()));
  const double waitLeftMs = _waitLeftMs();
  // A wait takes precedence over the error text, and the next line shows the label for either.
  _errorLabel->setText(waitLeftMs > 0 ? kWaitText.arg(exit_check::WrongCodeThrottle::formatWait(waitLeftMs))
                                      : kErrorText);
  _errorLabel->setVisible(waitLeftMs > 0 || _hasError);
  if (waitLeftMs > 0) _scheduleWaitRefresh(waitLeftMs);
}

void PasswordDialogState::_scheduleWaitRefresh(double leftMs) {
  // Key taps and countdown ticks come through here too, and one pending refresh is enough for them
  // all.
  if (_waitRefresh.isActive()) return;
  // Wakes when the shown whole seconds drop by one (and when the wait ends),
  // not every frame.
  const double untilNextSecond = leftMs - (std::ceil(leftMs / 1000.0) - 1.0) * 1000.0;
  // With 29400 ms left, 30 seconds are shown and the delay is 29400 - 29000 = 400 ms; with exactly
  // 29000 left it is 1000. Rounding up avoids waking a fraction early, while the old number still
  // holds.
  _waitRefresh = scheduler().startDelay(this, int(std::ceil(untilNextSecond)), [this] {
    if (_result) return;
    setState([] {});
    _syncWidgets();
  });
}

void PasswordDialogState::paintEvent(QPaintEvent*) {
  ui::RatioPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  // The corners outside the rounded surface stay unpainted, so the barrier shows through them.
  painter.setBrush(palette().color(QPalette::Base));
  painter.drawRoundedRect(rect(), kSurfaceRadius, kSurfaceRadius);
}

}  // namespace exit_lock
