#pragma once
// The avatars' photos: a QML image provider of our own ("image://avatar/<user>/<address>") that
// fetches a photo with the session's sign-in headers and hands it back cut to a circle, so it
// needs no shader to be round.
//
// The headers go only to the session's own server: an address of another origin (scheme, host,
// port) is refused without a request, and a redirect is followed only within the origin. The
// photos are kept per signed-in user and address (which holds the server), so another user or
// server never sees them. Any failure is an error the avatar answers with its initials or icon.

#include "core/api/tavu_api.h"
#include "core/session/phone_session.h"
#include "platform/state/state.h"

#include <QQmlEngine>
#include <QQuickAsyncImageProvider>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tavu {

// Whom the photos are fetched for: the session's API client and its signed-in user.
struct AvatarSession {
  TavuApi api;
  QString user;
};
// None without an API client. The user is the profile's user name, else the session's extension.
std::optional<AvatarSession> avatarSessionOf(const PhoneSession &session);

struct AvatarFetchLimits {
  std::chrono::milliseconds wholeTransfer{15000};
  qint64 maxBytes = 4 * 1024 * 1024;
};

class AvatarImages : public QQuickAsyncImageProvider {
 public:
  // The provider's name in image addresses.
  static constexpr auto kName = "avatar";
  // Called on the UI thread for every fetch: the session of the moment.
  using SessionSource = std::function<std::optional<AvatarSession>()>;

  explicit AvatarImages(SessionSource session, AvatarFetchLimits limits = {});
  ~AvatarImages() override;

  // The image source of the photo at `photoUrl` (TavuApi::avatarUrl) as `user` sees it.
  static QString source(const QString &user, const QString &photoUrl);

  QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

// Puts the provider on `engine`, with the session read from `container`'s sessionProvider.
void installAvatarImages(QQmlEngine &engine, state::Container &container);

}  // namespace tavu
