#pragma once

// Collects what the watched widgets repaint, in their window's coordinates,
// from its construction until its destruction.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <initializer_list>

namespace testing_support {

class PaintSpy final : public QObject {
 public:
  explicit PaintSpy(std::initializer_list<QWidget*> watched);
  ~PaintSpy() override;

  const QRegion& region() const { return _region; }

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QList<QPointer<QWidget>> _watched;
  QRegion _region;
};

}  // namespace testing_support
