#include "resource/macros/macrostepnames.h"

#include "datamgr/documents/macrorecords.h"
#include "kernel.h"
#include "user.h"

std::string MacroStepName(SHORT type) {
  if (type < 0 || type > kStepLastKind) return {};
  // Room for 38 characters, as the step list shows them.
  char name[39] = "";
  if (LoadString(GetModuleHandle(nullptr), kMacroStepNameBase + static_cast<UINT>(type), name, sizeof name) <=
      0)
    return {};
  return name;
}
