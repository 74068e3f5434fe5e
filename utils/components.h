// The maker's component libraries, loaded by kind: from the program folder, then from the folder the
// shared ORVEX.INI names for the kind ("Program Path"), then by bare name. Our own components are
// built in and answer to their file names; other names are looked for only as files in the program
// folder and the configured folder, never in the current folder or along PATH.
#pragma once

#include <cstdint>

#include "wintypes.h"

enum ComponentKind {
  kComponentIconBar = 0,
  kComponentStatusBar = 1,
  kComponentDialogs = 3,
  kComponentSpeller = 4,
  kComponentPropTile = 5,
  kComponentMail = 6,
  kComponentDialer = 7,
  kComponentGroupwareFx = 8,
  kComponentBalloonHelp = 9,
};

// An entry of a component, cast by the caller to its own signature.
using ComponentEntry = void (*)();
// How a built-in component answers for its entries by ordinal (null when it has none).
using ComponentEntryLookup = ComponentEntry (*)(WORD ordinal);
// How a component bound by name answers for its entries (null when it has none).
using ComponentNamedEntryLookup = ComponentEntry (*)(LPCSTR name);

// LoadLibrary's failure values, as the callers compare them with 32.
inline constexpr std::uintptr_t kLoadFileNotFound = 2;
inline constexpr std::uintptr_t kLoadBadFormat = 11;

// A module handle above 32, or the failed load's value (32 or less) after one message
// "Couldn't load the %s DynaLink." naming the component.
HMODULE LoadComponentLibrary(int kind);
// Loads a library by its full name with its own folder current, so that what it loads in turn is
// found there; the current folder is restored afterwards.
HMODULE LoadLibraryInItsDirectory(LPCSTR path);
// The entry by ordinal (GetProcAddress with MAKEINTRESOURCE), null when the module has none.
ComponentEntry GetComponentEntry(HMODULE module, WORD ordinal);
// The entry by name (GetProcAddress with a name), null when the module has none.
ComponentEntry GetComponentEntryByName(HMODULE module, LPCSTR name);
// Releases one load of the module; handles of 32 or less are ignored.
void FreeComponentLibrary(HMODULE module);
// True for a handle that a successful load answered.
inline bool IsLoadedModule(HMODULE module) {
  return reinterpret_cast<std::uintptr_t>(module) > 32;
}

// The file name of a kind ("orxsb04.dll"), null for an unknown kind.
LPCSTR ComponentFileName(int kind);
// Makes a built-in component known by its file name (case ignored). The window side registers the
// program's own at start-up (InstallWindowServices, utils/windows/); tests may add more. Unless told
// otherwise, ordinal 1 is the component's start-up entry, called once when it loads.
void RegisterBuiltinComponent(LPCSTR fileName, ComponentEntryLookup lookup,
                              ComponentNamedEntryLookup named = nullptr, bool startsAtLoad = true);
// Hides or restores a registered built-in, so that a test can see a component that is missing.
void SetBuiltinComponentHidden(LPCSTR fileName, bool hidden);
