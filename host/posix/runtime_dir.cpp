/*
 * Picks the per-user folder for the hand-over socket and accepts it only as a real directory,
 * owned by the effective user, with no group or other permission bits.
 */
#include "host/posix/runtime_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace tavu::host {

bool EnsurePrivateDir(const std::string &path) {
  // EEXIST is tolerated so that a folder which already exists is checked below instead of failing.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

std::optional<std::string> PrivateRuntimeDir() {
  const char *runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string dir = (runtime && runtime[0] == '/') ? std::string(runtime) + "/tavu"
                                                         : "/tmp/tavu-" + std::to_string(geteuid());
  if (!EnsurePrivateDir(dir)) return std::nullopt;
  return dir;
}

}  // namespace tavu::host
