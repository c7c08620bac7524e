/*
 * Tracks whether the app is the default handler of phone links, asked on attach and on every
 * application resume, and runs the make-default request behind a busy flag. attached must run
 * first, because it stores messenger_, which both requests pass to DefaultPhoneApp. Both requests
 * are detached tasks that write answer_ only if the model still exists. The single changed signal
 * covers all four properties.
 */
#include "features/settings/phone_links_model.h"

#include "core/l10n/ui_text.h"
#include "core/lifecycle/lifecycle_providers.h"
#include "core/links/phone_link_providers.h"
#include "core/links/phone_links.h"
#include "platform/async/detach_task.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPhoneLinksCard, "tavu.settings.links")

namespace tavu {

PhoneLinksModel::PhoneLinksModel(QObject *parent) : state::ViewModel(parent) {}

// While the answer is unknown, isDefault is false, so the call-to-action text shows.
QString PhoneLinksModel::subtitle() const {
  return isDefault() ? tavu::uiText(QStringLiteral("Phone numbers you click on websites and in other apps call from Tavu."))
                     : tavu::uiText(QStringLiteral("Call phone numbers you click on websites and in other apps from Tavu."));
}

void PhoneLinksModel::attached(state::Container &container) {
  messenger_ = container.read(phoneLinkMessengerProvider);
  // The listener lives exactly as long as this card.
  if (AppLifecycle *lifecycle = container.read(appLifecycleProvider))
    connect(lifecycle, &AppLifecycle::resumed, this, &PhoneLinksModel::check);
  // The first check runs at attach; later checks come only from resumed.
  check();
}

void PhoneLinksModel::check() {
  detachTask(lcPhoneLinksCard, "asking for the default phone app failed", this, [](PhoneLinksModel &model) -> QCoro::Task<> {
    QPointer<PhoneLinksModel> self(&model);
    const bool answer = co_await DefaultPhoneApp::isDefault(model.messenger_);
    // The model may have been destroyed while the host answered.
    if (!self) co_return;
    self->answer_ = answer;
    emit self->changed();
  });
}

void PhoneLinksModel::makeDefault() {
  // Presses while a request runs are ignored.
  if (busy_) return;
  busy_ = true;
  emit changed();
  detachTask(
      lcPhoneLinksCard, "making this the default phone app failed", this,
      [](PhoneLinksModel &model) -> QCoro::Task<> {
        QPointer<PhoneLinksModel> self(&model);
        const bool answer = co_await DefaultPhoneApp::makeDefault(model.messenger_);
        // changed is not emitted here; the completion callback emits it, so the new answer and the
        // cleared busy flag reach the view together.
        if (self) self->answer_ = answer;
      },
      // Also after a failed call: the button is usable again.
      [](PhoneLinksModel &model) {
        model.busy_ = false;
        emit model.changed();
      });
}

}  // namespace tavu

#include "moc_phone_links_model.cpp"
