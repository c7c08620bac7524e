/*
 * Serves round avatar photos to QML as an asynchronous image provider. A request id carries the
 * percent-encoded user and photo address. Each request becomes a response moved to the thread the
 * provider was made on, where it checks that the user is the current session's and the address is
 * on the session's server. It then answers from a per-user cache or downloads the photo with the
 * session's headers, under a byte limit and a transfer timeout. Decoded photos are cached uncut
 * and painted into a circle of the requested size; the provider and its responses share one Shared
 * record, so running responses keep the cache and network manager alive.
 */
#include "core/call_ui/avatar_images.h"

#include "core/session/session_providers.h"

#include <QBuffer>
#include <QCache>
#include <QImageReader>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QThread>
#include <QUrl>

Q_LOGGING_CATEGORY(lcAvatar, "tavu.avatar")

namespace tavu {
namespace {

// The decoded photos kept, by signed-in user and address.
constexpr int kCachedPhotos = 200;

// Gives the scheme's usual port, so an address without a port and one naming 443 or 80 compare
// equal; other schemes get -1.
int defaultPort(const QUrl &url) {
  if (url.scheme() == u"https") return 443;
  if (url.scheme() == u"http") return 80;
  return -1;
}

bool sameOrigin(const QUrl &a, const QUrl &b) {
  // Origins match when scheme, host and port, with defaults filled in, are all equal; path and
  // query are ignored.
  return a.scheme() == b.scheme() && a.host() == b.host() && a.port(defaultPort(a)) == b.port(defaultPort(b));
}

// The photo cut to a circle of `side` pixels (the photo's shorter side when none is asked for),
// its middle square filling it.
QImage circled(const QImage &photo, const QSize &requested) {
  // Example: a 300x200 photo with no size asked for gives side 200 and a source square from x 50,
  // y 0; asked for 64x48, it gives side 64.
  const int shorter = std::min(photo.width(), photo.height());
  const int side = requested.isValid() && !requested.isEmpty() ? std::max(requested.width(), requested.height()) : shorter;
  QImage out(side, side, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter painter(&out);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  QPainterPath circle;
  circle.addEllipse(QRectF(0, 0, side, side));
  painter.setClipPath(circle);
  // The middle square of the photo is scaled to the whole output, so the longer side is cropped
  // evenly on both ends.
  const QRect square((photo.width() - shorter) / 2, (photo.height() - shorter) / 2, shorter, shorter);
  painter.drawImage(QRectF(0, 0, side, side), photo, square);
  return out;
}

}  // namespace

struct AvatarImages::Shared {
  SessionSource session;
  AvatarFetchLimits limits;
  QThread *thread = nullptr;  // the UI thread: every member below is used only there
  // The manager is made lazily on the UI thread and released with deleteLater, so that thread's
  // event loop deletes it even when the last owner lets go elsewhere.
  std::unique_ptr<QNetworkAccessManager, void (*)(QNetworkAccessManager *)> network{
      nullptr, [](QNetworkAccessManager *manager) { manager->deleteLater(); }};
  // Each photo is inserted at QCache's default cost of 1, so at most kCachedPhotos decoded photos
  // stay, and the least recently used are evicted first.
  QCache<QString, QImage> photos{kCachedPhotos};
};

namespace {

class AvatarResponse : public QQuickImageResponse {
 public:
  AvatarResponse(std::shared_ptr<AvatarImages::Shared> shared, QString id, QSize requested)
      : shared_(std::move(shared)), id_(std::move(id)), requested_(requested) {}
  // Destroying a response aborts its download if one is still running.
  ~AvatarResponse() override { dropReply(); }

  QQuickTextureFactory *textureFactory() const override {
    return QQuickTextureFactory::textureFactoryForImage(image_);
  }
  QString errorString() const override { return error_; }
  void cancel() override {
    // Aborts the download and marks the response done, so no late success or failure emits
    // finished.
    dropReply();
    done_ = true;
  }

  // On the UI thread.
  void start() {
    // As source() writes the id, percent-encoding turns any slash inside either part into %2F, so
    // the first slash separates user from address.
    const qsizetype slash = id_.indexOf(u'/');
    const QString user = QUrl::fromPercentEncoding(id_.left(slash).toUtf8());
    const QUrl address(QUrl::fromPercentEncoding(id_.mid(slash + 1).toUtf8()));
    // Reads the current session here, on the UI thread; an unset session source counts as no
    // session.
    const std::optional<AvatarSession> session = shared_->session ? shared_->session() : std::nullopt;
    // A missing slash or an invalid address fails before any request is made.
    if (slash < 0 || !address.isValid()) return fail(QStringLiteral("not a photo address"));
    // A request for a user other than the signed-in one is refused, which keeps one user's cached
    // photos from another.
    if (!session || session->user != user) return fail(QStringLiteral("the photo belongs to another session"));
    // The photo must share scheme, host and port with the API server, since the sign-in headers
    // are sent with the request.
    if (!sameOrigin(address, QUrl(session->api.server()))) {
      qCWarning(lcAvatar) << "refused a photo from another origin:" << address.host();
      return fail(QStringLiteral("the photo is not on the session's server"));
    }
    // The newline keeps user and address apart in the key, and the address holds the server.
    key_ = user + u'\n' + address.toString();
    // A cached photo answers at once, with no request.
    if (const QImage *photo = shared_->photos.object(key_)) return succeed(*photo);

    if (!shared_->network) shared_->network.reset(new QNetworkAccessManager);
    QNetworkRequest request(address);
    // Redirects are followed only within the same origin, so the headers never leave that server.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // Whole-transfer limit in milliseconds, 15000 by default.
    request.setTransferTimeout(int(shared_->limits.wholeTransfer.count()));
    const QMap<QString, QString> headers = session->api.authHeaders();
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    reply_ = shared_->network->get(request);
    // total is -1 when the server gives no length, so then only the bytes received count against
    // maxBytes (4 MiB by default).
    QObject::connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
      if (received > shared_->limits.maxBytes || total > shared_->limits.maxBytes) {
        // The reply is dropped before failing, so the abort does not lead into received().
        dropReply();
        fail(QStringLiteral("the photo is too large"));
      }
    });
    QObject::connect(reply_, &QNetworkReply::finished, this, [this] { received(); });
  }

 private:
  void received() {
    // Taking the reply clears reply_, so a later dropReply does nothing; a null here means the
    // reply was already dropped.
    QNetworkReply *reply = std::exchange(reply_, nullptr);
    if (!reply) return;
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) return fail(reply->errorString());
    QBuffer bytes;
    bytes.setData(reply->readAll());
    QImageReader reader(&bytes);
    QImage photo = reader.read();
    if (photo.isNull()) return fail(QStringLiteral("the photo could not be read: ") + reader.errorString());
    // Caches the photo before circling, so one download serves every requested size; the cache
    // owns the new copy.
    shared_->photos.insert(key_, new QImage(photo));
    succeed(photo);
  }

  void succeed(const QImage &photo) {
    // Only the first outcome counts: done_ is set once, so finished is emitted at most once.
    if (std::exchange(done_, true)) return;
    image_ = circled(photo, requested_);
    emit finished();
  }
  void fail(const QString &why) {
    if (std::exchange(done_, true)) return;
    error_ = why;
    emit finished();
  }
  void dropReply() {
    if (QNetworkReply *reply = std::exchange(reply_, nullptr)) {
      // Disconnects first, so a finished signal that abort may send no longer calls back into this
      // response.
      QObject::disconnect(reply, nullptr, this, nullptr);
      reply->abort();
      reply->deleteLater();
    }
  }

  std::shared_ptr<AvatarImages::Shared> shared_;
  QString id_;
  QSize requested_;
  QString key_;
  QImage image_;
  QString error_;
  bool done_ = false;
  QNetworkReply *reply_ = nullptr;
};

}  // namespace

std::optional<AvatarSession> avatarSessionOf(const PhoneSession &session) {
  if (!session.api) return std::nullopt;
  return AvatarSession{*session.api, session.profile ? session.profile->username : session.extension()};
}

AvatarImages::AvatarImages(SessionSource session, AvatarFetchLimits limits) : shared_(std::make_shared<Shared>()) {
  shared_->session = std::move(session);
  shared_->limits = limits;
  // Records the thread the provider is made on; every response runs start() there.
  shared_->thread = QThread::currentThread();
}

AvatarImages::~AvatarImages() = default;

QString AvatarImages::source(const QString &user, const QString &photoUrl) {
  return QStringLiteral("image://") + QLatin1String(kName) + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(user)) +
         u'/' + QString::fromLatin1(QUrl::toPercentEncoding(photoUrl));
}

QQuickImageResponse *AvatarImages::requestImageResponse(const QString &id, const QSize &requestedSize) {
  // Made on the image loader's thread; the fetch runs on the UI thread, where the session and the
  // network live (the loader takes the finished signal from any thread).
  auto *response = new AvatarResponse(shared_, id, requestedSize);
  // The queued call runs start() on the UI thread once the response has moved there.
  response->moveToThread(shared_->thread);
  QMetaObject::invokeMethod(response, [response] { response->start(); }, Qt::QueuedConnection);
  return response;
}

void installAvatarImages(QQmlEngine &engine, state::Container &container) {
  // QPointer becomes null if the container is destroyed, so later fetches get no session instead
  // of reading a deleted container.
  QPointer<state::Container> source(&container);
  // The engine takes ownership of the provider.
  engine.addImageProvider(QLatin1String(AvatarImages::kName), new AvatarImages([source]() -> std::optional<AvatarSession> {
    if (!source) return std::nullopt;
    const auto value = source->read(sessionProvider);
    // Null until the session value has loaded; the optional inside is empty when there is no
    // session.
    const std::optional<PhoneSession> *session = value.valueOrNull();
    return session && *session ? avatarSessionOf(**session) : std::nullopt;
  }));
}

}  // namespace tavu
