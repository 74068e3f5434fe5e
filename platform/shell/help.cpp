#include <strings.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

#include "display.h"
#include "kernel.h"
#include "shell.h"
#include "spawn.h"

namespace {

std::mutex g_lock;
std::string g_lastPage;

bool IsFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The entry of the folder whose name equals the name without regard to case, or empty.
std::string FindEntry(const std::string& folder, const std::string& name) {
  std::error_code error;
  if (std::filesystem::exists(folder + "/" + name, error)) return folder + "/" + name;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (strcasecmp(entry.path().filename().c_str(), name.c_str()) == 0) return entry.path().string();
  return {};
}

// The folder of HTML pages that stands for the help file, or empty.
std::string HelpFolder(LPCSTR helpFile) {
  std::string path;
  if (ResolveDosPath(helpFile, &path) != 0 || path.empty()) path = helpFile;
  std::filesystem::path file(path);
  std::string folder = file.parent_path().string();
  if (folder.empty()) folder = ".";
  std::string stem = file.stem().string();
  std::string found = FindEntry(folder, stem + ".help");
  std::error_code error;
  return !found.empty() && std::filesystem::is_directory(found, error) ? found : std::string();
}

bool CanShowWindows() {
  return !DisplayIsHeadless() && (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"));
}

}  // namespace

BOOL WinHelp(HWND, LPCSTR helpFile, UINT command, std::uintptr_t data) {
  if (command == HELP_QUIT) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_lastPage.clear();
    return TRUE;
  }
  if (!helpFile) return FALSE;
  std::string folder = HelpFolder(helpFile);
  if (folder.empty()) return FALSE;
  std::string index = FindEntry(folder, "index.html");
  if (index.empty() || !IsFile(index)) return FALSE;
  std::string page = index;
  if (command == HELP_CONTEXT) {
    std::string context = FindEntry(folder, "context-" + std::to_string(data) + ".html");
    if (!context.empty() && IsFile(context)) page = context;
  }
  {
    std::lock_guard<std::mutex> hold(g_lock);
    g_lastPage = page;
  }
  // Without a desktop nobody could see the page; with one, help that no viewer shows is no help.
  if (!CanShowWindows()) return TRUE;
  return StartProgram({"xdg-open", page}) ? TRUE : FALSE;
}

std::string GetLastHelpPage() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_lastPage;
}
