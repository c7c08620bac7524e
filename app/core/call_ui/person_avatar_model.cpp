/*
 * Turns the avatar's QML inputs into colours, initials, a photo address and a presence dot. Every
 * setter and both watched providers emit the single changed signal, so QML re-reads all derived
 * properties together. The photo needs a session. The directory is optional and is used only for
 * an extension whose person has no explicit version.
 */
#include "core/call_ui/person_avatar_model.h"

#include "core/call_ui/avatar_images.h"
#include "core/call_ui/avatar_look.h"
#include "core/call_ui/presence_look.h"
#include "core/data/directory_provider.h"
#include "core/session/session_providers.h"

namespace tavu {

PersonAvatarModel::PersonAvatarModel(QObject *parent) : state::ViewModel(parent) {}
PersonAvatarModel::~PersonAvatarModel() = default;

template <class T>
void PersonAvatarModel::set(T &field, const T &value) {
  // Equal values emit nothing.
  if (field == value) return;
  field = value;
  emit changed();
}

void PersonAvatarModel::setName(const QString &name) { set(name_, name); }
void PersonAvatarModel::setUsername(const QString &username) { set(username_, username); }
void PersonAvatarModel::setAvatarVersion(qint64 version) { set(avatarVersion_, version); }
void PersonAvatarModel::setExtension(const QString &extension) { set(extension_, extension); }
void PersonAvatarModel::setPresence(const QString &presence) { set(presence_, presence); }

QColor PersonAvatarModel::tint() const { return avatarColor(name_); }

QColor PersonAvatarModel::backdrop() const {
  QColor color = tint();
  // The same hue as tint, at 18% opacity.
  color.setAlphaF(0.18f);
  return color;
}

QString PersonAvatarModel::initials() const { return avatarInitials(name_); }
bool PersonAvatarModel::showsIcon() const { return avatarShowsIcon(name_); }

QUrl PersonAvatarModel::photoSource() const {
  // Without a session there is no address to load from, so no photo shows even when an owner
  // exists.
  if (!session_) return {};
  // Until the directory has a value, a null pointer makes photoOwner skip the extension lookup.
  const auto owner = photoOwner(username_, avatarVersion_, extension_, directory_ ? &*directory_ : nullptr);
  if (!owner) return {};
  return QUrl(AvatarImages::source(session_->user, session_->api.avatarUrl(owner->username, owner->avatarVersion)));
}

bool PersonAvatarModel::dotShown() const { return presenceNamed(presence_) != Presence::unknown; }
QColor PersonAvatarModel::dotColor() const { return presenceColor(presenceNamed(presence_)); }

void PersonAvatarModel::attached(state::Container &container) {
  Q_UNUSED(container);
  watch(sessionProvider, [this](const state::AsyncValue<std::optional<PhoneSession>> &value) {
    const std::optional<PhoneSession> *session = value.valueOrNull();
    auto next = session && *session ? avatarSessionOf(**session) : std::nullopt;
    // A missing or unusable session clears the old one, so the previous session's address stops
    // being used.
    session_ = next ? std::make_unique<AvatarSession>(std::move(*next)) : nullptr;
    emit changed();
  });
  watch(directoryProvider, [this](const state::AsyncValue<DirectoryResult> &value) {
    // The data stays through a reload and after a failed one.
    const DirectoryResult *directory = value.valueOrNull();
    directory_ = directory ? std::optional(directory->people) : std::nullopt;
    emit changed();
  });
}

}  // namespace tavu

#include "moc_person_avatar_model.cpp"
