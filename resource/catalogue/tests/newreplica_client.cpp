// The New Replica dialog's OK through the groupware client's stand-in: the request as the dialog
// holds it, success said in the program's words, a failure in the client's, and no client at all;
// and the Replicate dialog's opening, which asks the client for its servers.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "datamgr/documents/localreplica.h"
#include "platform/components/gwclient/gwclient.h"
#include "resource/catalogue/catalogue_controls_ids.h"
#include "resource/catalogue/catalogue_ids.h"
#include "resource/catalogue/dialogcatalogue_dialogs.h"
#include "resource/catalogue/tests/driven_dialog.h"
#include "resource/framework/tests/lists_fixture.h"
#include "user.h"
#include "utils/components.h"
#include "utils/message.h"
#include "utils/resource_ids.h"

namespace fs = std::filesystem;

namespace {

class NewReplica : public liststest::ListsTest {
 protected:
  void SetUp() override {
    ListsTest::SetUp();
    // mkdtemp writes the final name over the X's, so the pattern has to be a writable array, and
    // root_ is taken from it only afterwards.
    char pattern[] = "/tmp/velq-newreplica-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "data");
    std::ofstream(root_ / "data" / "SRC.NSF") << "source";
    ResetGwClient((root_ / "data").c_str(), (root_ / "servers").c_str());
    RegisterBuiltinComponent(kGroupwareClientLibrary, GwClientEntry);
    SetBuiltinComponentHidden(kGroupwareClientLibrary, false);
    previous_ = fs::current_path();
    // The dialog is given the bare name "NEW.NSF"; with root_ as the current directory the replica
    // lands where the tests look for it and where TearDown removes it.
    fs::current_path(root_);
    ResetShownMessages();
  }
  void TearDown() override {
    // The old directory is restored first, so that the process no longer stands in the tree that
    // is removed below.
    fs::current_path(previous_);
    EndGroupwareLink();
    // A test may have hidden the client, and that setting outlives the fixture.
    SetBuiltinComponentHidden(kGroupwareClientLibrary, false);
    ResetShownMessages();
    fs::remove_all(root_);
    ListsTest::TearDown();
  }

  // Fills the dialog as a user would, presses OK, and Cancel after it when the dialog stays.
  static void FillAndPressOk(HWND dialog) {
    ::SetDlgItemText(dialog, IDC_NEW_REPLICA_SOURCE, "SRC.NSF");
    ::SetDlgItemText(dialog, IDC_NEW_REPLICA_REPLICA, "NEW.NSF");
    ::SendMessage(::GetDlgItem(dialog, IDC_NEW_REPLICA_RECENT_ONLY), BM_SETCHECK, BST_CHECKED, 0);
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_NEW_REPLICA_RECENT_ONLY, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDC_NEW_REPLICA_RECENT_ONLY)));
    ::SetDlgItemText(dialog, IDC_NEW_REPLICA_DAYS, "90");
    ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
    ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDCANCEL)));
  }

  fs::path root_;
  fs::path previous_;
};

// FillAndPressOk posts OK and then Cancel. An answer of IDOK therefore means that OK closed the
// dialog, while IDCANCEL in the tests below means that it stayed open and the second command ended
// it.
TEST_F(NewReplica, OkMakesTheReplicaAsTheDialogAsksAndSaysSo) {
  Driven<RNewReplicaDialog> dialog(FillAndPressOk, parent.m_hWnd);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_EQ(GetShownMessageId(0), static_cast<UINT>(IDS_REPLICA_DONE));
  EXPECT_STREQ(GetShownMessageText(0), "Hubrix Database Replication successful.");
  const std::string& log = GwClientLog();
  EXPECT_NE(log.find("GwOpenDb " + (root_ / "data" / "SRC.NSF").string() + "\n"), std::string::npos);
  // The 90 days typed in reach the client as -89, one day fewer.
  EXPECT_NE(log.find("GwAdjustTime -89 0\n"), std::string::npos);
  EXPECT_TRUE(fs::exists(root_ / "NEW.NSF"));
}

TEST_F(NewReplica, AFailureIsShownInTheClientsWordsAndTheDialogStays) {
  // The call is made to fail with 0x4005, and the message names error 5: the 0x4000 bit is not
  // part of the number shown.
  FailGwClientEntry("GwCreateDb", 1, 0x4005);
  Driven<RNewReplicaDialog> dialog(FillAndPressOk, parent.m_hWnd);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_STREQ(GetShownMessageText(0), "Hubrix error 5.");
  EXPECT_FALSE(fs::exists(root_ / "NEW.NSF"));
}

TEST_F(NewReplica, WithoutTheClientTheDynaLinkIsReportedAndTheDialogStays) {
  SetBuiltinComponentHidden(kGroupwareClientLibrary, true);
  Driven<RNewReplicaDialog> dialog(FillAndPressOk, parent.m_hWnd);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_EQ(GetShownMessageId(0), static_cast<UINT>(IDS_ERR_DYNALINK));
  // An empty log shows that OK stopped before any client entry was called.
  EXPECT_EQ(GwClientLog(), "");
}

// The Replicate dialog asks the client for its servers first; the client has no list to give, so
// its message is shown and the dialog opens with nothing filled in, even what was chosen last time.
TEST_F(NewReplica, ReplicateShowsTheClientsMessageWhenItListsNoServers) {
  std::string shown;
  // Starts at a count no combo box gives, as the text buffer starts with "x", so the empty results
  // checked at the end must really have been read from the dialog.
  int servers = -1;
  Driven<RReplicateDialog> dialog(
      [&](HWND window) {
        char text[64] = "x";
        ::GetDlgItemText(window, IDC_REPLICATE_DATABASE, text, sizeof text);
        shown = text;
        servers = static_cast<int>(::SendDlgItemMessage(window, IDC_REPLICATE_SERVER, CB_GETCOUNT, 0, 0));
        EXPECT_EQ(::IsDlgButtonChecked(window, IDC_REPLICATE_RECEIVE), BST_UNCHECKED);
        EXPECT_EQ(::IsDlgButtonChecked(window, IDC_REPLICATE_TEMPLATES), BST_UNCHECKED);
        ::PostMessage(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                      reinterpret_cast<LPARAM>(::GetDlgItem(window, IDCANCEL)));
      },
      parent.m_hWnd);
  // These stand for the choices of an earlier run. The script checks that none of them reaches the
  // controls, and after Cancel m_options must still be 1.
  dialog.m_server = "HUB1";
  dialog.m_database = "SALES.NSF";
  dialog.m_options = 1;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_STREQ(GetShownMessageText(0),
               ("Hubrix error " + std::to_string(kGroupwareNoServerList) + ".").c_str());
  EXPECT_EQ(shown, "");
  EXPECT_EQ(servers, 0);
  EXPECT_EQ(dialog.m_options, 1u);
}

// The dialog opens even without the client: DoModal can only answer IDCANCEL here because the
// script ran and posted it.
TEST_F(NewReplica, ReplicateWithoutTheClientReportsTheDynaLink) {
  SetBuiltinComponentHidden(kGroupwareClientLibrary, true);
  Driven<RReplicateDialog> dialog(
      [](HWND window) {
        ::PostMessage(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                      reinterpret_cast<LPARAM>(::GetDlgItem(window, IDCANCEL)));
      },
      parent.m_hWnd);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_EQ(GetShownMessageId(0), static_cast<UINT>(IDS_ERR_DYNALINK));
}

}  // namespace
