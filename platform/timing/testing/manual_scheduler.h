#pragma once
// A Scheduler for tests: collects the delayed tasks so a test decides when time passes.

#include "platform/timing/scheduler.h"

#include <QPointer>

#include <vector>

namespace tavu::testing {

struct ManualScheduler {
  struct Task {
    std::chrono::milliseconds delay;
    QPointer<QObject> context;
    std::function<void()> run;
  };
  std::vector<Task> tasks;

  Scheduler scheduler() {
    return [this](std::chrono::milliseconds delay, QObject *context, std::function<void()> task) {
      tasks.push_back({delay, context, std::move(task)});
    };
  }
  // Runs task i unless its context is gone.
  void fire(size_t i) {
    if (tasks[i].context) tasks[i].run();
  }
  // Runs every task collected so far, in order.
  void runAll() {
    auto due = std::move(tasks);
    tasks.clear();
    for (auto &task : due) {
      if (task.context) task.run();
    }
  }
};

}  // namespace tavu::testing
