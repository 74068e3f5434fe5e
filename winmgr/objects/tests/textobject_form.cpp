// Text objects on a form in the real frame (headless): made as the text tool makes them, edited in
// place through the text control with typed characters, ended as plain text or kept formatted, tags
// inserted, turned, refused at too small a size; painted in browse with the record's values; stored
// blocks of other writers and damaged ones read without reading past them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/tests/viewobjects_testing.h"
#include "datamgr/documents/textformats.h"
#include "datamgr/styles/stylevalues.h"
#include "platform/components/textctl/velqsttx.h"
#include "utils/docstream.h"
#include "utils/submem.h"
#include "utils/texttags.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/heldrows.h"
#include "winmgr/objects/tests/formobjects_testing.h"
#include "winmgr/objects/tests/textobjects_testing.h"
#include "winmgr/objects/textediting.h"
#include "winmgr/objects/textfieldrefs.h"
#include "winmgr/objects/textformats.h"
#include "winmgr/objects/textobject.h"
#include "winmgr/objects/textobjectmessages.h"
#include "winmgr/objects/textwindow.h"
#include "winmgr/objects/wrappedtext.h"
#include "winmgr/program/command_ids.h"

namespace {

using namespace formtest;

// Zero stands for no field chosen, as when the user cancels.
DWORD CancelledChooser(HWND) {
  return 0;
}
// Answers the id of the NAME field without any dialog.
DWORD NameChooser(HWND) {
  return kNameField;
}

class TextObjects : public TextObjectForm {
 protected:
  // The chooser is program-wide, so it is taken out again here; otherwise the next test would get
  // this one's answers.
  void TearDown() override {
    SetFieldTagChooser(nullptr);
    TextObjectForm::TearDown();
  }
  // Reads at most 511 characters and the NUL, which is ample for the short texts typed here.
  static std::string WindowText(HWND window) {
    char text[512] = "";
    SendMessage(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
  }
  static WORD Flags(ViewObjectEntry* o) { return TextObjectFlags(o); }
};

TEST_F(TextObjects, ADrawnTextUnderOneWIsNotMadeAndANarrowOneBecomesTenCharactersOfWholeLines) {
  SetCurrentView(child_);
  // A twelfth of an inch each way is under a "W" of twelve points.
  EXPECT_EQ(MakeAt(kObjectKindText, 0, LongRect{kInch, kInch, kInch + kInch / 12, kInch + kInch / 12}), 0);
  ViewObjectEntry record{};
  InitViewObject(&record);
  record.attributes = CurrentViewRecord()->defaults;
  record.attributes.font.size = kTwelvePoints;
  // The expected sizes are measured with the very font the record carries, so it has to be
  // selected before the line height and the character width are read.
  SelectDrawAttributes(record.attributes, 0, kSelectFont);
  const LONG line = SelectedLineHeight();
  // Font metrics come in DC units and the rectangles are in view units, hence the conversion.
  const LONG average = ScaleDcToView(static_cast<SHORT>(SelectedReferenceMetrics().tmAveCharWidth));
  struct Case {
    LongRect drawn;
    LONG width;
    LONG lines;
  };
  // Heights go to the nearest whole line but not below one: a third of a line gives 1, two and a
  // third give 2, two and two thirds give 3. A width of 10 units grows to ten average characters,
  // while five inches are wide enough to stay.
  for (const Case& c :
       {Case{{0, 0, 10, line / 3}, 10 * average, 1}, Case{{0, 0, 10, line * 2 + line / 3}, 10 * average, 2},
        Case{{0, 0, 5 * kInch, line * 2 + 2 * line / 3}, 5 * kInch, 3}}) {
    // A copy, since the fitting changes the rectangle it is given.
    LongRect rect = c.drawn;
    FitDrawnTextRect(&record, &rect);
    EXPECT_EQ(rect.right - rect.left, c.width);
    EXPECT_EQ(rect.bottom - rect.top, c.lines * line);
  }
}

TEST_F(TextObjects, AnEndedEditKeepsPlainTextUnlessTheTextNeedsItsFormats) {
  struct Case {
    const char* typed;
    bool boldStart;
    const char* plain;  // null: the formatted block is kept
    WORD flags;
  };
  // A tab, a second run or a tag cannot be kept in plain text, so any one of them keeps the block
  // formatted. The flags say which of them it was.
  const Case cases[] = {
      {"Hello", false, "Hello", 0},
      {"Hel\tlo", false, nullptr, kTextFlagFormatted | kTextFlagHasTab},
      {"Hello", true, nullptr, kTextFlagFormatted | kTextFlagSeveralRuns},
      {"Dear <<MEMBERS.NAME>>", false, nullptr, kTextFlagFormatted | kTextFlagFieldTag | kTextFlagHasRefs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ViewObjectEntry* o = Text();
    ASSERT_NE(o, nullptr);
    HWND window = StartEdit(o);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetDlgCtrlID(window), kTextEditWindowId);
    EXPECT_EQ(GetParent(window), Pane());
    // The property holds the object's number counted from 1, which is its distance from the first
    // entry plus one.
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(GetProp(window, kTextEditObjectProp)),
              static_cast<UINT_PTR>(o - Object(1) + 1));
    EXPECT_NE(GetProp(window, kTextEditScaleProp), nullptr);
    InjectChars(c.typed);
    EXPECT_EQ(WindowText(window), c.typed);
    if (c.boldStart) {
      // Bold on the first two characters alone splits the text into two runs, "He" and "llo". Bold
      // on the whole text would leave one run and could end plain.
      SendMessage(window, kTcmSelect, 0, 2);
      SendMessage(window, kTcmSetStyle, kTcStyleBold, 0);
    }
    EndEdit(o);
    EXPECT_FALSE(IsWindow(window)) << "the window goes with the edit";
    // Read after the edit has ended, because ending it writes the object's block anew.
    const auto* block = static_cast<const BYTE*>(o->data);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(ReadLE16(block), 1) << "edited";
    // Compares the low six flag bits exactly, so a flag too many fails as well as one too few.
    EXPECT_EQ(Flags(o) & 0x3F, c.flags);
    if (c.plain) {
      EXPECT_STREQ(reinterpret_cast<const char*>(block + 16), c.plain) << "plain text at offset 16";
      // No spare bytes are kept: "Hello" takes 16 for the header, 5 for the text and 1 for the
      // NUL, 22 in all.
      EXPECT_EQ(GetSubmemSize(block), 16 + std::strlen(c.plain) + 1);
    }
  }
}

TEST_F(TextObjects, InsertPageNumberPutsInOneTagAndACancelledInsertFieldNothing) {
  ViewObjectEntry* o = Text();
  ASSERT_NE(o, nullptr);
  HWND window = StartEdit(o);
  ASSERT_NE(window, nullptr);
  InjectChars("Page ");
  // The caret stands after the typed "Page ", so the tag lands there. While edited it shows the
  // word for a page number; the stored form checked below has # instead.
  EXPECT_EQ(SendObjectMessage(o, kObjectInsertReference, IDM_INSERT_PAGE_NUMBER, 0), 1);
  EXPECT_EQ(WindowText(window), std::string("Page <<") + PageTagWord() + ">>");
  SetFieldTagChooser(&CancelledChooser);
  // Answers 0 and leaves the text alone, so the caller can tell a cancelled insertion from one
  // that was made.
  EXPECT_EQ(SendObjectMessage(o, kObjectInsertReference, IDM_INSERT_FIELD, 0), 0);
  EXPECT_EQ(WindowText(window), std::string("Page <<") + PageTagWord() + ">>") << "cancelled: nothing";
  SetFieldTagChooser(&NameChooser);
  InjectChars(" of ");
  EXPECT_EQ(SendObjectMessage(o, kObjectInsertReference, IDM_INSERT_FIELD, 0), 1);
  EXPECT_NE(WindowText(window).find("<<NAME>>"), std::string::npos) << WindowText(window);
  EndEdit(o);
  EXPECT_TRUE(Flags(o) & kTextFlagHasRefs);
  char stored[128] = "";
  // The block is formatted, so its text is read through the control's own reader. The header is
  // taken off both the pointer and the size, which keeps the reader within the block.
  EXPECT_GE(TcReadBlock(static_cast<const BYTE*>(o->data) + kTextBlockHeader,
                        GetSubmemSize(o->data) - kTextBlockHeader, stored, sizeof stored),
            1);
  // A search backwards from position 0 can match only at the start. What follows the last brackets
  // is the field's stored form, which is not its name and is left unchecked.
  EXPECT_EQ(std::string(stored).rfind("Page <<#>> of <<", 0), 0u) << stored;
  // Opened again it shows the tags as they were typed.
  window = StartEdit(o);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(WindowText(window), std::string("Page <<") + PageTagWord() + ">> of <<NAME>>");
  EndEdit(o);
}

TEST_F(TextObjects, ATextTurnedAQuarterKeepsItsFlagAndOpensTurnedBy270) {
  ViewObjectEntry* o = Text("Up the side");
  ASSERT_NE(o, nullptr);
  // Both quarter turns end as 2700. The flag is a single bit that says turned or not and cannot
  // hold the direction, so 900 is not kept. The second round starts from the text the first one
  // left turned.
  for (WPARAM turn : {WPARAM{900}, WPARAM{2700}}) {
    SCOPED_TRACE(turn);
    HWND window = StartEdit(o);
    ASSERT_NE(window, nullptr);
    SendMessage(window, kTcmSetRotation, turn, 0);
    EndEdit(o);
    EXPECT_TRUE(Flags(o) & kTextFlagRotated);
    EXPECT_TRUE(Flags(o) & kTextFlagFormatted);
    window = StartEdit(o);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TcRotation(window), 2700);
    EndEdit(o);
  }
}

// The formats the panel reads are the caret's while the text is edited: bold set on the first word
// alone answers bold there and not past it, and the first word's size follows the caret too.
TEST_F(TextObjects, EditedTextAnswersTheFormatAtTheCaretAndTakesOneOnItsSelection) {
  ViewObjectEntry* o = Text("Dear member");
  ASSERT_NE(o, nullptr);
  HWND window = StartEdit(o);
  ASSERT_NE(window, nullptr);
  SendMessage(window, kTcmSelect, 0, 4);
  // The first FontSpec holds the values, 18 points as 360 twips and a weight of 7 for bold; the
  // second marks the size and the weight as the parts being given.
  const TextCharFormat bold{FontSpec{18 * 20, 0, static_cast<WORD>(7 << kStyleWordWeightShift)},
                            FontSpec{1, 0, kStyleWordWeightBits}};
  EXPECT_EQ(SendObjectMessage(o, kObjectGetCharFormat, kObjectSetFlag, reinterpret_cast<LPARAM>(&bold)), 1);
  struct Case {
    int caret;
    DWORD size;
    bool bold;
  };
  // Caret 1 is inside "Dear", which was restyled, and caret 6 inside "member", which keeps twelve
  // points and the normal weight of 4.
  for (const Case& c : {Case{1, 18 * 20, true}, Case{6, kTwelvePoints, false}}) {
    // Equal ends make a bare caret, so the answer is the format at one place and not a mixture
    // over a selection.
    SendMessage(window, kTcmSelect, static_cast<WPARAM>(c.caret), c.caret);
    TextCharFormat read{};
    EXPECT_EQ(SendObjectMessage(o, kObjectGetCharFormat, 0, reinterpret_cast<LPARAM>(&read)), 1);
    EXPECT_EQ(read.font.size, c.size) << c.caret;
    EXPECT_EQ((read.font.flags & kStyleWordWeightBits) >> kStyleWordWeightShift, c.bold ? 7 : 4) << c.caret;
    EXPECT_EQ(read.agreement.flags & kStyleWordJustifyBits, kStyleWordJustifyBits)
        << "the control answers it";
    FontSpec shown{};
    EXPECT_EQ(SendObjectMessage(o, kObjectFonts, kObjectQueryFlag, reinterpret_cast<LPARAM>(&shown)), 1);
    EXPECT_EQ(shown.size, c.size) << "message 48's query reads the same";
  }
  EndEdit(o);
  EXPECT_TRUE(Flags(o) & kTextFlagFormatted) << "two runs";
  // Not edited, the formatted text answers its first run.
  TextCharFormat first{};
  // Asked after the edit, when there is no caret to go by; the first run is "Dear" with its 18
  // points.
  SendObjectMessage(o, kObjectGetCharFormat, 0, reinterpret_cast<LPARAM>(&first));
  EXPECT_EQ(first.font.size, 18u * 20);
}

// Spacing and the turn are paragraph settings: set on a plain text they make it formatted, set back to
// the defaults they leave it plain again, its text and its own font unchanged.
TEST_F(TextObjects, LineSpacingAndTheTurnAreReadAndSetThroughTheParagraphRecord) {
  ViewObjectEntry* o = Text("Spaced out");
  ASSERT_NE(o, nullptr);
  // A copy taken before the changes, since the object's own attributes are what the loop checks
  // against it.
  const FontSpec font = o->attributes.font;
  struct Case {
    WORD spacing;
    WORD angle;
    bool formatted;
  };
  // The order matters, as each case starts from what the one before left. Spacing alone makes the
  // text formatted, then both settings, then the turn alone; the last case puts back 100 and
  // straight and so returns it to plain.
  for (const Case& c : {Case{150, kTextAngleStraight, true}, Case{200, kTextAngleTurned, true},
                        Case{100, kTextAngleTurned, true}, Case{100, kTextAngleStraight, false}}) {
    // Puts both values in one number for the failure message, the spacing in front of the last
    // four digits.
    SCOPED_TRACE(c.spacing * 10000 + c.angle);
    const TextParaFormat set{kNoColour, c.spacing, c.angle};
    EXPECT_EQ(SendObjectMessage(o, kObjectGetParaFormat, kObjectSetFlag, reinterpret_cast<LPARAM>(&set)), 1);
    TextParaFormat read{};
    EXPECT_EQ(SendObjectMessage(o, kObjectGetParaFormat, 0, reinterpret_cast<LPARAM>(&read)), 1);
    EXPECT_EQ(read.lineSpacing, c.spacing);
    EXPECT_EQ(read.angle, c.angle);
    EXPECT_EQ((Flags(o) & kTextFlagFormatted) != 0, c.formatted);
    // The rotated flag follows the angle alone, so a wide spacing with a straight text must leave
    // it clear.
    EXPECT_EQ((Flags(o) & kTextFlagRotated) != 0, c.angle == kTextAngleTurned);
    EXPECT_EQ(TextBlockPlainText(static_cast<const BYTE*>(o->data)), "Spaced out");
    EXPECT_EQ(o->attributes.font.size, font.size);
    EXPECT_EQ(o->attributes.font.face, font.face);
  }
  // A spacing kept (0) leaves it; the turn alone changes.
  const TextParaFormat spacing{kNoColour, 150, 0};
  const TextParaFormat turn{kNoColour, 0, kTextAngleTurned};
  SendObjectMessage(o, kObjectGetParaFormat, kObjectSetFlag, reinterpret_cast<LPARAM>(&spacing));
  // The spacing of zero in this record means keep, so the 150 set just before must still be read
  // back along with the new turn.
  SendObjectMessage(o, kObjectGetParaFormat, kObjectSetFlag, reinterpret_cast<LPARAM>(&turn));
  TextParaFormat read{};
  SendObjectMessage(o, kObjectGetParaFormat, 0, reinterpret_cast<LPARAM>(&read));
  EXPECT_EQ(read.lineSpacing, 150);
  EXPECT_EQ(read.angle, kTextAngleTurned);
}

// An edit whose whole text was given another font, style and colour ends as plain text: the object's
// own font and colour take them, where the stored text alone would have lost them.
TEST_F(TextObjects, AWholeTextRestyledInItsEditKeepsTheStyleWhenItEndsPlain) {
  ViewObjectEntry* o = Text("All of it");
  ASSERT_NE(o, nullptr);
  HWND window = StartEdit(o);
  ASSERT_NE(window, nullptr);
  // An end of -1 reaches to the end of the text, so the text stays one run and may end plain.
  SendMessage(window, kTcmSelect, 0, -1);
  SendMessage(window, kTcmSetStyle, kTcStyleBold | kTcStyleItalic, 0);
  // The same size appears here in three units: 20 points for the control, 400 twips in the
  // object's font, and 200 tenths of a point in the run read back.
  SendMessage(window, kTcmSetFont, 20, 0);
  SendMessage(window, kTcmSetColour, 0, RGB(0, 128, 0));
  EndEdit(o);
  EXPECT_FALSE(Flags(o) & kTextFlagFormatted);
  EXPECT_EQ(o->attributes.font.size, 20u * 20);
  EXPECT_EQ((o->attributes.font.flags & kStyleWordWeightBits) >> kStyleWordWeightShift, 7);
  EXPECT_TRUE(o->attributes.font.flags & kStyleWordItalic);
  // The top byte of the stored colour is masked off, leaving the three colour parts to compare.
  EXPECT_EQ(o->attributes.textColour & 0x00FFFFFF, RGB(0, 128, 0));
  // Opened again, the plain text shows the same format.
  window = StartEdit(o);
  ASSERT_NE(window, nullptr);
  TcRunInfo run{};
  ASSERT_TRUE(TcRunAt(window, 0, &run));
  EXPECT_EQ(run.tenthsOfPoint, 200);
  EXPECT_EQ(run.style & (kTcStyleBold | kTcStyleItalic), kTcStyleBold | kTcStyleItalic);
  EndEdit(o);
}

// The bound itself is allowed: 60 twips is refused with no window, and exactly 80 opens one.
TEST_F(TextObjects, UnderEightyTwipsAsDisplayedEditingDoesNotStart) {
  ViewObjectEntry* small = Text("tiny", 60);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(StartEdit(small), nullptr);
  ViewObjectEntry* readable = Text("large enough", 80);
  ASSERT_NE(readable, nullptr);
  EXPECT_NE(StartEdit(readable), nullptr);
  EndEdit(readable);
}

TEST_F(TextObjects, BrowsePaintShowsTheRecordsValueAsDrawWrappedTextDrawsIt) {
  ViewObjectEntry* o = Text("Dear <<MEMBERS.NAME>>, today <<DATE>>");
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(Flags(o) & kTextFlagHasRefs);
  EXPECT_EQ(std::string(TextObjectPlainText(o)).find("NAME"), std::string::npos) << "stored by id";
  // Taken while the object still holds its tags, since its block is exchanged below for the
  // reference picture.
  const fs::path shown = Snapshot("resolved");
  // The same object holding the resolved text itself: the same pixels.
  char date[64] = "";
  {
    LPVOID block = o->data;
    LPVOID out = nullptr;
    std::vector<BYTE> record(GetCompositeRecordSize(0));
    // Works on a copy of the current record, so the rewrite and the held rows have a buffer that
    // stays put whatever the view does.
    std::memcpy(record.data(), GetCurrentViewState()->currentRecord, record.size());
    const TextRefContext context{record.data(), 1, nullptr};
    // Lives to the end of this block and so covers the rewrite, which needs the record's rows held
    // while it reads the values.
    const HeldRecordRows held(record.data(), 0);
    RewriteTextFieldRefs(&block, nullptr, kTextRefsValues, &context, &out);
    ASSERT_NE(out, nullptr);
    // Cut at 63 characters and the NUL. The text is copied out so that the rewritten block can be
    // freed at once.
    lstrcpyn(date, static_cast<const char*>(out) + kTextBlockHeader, sizeof date);
    FreeSubmem(out);
  }
  EXPECT_EQ(std::string(date).rfind("Dear Alder, today ", 0), 0u) << date;
  // Allocated from the old block's pool, which has to be asked for before that block is freed. The
  // object then owns the new one.
  LPVOID resolved = NewPlainTextBlock(date, GetSubmemPool(o->data));
  ASSERT_NE(resolved, nullptr);
  FreeSubmem(o->data);
  o->data = resolved;
  const fs::path reference = Snapshot("reference");
  const RECT r = PixelsOf(o);
  // Without this check two empty pictures would agree and the comparison below would prove
  // nothing.
  EXPECT_GT(InkIn(shown, r), 50) << "the text is there";
  const picturetest::Picture a(shown);
  const picturetest::Picture b(reference);
  ASSERT_TRUE(a.Ok() && b.Ok());
  int differing = 0;
  // Compares the whole pictures and not the text's rectangle alone, so anything painted outside it
  // counts too.
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) differing += a.At(x, y) != b.At(x, y);
  EXPECT_EQ(differing, 0);
}

// A stored text object: its block's length and bytes, then the common part.
std::vector<BYTE> StoredText(const std::vector<BYTE>& block) {
  // Two bytes for the length, the block, then 56 zero bytes for the common part: a header alone
  // gives 2 + 16 + 56 = 74 bytes.
  std::vector<BYTE> bytes(2 + block.size() + 56, 0);
  WriteLE16(bytes.data(), static_cast<WORD>(block.size()));
  std::copy(block.begin(), block.end(), bytes.begin() + 2);
  return bytes;
}

// Sixteen bytes: the word 1, the flags, and zeros for the rest. The text or the formatted data is
// appended by the caller.
std::vector<BYTE> Header(WORD flags) {
  std::vector<BYTE> block(16, 0);
  WriteLE16(block.data(), 1);
  WriteLE16(block.data() + 2, flags);
  return block;
}

TEST_F(TextObjects, StoredBlocksOfOtherWritersOrDamagedReadWithoutReadingPastThem) {
  struct Case {
    const char* what;
    std::vector<BYTE> block;
    const char* text;   // the plain text, for a plain block
    const char* shown;  // what the control shows of a formatted one
  };
  std::vector<BYTE> plainNoNul = Header(0);
  // The four letters end the block with no NUL, so the reader has to supply one for the text to be
  // usable as a C string.
  for (char c : std::string("ABCD")) plainNoNul.push_back(static_cast<BYTE>(c));
  std::vector<BYTE> otherWriter = Header(kTextFlagFormatted);
  // Another writer's block: a header, its text, then runs of its own.
  for (char c : std::string("\x01\x00\x02\x00\x00\x00Other text", 16))
    otherWriter.push_back(static_cast<BYTE>(c));
  otherWriter.push_back(0);
  // Bytes that follow the text's NUL and must not show up in it. The cast wraps them, from 0xF0 up
  // to 0xFF and then 0x00 to 0x03.
  for (int i = 0; i < 20; ++i) otherWriter.push_back(static_cast<BYTE>(0xF0 + i));
  std::vector<BYTE> truncated = Header(kTextFlagFormatted);
  // The block stops right after the two 0xFF bytes, so a reader that believed such counts would
  // run off its end. With no text expected, the case checks that reading and painting get through
  // it.
  for (char c : std::string("VQTX\x01\x00\xFF\xFF", 8)) truncated.push_back(static_cast<BYTE>(c));
  const Case cases[] = {
      {"a plain text without its NUL", plainNoNul, "ABCD", nullptr},
      {"a header alone", Header(0), "", nullptr},
      {"another writer's block", otherWriter, nullptr, "Other text"},
      {"counts past the end", truncated, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<BYTE> bytes = StoredText(c.block);
    ViewObjectEntry record{};
    DWORD taken = 0;
    EXPECT_EQ(ReadStoredObject(bytes, kObjectKindText, &record, &taken), 0);
    // The reader must take exactly the bytes it was given, whatever the block holds, since a wrong
    // count would put the next stored object out of step.
    EXPECT_EQ(taken, bytes.size());
    ASSERT_NE(record.data, nullptr);
    if (c.text) {
      EXPECT_STREQ(TextObjectPlainText(&record), c.text);
    }
    // Painted and edited: the control reads the block without going past it.
    record.placement = ObjectPlacement{kPlacementRepeatedBody, 1, CurrentViewRecord()->mainLayout};
    // The stored common part was all zeros, so the rectangle, the placement and the font size are
    // filled in here to give the painting something to work with.
    record.rect = LongRect{kInch, kInch, 3 * kInch, 2 * kInch};
    record.attributes.font.size = kTwelvePoints;
    SetCurrentView(child_);
    SelectObjectPanelOrigin(&record.placement);
    CallObjectInViewDC(&record, kObjectPaint, 0, 0);
    if (c.shown) {
      HWND window = GetTextEditWindow();
      ASSERT_NE(window, nullptr);
      LoadTextBlockIntoControl(record.data, window);
      EXPECT_EQ(WindowText(window), c.shown);
      // The window is shared, so it is emptied to keep this text out of the next case.
      EmptyTextControl(window);
    }
    // The entry is a local and not in the view's table, so the test itself has to send the message
    // that ends it.
    SendObjectMessage(&record, kObjectDestroy, 0, 0);
  }
}

}  // namespace
