#pragma once
// A SipService on fake agents, a fake clock and a scripted address list, with everything it
// publishes recorded.

#include "core/sip/sip_service.h"
#include "platform/timing/testing/manual_clock.h"
#include "fake_user_agent.h"

#include <QCoreApplication>
#include <QHostAddress>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>

namespace tavu::testing {

inline SipAccount account(std::int64_t id, const QString &user, const QString &label = {}) {
  SipAccount a;
  a.wssUrl = QStringLiteral("wss://pbx.example.test:8089/ws");
  a.domain = QStringLiteral("pbx.example.test");
  a.id = id;
  a.label = label;
  a.number = QString::number(id);
  a.username = user;
  a.password = QStringLiteral("secret-") + user;
  return a;
}

// Lets queued resumptions (an awaited signal resumes its coroutine through the event loop) run.
inline void settle() {
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
}

// Runs the task to its end; what it threw, or null.
inline std::exception_ptr finish(QCoro::Task<void> &task) {
  std::exception_ptr error;
  bool done = false;
  auto watcher = [](QCoro::Task<void> &awaited, std::exception_ptr &thrown, bool &finished) -> QCoro::Task<void> {
    try {
      co_await awaited;
    } catch (...) {
      thrown = std::current_exception();
    }
    finished = true;
  }(task, error, done);
  settle();
  if (!done) qFatal("the task did not finish");
  return error;
}

// What an engine on fake agents and a fake clock is built with, on a computer without network
// addresses.
inline SipServiceDeps fakeEngineDeps(FakeAgents &agents, std::shared_ptr<ManualClock> clock) {
  SipServiceDeps deps;
  deps.userAgentFactory = agents.factory();
  deps.clock = std::move(clock);
  deps.listAddresses = [] { return std::optional<QList<QHostAddress>>(QList<QHostAddress>{}); };
  return deps;
}

struct EngineFixture {
  FakeAgents agents;
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  std::optional<QList<QHostAddress>> addresses = QList<QHostAddress>{QHostAddress(QStringLiteral("192.168.1.20"))};
  std::unique_ptr<SipService> service;
  QList<SipStatus> statuses;
  QStringList logs;
  QList<QList<CallInfo>> published;

  EngineFixture() {
    SipServiceDeps deps;
    deps.userAgentFactory = agents.factory();
    deps.clock = clock;
    deps.listAddresses = [this] { return addresses; };
    service = std::make_unique<SipService>(std::move(deps));
    QObject::connect(service.get(), &SipService::statusChanged, service.get(), [this](const SipStatus &s) { statuses.append(s); });
    QObject::connect(service.get(), &SipService::logged, service.get(), [this](const QString &m) { logs.append(m); });
    QObject::connect(service.get(), &SipService::callsChanged, service.get(), [this](const QList<CallInfo> &c) { published.append(c); });
  }

  // Runs a connect that completes at once (agents not held) and forgets what it published.
  void connectLines(const QList<SipAccount> &accounts) {
    auto task = service->connect(accounts);
    if (const auto error = finish(task)) std::rethrow_exception(error);
  }
  void disconnectLines() {
    auto task = service->disconnect();
    if (const auto error = finish(task)) std::rethrow_exception(error);
  }
  // Both lines' agents registered, the records cleared.
  void registerAll() {
    for (auto *agent : agents.agents)
      if (agent && agent->listening()) agent->registration(sipua::RegistrationState::Registered);
  }
  void clearRecords() {
    statuses.clear();
    logs.clear();
    published.clear();
    agents.events.clear();
  }
  const CallInfo *listed(const QString &id) const {
    for (const auto &c : service->currentCalls())
      if (c.id == id) return &c;
    return nullptr;
  }
};

}  // namespace tavu::testing
