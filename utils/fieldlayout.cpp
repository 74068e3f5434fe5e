#include "utils/fieldlayout.h"

#include "utils/installed.h"

namespace {

// Before the views install theirs: views have no layout bands, so no field asks to be placed by them.
class NoFieldLayout : public FieldLayout {
 public:
  BOOL IsLayoutOrderedField(DWORD) override { return FALSE; }
  int CompareFieldLayoutPlaces(DWORD, DWORD) override { return -1; }
};

NoFieldLayout g_none;
Installed<FieldLayout> g_layout(&g_none);

}  // namespace

FieldLayout* SetFieldLayout(FieldLayout* layout) {
  return g_layout.Set(layout);
}

FieldLayout& GetFieldLayout() {
  return *g_layout;
}
