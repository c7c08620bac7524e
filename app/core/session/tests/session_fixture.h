#pragma once
// A session controller over the test telephone system (in-process, loopback), the SIP engine on
// fake agents, a lifecycle source the test drives, and a store in a temporary folder.

#include "core/api/tavu_api.h"
#include "core/api/tests/wait_task.h"
#include "core/lifecycle/app_lifecycle.h"
#include "core/session/session_controller.h"
#include "core/session/session_store.h"
#include "engine_fixture.h"
#include "platform/protect/key_file_protector.h"
#include "tools/phone-system/phone_system.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tavu::testing {

using Json = nlohmann::ordered_json;

// A loopback address where nothing listens: requests fail at once, as without network.
inline const QString kOffline = QStringLiteral("http://127.0.0.1:9");

class SessionFixture {
 public:
  QTemporaryDir temp;
  phonesystem::PhoneSystem phone;
  EngineFixture engine;
  AppLifecycle lifecycle;
  std::shared_ptr<SessionStore> store;
  std::unique_ptr<SessionController> controller;
  int changes = 0;

  SessionFixture() {
    if (!phone.start()) qFatal("test telephone system: %s", qPrintable(phone.errorString()));
    const QString folder = temp.path() + QStringLiteral("/support");
    auto protector = std::make_shared<platform::KeyFileProtector>((temp.path() + QStringLiteral("/keys")).toStdString());
    store = std::make_shared<SessionStore>([folder] { return folder; }, protector);
    makeController();
  }

  // A fresh controller over the same folder and engine: the next start of the program.
  void makeController() {
    controller.reset();
    SessionDeps deps = desktopSessionDeps(store, engine.service.get(), &lifecycle);
    deps.hostName = [] { return QStringLiteral("reception-pc.local"); };
    controller = std::make_unique<SessionController>(std::move(deps));
    QObject::connect(controller.get(), &SessionController::changed, controller.get(), [this] { ++changes; });
  }

  // The profile the server sends, as JSON.
  Json serverProfile() {
    return waitTask(TavuApi(phone.address(), phone.issueToken()).me()).raw;
  }
  // The next answer to /api/phone/me (or another path) is this body.
  void scriptAnswer(const QByteArray &path, const Json &body, int status = 200, int delayMs = 0) {
    phonesystem::ScriptedAnswer answer;
    answer.path = path;
    answer.status = status;
    answer.body = QByteArray::fromStdString(body.dump());
    answer.delayMs = delayMs;
    phone.script(answer);
  }
  void scriptProfile(const Json &profile, int delayMs = 0) { scriptAnswer("/api/phone/me", profile, 200, delayMs); }

  int requestsTo(const QByteArray &path) const {
    int n = 0;
    for (const auto &r : phone.requests())
      if (r.path == path) ++n;
    return n;
  }
  QByteArray rawSessionFile() const {
    QFile file(store->sessionPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  void restore() { waitTask(controller->restore()); }
  QStringList startedUsers() const {
    QStringList users;
    for (const auto &record : engine.agents.records)
      if (record->starts > 0 && record->settings) users.append(record->settings->authorizationUser);
    return users;
  }
};

// Changes one line's sip object of a profile.
inline Json withSip(Json profile, std::size_t line, const char *key, const Json &value) {
  profile["lines"][line]["sip"][key] = value;
  return profile;
}

}  // namespace tavu::testing
