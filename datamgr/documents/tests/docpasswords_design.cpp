// The document password locks the design until it is typed once: asked only when there is one, the
// case of the typed text does not count, a wrong one is refused with its message, and a document read
// again from its file is locked again. Neither the clear nor the masked password reaches a settings
// file.
#include "datamgr/documents/docpasswords.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "datamgr/documents/docsave.h"
#include "datamgr/documents/documentpassword.h"
#include "datamgr/documents/documents_ids.h"
#include "datamgr/documents/tests/docfile_fixture.h"
#include "kernel.h"
#include "utils/message.h"

using namespace docfiletest;

namespace {

std::string g_typed;  // what the prompt types; empty cancels
int g_asked = 0;
int g_unlocked = 0;

// An empty g_typed gives a null handle, which is how the prompt reports a cancel. The count goes
// up first, so a cancelled prompt counts as asked.
HLOCAL Type() {
  ++g_asked;
  return g_typed.empty() ? nullptr : MaskPassword(g_typed.c_str());
}
void Unlocked() {
  ++g_unlocked;
}
const DesignPasswordPrompt kPrompt{&Type, &Unlocked};

class DesignPassword : public DocFileTest {
 protected:
  // The counters are globals that outlive a test, so they start from zero here. g_typed is not
  // reset: a test that reaches the prompt has to set it first.
  void SetUp() override {
    DocFileTest::SetUp();
    previous_ = SetDesignPasswordPrompt(&kPrompt);
    g_asked = g_unlocked = 0;
    ResetShownMessages();
  }
  void TearDown() override {
    SetDesignPasswordPrompt(previous_);
    DocFileTest::TearDown();
  }
  // MaskPasswordInto puts the length in byte 0 and the masked characters after it, and the
  // document keeps the two apart. kDesignPasswordGiven is left alone, so a design that was already
  // opened stays open until that bit is cleared.
  static void Lock(DocumentData* d, const char* password) {
    BYTE masked[kMaskedPasswordSize];
    MaskPasswordInto(password, masked);
    d->passwordLength = masked[0];
    std::memcpy(d->password, masked + 1, masked[0]);
  }

  const DesignPasswordPrompt* previous_ = nullptr;
};

TEST_F(DesignPassword, ADocumentWithoutOneIsNeverAsked) {
  DocumentData* d = MakeDocument(Path("OPEN.VLQ"), 0);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(CheckDesignAccess(d, TRUE));
  EXPECT_EQ(g_asked, 0);
}

TEST_F(DesignPassword, TypedAnswersOpenOrKeepTheDesignLocked) {
  struct Case {
    const char* typed;
    BOOL ask;
    BOOL open;
    int asked;
    std::vector<UINT> shown;
  };
  // "abd" has the right length with one wrong letter, while "abcd" starts with the whole password
  // and would pass a comparison that stopped at the stored length. The last row has the right text
  // ready but may not ask, so the design stays locked without a message.
  const Case cases[] = {
      {"abc", TRUE, TRUE, 1, {}},
      {"ABC", TRUE, TRUE, 1, {}},
      {"abd", TRUE, FALSE, 1, {IDS_ERR_WRONG_FILE_PASSWORD}},
      {"abcd", TRUE, FALSE, 1, {IDS_ERR_WRONG_FILE_PASSWORD}},
      {"", TRUE, FALSE, 1, {}},  // cancelled
      {"abc", FALSE, FALSE, 0, {}},
  };
  DocumentData* d = MakeDocument(Path("LOCKED.VLQ"), 0);
  ASSERT_NE(d, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.ask ? " asking" : " not asking"));
    Lock(d, "ABC");
    // All rows share one document. With the bit still set from "abc", the "ABC" row would find the
    // design open and g_asked would be 0 instead of 1.
    d->openOptions &= static_cast<BYTE>(~kDesignPasswordGiven);
    g_typed = c.typed;
    g_asked = g_unlocked = 0;
    ResetShownMessages();
    EXPECT_EQ(CheckDesignAccess(d, c.ask), c.open);
    EXPECT_EQ(g_asked, c.asked);
    EXPECT_EQ(GetShownMessageIds(), c.shown);
    EXPECT_EQ(g_unlocked, c.open ? 1 : 0);
    EXPECT_EQ((d->openOptions & kDesignPasswordGiven) != 0, c.open == TRUE);
    // Once open, the design stays open without asking.
    if (c.open) {
      g_asked = 0;
      EXPECT_TRUE(CheckDesignAccess(d, TRUE));
      EXPECT_EQ(g_asked, 0);
    }
  }
}

TEST_F(DesignPassword, SavingWaitsForThePassword) {
  const std::string path = Path("SAVED.VLQ");
  DocumentData* d = MakeDocument(path, 0);
  ASSERT_NE(d, nullptr);
  Lock(d, "ABC");
  d->saved |= kDocumentSavedCurrent;
  g_typed = "";
  EXPECT_EQ(SaveDocumentData(d), 0) << "cancelled";
  // Nothing has been written at this path yet, so a save that went on after the cancelled prompt
  // would show as a new file.
  EXPECT_FALSE(std::filesystem::exists(path));
  g_typed = "abc";
  EXPECT_EQ(SaveDocumentData(d), 1);
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(DesignPassword, ReadingTheFileAgainLocksItAgainAndNoSettingsFileHoldsIt) {
  const std::string path = Path("AGAIN.VLQ");
  DocumentData* d = MakeDocument(path, 1);
  ASSERT_NE(d, nullptr);
  Lock(d, "Secret7");
  g_typed = "SECRET7";
  // Opening the design comes before Save, which would otherwise prompt. It also sets the bit that
  // must be gone after the file is read again.
  ASSERT_TRUE(CheckDesignAccess(d, TRUE));
  ASSERT_EQ(Save(), 0);
  ASSERT_TRUE(Open(path));
  d = GetCurrentDocumentData();
  EXPECT_EQ(d->openOptions & kDesignPasswordGiven, 0);
  g_asked = 0;
  g_typed.clear();
  // A document without a password would return TRUE unasked, so this refusal also shows that the
  // password came back from the file.
  EXPECT_FALSE(CheckDesignAccess(d, TRUE));
  EXPECT_EQ(g_asked, 1);

  BYTE masked[kMaskedPasswordSize];
  MaskPasswordInto("Secret7", masked);
  const std::string maskedText(reinterpret_cast<const char*>(masked + 1), masked[0]);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
    const std::string name = entry.path().filename().string();
    // The document file does hold the password and is passed over. The search is case sensitive,
    // so the name needs its upper-case ".VLQ".
    if (!entry.is_regular_file() || name.find(".VLQ") != std::string::npos) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    SCOPED_TRACE(entry.path().string());
    for (const std::string& secret : {std::string("Secret7"), std::string("SECRET7"), maskedText})
      EXPECT_EQ(bytes.find(secret), std::string::npos);
  }
}

}  // namespace
