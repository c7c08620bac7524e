/*
 * Turns a detached task's captured exception into one warning line, using what() for standard
 * exceptions and a fixed phrase for anything else.
 */
#include "platform/async/detach_task.h"

namespace tavu::detail {

void logDetachedFailure(LogCategory category, const char *what, std::exception_ptr error) noexcept {
  QString message;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception &e) {
    message = QString::fromUtf8(e.what());
  } catch (...) {
    message = QStringLiteral("an unknown failure");
  }
  qCWarning(category).noquote() << QString::fromUtf8(what) + QStringLiteral(": ") + message;
}

}  // namespace tavu::detail
