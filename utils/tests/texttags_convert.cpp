// Text tags: finding and classifying tags, converting texts between codes, names and values, the
// field-instance map, renumbering tags in a text control, and upgrading old text blocks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "classlib/cstring.h"
#include "user.h"
#include "utils/fieldservices.h"
#include "utils/submem.h"
#include "utils/texttags.h"

// The document's fields for these tests, in place of the document side's field services.
namespace {
// Typed names are short here while kNames answers qualified ones, so a test can tell a looked-up
// name from text that was merely left unchanged.
const std::map<std::string, DWORD> kFields = {
    {"Name", 0x00010001}, {"City", 0x00010002}, {"Note", 0x00020001}};
const std::map<DWORD, std::string> kNames = {
    {0x00010001, "Customers::Name"}, {0x00010002, "Customers::City"}, {0x00020001, "Orders::Note"}};
// City is a known field with an empty value, which must read differently from an unknown field
// only in how the id was resolved, not in the text shown.
const std::map<DWORD, std::string> kValues = {{0x00010001, "Smith"}, {0x00010002, ""}, {0x00020001, "Paid"}};

class TestFieldServices : public FieldServices {
 public:
  // Unknown names give -1. The known ids are all positive as a LONG, which lets
  // ProcessFieldPlaceholder test for a value above 0.
  LONG LookupFieldByName(LPCSTR text) override {
    auto it = kFields.find(text);
    return it == kFields.end() ? -1 : static_cast<LONG>(it->second);
  }

  int FormatFieldReference(DocumentData*, DWORD fieldId, LPSTR out, WORD) override {
    auto it = kNames.find(fieldId);
    // An unknown id gives an empty name, not a failure, which is how a stored tag with an unknown
    // id is displayed as "<<>>".
    std::string name = it == kNames.end() ? "" : it->second;
    std::strcpy(out, name.c_str());
    return static_cast<int>(name.size());
  }

  int GetFieldDisplayText(LPSTR out, int, DWORD fieldId, WORD, const BYTE*) override {
    auto it = kValues.find(fieldId);
    std::string value = it == kValues.end() ? "" : it->second;
    std::strcpy(out, value.c_str());
    return static_cast<int>(value.size());
  }

  // The placeholder rules over the maps above: typed names and the date and time words, stored ids
  // that must carry their numbers and name a known field.
  DWORD ProcessFieldPlaceholder(LPCSTR text, DWORD, LPSTR out, WORD size, WORD mode,
                                LPARAM argument) override {
    PlaceholderParts parts;
    // An answer of 0 means the text is no placeholder, and nothing is written to out.
    if (!ParsePlaceholder(text, &parts)) return 0;
    DWORD id = kNoFieldId;
    if (mode == kPlaceholderTypedToStored || mode == kPlaceholderTypedId) {
      // The date and time words are tried before the field names, so a field with such a name
      // could not be reached by typing it.
      if (IsDateWord(parts.name)) {
        id = kDateTagFieldId;
      } else if (IsTimeWord(parts.name)) {
        id = kTimeTagFieldId;
      } else {
        const LONG found = LookupFieldByName(parts.name);
        if (found > 0) id = static_cast<DWORD>(found);
      }
    } else {
      // Stored ids are hexadecimal without a prefix: "10001" is read as 0x00010001.
      const DWORD stored = static_cast<DWORD>(std::strtoul(parts.name, nullptr, 16));
      if (stored != 0 && parts.hasArguments && kNames.count(stored)) id = stored;
    }
    // Arguments decide what happens to an unknown id. "FFFF0001" has none and is refused, so the
    // tag stays in the text; "FFFF0001-1-0" has them, so the call goes on with no field and writes
    // an empty name.
    if (id == kNoFieldId && !parts.hasArguments) return 0;
    std::string written;
    if (mode == kPlaceholderTypedToStored) {
      char stored[40];
      WriteStoredPlaceholder(stored, sizeof stored, id, parts.instance, parts.format);
      written = stored;
    } else if (mode == kPlaceholderStoredToDisplay) {
      char name[256] = "";
      FormatFieldReference(nullptr, id, name, 1);
      // The instance is shown only from 2 upwards, so instance 1 gives "<<Orders::Note>>" and
      // instance 2 gives "<<Orders::Note-2>>".
      written =
          std::string("<<") + name + (parts.instance >= 2 ? "-" + std::to_string(parts.instance) : "") + ">>";
    } else if (mode == kPlaceholderValue && argument) {
      char value[256] = "";
      GetFieldDisplayText(value, 255, id, parts.format, reinterpret_cast<const BYTE*>(argument));
      written = value;
    }
    // A caller that wants only the id may pass a null out. Longer text is cut to size with its
    // terminator kept.
    if (out) std::snprintf(out, size, "%s", written.c_str());
    return id;
  }
};

// Every test of this program sees the test fields.
class FieldsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { SetFieldServices(&fields_); }
  // The services object is a member of this environment, so the pointer to it is withdrawn before
  // the object can go away.
  void TearDown() override { SetFieldServices(nullptr); }

 private:
  TestFieldServices fields_;
};
// The initializer runs before main, early enough for the test run to pick the environment up. The
// framework owns the object and deletes it.
const ::testing::Environment* const kFieldsEnvironment =
    ::testing::AddGlobalTestEnvironment(new FieldsEnvironment);

}  // namespace

namespace {

struct FindCase {
  const char* text;
  int form;
  int kind;
  const char* tag;  // the tag found, from "<<" to ">>"
};

TEST(TextTags, FindAndClassify) {
  // With 300 characters inside the brackets the tag is over the limit, which has its own result
  // apart from "no tag".
  const std::string longInner(300, 'x');
  const std::string longText = "a <<" + longInner + ">> b";
  const FindCase cases[] = {
      {"no tags here", kTagDisplay, kTagNone, ""},
      {"open << only", kTagDisplay, kTagNone, ""},
      {"close >> then <<open", kTagDisplay, kTagNone, ""},
      {"x <<Name>> y", kTagDisplay, kTagField, "<<Name>>"},
      {"<<a <<b>>", kTagDisplay, kTagField, "<<b>>"},
      {"<<<b>>", kTagDisplay, kTagField, "<<b>>"},
      {"<<DATE-2>>", kTagDisplay, kTagDate, "<<DATE-2>>"},
      {"<<DATE-2>>", kTagStored, kTagField, "<<DATE-2>>"},
      {"<<DATE>>", kTagOld, kTagDate, "<<DATE>>"},
      {"<<DATE-2>>", kTagOld, kTagField, "<<DATE-2>>"},
      {"<<date>>", kTagDisplay, kTagField, "<<date>>"},
      {"<<TIME>>", kTagDisplay, kTagTime, "<<TIME>>"},
      {"<<7eee0000-1-3>>", kTagStored, kTagDate, "<<7eee0000-1-3>>"},
      {"<<7eef0000>>", kTagStored, kTagTime, "<<7eef0000>>"},
      {"<<7EEE0000>>", kTagStored, kTagField, "<<7EEE0000>>"},
      {"page <<#>>", kTagDisplay, kTagPage, "<<#>>"},
      {"page <<#>>", kTagStored, kTagPage, "<<#>>"},
      {"page <<#>>", kTagOld, kTagField, "<<#>>"},
      {longText.c_str(), kTagDisplay, kTagTooLong, nullptr},
  };
  // The form decides the kind: "<<DATE-2>>" is a date in the display form but a field in the
  // stored and old forms. The words and the stored date id are case-sensitive, and with several
  // openings the last one before the close counts, so "<<a <<b>>" gives "<<b>>".
  for (const FindCase& c : cases) {
    LPCSTR start = nullptr, end = nullptr;
    EXPECT_EQ(FindTextTag(c.text, &start, &end, c.form), c.kind) << c.text << " form " << c.form;
    // Rows without a tag, and the one that is too long, do not look at start and end. For the
    // others end lies just past ">>".
    if (c.kind != kTagNone && c.tag) {
      EXPECT_EQ(std::string(start, end), c.tag) << c.text;
    }
  }
}

struct ConvertCase {
  const char* in;
  int mode;
  bool withRecord;
  const char* out;
  int unresolved;
};

TEST(TextTags, ConvertBetweenNamesCodesAndValues) {
  const std::string longTag = "<<" + std::string(300, 'y') + ">>";
  // The oversized tag has to be copied unchanged, without being counted as unresolved, and the tag
  // after it must still be converted.
  const std::string longIn = "keep " + longTag + " <<Name>>";
  const std::string longOut = "keep " + longTag + " <<10001-1-0>>";
  const ConvertCase cases[] = {
      {"Dear <<Name>> of <<City>>,", 1, false, "Dear <<10001-1-0>> of <<10002-1-0>>,", 0},
      {"p. <<#>> <<Name>> <<Name-2>>", 1, false, "p. <<#>> <<10001-1-0>> <<10001-2-0>>", 0},
      {"<<DATE>> <<Nmae>>!", 1, false, "<<DATE>> <<Nmae>>!", 1},
      {longIn.c_str(), 1, false, longOut.c_str(), 0},
      {"<<10001-1-0>>, <<20001-2-0>>", 2, false, "<<Customers::Name>>, <<Orders::Note-2>>", 0},
      {"<<FFFF0001-1-0>>.", 2, false, "<<>>.", 0},
      {"<<FFFF0001>>.", 2, false, "<<FFFF0001>>.", 0},
      {"<<10001-1-0>> <<7eee0000>>", 3, true, "Smith <<7eee0000>>", 0},
      {"[<<10002-1-0>>] [<<0-1-0>>] <<20001-1-0>>", 3, true, "[] [] Paid", 0},
      {"<<10001-1-0>>", 3, false, "<<Customers::Name>>", 0},
  };
  for (const ConvertCase& c : cases) {
    CString text(c.in);
    // The contents do not matter, because the test services ignore the record. Only null or not
    // null counts: in mode 3 a null record gives field names in place of values.
    const BYTE record[4] = {0, 0, 0, 0};
    // Starting at -1 shows that the count is written even when it is 0.
    int unresolved = -1;
    // The result is 1 even in the row with an unresolved name, so callers learn of those only
    // through the count.
    EXPECT_EQ(ConvertTextTags(text, c.withRecord ? record : nullptr, c.mode, &unresolved), 1);
    EXPECT_STREQ(static_cast<LPCSTR>(text), c.out) << c.in << " mode " << c.mode;
    EXPECT_EQ(unresolved, c.unresolved) << c.in;
  }
}

class TagPool : public ::testing::Test {
 protected:
  void SetUp() override { pool_ = CreateSubmemPool(0, 1024); }
  void TearDown() override { DestroySubmemPool(pool_); }
  WORD pool_ = 0;
};

TEST_F(TagPool, InstanceNumbers) {
  LPVOID map = nullptr;
  const DWORD field = 0x00010001;
  // A null map is an empty one, and numbering starts at 1.
  EXPECT_EQ(NewInstanceNumber(map, field), 1);
  // The map is passed by address because the first entry creates its block. The last argument asks
  // for a certain instance, and 0 leaves the choice to the map.
  EXPECT_EQ(AddFieldInstance(&map, pool_, field, 7, 2), 2);
  EXPECT_EQ(AddFieldInstance(&map, pool_, field, 8, 3), 3);
  EXPECT_EQ(NewInstanceNumber(map, field), 1);  // 2 and 3 in use
  ReleaseFieldInstance(map, field, 2);
  EXPECT_EQ(AddFieldInstance(&map, pool_, field, 9, 1), 1);
  // The lowest number not in use for the field is taken, so gaps are filled before the numbering
  // goes on.
  EXPECT_EQ(NewInstanceNumber(map, field), 4);  // 1 and 3 in use
  // Room is made for ten entries at once, though only a few are used.
  EXPECT_EQ(GetSubmemSize(map), 10u * kIdMapEntrySize);

  // Same field and key again: the use count rises, the instance stays.
  EXPECT_EQ(AddFieldInstance(&map, pool_, field, 8, 0), 3);
  int index = -1;
  // Given an instance, the low word answers its key; given instance 0 and a key, as in the next
  // call, it answers the instance. The high word matches that of the field id: 1 here, and 2 for
  // 0x00020001 further down.
  EXPECT_EQ(LookupIdMapEntry(map, field, 3, 0, &index), MAKELONG(8, 1));
  EXPECT_EQ(LookupIdMapEntry(map, field, 0, 9, nullptr), MAKELONG(1, 1));
  // A low word of 0xFFFF means not found, and the index is then -1.
  EXPECT_EQ(LOWORD(LookupIdMapEntry(map, field, 0, 99, &index)), 0xFFFF);
  EXPECT_EQ(index, -1);

  // The last use of an instance frees its entry; the next field takes the slot.
  ReleaseFieldInstance(map, field, 3);
  EXPECT_NE(LOWORD(LookupIdMapEntry(map, field, 3, 0, nullptr)), 0xFFFF);
  ReleaseFieldInstance(map, field, 3);
  EXPECT_EQ(LOWORD(LookupIdMapEntry(map, field, 3, 0, nullptr)), 0xFFFF);
  // Each field is numbered on its own, so this one starts at 1 although the other field also has
  // an instance 1.
  EXPECT_EQ(AddFieldInstance(&map, pool_, 0x00020001, 8, 0), 1);
  EXPECT_EQ(LookupIdMapEntry(map, 0x00020001, 1, 0, &index), MAKELONG(8, 2));
  EXPECT_EQ(index, 1);
}

TEST_F(TagPool, MapGrowsByTenEntries) {
  LPVOID map = nullptr;
  // Keys 0 to 10 make eleven entries. The eleventh does not fit in ten, so the block grows to
  // twenty and the earlier entries must survive the growth.
  for (WORD key = 0; key < 11; ++key) EXPECT_EQ(AddFieldInstance(&map, pool_, 0x00010002, key, 0), key + 1);
  EXPECT_EQ(GetSubmemSize(map), 20u * kIdMapEntrySize);
}

// A text control with the editor's selection messages.
std::string g_text;
DWORD g_selStart = 0, g_selEnd = 0;

LRESULT CALLBACK TextControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kTextGetSelection: {
      auto* range = reinterpret_cast<DWORD*>(lParam);
      range[0] = g_selStart;
      range[1] = g_selEnd;
      return 0;
    }
    case kTextSetSelection:
      g_selStart = static_cast<DWORD>(wParam);
      g_selEnd = static_cast<DWORD>(lParam);
      return 0;
    // As in an edit control, the selection ends up empty behind the new text. Code that replaces
    // tags must therefore set the wanted selection again afterwards.
    case kTextReplaceSelection:
      g_text.replace(g_selStart, g_selEnd - g_selStart, reinterpret_cast<LPCSTR>(lParam));
      g_selEnd = g_selStart + static_cast<DWORD>(std::strlen(reinterpret_cast<LPCSTR>(lParam)));
      g_selStart = g_selEnd;
      return 0;
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(g_text.size());
    case WM_GETTEXT: {
      // wParam counts the terminator too, so at most wParam - 1 characters are copied.
      auto n = std::min<std::size_t>(g_text.size(), wParam - 1);
      std::memcpy(reinterpret_cast<char*>(lParam), g_text.data(), n);
      reinterpret_cast<char*>(lParam)[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

TEST_F(TagPool, RemapRenumbersTagsInTheSelection) {
  WNDCLASS wc{};
  wc.lpfnWndProc = TextControlProc;
  wc.lpszClassName = "VelqTagTextControl";
  RegisterClass(&wc);
  HWND control = CreateWindow("VelqTagTextControl", "", WS_OVERLAPPED, 0, 0, 100, 20, nullptr, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(control, nullptr);

  // Name is already used once with display key 1; the selection holds Name (key 1 → now key 5), a
  // second Name tag and a date tag; the City tag after the selection stays as it is.
  LPVOID map = nullptr;
  // Key 1 is entered twice, so instance 1 is still taken after one release and key 5 has to get
  // number 2.
  ASSERT_EQ(AddFieldInstance(&map, pool_, 0x00010001, 1, 0), 1);
  ASSERT_EQ(AddFieldInstance(&map, pool_, 0x00010001, 1, 0), 1);
  g_text = "To <<Name>> and <<Name-2>> on <<DATE>>; <<City>>";
  g_selStart = 0;
  // The selection stops before the semicolon, which leaves the City tag outside.
  g_selEnd = static_cast<DWORD>(g_text.find(';'));
  const DWORD oldEnd = g_selEnd;
  EXPECT_EQ(RemapTextTags(control, &map, 5, pool_), 0);
  EXPECT_EQ(g_text, "To <<Name-2>> and <<Name-2>> on <<DATE>>; <<City>>");
  EXPECT_EQ(g_selStart, 0u);
  // Only the first tag grows, by the two characters "-2", so the end of the selection moves by 2
  // with it.
  EXPECT_EQ(g_selEnd, oldEnd + 2);
  EXPECT_EQ(LOWORD(LookupIdMapEntry(map, 0x00010001, 0, 5, nullptr)), 2);
  // Date tags are entered in the map too, under their own id; instance 1 adds no suffix to the
  // text.
  EXPECT_EQ(LOWORD(LookupIdMapEntry(map, kDateTagFieldId, 0, 5, nullptr)), 1);

  // Back to the key of instance 1: the suffix goes again.
  g_selStart = 0;
  // "To " is 3 characters, "<<Name-2>>" is 10 and the space makes 14, so just the first tag is
  // selected. Without the suffix the end comes back as 12.
  g_selEnd = 14;
  ASSERT_EQ(AddFieldInstance(&map, pool_, 0x00010001, 1, 0), 1);
  EXPECT_EQ(RemapTextTags(control, &map, 1, pool_), 0);
  EXPECT_EQ(g_text.substr(0, 12), "To <<Name>> ");
  EXPECT_EQ(g_selEnd, 12u);
  DestroyWindow(control);
}

TEST_F(TagPool, UpgradeAndConvertOldTextBlocks) {
  const char old[] = "Date: <<DATE>>\tName: <<Name>>";
  LPVOID block = AllocSubmem(0x40, sizeof old, pool_);
  std::memcpy(block, old, sizeof old);
  // The upgrade puts a header in front of the text, so the block may be replaced and is passed by
  // address. Pointers into it are taken only afterwards.
  ASSERT_EQ(UpgradeTextBlock(&block), 0);
  const BYTE* b = static_cast<const BYTE*>(block);
  EXPECT_EQ(ReadLE16(b), 1);
  // The date tag, the field tag and the tab each account for one of the flags.
  EXPECT_EQ(ReadLE16(b + 2), kTextFlagOldTags | kTextFlagOldFieldTags | kTextFlagTabs);
  EXPECT_STREQ(reinterpret_cast<const char*>(b + kTextBlockHeader), old);
  EXPECT_EQ(GetSubmemPool(block), pool_);

  ASSERT_EQ(ConvertOldDateTags(&block, 0x2B), 0);
  // The block is read anew through its variable, since b may point into the block from before the
  // conversion. The format 0x2B becomes the last part of the tag in lower-case hex, and the Name
  // tag is left alone.
  EXPECT_STREQ(static_cast<const char*>(block) + kTextBlockHeader, "Date: <<7eee0000-1-2b>>\tName: <<Name>>");

  // With the rewritten flag set the call answers 1 instead of 0.
  WriteLE16(static_cast<BYTE*>(block) + 2, kTextFlagOldTags | kTextFlagRewritten);
  EXPECT_EQ(ConvertOldDateTags(&block, 0x2B), 1);

  const char plain[] = "plain";
  LPVOID second = AllocSubmem(0x40, sizeof plain, pool_);
  std::memcpy(second, plain, sizeof plain);
  ASSERT_EQ(UpgradeTextBlock(&second), 0);
  // Text without tags or tabs gets the header with no flags set.
  EXPECT_EQ(ReadLE16(static_cast<const BYTE*>(second) + 2), 0);
}

}  // namespace
