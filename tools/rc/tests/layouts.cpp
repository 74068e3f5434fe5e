// Reads back the compiled forms of tests/data/all.rc field by field through the kernel's lookups.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/resource.h"

namespace {

// Copies the resource out, so the result does not depend on the loaded handle. A missing resource
// and one of size zero both give an empty vector, which is why callers check for emptiness before
// reading fields.
std::vector<BYTE> Load(LPCSTR name, LPCSTR type) {
  HINSTANCE inst = GetModuleHandle(nullptr);
  HRSRC found = FindResource(inst, name, type);
  if (!found) return {};
  HGLOBAL loaded = LoadResource(inst, found);
  const auto* p = static_cast<const BYTE*>(LockResource(loaded));
  std::vector<BYTE> bytes(p, p + SizeofResource(inst, found));
  // FALSE is how FreeResource reports success.
  EXPECT_EQ(FreeResource(loaded), FALSE);
  return bytes;
}

// Walks a compiled form field by field.
class Reader {
 public:
  // Keeps a reference, not a copy, so the vector must outlive the reader; a temporary must not be
  // passed.
  explicit Reader(const std::vector<BYTE>& b) : b_(b) {}
  // The at() on the last byte needed throws when the form is too short, so a truncated resource
  // fails the test instead of being read past its end. U32 does the same with four bytes.
  WORD U16() {
    (void)b_.at(pos_ + 1);
    const WORD v = ReadLE16(&b_[pos_]);
    pos_ += 2;
    return v;
  }
  DWORD U32() {
    (void)b_.at(pos_ + 3);
    const DWORD v = ReadLE32(&b_[pos_]);
    pos_ += 4;
    return v;
  }
  BYTE U8() { return b_.at(pos_++); }
  std::string Text() {
    std::string s;
    while (b_.at(pos_) != 0) s += static_cast<char>(b_[pos_++]);
    ++pos_;
    return s;
  }
  // "#n" for an ordinal, else the text.
  std::string NameOrOrdinal() {
    // Two 0xFF bytes announce a 16-bit ordinal in place of a text: FF FF C8 00 reads as "#200".
    // Without them the bytes are a zero-terminated text, and a lone zero is the empty one.
    if (b_.at(pos_) == 0xFF && b_.at(pos_ + 1) == 0xFF) {
      pos_ += 2;
      return "#" + std::to_string(U16());
    }
    return Text();
  }
  // Rounds up to the next multiple of 4, counted from the start of the form: 5 becomes 8, and 8
  // stays 8.
  void Align4() { pos_ = (pos_ + 3) & ~std::size_t{3}; }
  std::size_t Pos() const { return pos_; }
  bool AtEnd() const { return pos_ == b_.size(); }

 private:
  const std::vector<BYTE>& b_;
  std::size_t pos_ = 0;
};

std::string Text(UINT id) {
  char buf[256];
  const int n = LoadString(GetModuleHandle(nullptr), id, buf, sizeof buf);
  return std::string(buf, static_cast<std::size_t>(n));
}

// WS_CHILD (0x40000000) and WS_VISIBLE (0x10000000), which the controls of both dialogs carry.
constexpr DWORD kChildVisible = 0x50000000;
// Menu and accelerator flags of the compiled forms.
constexpr WORD MF_GRAYED = 0x0001;
constexpr WORD MF_CHECKED = 0x0008;
constexpr WORD MF_POPUP = 0x0010;
// Marks the last item of its menu level; the form holds no item count, so a reader needs this to
// know where a level stops.
constexpr WORD MF_END = 0x0080;
constexpr WORD MF_SEPARATOR = 0x0800;
constexpr WORD MF_HELP = 0x4000;
constexpr WORD FVIRTKEY = 0x01;
constexpr WORD FNOINVERT = 0x02;
constexpr WORD FSHIFT = 0x04;
constexpr WORD FCONTROL = 0x08;
constexpr WORD FALT = 0x10;

TEST(RcLayouts, StringTableTextsWithEscapesAndMacros) {
  EXPECT_EQ(Text(32768), "Orvex \"Test\"");
  // The hex escape ends at the t, which is no hex digit, so the last word is the three bytes E9 74
  // E9.
  EXPECT_EQ(Text(32769), "Tab\there\nlineAA \xE9t\xE9");
  EXPECT_EQ(Text(7), "Hello world");
  EXPECT_EQ(Text(8), "");
  EXPECT_EQ(Text(9), "caf\xE9");
  EXPECT_EQ(Text(10), "second");  // from the second script of the run
  // A string is a resource of its own under its id, not part of a block of sixteen: the 12 bytes
  // are the 12 characters of the text, with no length or terminator.
  EXPECT_EQ(Load(MAKEINTRESOURCE(32768), RT_STRING).size(), 12u);
}

TEST(RcLayouts, DialogHeaderAndEveryItem) {
  const std::vector<BYTE> b = Load(MAKEINTRESOURCE(100), RT_DIALOG);
  ASSERT_FALSE(b.empty());
  Reader r(b);
  // STYLE replaces the default; NOT clears; CAPTION and FONT add their bits.
  EXPECT_EQ(r.U32(), 0x80000000u | 0x80u | 0x00C00000u | 0x40u);
  EXPECT_EQ(r.U32(), 0u);
  const WORD count = r.U16();
  EXPECT_EQ(count, 19);
  EXPECT_EQ(r.U16(), 10);
  EXPECT_EQ(r.U16(), 20);
  EXPECT_EQ(r.U16(), 200);
  EXPECT_EQ(r.U16(), 100);
  // Menu, window class and caption, in that order.
  EXPECT_EQ(r.NameOrOrdinal(), "#200");
  EXPECT_EQ(r.NameOrOrdinal(), "OrvexDialog01");
  EXPECT_EQ(r.Text(), "About");
  // Point size and face name follow the caption because the font bit, 0x40 in the style above, is
  // set.
  EXPECT_EQ(r.U16(), 8);
  EXPECT_EQ(r.Text(), "MS Sans Serif");

  struct Item {
    DWORD style;
    DWORD exStyle;
    WORD x, y, cx, cy, id;
    const char* cls;
    const char* title;
  };
  // The items stand in script order, since the form is read straight through. Classes #128 to #133
  // are the built-in button, edit, static, list box, scroll bar and combo box. An id of 0xFFFF is
  // -1 in 16 bits, as used for labels.
  const Item expected[] = {
      {kChildVisible | 0x00020000, 0, 5, 6, 40, 8, 0xFFFF, "#130", "Name:"},
      {kChildVisible | 0x00010000 | 0x80, 0, 50, 5, 100, 12, 1001, "#129", ""},
      {kChildVisible | 0x00010000 | 1, 0, 150, 80, 40, 14, 1, "#128", "OK"},
      {kChildVisible | 3 | 0x00010000, 0, 5, 30, 60, 10, 1011, "#128", "Check"},
      {kChildVisible, 0x200, 5, 45, 60, 10, 1020, "OrvexGauge", ""},
      {kChildVisible | 3, 0, 170, 5, 0, 0, 0xFFFF, "#130", "#300"},
      {kChildVisible | 1 | 0x00800000 | 2 | 0x00200000, 0, 5, 60, 60, 30, 1002, "#131", ""},
      {kChildVisible | 1 | 0x00010000 | 3, 0, 80, 60, 60, 30, 1003, "#133", ""},
      {kChildVisible | 7, 0, 2, 2, 196, 96, 1004, "#128", "Group"},
      {kChildVisible | 2 | 0x00020000, 0, 0, 0, 1, 1, 1005, "#130", "r"},
      {kChildVisible | 1 | 0x00020000, 0, 0, 0, 1, 1, 1006, "#130", "c"},
      {kChildVisible | 0x00010000, 0, 0, 0, 1, 1, 1007, "#128", "p"},
      {kChildVisible | 2 | 0x00010000, 0, 0, 0, 1, 1, 1008, "#128", "cb"},
      {kChildVisible | 3 | 0x00010000, 0, 0, 0, 1, 1, 1009, "#128", "acb"},
      {kChildVisible | 4 | 0x00010000 | 0x00020000, 0, 0, 0, 1, 1, 1010, "#128", "rb"},
      {kChildVisible | 9 | 0x00010000, 0, 0, 0, 1, 1, 1012, "#128", "arb"},
      {kChildVisible | 1, 0, 0, 0, 1, 1, 1013, "#132", ""},
      // A combo box's written kind replaces the default simple one: a drop-down keeps its edit field.
      {kChildVisible | 0x00010000 | 2 | 0x00200000, 0, 0, 0, 1, 1, 1014, "#133", ""},
      {kChildVisible | 0x00010000 | 1, 0, 0, 0, 1, 1, 1015, "#133", ""},
  };
  ASSERT_EQ(count, std::size(expected));
  for (const Item& e : expected) {
    SCOPED_TRACE(e.title);
    // The padding comes before an item, not after it, so nothing follows the last one and AtEnd
    // holds below.
    r.Align4();
    EXPECT_EQ(r.U32(), e.style);
    EXPECT_EQ(r.U32(), e.exStyle);
    EXPECT_EQ(r.U16(), e.x);
    EXPECT_EQ(r.U16(), e.y);
    EXPECT_EQ(r.U16(), e.cx);
    EXPECT_EQ(r.U16(), e.cy);
    EXPECT_EQ(r.U16(), e.id);
    EXPECT_EQ(r.NameOrOrdinal(), e.cls);
    EXPECT_EQ(r.NameOrOrdinal(), e.title);
    // The size of the creation data; zero means the next item follows at once, after padding.
    EXPECT_EQ(r.U16(), 0);
  }
  EXPECT_TRUE(r.AtEnd());
}

TEST(RcLayouts, ExtendedDialog) {
  const std::vector<BYTE> b = Load(MAKEINTRESOURCE(101), RT_DIALOG);
  ASSERT_FALSE(b.empty());
  Reader r(b);
  // Version 1 and then 0xFFFF tell this form from the plain one, which starts directly with its
  // style.
  EXPECT_EQ(r.U16(), 1);
  EXPECT_EQ(r.U16(), 0xFFFF);
  EXPECT_EQ(r.U32(), 77u);          // help id
  EXPECT_EQ(r.U32(), 0x10000u);     // WS_EX_CONTROLPARENT
  EXPECT_EQ(r.U32(), 0x40000040u);  // WS_CHILD | DS_SETFONT
  EXPECT_EQ(r.U16(), 2);
  for (WORD v : {0, 0, 120, 60}) EXPECT_EQ(r.U16(), v);
  EXPECT_EQ(r.NameOrOrdinal(), "");
  EXPECT_EQ(r.NameOrOrdinal(), "");
  EXPECT_EQ(r.Text(), "");
  // The extended form adds weight, italic and character set between the point size and the face
  // name.
  EXPECT_EQ(r.U16(), 9);
  EXPECT_EQ(r.U16(), 700);
  EXPECT_EQ(r.U8(), 1);
  EXPECT_EQ(r.U8(), 0);
  EXPECT_EQ(r.Text(), "Arial");
  r.Align4();
  // Help id, extended style, style: the plain form has no help id and puts the style before the
  // extended style.
  EXPECT_EQ(r.U32(), 55u);
  EXPECT_EQ(r.U32(), 0u);
  EXPECT_EQ(r.U32(), kChildVisible);
  for (WORD v : {1, 2, 3, 4}) EXPECT_EQ(r.U16(), v);
  EXPECT_EQ(r.U32(), 70000u);  // 32-bit ids in the extended form
  EXPECT_EQ(r.NameOrOrdinal(), "#128");
  EXPECT_EQ(r.NameOrOrdinal(), "Go");
  EXPECT_EQ(r.U16(), 0);
  r.Align4();
  EXPECT_EQ(r.Pos() % 4, 0u);
  // The second item's help id and extended style are stepped over unchecked.
  r.U32();
  r.U32();
  EXPECT_EQ(r.U32(), kChildVisible | 0x00020000);
  for (WORD v : {5, 6, 7, 8}) EXPECT_EQ(r.U16(), v);
  EXPECT_EQ(r.U32(), 2u);
  EXPECT_EQ(r.NameOrOrdinal(), "#130");
  EXPECT_EQ(r.NameOrOrdinal(), "x");
  EXPECT_EQ(r.U16(), 0);
  EXPECT_TRUE(r.AtEnd());
}

TEST(RcLayouts, MenuItemsAndFlags) {
  const std::vector<BYTE> b = Load(MAKEINTRESOURCE(200), RT_MENU);
  ASSERT_FALSE(b.empty());
  Reader r(b);
  // Version and extra header size, both zero in the plain form, so the items start right after
  // them.
  EXPECT_EQ(r.U16(), 0);
  EXPECT_EQ(r.U16(), 0);
  // A popup has no id: its text follows the flags directly, and its items come next. Other items
  // have flags, id and text, with no padding between items.
  EXPECT_EQ(r.U16(), MF_POPUP);
  EXPECT_EQ(r.Text(), "&File");
  EXPECT_EQ(r.U16(), 0);
  EXPECT_EQ(r.U16(), 1002);
  EXPECT_EQ(r.Text(), "&Open...\tCtrl+O");
  EXPECT_EQ(r.U16(), MF_SEPARATOR);
  EXPECT_EQ(r.U16(), 0);
  EXPECT_EQ(r.Text(), "");
  // The end flag here closes the File popup, so the item after it belongs to the menu bar again.
  // The popup itself lacks the flag because Help follows it there.
  EXPECT_EQ(r.U16(), MF_GRAYED | MF_CHECKED | MF_END);
  EXPECT_EQ(r.U16(), 1013);
  EXPECT_EQ(r.Text(), "E&xit");
  EXPECT_EQ(r.U16(), MF_HELP | MF_END);
  EXPECT_EQ(r.U16(), 1999);
  EXPECT_EQ(r.Text(), "&Help");
  EXPECT_TRUE(r.AtEnd());
}

TEST(RcLayouts, ExtendedMenu) {
  const std::vector<BYTE> b = Load("exmenu", RT_MENU);  // names match without regard to case
  ASSERT_FALSE(b.empty());
  Reader r(b);
  EXPECT_EQ(r.U16(), 1);
  // The distance from the end of this word to the first item, which steps over the 32-bit value
  // that follows.
  EXPECT_EQ(r.U16(), 4);
  EXPECT_EQ(r.U32(), 0u);
  EXPECT_EQ(r.U32(), 0u);   // type
  EXPECT_EQ(r.U32(), 0u);   // state
  EXPECT_EQ(r.U32(), 50u);  // id
  // 0x01 marks a popup and 0x80 the last item of a level; they may be combined, but this popup is
  // followed by "Last".
  EXPECT_EQ(r.U16(), 0x01);
  EXPECT_EQ(r.Text(), "&Edit");
  r.Align4();
  // Only a popup has this field, after its text and padding; its own items follow.
  EXPECT_EQ(r.U32(), 99u);  // help id
  EXPECT_EQ(r.U32(), 0u);
  EXPECT_EQ(r.U32(), 3u);  // MFS_GRAYED
  EXPECT_EQ(r.U32(), 4201u);
  EXPECT_EQ(r.U16(), 0);
  EXPECT_EQ(r.Text(), "&Undo");
  r.Align4();
  EXPECT_EQ(r.U32(), 0x800u);
  EXPECT_EQ(r.U32(), 0u);
  EXPECT_EQ(r.U32(), 0u);
  // Ends the Edit popup, so "Last" is back at the top level, where its own 0x80 ends the menu.
  EXPECT_EQ(r.U16(), 0x80);
  EXPECT_EQ(r.Text(), "");
  r.Align4();
  EXPECT_EQ(r.U32(), 0u);
  EXPECT_EQ(r.U32(), 0u);
  EXPECT_EQ(r.U32(), 7u);
  EXPECT_EQ(r.U16(), 0x80);
  EXPECT_EQ(r.Text(), "Last");
  EXPECT_TRUE(r.AtEnd());
}

TEST(RcLayouts, AcceleratorEntries) {
  const std::vector<BYTE> b = Load(MAKEINTRESOURCE(29000), RT_ACCELERATOR);
  // An entry is three words and a padding word, 8 bytes in all.
  ASSERT_EQ(b.size(), 5u * 8);
  struct Entry {
    WORD flags, key, cmd;
  };
  // Key 15 is the control character of O, the 15th letter, which fits the Ctrl+O shown in the menu
  // for command 1002. Entries with FVIRTKEY hold a virtual key code instead, 0x70 being F1. The
  // last entry carries 0x80, as there is no count.
  const Entry expected[] = {{0, 15, 1002},
                            {0, 'a', 1100},
                            {FVIRTKEY | FCONTROL | FSHIFT, 'B', 1101},
                            {FVIRTKEY | FNOINVERT | FALT, 0x70, 1995},
                            {0x80, 65, 1102}};
  Reader r(b);
  for (const Entry& e : expected) {
    EXPECT_EQ(r.U16(), e.flags);
    EXPECT_EQ(r.U16(), e.key);
    EXPECT_EQ(r.U16(), e.cmd);
    EXPECT_EQ(r.U16(), 0);
  }
}

TEST(RcLayouts, RcdataItemsAndFiles) {
  const std::vector<BYTE> data = Load(MAKEINTRESOURCE(26200), RT_RCDATA);
  // Numbers are stored low byte first and packed without padding: 0x5B, 0x03 is 0x035B, or 859.
  const BYTE expected[] = {'D', 'e', 'f', 'a', 'u', 'l', 't',  'M', 'e', 'n', 'u',  0,    0x10, 0, 0x5B, 0x03,
                           '&', 'F', 'i', 'l', 'e', 0,   0x10, 0,   0,   0,   0xFF, 0xFF, 2,    0, 0,    0};
  EXPECT_EQ(data, std::vector<BYTE>(std::begin(expected), std::end(expected)));
  EXPECT_EQ(Load("IDR_MENUDATA", RT_RCDATA), (std::vector<BYTE>{'A', 'B', 'C'}));
  // The zero byte is added as a string of its own, because one inside the literal would end it
  // there.
  const std::string quotes = "1\" X 4\"  " + std::string(1, '\0') + "\"a\"b\"";
  EXPECT_EQ(Load("IDR_QUOTES", RT_RCDATA), std::vector<BYTE>(quotes.begin(), quotes.end()));
  EXPECT_EQ(Load(MAKEINTRESOURCE(1), MAKEINTRESOURCE(300)), (std::vector<BYTE>{1, 0, 2, 0}));

  // The same file is expected unchanged under four types; the bitmap too keeps its leading "BM".
  const std::vector<BYTE> file{'B', 'M', 1, 2, 0, 0xFF};
  EXPECT_EQ(Load(MAKEINTRESOURCE(300), RT_ICON), file);
  EXPECT_EQ(Load("IDB_TINY", RT_BITMAP), file);
  EXPECT_EQ(Load("#5", RT_CURSOR), file);
  EXPECT_EQ(Load("LOWERNAME", "templates"), file);
}

// Calls the lookups directly, because Load answers an empty vector for a missing resource as well
// and could not tell the two apart.
TEST(RcLayouts, EmptyResourceLoadsToAValidPointer) {
  HINSTANCE inst = GetModuleHandle(nullptr);
  HRSRC found = FindResource(inst, "EMPTY", RT_RCDATA);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(SizeofResource(inst, found), 0u);
  EXPECT_NE(LockResource(LoadResource(inst, found)), nullptr);
}

}  // namespace
