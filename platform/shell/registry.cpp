#include <strings.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "kernel.h"
#include "shell.h"

namespace {

constexpr char kFileName[] = "registration.txt";

struct Entry {
  std::string path;  // from the root, names separated by backslashes
  std::string value;
};

std::mutex g_lock;
std::map<std::uintptr_t, std::string> g_open;  // handle -> key path
std::uintptr_t g_nextHandle = 2;

std::string FilePath() {
  return GetSettingsDirectory() + "/" + kFileName;
}

bool SamePath(const std::string& a, const std::string& b) {
  return strcasecmp(a.c_str(), b.c_str()) == 0;
}

std::vector<Entry> Load() {
  std::vector<Entry> entries;
  std::ifstream in(FilePath(), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto tab = line.find('\t');
    if (line.empty()) continue;
    entries.push_back(tab == std::string::npos ? Entry{line, ""}
                                               : Entry{line.substr(0, tab), line.substr(tab + 1)});
  }
  return entries;
}

bool Save(const std::vector<Entry>& entries) {
  std::error_code error;
  std::filesystem::create_directories(GetSettingsDirectory(), error);
  std::string temp = FilePath() + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    for (const Entry& e : entries) out << e.path << '\t' << e.value << '\n';
    out.flush();
    if (!out) return false;
  }
  return std::rename(temp.c_str(), FilePath().c_str()) == 0;
}

// A key's path, or false for a handle that is not open.
bool PathOf(HKEY key, std::string* path) {
  if (key == HKEY_CLASSES_ROOT) {
    path->clear();
    return true;
  }
  auto it = g_open.find(reinterpret_cast<std::uintptr_t>(key));
  if (it == g_open.end()) return false;
  *path = it->second;
  return true;
}

// Joins a sub-key to a path, dropping empty names; false for a sub-key with a tab or line break.
bool Join(const std::string& base, LPCSTR subKey, std::string* out) {
  *out = base;
  if (!subKey) return true;
  std::string name;
  for (const char* p = subKey;; ++p) {
    if (*p == '\t' || *p == '\n' || *p == '\r') return false;
    if (*p == '\\' || *p == '\0') {
      if (!name.empty()) *out += (out->empty() ? "" : "\\") + name;
      name.clear();
      if (*p == '\0') break;
    } else {
      name += *p;
    }
  }
  return true;
}

int Find(const std::vector<Entry>& entries, const std::string& path) {
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (SamePath(entries[i].path, path)) return static_cast<int>(i);
  return -1;
}

bool IsBelow(const std::string& path, const std::string& ancestor) {
  return path.size() > ancestor.size() && path[ancestor.size()] == '\\' &&
         strncasecmp(path.c_str(), ancestor.c_str(), ancestor.size()) == 0;
}

// Adds the key and every key on its way; true when the file must be written.
bool Ensure(std::vector<Entry>* entries, const std::string& path) {
  bool added = false;
  for (std::size_t at = 0; at != std::string::npos && !path.empty();) {
    at = path.find('\\', at + 1);
    std::string prefix = path.substr(0, at);
    if (Find(*entries, prefix) < 0) {
      entries->push_back({prefix, ""});
      added = true;
    }
  }
  return added;
}

HKEY NewHandle(const std::string& path) {
  std::uintptr_t h = g_nextHandle++;
  g_open[h] = path;
  return reinterpret_cast<HKEY>(h);
}

}  // namespace

LONG RegOpenKey(HKEY key, LPCSTR subKey, HKEY* result) {
  std::lock_guard<std::mutex> hold(g_lock);
  std::string base, path;
  if (!result || !PathOf(key, &base)) return ERROR_BADKEY;
  if (!Join(base, subKey, &path)) return ERROR_INVALID_PARAMETER;
  if (!path.empty() && Find(Load(), path) < 0) return ERROR_BADKEY;
  *result = NewHandle(path);
  return ERROR_SUCCESS;
}

LONG RegCreateKey(HKEY key, LPCSTR subKey, HKEY* result) {
  std::lock_guard<std::mutex> hold(g_lock);
  std::string base, path;
  if (!result || !PathOf(key, &base)) return ERROR_BADKEY;
  if (!Join(base, subKey, &path)) return ERROR_INVALID_PARAMETER;
  std::vector<Entry> entries = Load();
  if (Ensure(&entries, path) && !Save(entries)) return ERROR_CANTWRITE;
  *result = NewHandle(path);
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
  std::lock_guard<std::mutex> hold(g_lock);
  if (key == HKEY_CLASSES_ROOT) return ERROR_SUCCESS;
  return g_open.erase(reinterpret_cast<std::uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_BADKEY;
}

LONG RegQueryValue(HKEY key, LPCSTR subKey, LPSTR value, LONG* size) {
  std::lock_guard<std::mutex> hold(g_lock);
  std::string base, path;
  if (!size || *size <= 0 || !value || !PathOf(key, &base)) return ERROR_INVALID_PARAMETER;
  if (!Join(base, subKey, &path)) return ERROR_INVALID_PARAMETER;
  std::vector<Entry> entries = Load();
  int i = Find(entries, path);
  if (i < 0) return ERROR_BADKEY;
  const std::string& text = entries[static_cast<std::size_t>(i)].value;
  std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(*size - 1));
  text.copy(value, n);
  value[n] = '\0';
  *size = static_cast<LONG>(n + 1);
  return ERROR_SUCCESS;
}

LONG RegSetValue(HKEY key, LPCSTR subKey, DWORD type, LPCSTR value, DWORD) {
  std::lock_guard<std::mutex> hold(g_lock);
  std::string base, path;
  if (type != REG_SZ || !value || !PathOf(key, &base)) return ERROR_INVALID_PARAMETER;
  if (!Join(base, subKey, &path) || path.empty()) return ERROR_INVALID_PARAMETER;
  for (const char* p = value; *p; ++p)
    if (*p == '\n' || *p == '\r' || *p == '\t') return ERROR_INVALID_PARAMETER;
  std::vector<Entry> entries = Load();
  Ensure(&entries, path);
  entries[static_cast<std::size_t>(Find(entries, path))].value = value;
  return Save(entries) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

LONG RegDeleteKey(HKEY key, LPCSTR subKey) {
  std::lock_guard<std::mutex> hold(g_lock);
  std::string base, path;
  if (!PathOf(key, &base)) return ERROR_BADKEY;
  if (!Join(base, subKey, &path) || path.empty()) return ERROR_INVALID_PARAMETER;
  std::vector<Entry> entries = Load();
  if (Find(entries, path) < 0) return ERROR_BADKEY;
  std::vector<Entry> kept;
  for (Entry& e : entries)
    if (!SamePath(e.path, path) && !IsBelow(e.path, path)) kept.push_back(std::move(e));
  return Save(kept) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

LONG RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD size) {
  std::lock_guard<std::mutex> hold(g_lock);
  std::string base;
  if (!name || size == 0 || !PathOf(key, &base)) return ERROR_INVALID_PARAMETER;
  DWORD seen = 0;
  for (const Entry& e : Load()) {
    bool child = base.empty() ? e.path.find('\\') == std::string::npos : IsBelow(e.path, base);
    if (!child) continue;
    std::string rest = base.empty() ? e.path : e.path.substr(base.size() + 1);
    if (rest.find('\\') != std::string::npos) continue;
    if (seen++ == index) {
      std::size_t n = std::min<std::size_t>(rest.size(), size - 1);
      rest.copy(name, n);
      name[n] = '\0';
      return ERROR_SUCCESS;
    }
  }
  return ERROR_BADKEY;
}
