// The Linux stand-in host: loads the app library that sits beside the program and runs it.

#include "tavu_engine.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

std::string ownDirectory() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  std::string exe(path, size_t(n));
  return exe.substr(0, exe.find_last_of('/'));
}

template <typename Fn>
Fn resolve(void *library, const char *name) {
  return reinterpret_cast<Fn>(dlsym(library, name));
}

}  // namespace

int main(int argc, char **argv) {
  const std::string dir = ownDirectory();
  if (dir.empty()) {
    std::fprintf(stderr, "tavu: cannot find the program's own folder\n");
    return 1;
  }
  const std::string library_path = dir + "/libtavu_app.so";
  void *library = dlopen(library_path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "tavu: cannot load %s: %s\n", library_path.c_str(), dlerror());
    return 1;
  }
  auto create = resolve<decltype(&TavuEngineCreate)>(library, "TavuEngineCreate");
  auto run = resolve<decltype(&TavuEngineRun)>(library, "TavuEngineRun");
  auto destroy = resolve<decltype(&TavuEngineDestroy)>(library, "TavuEngineDestroy");
  if (!create || !run || !destroy) {
    std::fprintf(stderr, "tavu: %s is not a Tavu app library\n", library_path.c_str());
    return 1;
  }

  const std::string data_path = dir + "/data/app.data";
  const std::string assets_path = dir + "/data/assets";
  TavuEngineProject project{library_path.c_str(), data_path.c_str(), assets_path.c_str(), argc - 1,
                            const_cast<const char *const *>(argv + 1)};
  TavuEngine *engine = create(&project, 1280, 720);
  if (!engine) {
    std::fprintf(stderr, "tavu: the app did not start\n");
    return 1;
  }
  const int code = run(engine);
  destroy(engine);
  return code;
}
