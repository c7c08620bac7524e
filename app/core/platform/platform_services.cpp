/*
 * Gives the desktop build's fixed answers: not a Mac app, never chat-only, no device name, and
 * push values that start empty and that reset empties.
 */
#include "core/platform/platform_services.h"

namespace tavu {
namespace {

struct PushValues {
  std::optional<QString> token;
  std::optional<QString> companion;
};

PushValues &pushValues() {
  // One instance for the run, made on first use.
  static PushValues values;
  return values;
}

}  // namespace

bool isMacApp() { return false; }

QCoro::Task<bool> KeepConnectedController::chatOnly() { co_return false; }

std::optional<QString> PushToken::token() { return pushValues().token; }
std::optional<QString> PushToken::companion() { return pushValues().companion; }
void PushToken::reset() { pushValues() = {}; }

QCoro::Task<std::optional<QString>> PhoneService::deviceName() { co_return std::nullopt; }

void MacUpdater::start() {
  if (!isMacApp()) return;
}

}  // namespace tavu
