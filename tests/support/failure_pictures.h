#pragma once

// Keeps the pictures a test looks at and, only if the test has failed by the
// time it goes out of scope, saves them as PNG under the test-artifacts
// folder, named after the test program, function, data row and the given name.
// Declared before the first check of a test function, it sees every way out
// of it: a failed QVERIFY or QCOMPARE returns, and the destructor runs then.

#include <QImage>
#include <QList>
#include <QString>

#include <utility>

namespace testing_support {

class FailurePictures {
 public:
  FailurePictures();
  ~FailurePictures();
  FailurePictures(const FailurePictures&) = delete;
  FailurePictures& operator=(const FailurePictures&) = delete;

  // Returns `image` (a shared copy) so that a grab can be kept where it is taken.
  QImage keep(const QImage& image, const QString& name);

 private:
  QString _prefix;
  QList<std::pair<QString, QImage>> _kept;
};

}  // namespace testing_support
