// The form-letter assistant's closing and return-address pages made inside a real assistant: their
// choice and text from the settings file (written with crudini), the stored escapes decoded and a
// long stored text read whole.
#include "resource/assistants/letterpages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "kernel.h"
#include "resource/framework/tests/lists_fixture.h"
#include "testing/outsidetools.h"
#include "user.h"
#include "utils/settings.h"

namespace {

// A line break is decoded only from its four stored characters together, backslash, r, backslash,
// n, and a doubled backslash gives a single one. Any other backslash in these cases stays as
// stored, so a backslash and r followed by a backslash and x come back unchanged. The cases at 250
// and 251 put an escape right around that offset, where reading a long text in pieces could split
// it.
TEST(LetterText, StoredEscapesAreDecoded) {
  const std::string a250(250, 'a');
  struct Case {
    const char* what;
    std::string stored, shown;
  } cases[] = {
      {"plain", "Regards,", "Regards,"},
      {"a line break", "Yours\\r\\nAnn", "Yours\r\nAnn"},
      {"a doubled backslash", "C:\\\\DATA", "C:\\DATA"},
      {"a backslash at the end", "Bye\\", "Bye\\"},
      {"a backslash before another letter", "ab\\xcd", "ab\\xcd"},
      {"a half line-break escape", "ab\\r\\x", "ab\\r\\x"},
      {"300 characters, read whole", std::string(300, 'b'), std::string(300, 'b')},
      {"an escape begun at 250", a250 + "\\r\\nzz", a250 + "\r\nzz"},
      {"an escape begun at 251", a250 + "c\\r\\nzz", a250 + "c\r\nzz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // No case expects "x", so a decoder that leaves the buffer untouched fails the comparison.
    char out[400] = "x";
    // The answer counts the characters written without the closing NUL: 8 for "Regards,".
    EXPECT_EQ(DecodeLetterText(c.stored.c_str(), out, sizeof out), static_cast<int>(c.shown.size()));
    EXPECT_EQ(std::string(out), c.shown);
  }
  // Four bytes hold three characters and the NUL. The answer is then the 3 characters written, not
  // the 7 that the whole decoded text has.
  char small[4] = "";
  EXPECT_EQ(DecodeLetterText("Yours\\r\\n", small, sizeof small), 3) << "never past the buffer";
  EXPECT_STREQ(small, "You");
}

// Encoding must undo decoding for every text here: each typed text is encoded, and its stored form
// is decoded back to the same characters.
TEST(LetterText, TypedTextsAreStoredEscapedAndComeBackTheSame) {
  struct Case {
    const char* typed;
    const char* stored;
  } cases[] = {
      {"Regards,", "Regards,"},
      {"Ann\r\nOslo\r\n", "Ann\\r\\nOslo\\r\\n"},
      {"C:\\DATA", "C:\\\\DATA"},
      {"a\nb", "a\nb"},  // a lone line feed is no line break of the edit
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(EncodeLetterText(c.typed), c.stored);
    char back[64] = "";
    DecodeLetterText(c.stored, back, sizeof back);
    EXPECT_STREQ(back, c.typed);
  }
}

class LetterPages : public liststest::ListsTest {
 protected:
  void SetUp() override {
    ListsTest::SetUp();
    ini_ = GetSettingsDirectory() + "/" + kProgramIniFile;
    // The settings file is removed before and after each test, so a stored choice never reaches
    // the next one and the defaults test starts without a file.
    std::filesystem::remove(ini_);
    assistant_ = std::make_unique<RFormLetterAssistant>(1, &parent);
    assistant_->m_model = new RAssistantModel;
    ASSERT_TRUE(assistant_->Create(IDD_FORM_LETTER_ASSISTANT, &parent));
  }
  void TearDown() override {
    // The window goes before its object, and both before the base fixture is torn down, since the
    // assistant was created on that fixture's parent window.
    assistant_->DestroyWindow();
    assistant_.reset();
    std::filesystem::remove(ini_);
    ListsTest::TearDown();
  }
  // The single quotes keep the shell from touching the backslashes, so the escapes reach the file
  // as passed. A value must therefore hold no single quote itself.
  void Store(const char* key, const std::string& value) {
    velqtest::ShellOutput("crudini --set '" + ini_ + "' Velquist " + key + " '" + value + "'");
  }
  static std::string Text(const CWnd& page) {
    // The longest text shown by these tests has 291 characters, well within the 399 this buffer
    // can take; a longer one would be cut by the call.
    char text[400] = "";
    ::GetDlgItemText(page.m_hWnd, IDC_LETTER_TEXT, text, sizeof text);
    return text;
  }
  static bool Wanted(const CWnd& page) {
    // The two buttons must disagree, so a page with both or neither checked fails here, whatever
    // is returned below.
    EXPECT_NE(::IsDlgButtonChecked(page.m_hWnd, IDC_LETTER_NONE),
              ::IsDlgButtonChecked(page.m_hWnd, IDC_LETTER_USE));
    return ::IsDlgButtonChecked(page.m_hWnd, IDC_LETTER_USE) == BST_CHECKED;
  }
  std::string ini_;
  std::unique_ptr<RFormLetterAssistant> assistant_;
};

TEST_F(LetterPages, WithoutSettingsTheyOfferTheDefaults) {
  RClosingPage closing(assistant_.get(), 0, IDD_LETTER_CLOSING_PAGE, nullptr);
  RReturnAddressPage address(assistant_.get(), 0, IDD_LETTER_RETURN_ADDRESS_PAGE, nullptr);
  for (const RLetterTextPage* page :
       {static_cast<RLetterTextPage*>(&closing), static_cast<RLetterTextPage*>(&address)}) {
    ASSERT_NE(page->m_hWnd, nullptr);
    EXPECT_EQ(::GetParent(page->m_hWnd), assistant_->m_hWnd);
    EXPECT_EQ(page->m_created, 1);
    EXPECT_TRUE(Wanted(*page));
  }
  EXPECT_EQ(Text(closing), "Sincerely yours,\r\n\r\n\r\n\r\n");
  EXPECT_EQ(Text(address), "");
}

TEST_F(LetterPages, TheStoredChoiceAndTextAreShown) {
  VELQ_REQUIRE_TOOL(velqtest::ShellOutput("command -v crudini") != "", "crudini");
  // The settings have to be in the file before the pages are constructed, because the checks read
  // the controls straight after the constructors return.
  Store("iUseClose", "0");
  // 5 still means that the text is wanted, so the choice is not tested for being exactly 1.
  Store("iUseReturnAddress", "5");
  Store("sLastClose", "Yours\\r\\nAnn\\\\B");
  // 292 characters are stored and 291 shown: the doubled backslash begins at offset 250, and the
  // 40 letters after it prove that nothing behind it is lost.
  Store("sLastReturnAddress", std::string(250, 'x') + "\\\\" + std::string(40, 'y'));
  RClosingPage closing(assistant_.get(), 0, IDD_LETTER_CLOSING_PAGE, nullptr);
  RReturnAddressPage address(assistant_.get(), 0, IDD_LETTER_RETURN_ADDRESS_PAGE, nullptr);
  EXPECT_FALSE(Wanted(closing)) << "0 chooses None";
  EXPECT_TRUE(Wanted(address));
  EXPECT_EQ(Text(closing), "Yours\r\nAnn\\B");
  EXPECT_EQ(Text(address), std::string(250, 'x') + "\\" + std::string(40, 'y')) << "read whole";
}

}  // namespace
