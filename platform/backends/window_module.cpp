// Opens the window back end, a module of its own (grubo-window.so) loaded only when a window is
// wanted: a headless run never loads SDL and the libraries behind it. The module is looked for
// beside the program (the build tree), then where an installed program has it relative to itself
// (an install moved elsewhere or staged with DESTDIR), then where `make install` puts it.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/backends/backend.h"

namespace platform::detail {

Backend* makeSdlBackend(const char* title) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string besideProgram = n > 0 ? std::string(self, size_t(n)) : std::string();
    const std::string programDirectory = besideProgram.substr(0, besideProgram.find_last_of('/') + 1);
    besideProgram = programDirectory + windowModuleName;
    const std::string relative = programDirectory + GRUBO_RELATIVE_MODULEDIR + "/" + windowModuleName;
    const std::string installed = std::string(GRUBO_INSTALL_MODULEDIR) + "/" + windowModuleName;
    std::string why;
    for (const std::string& path : {besideProgram, relative, installed}) {
        if (access(path.c_str(), R_OK) != 0) continue;
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            why = dlerror();
            break;
        }
        auto make = reinterpret_cast<WindowModuleEntry>(dlsym(module, windowModuleEntry));
        if (make) return make(title);
        why = path + " has no " + windowModuleEntry;
        break;
    }
    if (why.empty()) why = std::string(windowModuleName) + " is not in " + besideProgram + ", " + relative + " nor " + installed;
    fprintf(stderr, "cannot open a window: %s (GRUBO_HEADLESS=1 runs without one)\n", why.c_str());
    std::exit(1);
}

}  // namespace platform::detail
