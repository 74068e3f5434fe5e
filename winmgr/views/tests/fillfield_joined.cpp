// Fill Field over a field of a joined table: CUSTOMER (CUSTNO, NAME, COMPCODE) joined to COMPANY
// (CODE, CNAME) on COMPCODE, written by python3-dbf, one customer's code matching no company. The
// fill reaches the partners of the customers found and gives the customer without one no record;
// python3-dbfread reads both tables back. Also run in a real window under Xvfb, the command sent as
// the menu sends it and the value typed into the dialog with xdotool.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/records/viewstate.h"
#include "display.h"
#include "user/input.h"
#include "user/testing.h"
#include "winmgr/menus/defaultmenus.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/fieldedits.h"
#include "winmgr/views/fillfield_ids.h"
#include "winmgr/views/newviews.h"
#include "winmgr/views/tests/reportwindow_testing.h"
#include "winmgr/views/tests/tablesdocument_testing.h"
#include "winmgr/views/viewunits.h"

namespace {

using namespace reporttest;

constexpr WORD kCustomer = 1;
constexpr WORD kCompany = 2;
constexpr DWORD kCustomerName = MakeFieldId(kCustomer, 2);
constexpr DWORD kCompCode = MakeFieldId(kCustomer, 3);
constexpr DWORD kCode = MakeFieldId(kCompany, 1);
constexpr DWORD kCompanyName = MakeFieldId(kCompany, 2);

// The value the dialog is given on its first showing, and how often it showed.
std::string g_typed;
int g_shown = 0;

LRESULT CALLBACK AnswerFillDialog(int code, WPARAM wParam, LPARAM lParam) {
  auto dialog = reinterpret_cast<HWND>(wParam);
  if (code == HCBT_ACTIVATE && GetDlgItem(dialog, IDC_FILL_VALUE) && g_shown++ == 0) {
    SetDlgItemText(dialog, IDC_FILL_VALUE, g_typed.c_str());
    PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

class JoinedFill : public ReportWindow {
 protected:
  void TearDown() override {
    if (child_ && Document()) Document()->modified = 0;
    ReportWindow::TearDown();
  }

  // Five customers, the second's code (Z999) matching no company, C300 first met after it; three
  // companies, B200 no one's.
  bool OpenJoined() {
    const std::string script =
        "/usr/bin/python3 -c \"import dbf,sys\n"
        "c=dbf.Table(sys.argv[1]+'/CUSTOMER.DBF', 'CUSTNO N(4,0); NAME C(10); COMPCODE C(4)',"
        " dbf_type='db3'); c.open(dbf.READ_WRITE)\n"
        "for i, k in enumerate(('A100','Z999','C300','A100','C300')): c.append((i+1, 'Name %d' % i, k))\n"
        "c.close()\n"
        "k=dbf.Table(sys.argv[1]+'/COMPANY.DBF', 'CODE C(4); CNAME C(12)', dbf_type='db3')\n"
        "k.open(dbf.READ_WRITE)\n"
        "for r in (('C300','Corvid'),('A100','Acme'),('B200','Brill')): k.append(r)\n"
        "k.close()\" " +
        folder_.string();
    if (std::system(script.c_str()) != 0) return false;
    const tablesdocument::JoinedFields join{kCompCode, kCode};
    if (!tablesdocument::MakeTablesDocument(folder_ / "CUSTCO.VLQ", {"CUSTOMER", "COMPANY"}, &join))
      return false;
    ResetShownMessages();
    if (OpenFileByName(kOpenFileMessage, 0, (folder_ / "CUSTCO.VLQ").string().c_str()) != 1) return false;
    UserPumpUntilIdle();
    child_ = ActiveViewWindow;
    return child_ != nullptr;
  }

  // The table's rows as python3-dbfread reads them, "first|second" by record number from 1.
  std::map<int, std::string> OnFile(const char* table, const char* first, const char* second) {
    const std::string out = dbftest::RunCommand(
        "/usr/bin/python3 -c \"import dbfread,sys\n"
        "for n, r in enumerate(dbfread.DBF(sys.argv[1], load=True).records):"
        " print('%d|%s|%s' % (n+1, str(r[sys.argv[2]]).strip(), str(r[sys.argv[3]]).strip()))\" " +
        (folder_ / table).string() + " " + first + " " + second);
    std::map<int, std::string> rows;
    std::size_t at = 0;
    while (at < out.size()) {
      const std::size_t end = out.find('\n', at);
      const std::string line = out.substr(at, end == std::string::npos ? std::string::npos : end - at);
      const std::size_t bar = line.find('|');
      if (bar != std::string::npos) rows[std::stoi(line.substr(0, bar))] = line.substr(bar + 1);
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return rows;
  }
};

TEST_F(JoinedFill, ACustomerWithoutACompanyIsSkippedAndGivenNone) {
  ASSERT_TRUE(OpenJoined());
  ShowEditing(kCompanyName, "Acme");
  const std::map<int, std::string> customersBefore = OnFile("CUSTOMER.DBF", "CUSTNO", "COMPCODE");
  g_typed = "Filled";
  g_shown = 0;
  HHOOK hook = SetWindowsHookEx(WH_CBT, &AnswerFillDialog, nullptr, 0);
  ResetShownMessages();
  SendMessage(child_, WM_COMMAND, IDM_FILL_FIELD, 0);
  UserPumpUntilIdle();
  UnhookWindowsHookEx(hook);
  SetCurrentView(child_);
  EXPECT_EQ(g_shown, 1);
  EXPECT_TRUE(GetShownMessageIds().empty());
  const std::map<int, std::string> expected{{1, "C300|Filled"}, {2, "A100|Filled"}, {3, "B200|Brill"}};
  EXPECT_EQ(OnFile("COMPANY.DBF", "CODE", "CNAME"), expected)
      << "the partners filled, the company no one has left, no company added for Z999";
  EXPECT_EQ(OnFile("CUSTOMER.DBF", "CUSTNO", "COMPCODE"), customersBefore);
}

// The frame's menu keys reach it from the field being edited: Alt+B opens the Browse menu and its
// mnemonic I chooses Fill Field, which fills every customer's NAME.
TEST_F(JoinedFill, AltBOpensTheBrowseMenuWhileAFieldIsEdited) {
  ASSERT_TRUE(OpenJoined());
  HANDLE form = MakeDefaultView(child_, kViewForm);
  ASSERT_NE(form, nullptr);
  Show(form);
  ShowWindow(child_, SW_SHOWMAXIMIZED);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  ViewObjectEntry* name = FieldObject(kCustomerName);
  ASSERT_NE(name, nullptr);
  InjectClick(ObjectPixel(name));
  ASSERT_NE(State()->editWindow, nullptr) << "the click began an edit of NAME";
  ASSERT_EQ(GetFocus(), State()->editWindow);
  // The idle step of the program's loop puts up the browse mode's menu bar.
  SwitchViewMenuBar();
  g_typed = "Everyone";
  g_shown = 0;
  HHOOK hook = SetWindowsHookEx(WH_CBT, &AnswerFillDialog, nullptr, 0);
  UserInjectKey(VK_MENU, true);
  UserInjectKey('B', true);
  UserInjectKey('B', false);
  UserInjectKey(VK_MENU, false);
  UserInjectKey('I', true);
  UserInjectKey('I', false);
  UserPumpUntilIdle();
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(g_shown, 1) << "the Fill Field dialog showed";
  const std::map<int, std::string> names = OnFile("CUSTOMER.DBF", "CUSTNO", "NAME");
  ASSERT_EQ(names.size(), 5U);
  for (const auto& [n, row] : names) EXPECT_EQ(row, std::to_string(n) + "|Everyone") << n;
}

// The customers' form in a real window: its NAME field clicked, Fill Field chosen from the Browse
// menu with Alt+B and I while the field is edited, the value typed into the dialog and Return
// pressed; every customer's NAME holds it.
TEST_F(JoinedFill, ShownOnARealDisplay) {
  const char* png = getenv("VELQ_FILLFIELD_XVFB");
  if (!png || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_FILLFIELD_XVFB and run under Xvfb";
  DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
  ASSERT_NE(backend, nullptr);
  DisplaySetBackend(backend);
  ASSERT_TRUE(OpenJoined());
  HANDLE form = MakeDefaultView(child_, kViewForm);
  ASSERT_NE(form, nullptr);
  Show(form);
  ShowWindow(child_, SW_SHOWMAXIMIZED);
  RedrawWindow(MainFrameWindow, nullptr, nullptr,
               RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  SettleOnDisplay([] { return false; });
  ViewObjectEntry* name = FieldObject(kCustomerName);
  ASSERT_NE(name, nullptr);
  const POINT at = ObjectPixel(name);
  const std::string click = "xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) +
                            "; sleep 0.3; xdotool click 1";
  ASSERT_EQ(std::system((click + " &").c_str()), 0);
  SettleOnDisplay([this] { return State()->editWindow != nullptr; });
  ASSERT_NE(State()->editWindow, nullptr) << "the click began an edit of NAME";
  // The idle step of the program's loop puts up the browse mode's menu bar.
  SwitchViewMenuBar();
  DrawMenuBar(MainFrameWindow);
  SettleOnDisplay([] { return false; });
  // Alt+B opens the Browse menu from the edited field and I chooses Fill Field; the dialog takes the
  // typed value once it shows; the screen is kept while the dialog is up.
  const std::string shot = std::string("import -window root ") + png;
  const std::string keys =
      "xdotool key alt+b; sleep 0.8; xdotool key i; sleep 1.5; xdotool key End; "
      "xdotool key --repeat 12 BackSpace; xdotool type --delay 80 Everyone; sleep 0.5; " +
      shot + ".dialog.png; xdotool key Return";
  ASSERT_EQ(std::system(("(" + keys + ") &").c_str()), 0);
  SettleOnDisplay([] { return false; });
  const std::map<int, std::string> names = OnFile("CUSTOMER.DBF", "CUSTNO", "NAME");
  ASSERT_EQ(names.size(), 5U);
  for (const auto& [n, row] : names) EXPECT_EQ(row, std::to_string(n) + "|Everyone") << n;
  EXPECT_EQ(std::system(shot.c_str()), 0);
  DisplaySetBackend(nullptr);
}

}  // namespace
