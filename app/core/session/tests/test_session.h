#pragma once
// A sessionProvider whose value the test sets: signed out at first, no controller behind it; and
// a session of the test telephone system's user.

#include "core/api/tests/wait_task.h"
#include "core/session/session_providers.h"
#include "tools/phone-system/phone_system.h"

#include <memory>
#include <optional>

namespace tavu::testing {

class TestSession : public SessionNotifier {
 public:
  QCoro::Task<std::optional<PhoneSession>> build(state::Ref &) override { co_return std::nullopt; }
  void set(std::optional<PhoneSession> session) {
    setState(state::AsyncValue<std::optional<PhoneSession>>::data(std::move(session)));
  }

  static state::Override override() {
    return sessionProvider.overrideWith([] { return std::make_unique<TestSession>(); });
  }
  static TestSession &of(state::Container &container) {
    return static_cast<TestSession &>(container.notifier(sessionProvider));
  }
};

// A session of the test telephone system's user with a fresh token and the server's profile.
inline PhoneSession sessionAt(phonesystem::PhoneSystem &phone) {
  TavuApi api(phone.address(), phone.issueToken());
  PhoneProfile profile = waitTask(api.me());
  return PhoneSession{registrableAccounts(&profile), api, profile};
}

}  // namespace tavu::testing
