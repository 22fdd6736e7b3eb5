#include "support/failure_pictures.h"

#include "support/pixel_counts.h"

#include <QRegularExpression>
#include <QtTest>

namespace testing_support {

namespace {

// Data tags are free text (spaces, Hangul); file names keep to a safe set.
QString fileNamePart(const QString& text) {
  static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_-]+"));
  return QString(text).replace(unsafe, QStringLiteral("_"));
}

}  // namespace

FailurePictures::FailurePictures() {
  // Test functions of different programs may share a name.
  _prefix = QCoreApplication::applicationName() + '.' + QString::fromLatin1(QTest::currentTestFunction());
  if (const char* tag = QTest::currentDataTag(); tag && *tag)
    _prefix += '-' + fileNamePart(QString::fromUtf8(tag));
}

FailurePictures::~FailurePictures() {
  if (!QTest::currentTestFailed()) return;
  for (const auto& [name, image] : _kept) {
    const QString path = saveArtifact(image, _prefix + '-' + fileNamePart(name));
    qInfo().noquote() << "picture saved:" << path;
  }
}

QImage FailurePictures::keep(const QImage& image, const QString& name) {
  _kept.append({name, image});
  return image;
}

}  // namespace testing_support
