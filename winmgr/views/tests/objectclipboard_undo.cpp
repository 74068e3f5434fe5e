// Cut, Copy, Delete and Undo of design objects, and the view's clipboard formats: the objects'
// stream and picture in design, the text naming the view's kind in browse, rendered when asked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "datamgr/documents/selectionbits.h"
#include "display.h"
#include "gdi.h"
#include "platform/components/textctl/velqsttx.h"
#include "user.h"
#include "user/input.h"
#include "utils/message.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/groupobject.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/objects/textediting.h"
#include "winmgr/objects/textobject.h"
#include "winmgr/objects/textwindow.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/designkeys.h"
#include "winmgr/views/designmessages.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/objectclipboard.h"
#include "winmgr/views/objectclipboard_ids.h"
#include "winmgr/views/objectpaste.h"
#include "winmgr/views/objectstream.h"
#include "winmgr/views/recordcommits.h"
#include "winmgr/views/tests/desktopclipboard_testing.h"
#include "winmgr/views/tests/objectclipboard_testing.h"
#include "winmgr/views/tests/wmfsvg_testing.h"
#include "winmgr/views/viewstates.h"

namespace {

namespace fs = std::filesystem;
using cliptest::DesignClipboard;
using cliptest::kInch;
using cliptest::Own;
using reporttest::TestObject;

// What an entry holds that the stream carries back: its links, kind, placement, selection and
// the kind's own bytes.
struct EntryImage {
  bool live;
  WORD previous, next, nextTab;
  SHORT previousTab;
  WORD kind;
  WORD placementKind;
  const BandLayout* layout;
  BYTE selected;
  std::vector<BYTE> own;
  bool operator==(const EntryImage&) const = default;
};

struct PageImage {
  WORD drawHead, drawTail, tabHead, tabTail;
  std::vector<EntryImage> entries;
  bool operator==(const PageImage&) const = default;
};

void PrintTo(const EntryImage& e, std::ostream* os) {
  *os << (e.live ? "live" : "free") << " prev " << e.previous << " next " << e.next << " tab "
      << e.previousTab << "/" << e.nextTab << " kind " << e.kind << " in " << e.placementKind << " sel "
      << int{e.selected} << " own " << e.own.size();
}

void PrintTo(const PageImage& p, std::ostream* os) {
  *os << "chain " << p.drawHead << ".." << p.drawTail << " tabs " << p.tabHead << ".." << p.tabTail;
  for (const EntryImage& e : p.entries) {
    *os << "\n  ";
    PrintTo(e, os);
  }
}

// Five objects, 1 at the back to 5 at the front; 1, 2 and 4 in the tab order.
class DesignUndo : public DesignClipboard {
 protected:
  void SetUp() override {
    DesignClipboard::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (BYTE i = 1; i <= 5; ++i)
      Add(std::vector<BYTE>(i, i), LongRect{i * kInch, 0, i * kInch + kInch / 2, kInch / 4},
          i == 1 || i == 2 || i == 4);
    ClearUndo();
  }

  PageImage Image() {
    ViewObjectTable* p = Page();
    PageImage image{p->drawHead, p->drawTail, p->tabHead, p->tabTail, {}};
    for (WORD i = 1; i <= p->count; ++i) {
      ViewObjectEntry& e = p->entries[i - 1];
      if (!e.handler) {
        image.entries.push_back(EntryImage{false, 0, 0, 0, 0, 0, 0, nullptr, 0, {}});
        continue;
      }
      image.entries.push_back(EntryImage{true, e.previous, e.next, e.nextTab, e.previousTab, e.kind,
                                         e.placement.kind, e.placement.layout, e.selected, Own(&e)->own});
    }
    return image;
  }

  void Select(std::initializer_list<WORD> indexes) {
    for (WORD i : indexes) Page()->entries[i - 1].selected = 1;
  }

  ViewState* State() { return GetCurrentViewState(); }
};

TEST_F(DesignUndo, UndoAfterACutPutsTheObjectsBackInTheirOwnEntriesWithTheirLinks) {
  Select({2, 4});
  const PageImage before = Image();
  ASSERT_EQ(CutOrCopySelection(WM_CUT), 1);
  const PageImage cut = Image();
  EXPECT_FALSE(cut.entries[1].live);
  EXPECT_FALSE(cut.entries[3].live);
  EXPECT_EQ(Drawn(), (std::vector<WORD>{5, 3, 1}));
  EXPECT_EQ(State()->undoKind, kUndoObjects);
  ASSERT_EQ(UndoDesignChange(), 1);
  EXPECT_EQ(Image(), before);
  // The second Undo takes them out again, as the cut did.
  EXPECT_EQ(State()->undoKind, kUndoCreated);
  ASSERT_EQ(UndoDesignChange(), 1);
  EXPECT_EQ(Image(), cut);
  EXPECT_EQ(State()->undoKind, kUndoObjects);
  // And a third brings them back once more.
  ASSERT_EQ(UndoDesignChange(), 1);
  EXPECT_EQ(Image(), before);
}

// The Edit menu's commands in design mode reach the clipboard's routines: Copy then Paste adds the
// copies in front, selected; Clear deletes the selection, which Undo brings back.
TEST_F(DesignUndo, TheEditCommandsOfDesignModeCopyPasteClearAndUndo) {
  Select({2, 4});
  HWND pane = CurrentViewWindow;
  ASSERT_TRUE(HandleDesignCommand(pane, IDM_COPY, 0));
  for (WORD i = 1; i <= 5; ++i) Page()->entries[i - 1].selected = 0;
  ASSERT_TRUE(HandleDesignCommand(pane, IDM_PASTE, 0));
  const std::vector<WORD> drawn = Drawn();
  ASSERT_EQ(drawn.size(), 7u);
  for (WORD front : {drawn[0], drawn[1]}) {
    EXPECT_GT(front, 5) << "the copies are new entries";
    EXPECT_EQ(Page()->entries[front - 1].selected, 1) << "the copies are selected";
  }
  EXPECT_EQ(Own(&Page()->entries[drawn[0] - 1])->own, (std::vector<BYTE>(4, 4)));
  EXPECT_EQ(Own(&Page()->entries[drawn[1] - 1])->own, (std::vector<BYTE>(2, 2)));

  const PageImage pasted = Image();
  ASSERT_TRUE(HandleDesignCommand(pane, IDM_CLEAR, 0));
  EXPECT_EQ(Drawn(), (std::vector<WORD>{5, 4, 3, 2, 1}));
  ASSERT_TRUE(HandleDesignCommand(pane, IDM_UNDO, 0));
  EXPECT_EQ(Image(), pasted);
}

// Text another program copied: pasted onto the form it becomes a text object holding it, selected
// alone and taken away by Undo; pasted while a text is edited it goes in at the caret.
TEST_F(DesignUndo, TextFromAnotherProgramBecomesATextObjectOrGoesIntoTheEditedText) {
  const auto putText = [&](const char* text) {
    ASSERT_TRUE(OpenClipboard(child_));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
    std::memcpy(GlobalLock(block), text, std::strlen(text) + 1);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
  };
  putText("Quarterly totals\r\nby region");
  const WORD before = Page()->count;
  ASSERT_EQ(PasteClipboardIntoView(), 1);
  const WORD pasted = Page()->drawHead;
  ASSERT_GT(Page()->count, before);
  ViewObjectEntry* text = &Page()->entries[pasted - 1];
  EXPECT_EQ(text->kind, kObjectKindText);
  EXPECT_STREQ(TextObjectPlainText(text), "Quarterly totals\nby region");
  EXPECT_EQ(CountSelectedObjects(), 1U);
  EXPECT_EQ(text->selected, 1);
  SelectDrawAttributes(text->attributes, 0, kSelectFont);
  EXPECT_GE(text->rect.bottom - text->rect.top, 2 * SelectedLineHeight()) << "both lines";
  ASSERT_EQ(UndoDesignChange(), 1);
  EXPECT_EQ(Page()->entries[pasted - 1].handler, nullptr) << "Undo takes the new text away";

  ASSERT_EQ(PasteClipboardIntoView(), 1);
  const WORD again = Page()->drawHead;
  ViewObjectEntry* edited = &Page()->entries[again - 1];
  SelectObjectPanelOrigin(&edited->placement);
  ASSERT_EQ(SendObjectMessage(edited, kObjectEndEditing, kTextEditStart, 0), 1);
  HWND window = TextObjectEditWindow(edited);
  ASSERT_NE(window, nullptr);
  SendMessage(window, kTcmSelect, 10, 10);
  putText("sales ");
  const WORD count = Page()->count;
  ASSERT_EQ(PasteClipboardIntoView(), 1);
  EXPECT_EQ(Page()->count, count) << "no new object";
  EXPECT_EQ(TextControlText(window), "Quarterly sales totals\nby region");
  SendObjectMessage(edited, kObjectEndEditing, kTextEditEnd, 0);
}

TEST_F(DesignUndo, UndoOfACutOfTheWholeChainRebuildsItFromNothing) {
  Select({1, 2, 3, 4, 5});
  const PageImage before = Image();
  ASSERT_EQ(CutOrCopySelection(WM_CUT), 1);
  EXPECT_TRUE(Drawn().empty());
  EXPECT_EQ(Page()->tabHead, 0);
  ASSERT_EQ(UndoDesignChange(), 1);
  EXPECT_EQ(Image(), before);
}

TEST_F(DesignUndo, AnUndoRecordThatFailsItsCheckDeletesNothingAndSaysSo) {
  Select({3});
  ASSERT_EQ(CutOrCopySelection(WM_CUT), 1);
  Select({1});
  const PageImage before = Image();
  // The record's count made to claim more records than it holds.
  auto* bytes = static_cast<BYTE*>(GlobalLock(State()->undoHandle));
  WriteLE16(bytes + 6, 40);
  GlobalUnlock(State()->undoHandle);
  ResetShownMessages();
  EXPECT_EQ(UndoDesignChange(), 0);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_PASTE_OBJECT_FAILED});
  EXPECT_EQ(Image(), before);
  EXPECT_EQ(State()->undoKind, kUndoNothing);
}

TEST_F(DesignUndo, AnObjectEditedInPlaceTakesUndoAndCutItself) {
  Select({2});
  SetUndo(nullptr, kUndoCreated);
  State()->currentObject = 2;
  const PageImage before = Image();
  EXPECT_EQ(UndoDesignChange(), 1);
  EXPECT_EQ(CutOrCopySelection(WM_CUT), 1);
  EXPECT_EQ(Own(&Page()->entries[1])->windowMessages, (std::vector<UINT>{WM_UNDO, WM_CUT}));
  EXPECT_EQ(Image(), before);
  EXPECT_EQ(State()->undoKind, kUndoNothing);
  State()->currentObject = 0;
}

TEST_F(DesignUndo, DeleteWithNothingSelectedChangesNothing) {
  const PageImage before = Image();
  EXPECT_EQ(DeleteSelectedObjects(TRUE), nullptr);
  EXPECT_EQ(SerializeViewObjectsForClipboard(kStreamSelectedObjects, FALSE), nullptr);
  EXPECT_EQ(CutOrCopySelection(WM_COPY), 0);
  EXPECT_EQ(Image(), before);
}

TEST_F(DesignUndo, UndoOfCreatedObjectsDeletesThemKeepingThemForRedo) {
  Select({5});
  SetUndo(nullptr, kUndoNothing);
  EXPECT_EQ(State()->undoKind, kUndoCreated);
  ASSERT_EQ(UndoDesignChange(), 1);
  EXPECT_EQ(Drawn(), (std::vector<WORD>{4, 3, 2, 1}));
  EXPECT_EQ(State()->undoKind, kUndoObjects);
}

TEST_F(DesignUndo, DeleteKeepsTheSelectionForUndoWhichBringsItBack) {
  Select({3});
  const PageImage before = Image();
  SetUndo(DeleteSelectedObjects(TRUE), kUndoNothing);
  EXPECT_EQ(Drawn(), (std::vector<WORD>{5, 4, 2, 1}));
  ASSERT_EQ(UndoDesignChange(), 1);
  EXPECT_EQ(Image(), before);
}

// A group cut and undone comes back with its members in their own entries, and pasted as new
// objects it brings new members.
TEST_F(DesignUndo, AGroupCutAndUndoneComesBackWithItsMembers) {
  Select({2, 4});
  CurrentViewRecord()->selectionCount = 2;
  const WORD group = GroupSelection();
  ASSERT_NE(group, 0);
  const auto members = [&](WORD index) {
    std::vector<std::vector<BYTE>> owns;
    const GroupMembers m = GetGroupMembers(&Page()->entries[index - 1]);
    WORD steps = 0;
    for (WORD i = m.oldest; i != 0 && steps++ < Page()->count; i = Page()->entries[i - 1].previous)
      owns.push_back(Own(&Page()->entries[i - 1])->own);
    return owns;
  };
  const std::vector<std::vector<BYTE>> grouped = members(group);
  ASSERT_EQ(grouped.size(), 2u);
  const GroupMembers before = GetGroupMembers(&Page()->entries[group - 1]);
  for (WORD i = 1; i <= Page()->count; ++i) Page()->entries[i - 1].selected = i == group ? 1 : 0;
  ASSERT_EQ(CutOrCopySelection(WM_CUT), 1);
  EXPECT_EQ(Page()->entries[group - 1].handler, nullptr);
  ASSERT_EQ(UndoDesignChange(), 1);
  ASSERT_NE(Page()->entries[group - 1].handler, nullptr);
  EXPECT_EQ(Page()->entries[group - 1].kind, kObjectKindGroup);
  const GroupMembers after = GetGroupMembers(&Page()->entries[group - 1]);
  EXPECT_EQ(after.oldest, before.oldest);
  EXPECT_EQ(after.newest, before.newest);
  EXPECT_EQ(members(group), grouped);

  for (WORD i = 1; i <= Page()->count; ++i) Page()->entries[i - 1].selected = 0;
  ASSERT_EQ(PasteClipboardIntoView(), 1);
  const WORD front = Page()->drawHead;
  ASSERT_NE(front, group);
  EXPECT_EQ(Page()->entries[front - 1].kind, kObjectKindGroup);
  EXPECT_EQ(members(front), grouped);
  const GroupMembers copies = GetGroupMembers(&Page()->entries[front - 1]);
  EXPECT_NE(copies.oldest, before.oldest);
  EXPECT_NE(copies.newest, before.newest);
}

TEST_F(DesignUndo, TheStreamFormatIsRenderedOnRequestFromTheSelection) {
  Select({2, 5});
  HANDLE stream = RenderViewClipboardFormat(RegisterClipboardFormat("FS"));
  ObjectStreamHeader header{};
  std::vector<ObjectStreamRecord> records;
  ASSERT_EQ(ValidateObjectStreamBlock(stream, kObjectIndexLimit - 1, &header, &records), 1);
  GlobalFree(stream);
  ASSERT_EQ(records.size(), 2U);
  EXPECT_EQ(records[0].index, 2);
  EXPECT_EQ(records[1].index, 5);
  EXPECT_EQ(header.columnSpan, kNoColumnSpan);
}

// The clipboard's "FS" data as the stream of the copied objects.
std::vector<BYTE> ClipboardStream() {
  std::vector<BYTE> bytes;
  if (!OpenClipboard(MainFrameWindow)) return bytes;
  if (HANDLE h = GetClipboardData(RegisterClipboardFormat("FS"))) {
    const auto* p = static_cast<const BYTE*>(GlobalLock(h));
    bytes.assign(p, p + GlobalSize(h));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return bytes;
}

TEST_F(DesignUndo, CopyPutsTheStreamAndAPictureWithPositiveExtentsOnTheClipboard) {
  Select({1, 3});
  ASSERT_EQ(CutOrCopySelection(WM_COPY), 1);
  const std::vector<BYTE> stream = ClipboardStream();
  ObjectStreamHeader header{};
  ASSERT_EQ(ValidateObjectStream(stream.data(), static_cast<DWORD>(stream.size()), kObjectIndexLimit - 1,
                                 &header, nullptr),
            1);
  EXPECT_EQ(header.count, 2);
  ASSERT_TRUE(OpenClipboard(MainFrameWindow));
  HANDLE h = GetClipboardData(CF_METAFILEPICT);
  ASSERT_NE(h, nullptr);
  const auto* picture = static_cast<const METAFILEPICT*>(GlobalLock(h));
  EXPECT_EQ(picture->mm, MM_ANISOTROPIC);
  // Objects 1 and 3 span from 1 inch to 3.5 inches across and a quarter inch down: 63.5 mm by
  // 6.35 mm.
  EXPECT_EQ(picture->xExt, 6350);
  EXPECT_EQ(picture->yExt, 635);
  EXPECT_NE(picture->hMF, nullptr);
  GlobalUnlock(h);
  CloseClipboard();
  // Copy leaves the objects and the undo record alone.
  EXPECT_EQ(Drawn(), (std::vector<WORD>{5, 4, 3, 2, 1}));
  EXPECT_EQ(State()->undoKind, kUndoNothing);
}

// The picture as a WMF file read by libwmf's wmf2svg: its rectangles lie where the objects do.
TEST_F(DesignUndo, ThePictureReadByWmf2svgHoldsTheObjectsRectanglesInPlace) {
  VELQ_REQUIRE_TOOL(std::system("command -v wmf2svg >/dev/null 2>&1") == 0, "wmf2svg (libwmf-bin)");
  Select({1, 3});
  HGLOBAL block = nullptr;
  {
    ASSERT_EQ(CutOrCopySelection(WM_COPY), 1);
    ASSERT_TRUE(OpenClipboard(MainFrameWindow));
    block = GetClipboardData(CF_METAFILEPICT);
    ASSERT_NE(block, nullptr);
  }
  const std::string text = wmftest::PictureAsSvg(block, folder_, "objects");
  CloseClipboard();
  ASSERT_FALSE(text.empty());
  // Two rectangles, the second two inches (of the 2.5 across) right of the first, both half an inch
  // wide and the picture's whole quarter inch high: as fractions of the picture's width, whatever
  // scale the reader draws at.
  const std::regex rect(R"re(<rect x="([-0-9.]+)" y="([-0-9.]+)" width="([-0-9.]+)" height="([-0-9.]+)")re");
  struct Found {
    double x, y, width, height;
  };
  std::vector<Found> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), rect); it != std::sregex_iterator(); ++it)
    found.push_back(
        Found{std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
  ASSERT_EQ(found.size(), 2U) << text;
  const double width = found[1].x + found[1].width - found[0].x;
  ASSERT_GT(width, 0.0) << text;
  EXPECT_NEAR((found[1].x - found[0].x) / width, 0.8, 0.02) << text;
  for (const Found& f : found) {
    EXPECT_NEAR(f.width / width, 0.2, 0.02) << text;
    EXPECT_NEAR(f.height / width, 0.1, 0.02) << text;
    EXPECT_NEAR(f.y / width, 0.0, 0.02) << text;
  }
}

// A view in browse copied with no field edited: its text, rendered when the clipboard is read.
class BrowseClipboardText : public reporttest::ReportWindow {};

std::string ClipboardText() {
  std::string text;
  if (!OpenClipboard(MainFrameWindow)) return text;
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    text = static_cast<const char*>(GlobalLock(h));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return text;
}

TEST_F(BrowseClipboardText, AFormOffersVelquistFormAndAReportVelquistReport) {
  ASSERT_TRUE(OpenPeople(3));
  for (const auto& [kind, text] :
       {std::pair{kViewForm, "Velquist Form"}, std::pair{kViewReport, "Velquist Report"}}) {
    SCOPED_TRACE(text);
    HANDLE view = AddView(kind, 11 * kInch, kInch);
    Show(view);
    ASSERT_EQ(SetViewMode(kViewModeBrowse, TRUE), 1);
    // Edit Copy with no field edited, as the frame passes it to the view.
    SendMessage(MainFrameWindow, WM_COMMAND, IDM_COPY, 0);
    UserPumpUntilIdle();
    // Promised, not yet made.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(ClipboardText(), text);
  }
}

// The picture a view offers in browse is the view as shown, its records' values drawn: the default
// form of the people table, read back by libwmf's wmf2svg.
TEST_F(BrowseClipboardText, ABrowsedFormsPictureHoldsTheShownRecordsValues) {
  VELQ_REQUIRE_TOOL(std::system("command -v wmf2svg >/dev/null 2>&1") == 0, "wmf2svg (libwmf-bin)");
  ASSERT_TRUE(OpenPeople(3));
  SetCurrentView(child_);
  ASSERT_EQ(State()->modeWord & kViewModeBrowse, kViewModeBrowse);
  HGLOBAL block = RenderViewClipboardFormat(CF_METAFILEPICT);
  ASSERT_NE(block, nullptr);
  const auto* picture = static_cast<const METAFILEPICT*>(GlobalLock(block));
  EXPECT_GT(picture->xExt, 0);
  EXPECT_GT(picture->yExt, 0);
  GlobalUnlock(block);
  const std::string svg = wmftest::PictureAsSvg(block, folder_, "objects");
  ASSERT_FALSE(svg.empty());
  EXPECT_NE(svg.find("Person 0"), std::string::npos) << svg;
  EXPECT_NE(svg.find("NAME"), std::string::npos) << "the labels too";
  DeleteMetaFile(static_cast<METAFILEPICT*>(GlobalLock(block))->hMF);
  GlobalUnlock(block);
  GlobalFree(block);
}

// A report is drawn laid out as pages for its picture and comes back to the layout, scale and place
// the user had.
TEST_F(BrowseClipboardText, AReportsPictureIsDrawnAsPagesAndTheViewComesBackAsItWas) {
  ASSERT_TRUE(OpenPeople(30));
  HANDLE view = AddView(kViewReport, 3 * kInch, kInch / 4);
  TestObject* o = AddObject(view, kPlacementRepeatedBody, LongRect{kInch, 0, 2 * kInch, kInch / 8});
  std::vector<WORD> pagedWhilePainted;
  o->answer = [&](ViewObjectEntry*, WORD message, DWORD, LPARAM) -> LRESULT {
    if (message == kObjectPaint && DrawingDC && GetObjectType(DrawingDC) == OBJ_METADC)
      pagedWhilePainted.push_back(GetCurrentViewState()->displayFlags & kViewFixedCopy);
    return 0;
  };
  Show(view);
  ASSERT_EQ(SetViewMode(kViewModeBrowse, TRUE), 1);
  SetCurrentView(child_);
  SendMessage(GetViewPane(child_), WM_VSCROLL, SB_PAGEDOWN, 0);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  const ViewState before = *State();
  ASSERT_EQ(before.displayFlags & kViewFixedCopy, 0);
  HGLOBAL block = RenderViewClipboardFormat(CF_METAFILEPICT);
  ASSERT_NE(block, nullptr);
  ASSERT_FALSE(pagedWhilePainted.empty());
  for (const WORD paged : pagedWhilePainted) EXPECT_EQ(paged, kViewFixedCopy);
  SetCurrentView(child_);
  EXPECT_EQ(State()->displayFlags & kViewFixedCopy, 0);
  EXPECT_EQ(State()->modeWord, before.modeWord);
  EXPECT_EQ(State()->scaleWord, before.scaleWord);
  EXPECT_EQ(State()->scrollPosition.page, before.scrollPosition.page);
  EXPECT_EQ(State()->scrollPosition.y, before.scrollPosition.y);
  DeleteMetaFile(static_cast<METAFILEPICT*>(GlobalLock(block))->hMF);
  GlobalUnlock(block);
  GlobalFree(block);
}

TEST_F(BrowseClipboardText, DesignModeServesNoText) {
  ASSERT_TRUE(OpenPeople(3));
  Show(AddView(kViewForm, 11 * kInch, kInch));
  ASSERT_EQ(SetViewMode(kViewModeDesign, TRUE), 1);
  EXPECT_EQ(RenderViewClipboardFormat(CF_TEXT), nullptr);
}

// A person's look: with VELQ_OBJCLIP_XVFB naming a PNG and a display with a window manager, the
// form is shown in browse in a real window, Edit Copy is sent to the frame, and xclip, another
// program, reads "Velquist Form" off the desktop's clipboard.
TEST_F(BrowseClipboardText, CopiedTextPastesInAnotherProgramOnARealDisplay) {
  const char* png = getenv("VELQ_OBJCLIP_XVFB");
  if (!png || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_OBJCLIP_XVFB and run under Xvfb";
  VELQ_REQUIRE_TOOL(std::system("command -v xclip >/dev/null 2>&1") == 0, "xclip");
  DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
  ASSERT_NE(backend, nullptr);
  DisplaySetBackend(backend);
  ASSERT_TRUE(OpenPeople(3));
  Show(AddView(kViewForm, 11 * kInch, kInch));
  ASSERT_EQ(SetViewMode(kViewModeBrowse, TRUE), 1);
  RedrawWindow(MainFrameWindow, nullptr, nullptr,
               RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  const auto pump = [](int rounds) {
    for (int i = 0; i < rounds; ++i) {
      DisplayWaitEvents(100);
      UserAdvanceClock(100);
      UserPumpUntilIdle();
      DisplayPresent(nullptr);
    }
  };
  pump(3);
  // Edit Copy as the Edit menu sends it to the frame.
  PostMessage(MainFrameWindow, WM_COMMAND, IDM_COPY, 0);
  pump(3);
  // Copy promised the view's text on the program's clipboard.
  ASSERT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  // xclip asks the desktop's clipboard owner, this program, which answers as it reads its events.
  const std::string text = cliptest::ReadDesktopClipboard(folder_ / "pasted.txt", pump);
  EXPECT_EQ(text, "Velquist Form");
  EXPECT_EQ(std::system((std::string("import -window root ") + png).c_str()), 0);
  DisplaySetBackend(nullptr);
}

}  // namespace
