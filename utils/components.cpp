#include "utils/components.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "kernel.h"
#include "utils/components_ids.h"
#include "utils/dosfile.h"
#include "utils/errreport.h"
#include "utils/resource_ids.h"
#include "utils/settings.h"

namespace {

struct KindRecord {
  LPCSTR file;
  UINT sectionId;  // 0: no section in the shared settings
  UINT nameId;
};

const KindRecord* Kind(int kind) {
  static constexpr KindRecord kKinds[] = {
      {"orxicn05.dll", IDS_SECTION_ICON_PALETTE, IDS_NAME_ICON_PALETTE},
      {"orxsb04.dll", IDS_SECTION_STATUS_BAR, IDS_NAME_STATUS_BAR},
      {nullptr, 0, 0},
      {"orxdlg02.dll", IDS_SECTION_CONTEXT_HELP, IDS_NAME_CONTEXT_HELP},
      {"orxspl1.dll", IDS_SECTION_SPELLER, IDS_NAME_SPELLER},
      {"orxibx02.dll", IDS_SECTION_PROPTILE, IDS_NAME_PROPTILE},
      {"orxmail3.dll", 0, IDS_NAME_MAIL},
      {"orxdlr02.dll", IDS_SECTION_DIALER, IDS_NAME_DIALER},
      {"hubrixfx.dll", 0, IDS_NAME_GROUPWARE_FX},
      {"orxbub01.dll", 0, IDS_NAME_BALLOON_HELP},
  };
  if (kind < 0 || kind >= static_cast<int>(std::size(kKinds)) || !kKinds[kind].file) return nullptr;
  return &kKinds[kind];
}

struct Builtin {
  std::string file;
  ComponentEntryLookup lookup;
  ComponentNamedEntryLookup named = nullptr;
  bool hidden = false;
  // Ordinal 1 is the component's start-up entry, called once when it loads; the properties panel's
  // ordinal 1 is its command entry instead.
  bool startsAtLoad = true;
};

// A loaded module: a built-in or a shared object from disk, counted per load.
struct Module {
  std::string name;
  ComponentEntryLookup lookup = nullptr;
  ComponentNamedEntryLookup named = nullptr;
  void* shared = nullptr;
  int loads = 0;
};

std::vector<Builtin>& Builtins() {
  static std::vector<Builtin> builtins;
  return builtins;
}

std::vector<std::unique_ptr<Module>>& Modules() {
  static std::vector<std::unique_ptr<Module>> modules;
  return modules;
}

HMODULE Failure(std::uintptr_t code) {
  return reinterpret_cast<HMODULE>(code);
}

HMODULE Keep(const std::string& name, ComponentEntryLookup lookup, ComponentNamedEntryLookup named,
             void* shared, bool startsAtLoad = true) {
  for (auto& module : Modules()) {
    if (lstrcmpi(module->name.c_str(), name.c_str()) == 0) {
      ++module->loads;
      if (shared) dlclose(shared);
      return reinterpret_cast<HMODULE>(module.get());
    }
  }
  auto module = std::make_unique<Module>();
  module->name = name;
  module->lookup = lookup;
  module->named = named;
  module->shared = shared;
  module->loads = 1;
  // A library's start-up entry (ordinal 1) registers its window classes, as its loading would.
  if (ComponentEntry start = startsAtLoad && lookup ? lookup(1) : nullptr)
    reinterpret_cast<BOOL (*)()>(start)();
  Modules().push_back(std::move(module));
  return reinterpret_cast<HMODULE>(Modules().back().get());
}

LPCSTR BaseName(LPCSTR path) {
  LPCSTR base = path;
  for (LPCSTR p = path; *p; ++p)
    if (*p == '/' || *p == '\\' || *p == ':') base = p + 1;
  return base;
}

const Builtin* FindBuiltin(LPCSTR file) {
  for (const Builtin& builtin : Builtins())
    if (!builtin.hidden && lstrcmpi(builtin.file.c_str(), file) == 0) return &builtin;
  return nullptr;
}

std::string HostPath(LPCSTR path) {
  std::string host(path);
  for (char& c : host)
    if (c == '\\') c = '/';
  return host;
}

// A shared object under this full name: a module, 11 when the file is there but no component, 2 when
// there is no such file. Only full names are tried, so the dynamic loader never searches.
HMODULE LoadFromFile(LPCSTR path) {
  const std::string host = HostPath(path);
  struct stat info {};
  if (host.find('/') == std::string::npos || stat(host.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return Failure(kLoadFileNotFound);
  void* shared = dlopen(host.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!shared) return Failure(kLoadBadFormat);
  auto lookup = reinterpret_cast<ComponentEntryLookup>(dlsym(shared, "VelqComponentEntry"));
  auto named = reinterpret_cast<ComponentNamedEntryLookup>(dlsym(shared, "VelqComponentNamedEntry"));
  if (!lookup && !named) {
    dlclose(shared);
    return Failure(kLoadBadFormat);
  }
  return Keep(host, lookup, named, shared);
}

// A built-in of the file's name, else the file itself when the name is a full one.
HMODULE TryLoad(LPCSTR path) {
  if (const Builtin* builtin = FindBuiltin(BaseName(path)))
    return Keep(builtin->file, builtin->lookup, builtin->named, nullptr, builtin->startsAtLoad);
  return LoadFromFile(path);
}

// Of two failures the more telling one: a file that was there but would not load beats no file.
HMODULE Worse(HMODULE a, HMODULE b) {
  return reinterpret_cast<std::uintptr_t>(a) == kLoadFileNotFound ? b : a;
}

}  // namespace

LPCSTR ComponentFileName(int kind) {
  const KindRecord* record = Kind(kind);
  return record ? record->file : nullptr;
}

HMODULE LoadComponentLibrary(int kind) {
  const KindRecord* record = Kind(kind);
  if (!record) return Failure(kLoadFileNotFound);
  const UINT savedMode = SetErrorMode(SEM_NOOPENFILEERRORBOX);
  char path[300];
  GetProgramDirectory(path, sizeof path);
  lstrcpyn(path + lstrlen(path), record->file, static_cast<int>(sizeof path) - lstrlen(path));
  HMODULE result = TryLoad(path);
  if (!IsLoadedModule(result) && record->sectionId != 0) {
    char folder[144];
    GetSharedProfileString(record->sectionId, IDS_KEY_PROGRAM_PATH, "", folder, sizeof folder);
    if (folder[0] != '\0') {
      std::string full = std::string(folder) + "\\" + record->file;
      result = Worse(result, TryLoad(full.c_str()));
    }
  }
  // The bare name: our own components only; the current folder and PATH are never searched.
  if (!IsLoadedModule(result)) result = Worse(result, TryLoad(record->file));
  if (!IsLoadedModule(result)) {
    ErrorInfo info{};
    info.code = static_cast<int16_t>(IDS_ERR_DYNALINK);
    info.messageId = IDS_ERR_DYNALINK;
    info.detailWord = static_cast<uint16_t>(record->nameId);
    ReportError(&info);
  }
  SetErrorMode(savedMode);
  return result;
}

HMODULE LoadLibraryInItsDirectory(LPCSTR path) {
  if (!path) return Failure(kLoadFileNotFound);
  char saved[144];
  SHORT savedDrive = -1;
  const bool changed = ChangeToPathDirectory(path, saved, &savedDrive) == 0;
  HMODULE result = TryLoad(path);
  if (changed) ChangeDriveAndDirectory(saved, savedDrive);
  return result;
}

ComponentEntry GetComponentEntry(HMODULE module, WORD ordinal) {
  if (!IsLoadedModule(module)) return nullptr;
  for (auto& known : Modules())
    if (reinterpret_cast<HMODULE>(known.get()) == module)
      return known->lookup ? known->lookup(ordinal) : nullptr;
  return nullptr;
}

ComponentEntry GetComponentEntryByName(HMODULE module, LPCSTR name) {
  if (!IsLoadedModule(module) || !name) return nullptr;
  for (auto& known : Modules())
    if (reinterpret_cast<HMODULE>(known.get()) == module) return known->named ? known->named(name) : nullptr;
  return nullptr;
}

void FreeComponentLibrary(HMODULE module) {
  if (!IsLoadedModule(module)) return;
  auto& modules = Modules();
  for (auto it = modules.begin(); it != modules.end(); ++it) {
    if (reinterpret_cast<HMODULE>(it->get()) != module) continue;
    if (--(*it)->loads > 0) return;
    if ((*it)->shared) dlclose((*it)->shared);
    modules.erase(it);
    return;
  }
}

void RegisterBuiltinComponent(LPCSTR fileName, ComponentEntryLookup lookup, ComponentNamedEntryLookup named,
                              bool startsAtLoad) {
  if (!fileName || (!lookup && !named)) return;
  Builtins().push_back({fileName, lookup, named, false, startsAtLoad});
}

void SetBuiltinComponentHidden(LPCSTR fileName, bool hidden) {
  for (Builtin& builtin : Builtins())
    if (lstrcmpi(builtin.file.c_str(), fileName) == 0) builtin.hidden = hidden;
}
