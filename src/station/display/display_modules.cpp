#include "station/display/display_modules.h"

#include <dlfcn.h>

#include <filesystem>

#include "station/display/display_module.h"

namespace station {

namespace {

// The folder of the running executable, where its modules are built and installed.
std::filesystem::path ExecutableFolder() {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
}

// Opens the display of the module file. A module, once loaded, stays for the rest
// of the process: its code must outlive its display, and the terminal's restores
// the terminal at exit.
DisplayOpener ModuleOpener(const char* file) {
  return [file](const std::string& stationName, std::string& problem) -> std::unique_ptr<Display> {
    const std::filesystem::path path = ExecutableFolder() / file;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      problem = std::string("the display cannot be loaded: ") + dlerror();
      return nullptr;
    }
    void* symbol = dlsym(module, "OpenStationDisplay");
    if (symbol == nullptr) {
      problem = path.string() + " is no display of the station";
      return nullptr;
    }
    std::unique_ptr<Display> display;
    reinterpret_cast<decltype(&OpenStationDisplay)>(symbol)(stationName, problem, display);
    return display;
  };
}

}  // namespace

HostDisplays DisplayModules() {
  return {
      {DisplayKind::Window, ModuleOpener(WINDOW_DISPLAY_MODULE)},
      {DisplayKind::Terminal, ModuleOpener(TERMINAL_DISPLAY_MODULE)},
  };
}

}  // namespace station
