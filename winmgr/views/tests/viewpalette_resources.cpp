// The view windows' colour map and the program's colour table as compiled, the palette made of the
// map, the frame's palette and table installed once, and what missing or damaged resources give:
// nothing, after a single "Internal Error. (%d)".
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "gdi.h"
#include "heap.h"
#include "kernel.h"
#include "resource/styles/proppanelslots.h"
#include "user.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/viewpalette.h"
#include "winmgr/views/viewpalette_ids.h"

namespace {

// Reads the compiled colour map and colour table as raw bytes and holds them against what the
// loaders return. It then feeds the same loaders small modules whose resources are absent, cut
// short or overstated. Byte builders make those resources, a registering helper turns them into
// modules, and map entries become palette-relative values where the two resources are compared.
// The recorded messages are shared between tests, so a test that counts them resets them first.
// The frame tests add a real window and DC, because the installed palette and table live in the
// window's extra bytes.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

void PrintTo(const Rgb& c, std::ostream* os) {
  *os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// The bytes returned belong to the module, so no caller frees them. An absent resource gives null
// and a size of 0.
const BYTE* ResourceBytes(HINSTANCE instance, LPCSTR name, DWORD* size) {
  HRSRC found = FindResource(instance, name, RT_RCDATA);
  *size = found ? SizeofResource(instance, found) : 0;
  return found ? static_cast<const BYTE*>(LockResource(LoadResource(instance, found))) : nullptr;
}

const BYTE* CompiledMap() {
  DWORD size = 0;
  return ResourceBytes(nullptr, IDR_COLOUR_MAP, &size);
}

Rgb MapEntry(const BYTE* map, int index) {
  // Four header bytes come first, then six bytes an entry: red, green and blue as little-endian
  // words. Entry 18 therefore starts at byte 4 + 6 * 18 = 112.
  const BYTE* at = map + 4 + std::ptrdiff_t{6} * index;
  return {ReadLE16(at), ReadLE16(at + 2), ReadLE16(at + 4)};
}

COLORREF PaletteRelative(const Rgb& c) {
  // A high byte of 2 marks a palette-relative COLORREF, and red sits in the lowest byte: {255, 0,
  // 0} gives 0x020000FF.
  return 0x02000000u | static_cast<COLORREF>(c.b << 16 | c.g << 8 | c.r);
}

// Modules of the test's own making, each with the colour map and colour table given (null: none).
// Their bytes and items stay for the whole run, as the kernel asks.
HINSTANCE MakeModule(const char* name, const std::vector<BYTE>* map, const std::vector<BYTE>* table) {
  // Lists rather than vectors, because adding a module must not move the bytes and items that
  // earlier modules still point to.
  static std::list<std::vector<BYTE>> bytes;
  static std::list<std::vector<ResourceItem>> items;
  auto& list = items.emplace_back();
  if (map) {
    const auto& kept = bytes.emplace_back(*map);
    // Type 10 is RT_RCDATA. The map is found by name and the table below by number, so they fill
    // different fields of the item.
    list.push_back({10, nullptr, 0, IDR_COLOUR_MAP, kept.data(), static_cast<DWORD>(kept.size())});
  }
  if (table) {
    const auto& kept = bytes.emplace_back(*table);
    list.push_back({10, nullptr, IDR_COLOUR_TABLE, nullptr, kept.data(), static_cast<DWORD>(kept.size())});
  }
  // The items' address is taken only after the last push_back, which could have moved them.
  return RegisterResourceTable(name, list.data(), list.size());
}

std::vector<BYTE> Words(std::initializer_list<int> words) {
  std::vector<BYTE> out;
  for (int w : words) {
    // Low byte first, as ReadLE16 expects: 0x3A0 becomes A0 03.
    out.push_back(static_cast<BYTE>(w & 0xFF));
    out.push_back(static_cast<BYTE>(w >> 8 & 0xFF));
  }
  return out;
}

// A colour table resource: the count word, then colours numbered 0x02000000 + i.
std::vector<BYTE> TableResource(int count, int colours) {
  // The count is written apart from the number of colours so that a resource can claim more than
  // it holds: (5, 3) gives 2 + 12 = 14 bytes that claim five.
  std::vector<BYTE> out = Words({count});
  for (int i = 0; i < colours; ++i) {
    out.resize(out.size() + 4);
    WriteLE32(out.data() + out.size() - 4, 0x02000000u + static_cast<DWORD>(i));
  }
  return out;
}

TEST(ColourMap, IsAGridOf240ColoursWithItsGreysInTheLastColumnPaddedTo1472Bytes) {
  DWORD size = 0;
  const BYTE* map = ResourceBytes(nullptr, IDR_COLOUR_MAP, &size);
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(size, 1472u);
  EXPECT_EQ(ReadLE16(map), 1);
  EXPECT_EQ(ReadLE16(map + 2), 240);
  for (DWORD at = 4; at < 4 + 240 * 6; at += 2) EXPECT_LE(ReadLE16(map + at), 255) << at;
  // The entries end at 4 + 240 * 6 = 1444, which leaves 28 bytes of padding.
  for (DWORD at = 4 + 240 * 6; at < size; ++at) EXPECT_EQ(map[at], 0) << at;

  const struct {
    int index;
    Rgb colour;
  } telling[] = {{0, {255, 255, 255}}, {18, {255, 255, 128}}, {50, {255, 255, 0}}, {68, {0, 255, 0}},
                 {70, {0, 255, 255}},  {124, {255, 0, 255}},  {129, {255, 0, 0}},  {132, {0, 128, 0}},
                 {152, {0, 0, 255}},   {239, {0, 0, 0}}};
  for (const auto& t : telling) EXPECT_EQ(MapEntry(map, t.index), t.colour) << t.index;

  const int greys[15] = {255, 247, 239, 225, 210, 192, 178, 162, 143, 128, 95, 79, 64, 47, 0};
  for (int row = 0; row < 15; ++row) {
    // Sixteen entries a row put the greys at 15, 31 and so on up to 239.
    EXPECT_EQ(MapEntry(map, row * 16 + 15), (Rgb{greys[row], greys[row], greys[row]})) << row;
    // Every other cell is a colour (index 0, white, aside), and rows 0 to 13 darken column by column.
    for (int column = 0; column < 15; ++column) {
      const Rgb c = MapEntry(map, row * 16 + column);
      EXPECT_TRUE(row * 16 + column == 0 || c.r != c.g || c.g != c.b) << row << " " << column;
      // Row 0 has no row above it, and row 14 is outside the darkening rule.
      if (row == 0 || row == 14) continue;
      const Rgb above = MapEntry(map, (row - 1) * 16 + column);
      EXPECT_LT(c.r + c.g + c.b, above.r + above.g + above.b) << row << " " << column;
    }
  }
}

TEST(ColourMap, ThePaletteHoldsEveryEntryOfTheMap) {
  const BYTE* map = CompiledMap();
  ASSERT_NE(map, nullptr);
  HPALETTE palette = LoadColorPalette(GetModuleHandle(nullptr));
  ASSERT_NE(palette, nullptr);
  // With no buffer given, the call returns the number of entries in the palette.
  ASSERT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 240u);
  PALETTEENTRY entries[240];
  ASSERT_EQ(GetPaletteEntries(palette, 0, 240, entries), 240u);
  for (int i = 0; i < 240; ++i) {
    EXPECT_EQ((Rgb{entries[i].peRed, entries[i].peGreen, entries[i].peBlue}), MapEntry(map, i)) << i;
    EXPECT_EQ(entries[i].peFlags, 0) << i;
  }
  EXPECT_TRUE(DeleteObject(palette));
}

TEST(ColourMap, AMapMissingOrClaimingMoreThanItHoldsMakesNoPalette) {
  // The second colour keeps only its low bytes: 0x3A0, 0x1FF and 0x280 become A0, FF and 80.
  const auto entries = Words({1, 2, 255, 0, 0, 0x3A0, 0x1FF, 0x280});  // two entries, high bytes to drop
  std::vector<BYTE> claimsThree = entries;
  // Byte 2 is the low byte of the count word. Three entries need 4 + 18 = 22 bytes, and only 16
  // are there.
  claimsThree[2] = 3;
  const std::vector<BYTE> cut(entries.begin(), entries.end() - 1);
  const std::vector<BYTE> header = Words({1});
  // A count of zero is refused as well, unlike an empty colour table, which loads.
  const std::vector<BYTE> none = Words({1, 0});
  const struct {
    const char* module;
    const std::vector<BYTE>* map;
    bool made;
  } cases[] = {{"PALETTE-ABSENT", nullptr, false}, {"PALETTE-THREE", &claimsThree, false},
               {"PALETTE-CUT", &cut, false},       {"PALETTE-HEADER", &header, false},
               {"PALETTE-EMPTY", &none, false},    {"PALETTE-TWO", &entries, true}};
  for (const auto& c : cases) {
    HPALETTE palette = LoadColorPalette(MakeModule(c.module, c.map, nullptr));
    EXPECT_EQ(palette != nullptr, c.made) << c.module;
    if (!palette) continue;
    PALETTEENTRY got[3]{};
    // Three are asked for and two come back, so the palette has no entry beyond the map's own.
    EXPECT_EQ(GetPaletteEntries(palette, 0, 3, got), 2u);
    EXPECT_EQ((Rgb{got[0].peRed, got[0].peGreen, got[0].peBlue}), (Rgb{255, 0, 0}));
    EXPECT_EQ((Rgb{got[1].peRed, got[1].peGreen, got[1].peBlue}), (Rgb{0xA0, 0xFF, 0x80}));
    DeleteObject(palette);
  }
}

TEST(ColourTable, Holds81ColoursOfTheMapBehindNoColourAsTheResourceHasThem) {
  const BYTE* map = CompiledMap();
  ASSERT_NE(map, nullptr);
  std::set<COLORREF> mapColours;
  for (int i = 0; i < 240; ++i) mapColours.insert(PaletteRelative(MapEntry(map, i)));
  DWORD size = 0;
  const BYTE* resource = ResourceBytes(nullptr, MAKEINTRESOURCE(IDR_COLOUR_TABLE), &size);
  ASSERT_EQ(size, 2u + 4u * 81u);

  // The load below is handed no module, so the program's instance is set beforehand.
  ProgramInstance = GetModuleHandle(nullptr);
  ColourTable* table = LoadColourTable(nullptr, nullptr);
  ASSERT_NE(table, nullptr);
  // The block is exactly as large as the resource, which lets the comparison below run over the
  // full size.
  ASSERT_EQ(MemSizePtr(table), 2u + 4u * 81u);
  EXPECT_EQ(std::memcmp(table, resource, size), 0);
  ASSERT_EQ(GetColourTableCount(table), 81);
  EXPECT_EQ(GetColourTableColour(table, 0), kNoColour);
  std::set<COLORREF> seen;
  for (WORD i = 1; i < 81; ++i) {
    const COLORREF c = GetColourTableColour(table, i);
    EXPECT_EQ(c >> 24, 2u) << i;
    EXPECT_TRUE(mapColours.count(c)) << std::hex << c;
    seen.insert(c);
  }
  // A set drops duplicates, so 80 means that entries 1 to 80 all differ.
  EXPECT_EQ(seen.size(), 80u);
  // In order: black, white, red, green, blue, yellow, cyan and magenta.
  for (int index : {239, 15, 129, 68, 152, 50, 70, 124})
    EXPECT_TRUE(seen.count(PaletteRelative(MapEntry(map, index))));
  // An index just past the end answers like entry 0.
  EXPECT_EQ(GetColourTableColour(table, 81), kNoColour);
  FreeColourTable(table);
}

TEST(ColourTable, AMissingOrShortResourceShowsInternalErrorAndALongOneGivesWhatFits) {
  // One byte cannot hold even the count word, so this is refused, while a table with too few
  // colours is cut to those present.
  const auto oneByte = std::vector<BYTE>{5};
  const auto claimsMore = TableResource(5, 3);
  const auto beyondCapacity = TableResource(300, 300);
  const auto empty = TableResource(0, 0);
  const struct {
    const char* module;
    const std::vector<BYTE>* table;
    int count;  // -1: refused
  } cases[] = {{"TABLE-ABSENT", nullptr, -1},
               {"TABLE-ONE-BYTE", &oneByte, -1},
               {"TABLE-CLAIMS-MORE", &claimsMore, 3},
               {"TABLE-BEYOND-CAPACITY", &beyondCapacity, kColourTableCapacity},
               {"TABLE-EMPTY", &empty, 0}};
  for (const auto& c : cases) {
    ResetShownMessages();
    // The answer has to be in place before the load, because a refused resource shows its message
    // during it.
    ShowMessageAnswer(kAnswerOk);
    ColourTable* table = LoadColourTableFrom(MakeModule(c.module, nullptr, c.table));
    if (c.count < 0) {
      EXPECT_EQ(table, nullptr) << c.module;
      EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_INTERNAL_ERROR}) << c.module;
      EXPECT_STREQ(GetShownMessageText(0), "Internal Error. (2)");
      continue;
    }
    ASSERT_NE(table, nullptr) << c.module;
    EXPECT_EQ(GetShownMessageCount(), 0) << c.module;
    EXPECT_EQ(GetColourTableCount(table), c.count);
    EXPECT_EQ(MemSizePtr(table), 2u + 4u * static_cast<unsigned>(c.count));
    // An empty table has no last colour, and 0 - 1 as a WORD would wrap to 65535.
    if (c.count > 0) {
      const WORD last = static_cast<WORD>(c.count - 1);
      EXPECT_EQ(GetColourTableColour(table, last), 0x02000000u + last);
    }
    FreeColourTable(table);
  }
  ResetShownMessages();
}

class FramePalette : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASS frameClass{};
    frameClass.lpfnWndProc = DefWindowProc;
    // Without these extra bytes the window would have no room at the palette and table offsets.
    frameClass.cbWndExtra = kFrameExtraBytes;
    frameClass.lpszClassName = "PaletteTestFrame";
    // The result is not checked: the class stays registered after the first test, so later
    // attempts fail and CreateWindow uses the existing one.
    RegisterClass(&frameClass);
    frame_ = CreateWindow("PaletteTestFrame", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                          nullptr, nullptr);
    ASSERT_NE(frame_, nullptr);
    dc_ = GetDC(frame_);
    ResetShownMessages();
  }
  void TearDown() override {
    // This comes before the window is destroyed, since the handles are kept in it. After a test
    // that has already released them, it runs with both slots empty.
    ReleaseFramePalette(frame_);
    ReleaseDC(frame_, dc_);
    DestroyWindow(frame_);
    ResetShownMessages();
  }
  auto Palette() const { return reinterpret_cast<HPALETTE>(GetWindowLongPtr(frame_, kFramePaletteOffset)); }
  auto Table() const {
    return reinterpret_cast<ColourTable*>(GetWindowLongPtr(frame_, kFrameColourTableOffset));
  }
  HWND frame_ = nullptr;
  HDC dc_ = nullptr;
};

TEST_F(FramePalette, IsInstalledOnceAndGoesWithItsRelease) {
  const HINSTANCE program = GetModuleHandle(nullptr);
  ASSERT_TRUE(InstallFramePalette(frame_, dc_, program));
  HPALETTE palette = Palette();
  ColourTable* table = Table();
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(GetObjectType(palette), static_cast<DWORD>(OBJ_PAL));
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_PAL), palette);
  EXPECT_EQ(GetColourTableCount(table), 81);

  // Once set, nothing is read again: even a module without the resources answers TRUE silently.
  const std::size_t blocks = MemDebugLiveBlocks();
  EXPECT_TRUE(InstallFramePalette(frame_, dc_, program));
  EXPECT_TRUE(InstallFramePalette(frame_, dc_, MakeModule("FRAME-NOTHING", nullptr, nullptr)));
  EXPECT_EQ(GetShownMessageCount(), 0);
  EXPECT_EQ(Palette(), palette);
  EXPECT_EQ(Table(), table);
  // An unchanged block count shows that the repeated calls did not load a second table and leave
  // it behind.
  EXPECT_EQ(MemDebugLiveBlocks(), blocks);

  ReleaseFramePalette(frame_);
  EXPECT_EQ(Palette(), nullptr);
  EXPECT_EQ(Table(), nullptr);
  // The old handle and pointer are kept only to ask about them: type 0 and the size error show
  // that both objects are gone, not merely cleared from the window.
  EXPECT_EQ(GetObjectType(palette), 0u);
  EXPECT_EQ(MemSizePtr(table), MEM_ERROR_RET);
}

TEST_F(FramePalette, AnUnusableResourceShowsOneMessageAndLeavesNothingBehind) {
  DWORD size = 0;
  const BYTE* map = ResourceBytes(nullptr, IDR_COLOUR_MAP, &size);
  ASSERT_NE(map, nullptr);
  // The real map is copied so that the second case fails on its table alone.
  const std::vector<BYTE> mapBytes(map, map + size);
  const std::vector<BYTE> tableBytes = TableResource(3, 3);
  const struct {
    const char* module;
    const std::vector<BYTE>* map;
    const std::vector<BYTE>* table;
    // The number tells which resource failed: 1 for the map, 2 for the table.
    const char* text;
  } cases[] = {{"FRAME-NO-MAP", nullptr, &tableBytes, "Internal Error. (1)"},
               {"FRAME-NO-TABLE", &mapBytes, nullptr, "Internal Error. (2)"}};
  // Noted before any attempt, so each failure can be shown to leave the DC with the palette it
  // had.
  const HGDIOBJ dcPalette = GetCurrentObject(dc_, OBJ_PAL);
  for (const auto& c : cases) {
    ResetShownMessages();
    ShowMessageAnswer(kAnswerOk);
    const std::size_t blocks = MemDebugLiveBlocks();
    EXPECT_FALSE(InstallFramePalette(frame_, dc_, MakeModule(c.module, c.map, c.table))) << c.module;
    EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_INTERNAL_ERROR}) << c.module;
    EXPECT_STREQ(GetShownMessageText(0), c.text);
    // In the second case the map is good, yet its palette must not stay in the window either: the
    // two are installed together or not at all.
    EXPECT_EQ(Palette(), nullptr) << c.module;
    EXPECT_EQ(Table(), nullptr) << c.module;
    EXPECT_EQ(GetCurrentObject(dc_, OBJ_PAL), dcPalette) << c.module;
    EXPECT_EQ(MemDebugLiveBlocks(), blocks) << c.module;
  }
  // A later view window with the resources there installs them after all.
  EXPECT_TRUE(InstallFramePalette(frame_, dc_, GetModuleHandle(nullptr)));
  EXPECT_NE(Palette(), nullptr);
  EXPECT_EQ(GetColourTableCount(Table()), 81);
}

}  // namespace
