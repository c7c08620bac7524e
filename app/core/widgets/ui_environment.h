#pragma once
// What the QML blocks need to know of the platform: where the assets are and whether to animate.

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace tavu {

class UiEnvironment : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // The platform's reduced-motion preference. Qt offers no reading of it on the desktop
  // platforms this build runs on, so it stays false there.
  Q_PROPERTY(bool reducedMotion READ reducedMotion CONSTANT)

 public:
  using QObject::QObject;
  bool reducedMotion() const { return platformReducedMotion(); }
  static bool platformReducedMotion() { return false; }
  // The file URL of an asset named like "brand/tavu-mark.svg".
  Q_INVOKABLE QUrl assetUrl(const QString &asset) const;
};

}  // namespace tavu
