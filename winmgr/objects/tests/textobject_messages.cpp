// Text objects answering the messages beside painting and editing, on a form in the real frame
// (headless): an ended edit that keeps a tab stop or an indent, a click and select-all passed to the
// edit window, a record's data for the tags, field ids followed in plain text, the spell checker's
// text and replacements in plain and formatted texts, and old documents' date tags.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/tests/viewobjects_testing.h"
#include "kernel.h"
#include "platform/components/textctl/velqsttx.h"
#include "resource/small/speller.h"
#include "resource/styles/fieldformat.h"
#include "resource/styles/tests/formateditor_testing.h"
#include "utils/docstream.h"
#include "utils/fieldservices.h"
#include "utils/submem.h"
#include "utils/texttags.h"
#include "winmgr/objects/formattedblock.h"
#include "winmgr/objects/tests/formobjects_testing.h"
#include "winmgr/objects/tests/textobjects_testing.h"
#include "winmgr/objects/textediting.h"
#include "winmgr/objects/textobject.h"
#include "winmgr/objects/textobjectmessages.h"
#include "winmgr/objects/textwindow.h"
#include "winmgr/program/command_ids.h"

namespace {

using namespace formtest;

class TextMessages : public TextObjectForm {
 protected:
  static std::string Spelled(ViewObjectEntry* o, SpellTextRequest* request) {
    if (SendObjectMessage(o, kObjectSpellText, 0, reinterpret_cast<LPARAM>(request)) != 1 || !request->text)
      return "(none)";
    std::string text(static_cast<const char*>(GlobalLock(request->text)));
    GlobalUnlock(request->text);
    GlobalFree(request->text);
    request->text = nullptr;
    return text;
  }
};

TEST_F(TextMessages, AnEndedEditKeepsTheFormattedBlockForATabStopOrAnIndentOfItsOwn) {
  struct Case {
    const char* what;
    UINT message;
    std::vector<BYTE> record;
    WORD flags;
  };
  std::vector<BYTE> stops(42, 0);
  stops[0] = 1;
  stops[1] = 100;
  const std::vector<BYTE> indent = {0xA0, 0x05, 0, 0, 0, 0};  // a left indent of 1440 twips
  for (const Case& c : {Case{"no change", 0, {}, 0}, Case{"a stop of its own", kTcmSetTabStops, stops, 0x18},
                        Case{"an indent", kTcmSetIndents, indent, 0x18}}) {
    SCOPED_TRACE(c.what);
    ViewObjectEntry* o = Text("Total");
    ASSERT_NE(o, nullptr);
    HWND window = StartEdit(o);
    ASSERT_NE(window, nullptr);
    if (c.message) {
      SendMessage(window, kTcmSelect, 0, 0);
      SendMessage(window, c.message, 0, reinterpret_cast<LPARAM>(c.record.data()));
    }
    EndEdit(o);
    EXPECT_EQ(TextObjectFlags(o) & 0x1F, c.flags);
    if (c.flags) {
      const auto* block = static_cast<const BYTE*>(o->data) + kTextBlockHeader;
      const std::size_t length = GetSubmemSize(o->data) - kTextBlockHeader;
      FormattedBlockTable table;
      ASSERT_TRUE(ReadFormattedBlockTable(block, length, &table));
      EXPECT_EQ(table.paragraphs, 1);
      EXPECT_EQ(TextBlockPlainText(static_cast<const BYTE*>(o->data)), "Total");
      // Reopened, the control has the paragraph as it was left.
      window = StartEdit(o);
      ASSERT_NE(window, nullptr);
      WORD indents[3] = {};
      SendMessage(window, kTcmGetIndents, 0, reinterpret_cast<LPARAM>(indents));
      EXPECT_EQ(indents[0], c.message == kTcmSetIndents ? 1440 : 0);
      EndEdit(o);
    } else {
      EXPECT_STREQ(TextObjectPlainText(o), "Total") << "the default stops set for the edit are not its own";
    }
  }
}

TEST_F(TextMessages, AnEditStartsWithStopsEveryHalfInchOrEveryCentimetreAndTheyAreNotItsOwn) {
  struct Case {
    const char* what;
    WORD grid;
    int twips;  // the spacing a stop is put at, within a screen pixel (15 twips)
  };
  constexpr int kPixelTwips = 15;
  for (const Case& c : {Case{"inches", kDesignGridInches | 12, 720}, Case{"centimetres", 10, 567}}) {
    SCOPED_TRACE(c.what);
    SetCurrentView(child_);
    CurrentViewRecord()->designGridWord = c.grid;
    ViewObjectEntry* o = Text("Total");
    ASSERT_NE(o, nullptr);
    HWND window = StartEdit(o);
    ASSERT_NE(window, nullptr);
    std::vector<BYTE> block(static_cast<std::size_t>(SendMessage(window, kTcmGetSize, 0, 0)));
    ASSERT_FALSE(block.empty());
    SendMessage(window, kTcmCopyOut, 0, reinterpret_cast<LPARAM>(block.data()));
    FormattedBlockTable table;
    ASSERT_TRUE(ReadFormattedBlockTable(block.data(), block.size(), &table));
    ASSERT_EQ(table.paragraphs, 1);
    const BYTE* stops = block.data() + table.paragraphsAt + 2 * kTcParagraphWords;
    const int first = ReadLE16(stops + 1);
    EXPECT_NEAR(first, c.twips, kPixelTwips);
    for (std::ptrdiff_t t = 0; t < kTcTabStops; ++t) {
      EXPECT_EQ(stops[3 * t], kTcLeftStop) << t;
      EXPECT_EQ(ReadLE16(stops + 3 * t + 1), first * (t + 1)) << t;
    }
    // The stops the edit started with are not the text's own: a tab keeps the formatted block for
    // the tab alone, and an untouched text stays plain.
    SendMessage(window, kTcmSelect, 5, 5);
    SendMessage(window, WM_CHAR, '\t', 0);
    EndEdit(o);
    EXPECT_EQ(TextObjectFlags(o) & (kTextFlagHasTab | kTextFlagOwnParagraphs), kTextFlagHasTab);
    ViewObjectEntry* plain = Text("Name");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(StartEdit(plain), nullptr);
    EndEdit(plain);
    EXPECT_STREQ(TextObjectPlainText(plain), "Name");
    EXPECT_EQ(TextObjectFlags(plain) & kTextFlagFormatted, 0);
  }
}

TEST_F(TextMessages, FormattedBlockFlagsComeFromTheTableAndADamagedOneKeepsEverything) {
  ViewObjectEntry* o = Text("Name\tTotal");
  ASSERT_NE(o, nullptr);
  HWND window = StartEdit(o);
  ASSERT_NE(window, nullptr);
  EndEdit(o);
  ASSERT_TRUE(TextObjectFlags(o) & kTextFlagFormatted);
  const auto* block = static_cast<const BYTE*>(o->data) + kTextBlockHeader;
  const std::size_t length = GetSubmemSize(o->data) - kTextBlockHeader;
  EXPECT_EQ(FormattedBlockFlags(block, length), kTextFlagHasTab);
  const WORD all = kTextFlagHasTab | kTextFlagSeveralRuns | kTextFlagOwnParagraphs;
  // Every shorter length is a block cut off: it never reads past it and keeps all it might need.
  for (std::size_t cut = 0; cut < length; ++cut) {
    std::vector<BYTE> part(block, block + cut);
    EXPECT_EQ(FormattedBlockFlags(part.data(), part.size()), all) << cut;
  }
  std::vector<BYTE> huge(block, block + length);
  WriteLE16(huge.data() + 6 + 11 + 10, 0x7FFF);  // paragraph count past the table
  EXPECT_EQ(FormattedBlockFlags(huge.data(), huge.size()), all);
}

TEST_F(TextMessages, AClickReachesTheEditWindowAndSelectAllTakesTheWholeText) {
  ViewObjectEntry* o = Text("One two three");
  ASSERT_NE(o, nullptr);
  HWND window = StartEdit(o);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(SendObjectMessage(o, kObjectCommand, IDM_SELECT_ALL, 0), 1);
  DWORD range[2] = {};
  SendMessage(window, kTcmGetSelection, 0, reinterpret_cast<LPARAM>(range));
  EXPECT_EQ(range[0], 0U);
  EXPECT_EQ(range[1], 13U);
  // A press at the window's left edge, given in the pane's pixels, puts the caret at the start.
  RECT box{};
  GetWindowRect(window, &box);
  POINT left{box.left + 1, box.top + 4};
  ScreenToClient(Pane(), &left);
  for (UINT message : {UINT{WM_LBUTTONDOWN}, UINT{WM_LBUTTONUP}}) {
    const ObjectClick click{window, message, 0, MAKELPARAM(left.x, left.y)};
    EXPECT_EQ(SendObjectMessage(o, kObjectClick, 0, reinterpret_cast<LPARAM>(&click)), 1);
  }
  SendMessage(window, kTcmGetSelection, 0, reinterpret_cast<LPARAM>(range));
  EXPECT_EQ(range[0], 0U);
  EXPECT_EQ(range[1], 0U);
  EndEdit(o);
  const ObjectClick click{nullptr, WM_LBUTTONDOWN, 0, 0};
  EXPECT_EQ(SendObjectMessage(o, kObjectClick, 0, reinterpret_cast<LPARAM>(&click)), 0)
      << "no edit: no window";
  EXPECT_EQ(SendObjectMessage(o, kObjectCommand, IDM_SELECT_ALL, 0), 0);
}

TEST_F(TextMessages, ARecordsDataIsAvailableOnlyForATextWithFieldTags) {
  ViewObjectEntry* tagged = Text("Dear <<MEMBERS.NAME>>");
  ViewObjectEntry* bare = Text("Dear member");
  ASSERT_NE(tagged, nullptr);
  ASSERT_NE(bare, nullptr);
  BYTE* record = GetCurrentViewState()->currentRecord;
  EXPECT_EQ(SendObjectMessage(tagged, kObjectDataAvailable, 0, reinterpret_cast<LPARAM>(record)), 1);
  EXPECT_EQ(SendObjectMessage(bare, kObjectDataAvailable, 0, reinterpret_cast<LPARAM>(record)), 0);
}

DWORD NameToSize(DWORD value, BOOL isFormat) {
  return !isFormat && value == kNameField ? kSizeField : value;
}

// A tag's display format is not shown while the text is edited, and an ended edit keeps it: each
// instance of a field keeps its own format, an instance typed anew takes none.
TEST_F(TextMessages, AnEditKeepsEachTagsDisplayFormat) {
  ViewObjectEntry* o = Text("Dear <<MEMBERS.NAME-1-5>> and <<MEMBERS.NAME-2-7>> on <<DATE-1-3>>");
  ASSERT_NE(o, nullptr);
  const std::string stored = TextObjectPlainText(o);
  ASSERT_NE(stored.find("-1-5>>"), std::string::npos) << stored;
  ASSERT_NE(stored.find("-2-7>>"), std::string::npos) << stored;
  ASSERT_NE(stored.find("<<7eee0000-1-3>>"), std::string::npos) << stored;
  HWND window = StartEdit(o);
  ASSERT_NE(window, nullptr);
  const std::string shown = TextControlText(window);
  EXPECT_EQ(shown.find("-5>>"), std::string::npos) << shown;
  // A third tag of the field typed in the edit.
  SendMessage(window, kTcmSelect, 0, 0);
  SendMessage(window, kTcmReplace, 1, reinterpret_cast<LPARAM>("<<MEMBERS.NAME-3>> "));
  EndEdit(o);
  const std::string after = TextBlockPlainText(static_cast<const BYTE*>(o->data));
  EXPECT_NE(after.find("-1-5>>"), std::string::npos) << after;
  EXPECT_NE(after.find("-2-7>>"), std::string::npos) << after;
  EXPECT_NE(after.find("-3-0>>"), std::string::npos) << after;
  EXPECT_NE(after.find("<<7eee0000-1-3>>"), std::string::npos) << after;
  // Cancelled, the text is as it was.
  window = StartEdit(o);
  ASSERT_NE(window, nullptr);
  SendObjectMessage(o, kObjectEndEditing, kTextEditEnd | kTextEditCancel, 0);
  EXPECT_EQ(TextBlockPlainText(static_cast<const BYTE*>(o->data)), after);
}

// Display Format while a text is edited: the selected tags' field kinds and common format go to the
// editor; a new format gives the selected tag an instance of its own, the others keep theirs.
TEST_F(TextMessages, DisplayFormatGivesTheSelectedTagsTheNewFormat) {
  using formateditortest::g_editor;
  g_editor = formateditortest::EditorCall{};
  const DisplayFormatEditor before = SetDisplayFormatEditor(&formateditortest::RecordingFormatEditor);
  ViewObjectEntry* o = Text("Dear <<MEMBERS.NAME>> and <<MEMBERS.NAME>>, <<DATE-1-3>>");
  ASSERT_NE(o, nullptr);
  HWND window = StartEdit(o);
  ASSERT_NE(window, nullptr);
  const std::string shown = TextControlText(window);
  const std::size_t name = shown.find("<<NAME>>");
  ASSERT_NE(name, std::string::npos) << shown;
  // A caret in plain text has no tag: the command does not apply.
  SendMessage(window, kTcmSelect, 1, 1);
  EXPECT_EQ(SendObjectMessage(o, kObjectCommandState, IDM_DISPLAY_FORMAT, 0), 0);
  EXPECT_EQ(SendObjectMessage(o, kObjectCommand, IDM_DISPLAY_FORMAT, 0), 0);
  EXPECT_EQ(g_editor.calls, 0);
  // The whole text: a text field and the date, whose formats differ; cancelled, nothing changes.
  SendMessage(window, kTcmSelect, 0, -1);
  EXPECT_EQ(SendObjectMessage(o, kObjectCommandState, IDM_DISPLAY_FORMAT, 0), 1);
  g_editor = formateditortest::EditorCall{};
  g_editor.answer = FALSE;
  EXPECT_EQ(SendObjectMessage(o, kObjectCommand, IDM_DISPLAY_FORMAT, 0), 0);
  EXPECT_EQ(g_editor.calls, 1);
  EXPECT_EQ(g_editor.number, 0);
  EXPECT_EQ(g_editor.mask & 0x8000, 0x8000);
  EXPECT_EQ(g_editor.mask & (1U << 2), 1U << 2) << "the date tag";
  EXPECT_NE(g_editor.mask & ~(0x8000U | (1U << 2)), 0U) << "the name field's kind";
  // The first name alone, its format changed to 9.
  SendMessage(window, kTcmSelect, name, static_cast<LPARAM>(name + 8));
  g_editor = formateditortest::EditorCall{};
  g_editor.chosen = 9;
  EXPECT_EQ(SendObjectMessage(o, kObjectCommand, IDM_DISPLAY_FORMAT, 0), 1);
  EXPECT_EQ(g_editor.number, 0);
  EndEdit(o);
  const std::string after = TextBlockPlainText(static_cast<const BYTE*>(o->data));
  const std::size_t first = after.find("-2-9>>");
  EXPECT_NE(first, std::string::npos) << after;
  EXPECT_GT(after.find("-1-0>>"), first) << after;
  EXPECT_NE(after.find("<<7eee0000-1-3>>"), std::string::npos) << after;
  // Reopened, the tag of format 9 is the one the editor starts from.
  window = StartEdit(o);
  ASSERT_NE(window, nullptr);
  const std::string again = TextControlText(window);
  const std::size_t second = again.find("<<NAME-2>>");
  ASSERT_NE(second, std::string::npos) << again;
  SendMessage(window, kTcmSelect, second, static_cast<LPARAM>(second + 10));
  g_editor = formateditortest::EditorCall{};
  SendObjectMessage(o, kObjectCommand, IDM_DISPLAY_FORMAT, 0);
  EXPECT_EQ(g_editor.number, 9);
  EndEdit(o);
  SetDisplayFormatEditor(before);
}

TEST_F(TextMessages, FieldIdsAreFollowedInPlainTextToo) {
  ViewObjectEntry* o = Text("Dear <<MEMBERS.NAME>>");
  ASSERT_NE(o, nullptr);
  ASSERT_FALSE(TextObjectFlags(o) & kTextFlagFormatted);
  const std::string before = TextObjectPlainText(o);
  EXPECT_EQ(SendObjectMessage(o, kObjectFollowFields, 0, reinterpret_cast<LPARAM>(&NameToSize)), 1);
  const std::string after = TextObjectPlainText(o);
  EXPECT_NE(after, before);
  LPCSTR start = nullptr;
  LPCSTR end = nullptr;
  ASSERT_EQ(FindTextTag(after.c_str(), &start, &end, kTagStored), kTagField);
  EXPECT_EQ(ProcessFieldPlaceholder(std::string(start, end).c_str(), 0, nullptr, 0, kPlaceholderStoredId, 0),
            kSizeField);
}

TEST_F(TextMessages, TheSpellCheckerGetsAndReplacesWordsInPlainAndFormattedTexts) {
  for (const char* text : {"Teh quick fox", "Teh\tquick fox"}) {
    SCOPED_TRACE(text);
    ViewObjectEntry* o = Text(text);
    ASSERT_NE(o, nullptr);
    if (std::strchr(text, '\t')) {
      ASSERT_NE(StartEdit(o), nullptr);
      EndEdit(o);
      ASSERT_TRUE(TextObjectFlags(o) & kTextFlagFormatted);
    }
    SpellTextRequest request{};
    EXPECT_EQ(Spelled(o, &request), text) << "the words, never the formatted block's bytes";
    GetCurrentDocumentData()->modified = 0;
    request.newWord = "The";
    request.newLength = 3;
    request.oldStart = 0;
    request.oldEnd = 3;
    request.oldLength = 3;
    ASSERT_EQ(SendObjectMessage(o, kObjectSpellReplace, 0, reinterpret_cast<LPARAM>(&request)), 1);
    std::string fixed = text;
    fixed.replace(0, 3, "The");
    EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(request.text))), fixed);
    GlobalUnlock(request.text);
    GlobalFree(request.text);
    EXPECT_EQ(TextBlockPlainText(static_cast<const BYTE*>(o->data)), fixed);
    EXPECT_EQ(GetCurrentDocumentData()->modified, 1);
    // A word past the text is refused.
    SpellTextRequest past{};
    past.newWord = "x";
    past.newLength = 1;
    past.oldStart = 40;
    past.oldLength = 2;
    EXPECT_EQ(SendObjectMessage(o, kObjectSpellReplace, 0, reinterpret_cast<LPARAM>(&past)), 0);
  }
  // While edited, the edit window's text and selection.
  ViewObjectEntry* o = Text("Helo there");
  HWND window = StartEdit(o);
  ASSERT_NE(window, nullptr);
  SendMessage(window, kTcmSelect, 0, 4);
  SpellTextRequest request{};
  request.editing = 1;
  EXPECT_EQ(Spelled(o, &request), "Helo there");
  EXPECT_EQ(request.selectionStart, 0U);
  EXPECT_EQ(request.selectionEnd, 4U);
  EndEdit(o);
}

TEST_F(TextMessages, ADocumentBeforeTagFormatsGetsItsDateWordAsAStoredDateTag) {
  // A stored block of revision 22: a header marking old-form tags, then the text.
  std::vector<BYTE> block(16, 0);
  WriteLE16(block.data(), 1);
  WriteLE16(block.data() + 2, kTextFlagHasRefs);
  for (char c : std::string("Printed <<DATE>>")) block.push_back(static_cast<BYTE>(c));
  block.push_back(0);
  std::vector<BYTE> bytes(2 + block.size() + 56, 0);
  WriteLE16(bytes.data(), static_cast<WORD>(block.size()));
  std::copy(block.begin(), block.end(), bytes.begin() + 2);
  MemoryStream* stream = CreateMemoryStreamFrom(bytes.data(), static_cast<DWORD>(bytes.size()));
  ASSERT_NE(stream, nullptr);
  SetDocumentInput(stream);
  const DWORD version = GetStreamVersion();
  SetStreamVersion(DocumentVersion(22));
  ViewObjectEntry record{};
  InitViewObject(&record);
  SetObjectHandler(kObjectKindText, &record);
  EXPECT_EQ(SendObjectMessage(&record, kObjectRead, 0, 0), 0);
  SetStreamVersion(version);
  ClearDocumentInput();
  FreeMemoryStream(stream);
  const std::string text = TextObjectPlainText(&record);
  LPCSTR start = nullptr;
  LPCSTR end = nullptr;
  ASSERT_EQ(FindTextTag(text.c_str(), &start, &end, kTagStored), kTagDate) << text;
  EXPECT_EQ(text.rfind("Printed <<", 0), 0U);
  EXPECT_NE(std::string(start, end), "<<DATE>>") << "no longer the bare word";
  SendObjectMessage(&record, kObjectDestroy, 0, 0);
}

}  // namespace
