// Placeholders of text objects and letters in a one-table document: typed, stored and display forms,
// the date and time words, deleted fields, remapping, and texts that hold no placeholder.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/fields/fieldplaceholders.h"
#include "datamgr/fields/tests/fieldlistsfixture.h"
#include "expr/velqexpr.h"
#include "kernel.h"
#include "utils/fieldservices.h"
#include "utils/intl.h"

namespace {

// Customers.Since, table 1 field 3; field 9 of Customers was deleted.
constexpr DWORD kSince = fieldlisttest::kSince;

// The record side's display text, as far as these tests need it.
class ValueServices : public NoFieldServices {
 public:
  // The id and format are written into the text, so an expected value proves which arguments
  // arrived. The record bytes are ignored.
  int GetFieldDisplayText(LPSTR out, int maxLength, DWORD fieldId, WORD format, const BYTE*) override {
    // maxLength leaves out the terminator while snprintf's size includes it, hence the added one.
    return std::snprintf(out, static_cast<std::size_t>(maxLength) + 1, "value of %lx in %u",
                         static_cast<unsigned long>(fieldId), static_cast<unsigned>(format));
  }
};

DWORD MapIds(DWORD value, BOOL isFormat) {
  // Formats move by 3, so "<<10003-1-2>>" becomes "<<10003-1-5>>". A format of 0 is not passed
  // through the map: the expected "<<20002-1-0>>" still ends in 0.
  if (isFormat) return value + 3;
  // One id has a new home and the others lose theirs. The date word keeps its id under remapping
  // although this function would answer kNoFieldId for it, which shows that such ids are not
  // mapped.
  return value == kSince ? fieldlisttest::kAmount : kNoFieldId;
}

class Placeholders : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.Create());
    // The document is held by pointer so that it can be built after the folder exists and released
    // before the folder is removed.
    document_ = std::make_unique<fieldlisttest::FieldListDocument>();
    ASSERT_EQ(EXPRINIT(GetModuleHandle(nullptr), &settings_, &procs_, 1), 0);
    previous_ = SetFieldServices(&values_);
  }
  void TearDown() override {
    // The former services return first, because values_ is a member and dies with this fixture.
    SetFieldServices(previous_);
    EXPREXIT();
    document_.reset();
    folder_.Remove();
  }
  // The id answered and the text written.
  std::pair<DWORD, std::string> Run(const std::string& text, WORD mode, LPARAM argument = 0, DWORD id = 0) {
    char out[kPlaceholderTextRoom];
    // The fill makes an expected empty text meaningful: a mode that left the buffer alone would
    // show x characters instead.
    std::memset(out, 'x', sizeof out);
    const DWORD answer = ProcessDocumentPlaceholder(text.c_str(), id, out, sizeof out, mode, argument);
    return {answer, out};
  }
  ProgramFolder folder_;
  std::unique_ptr<fieldlisttest::FieldListDocument> document_;
  ExprSettings* settings_ = nullptr;
  ExprHostProcs* procs_ = nullptr;
  ValueServices values_;
  FieldServices* previous_ = nullptr;
};

// Two kinds of miss are kept apart. Text that is no placeholder answers 0 and writes nothing, as
// "<<Customers.Nope>>" does; a well-formed one whose field is not found answers kNoFieldId, as
// "<<Customers.Nope-1-0>>" does with "<<aaaaaaaa-1-0>>". In the stored form the id and the format
// are hexadecimal, and the display form leaves out a middle number of 1.
TEST_F(Placeholders, EveryModeAnswersItsIdAndForm) {
  // With 300 characters between the brackets the text is not taken as a placeholder, although both
  // ends are in place.
  const std::string longName = "<<" + std::string(300, 'N') + ">>";
  // A value of a field needs a record pointer that is not null; with 0 the id is still answered
  // but the text stays empty.
  const BYTE record[4] = {};
  struct Case {
    std::string text;
    WORD mode;
    // The meaning depends on the mode: the middle number in the low word and the format in the
    // high word, the address of MapIds, or the record. MAKELONG(2, 0x1F) thus gives
    // "<<10003-2-1f>>".
    LPARAM argument;
    // This id goes in and is used by the modes that start from a field id, where the text is
    // empty; the next member is the id expected back.
    DWORD fieldId;
    DWORD id;
    std::string written;
  } cases[] = {
      // Typed to stored.
      {"<<Customers.Since>> after", kPlaceholderTypedToStored, 0, 0, kSince, "<<10003-1-0>>"},
      {"<<Customers.Since-2>>", kPlaceholderTypedToStored, 0, 0, kSince, "<<10003-2-0>>"},
      {"<<DATE>>", kPlaceholderTypedToStored, 0, 0, kDateTagFieldId, "<<7eee0000-1-0>>"},
      {"<<TIME-3>>", kPlaceholderTypedToStored, 0, 0, kTimeTagFieldId, "<<7eef0000-3-0>>"},
      {"<<Customers.Nope>>", kPlaceholderTypedToStored, 0, 0, 0, ""},
      {"<<Customers.Nope-1-0>>", kPlaceholderTypedToStored, 0, 0, kNoFieldId, "<<aaaaaaaa-1-0>>"},
      {"<<Customers.Since", kPlaceholderTypedToStored, 0, 0, 0, ""},
      {"<< Customers.Since >", kPlaceholderTypedToStored, 0, 0, 0, ""},
      {longName, kPlaceholderTypedToStored, 0, 0, 0, ""},
      // Stored to display.
      {"<<10003-1-0>>", kPlaceholderStoredToDisplay, 0, 0, kSince, "<<Customers.Since>>"},
      {"<<10003-2-1F>>", kPlaceholderStoredToDisplay, 0, 0, kSince, "<<Customers.Since-2>>"},
      {"<<7EEE0000-1-0>>", kPlaceholderStoredToDisplay, 0, 0, kDateTagFieldId, "<<DATE>>"},
      {"<<7eef0000-4-2>>", kPlaceholderStoredToDisplay, 0, 0, kTimeTagFieldId, "<<TIME-4>>"},
      {"<<10009-1-0>>", kPlaceholderStoredToDisplay, 0, 0, kNoFieldId, "<<NO_FIELD_REFERENCE>>"},
      {"<<1000b-1-0>>", kPlaceholderStoredToDisplay, 0, 0, kNoFieldId, "<<NO_FIELD_REFERENCE>>"},
      {"<<10003>>", kPlaceholderStoredToDisplay, 0, 0, 0, ""},
      {"<<10003-0-0>>", kPlaceholderStoredToDisplay, 0, 0, 0, ""},
      {"<<0-1-0>>", kPlaceholderStoredToDisplay, 0, 0, kNoFieldId, "<<NO_FIELD_REFERENCE>>"},
      {"<<Since-1-0>>", kPlaceholderStoredToDisplay, 0, 0, kNoFieldId, "<<NO_FIELD_REFERENCE>>"},
      // From a field id.
      {"", kPlaceholderIdToStored, MAKELONG(2, 0x1F), kSince, kSince, "<<10003-2-1f>>"},
      {"", kPlaceholderIdToDisplay, MAKELONG(2, 0x1F), kSince, kSince, "<<Customers.Since-2>>"},
      {"", kPlaceholderIdToStored, MAKELONG(1, 0), kNoFieldId, kNoFieldId, "<<aaaaaaaa-1-0>>"},
      // Remapped.
      {"<<10003-1-0>>", kPlaceholderRemapIds, reinterpret_cast<LPARAM>(&MapIds), 0, fieldlisttest::kAmount,
       "<<20002-1-0>>"},
      {"<<10009-2-0>>", kPlaceholderRemapIds, reinterpret_cast<LPARAM>(&MapIds), 0, kNoFieldId,
       "<<aaaaaaaa-2-0>>"},
      {"<<7eee0000-1-2>>", kPlaceholderRemapIds, reinterpret_cast<LPARAM>(&MapIds), 0, kDateTagFieldId,
       "<<7eee0000-1-5>>"},
      {"<<10003-1-2>>", kPlaceholderRemapFormat, reinterpret_cast<LPARAM>(&MapIds), 0, kSince,
       "<<10003-1-5>>"},
      // Values.
      {"<<10003-1-2>>", kPlaceholderValue, reinterpret_cast<LPARAM>(record), 0, kSince,
       "value of 10003 in 2"},
      {"<<10003-1-ffff>>", kPlaceholderValue, reinterpret_cast<LPARAM>(record), 0, kSince,
       "value of 10003 in 0"},
      {"<<10003-1-2>>", kPlaceholderValue, 0, 0, kSince, ""},
      {"<<10009-1-2>>", kPlaceholderValue, reinterpret_cast<LPARAM>(record), 0, kNoFieldId, ""},
  };
  for (const Case& c : cases) {
    // The text is cut to 30 characters so that the 300-letter name does not flood a failure
    // message.
    SCOPED_TRACE(c.text.substr(0, 30) + " mode " + std::to_string(c.mode));
    const auto [id, written] = Run(c.text, c.mode, c.argument, c.fieldId);
    EXPECT_EQ(id, c.id);
    EXPECT_EQ(written, c.written);
  }
}

TEST_F(Placeholders, IdsAloneWriteNothing) {
  // The modes that answer just an id accept a null buffer of size 0.
  EXPECT_EQ(ProcessDocumentPlaceholder("<<10003-1-0>>", 0, nullptr, 0, kPlaceholderStoredId, 0), kSince);
  EXPECT_EQ(ProcessDocumentPlaceholder("<<10009-1-0>>", 0, nullptr, 0, kPlaceholderStoredId, 0), kNoFieldId);
  EXPECT_EQ(ProcessDocumentPlaceholder("<<Customers.Since-2>>", 0, nullptr, 0, kPlaceholderTypedId, 0),
            kSince);
  EXPECT_EQ(ProcessDocumentPlaceholder("<<TIME>>", 0, nullptr, 0, kPlaceholderTypedId, 0), kTimeTagFieldId);
  char out[4] = "xyz";
  EXPECT_EQ(ProcessDocumentPlaceholder("<<10003-1-0>>", 0, out, sizeof out, kPlaceholderStoredId, 0), kSince);
  // A buffer that is passed all the same is emptied, so the earlier "xyz" must be gone.
  EXPECT_STREQ(out, "");
}

TEST_F(Placeholders, TheDateValueIsTodaysInTheSettingsForm) {
  // The expected text goes through the same conversion and settings as the placeholder, so the
  // test does not depend on a particular date format.
  auto today = [] {
    char text[40];
    WORD status = 0;
    DATETOA(TimeToDayNumber(std::time(nullptr)), sizeof text, text, &status);
    return std::string(text);
  };
  // The date is taken before the call and again in the comparison, so a midnight between the two
  // does not fail the test.
  const std::string before = today();
  // No record is passed: unlike a field's value, the date does not need one.
  const auto [id, written] = Run("<<7eee0000-1-0>>", kPlaceholderValue);
  EXPECT_EQ(id, kDateTagFieldId);
  // If the conversion gave nothing on both sides, the comparison below would still hold, so an
  // empty text is ruled out here.
  EXPECT_FALSE(written.empty());
  EXPECT_TRUE(written == before || written == today()) << written;
}

TEST_F(Placeholders, AStoredFormIsCutToTheBuffer) {
  char out[8];
  EXPECT_EQ(
      ProcessDocumentPlaceholder("<<Customers.Since>>", 0, out, sizeof out, kPlaceholderTypedToStored, 0),
      kSince);
  // The full form "<<10003-1-0>>" has 13 characters; a buffer of 8 keeps 7 and the terminator. The
  // id is answered in full even though the text is cut.
  EXPECT_STREQ(out, "<<10003");
}

}  // namespace
