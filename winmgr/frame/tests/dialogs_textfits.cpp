// Every dialog template linked into the program, laid out as the program shows it: the text of each
// static, button, check box, radio button and group box fits the rectangle its control draws it in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_fixture.h"
#include "gdi.h"
#include "resource/framework/messagedialog.h"
#include "winmgr/program/preferences_ids.h"

namespace {

// The faces the templates ask for, pinned so that a machine with more fonts measures the same.
void PinDialogFaces() {
  const std::string dir = "/usr/share/fonts/truetype/liberation2/";
  for (const char* face : {"MS Sans Serif", "Helv", "System", "Arial", "Liberation Sans"}) {
    ASSERT_TRUE(SetFontFileForFace(face, (dir + "LiberationSans-Regular.ttf").c_str())) << face;
    ASSERT_TRUE(
        SetFontFileForFace((std::string(face) + ",bold").c_str(), (dir + "LiberationSans-Bold.ttf").c_str()));
  }
}

struct Template {
  HINSTANCE module;
  std::string label;  // the module and the template's name or number, for the failure message
  LPCSTR name;        // MAKEINTRESOURCE or a text kept in names
};

struct Collected {
  std::string moduleName;
  std::vector<Template>* out;
  std::vector<std::string>* names;
};

BOOL CollectTemplate(HINSTANCE module, LPCSTR, LPCSTR name, LPARAM param) {
  auto* c = reinterpret_cast<Collected*>(param);
  if (IS_INTRESOURCE(name)) {
    const auto id = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(name));
    c->out->push_back({module, c->moduleName + "#" + std::to_string(id), name});
  } else {
    c->names->push_back(name);
    c->out->push_back({module, c->moduleName + " " + name, nullptr});
  }
  return TRUE;
}

INT_PTR CALLBACK QuietProc(HWND, UINT msg, WPARAM, LPARAM) {
  return msg == WM_INITDIALOG;
}

// A control of a few dialog units that only holds a place (a tab shepherd, say) shows no text.
bool HoldsAPlaceOnly(HWND control) {
  RECT rc;
  GetClientRect(control, &rc);
  return rc.right <= 2 || rc.bottom <= 2;
}

void CheckControls(HWND parent, const std::string& label, int* checked) {
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    CheckControls(c, label, checked);
    SIZE needed{}, room{};
    if (HoldsAPlaceOnly(c) || !UserControlTextRoom(c, &needed, &room)) continue;
    ++*checked;
    char text[256];
    GetWindowText(c, text, sizeof text);
    EXPECT_TRUE(needed.cx <= room.cx && needed.cy <= room.cy)
        << label << " control " << GetDlgCtrlID(c) << " \"" << text << "\" needs " << needed.cx << "x"
        << needed.cy << " pixels and has " << room.cx << "x" << room.cy;
  }
}

class ProgramDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    PinDialogFaces();
    UserSetFakeClock(true);
    ProgramInstance = GetModuleHandle(nullptr);
    ASSERT_TRUE(InitProgramTables(ProgramInstance));
    // The classes of the message dialogs' templates, which other templates name too.
    ASSERT_TRUE(InstallMessageDialogs());
  }
  void TearDown() override {
    DeletePropertyAtoms(PropertyAtoms);
    PropertyAtoms = nullptr;
    FreeClockFormulas();
    EndDatabaseTypes();
    UserSetFakeClock(false);
  }
};

TEST_F(ProgramDialogs, EveryTemplateShowsItsTextsWhole) {
  std::vector<Template> templates;
  std::vector<std::string> names;
  names.reserve(1000);
  for (const char* moduleName : {"", "COMMDLG"}) {
    HINSTANCE module = GetModuleHandle(moduleName[0] ? moduleName : nullptr);
    ASSERT_NE(module, nullptr) << moduleName;
    Collected c{moduleName[0] ? moduleName : "program", &templates, &names};
    EnumResourceNames(module, RT_DIALOG, CollectTemplate, reinterpret_cast<LPARAM>(&c));
  }
  size_t named = 0;
  for (Template& t : templates)
    if (!t.name) t.name = names[named++].c_str();
  ASSERT_GT(templates.size(), 100u);
  // Pages are children of a host; top-level dialogs are owned by it.
  HWND host = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 1000, 700, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(host, nullptr);
  int checked = 0;
  for (const Template& t : templates) {
    HWND dlg = CreateDialogParam(t.module, t.name, host, QuietProc, 0);
    if (!dlg) {
      ADD_FAILURE() << t.label << " does not make a dialog";
      continue;
    }
    CheckControls(dlg, t.label, &checked);
    DestroyWindow(dlg);
  }
  DestroyWindow(host);
  EXPECT_GT(checked, 500);
}

// 8 points at 96 dots an inch are 11-pixel characters, and a dialog unit a quarter of the mean width
// of the letters drawn (rounded up) and an eighth of their height.
TEST_F(ProgramDialogs, DialogUnitsComeFromTheFaceTheTextIsDrawnIn) {
  HWND dlg =
      CreateDialogParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_PREFERENCES), nullptr, QuietProc, 0);
  ASSERT_NE(dlg, nullptr);
  HDC hdc = GetDC(dlg);
  HGDIOBJ old = SelectObject(hdc, reinterpret_cast<HFONT>(SendMessage(dlg, WM_GETFONT, 0, 0)));
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  SIZE letters{};
  GetTextExtentPoint(hdc, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", 52, &letters);
  SelectObject(hdc, old);
  ReleaseDC(dlg, hdc);
  RECT units{0, 0, 4, 8};
  MapDialogRect(dlg, &units);
  DestroyWindow(dlg);
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 11);
  EXPECT_EQ(units.right, (letters.cx + 51) / 52);
  EXPECT_EQ(units.bottom, tm.tmHeight);
  EXPECT_EQ(units.right, 7);
}

}  // namespace
