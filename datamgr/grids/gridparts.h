// The parts of worksheet, crosstab and chart layouts as the document stores them: their text
// styles, the items of a part (values, columns, row items, summary items with their item map, value
// lists), the table parts and part layouts that hold items, the data parts, and the layout
// root that an embedded grid writes. Each writes and reads its own fields in the object stream
// (RegisterGridStreamClasses); a stored count is read item by item, never used to size anything.
#pragma once

#include <utility>
#include <vector>

#include "datamgr/documents/viewrecord.h"
#include "datamgr/styles/streamobject.h"
#include "utils/docstream.h"
#include "utils/memory.h"
#include "utils/rstring.h"
#include "wintypes.h"

// Tags of the grid layouts' parts in the object stream.
inline constexpr WORD kTagGridSpec = 257;
inline constexpr WORD kTagTablePart = 260;
inline constexpr WORD kTagPartLayout = 262;
inline constexpr WORD kTagGridDataFirst = 263;
inline constexpr WORD kTagGridDataLast = 265;
inline constexpr WORD kTagValueItem = 272;
inline constexpr WORD kTagPartItem = 273;
inline constexpr WORD kTagRowItem = 274;
inline constexpr WORD kTagItemMap = 275;
inline constexpr WORD kTagValueListItem = 276;
inline constexpr WORD kTagTextStyle = 278;
inline constexpr WORD kTagTextStylePair = 279;
// The word before a specification's cell matrix (0: no matrix).
inline constexpr WORD kGridMatrixFollows = 277;
inline constexpr int kGridMatrixSide = 9;
inline constexpr int kGridMatrixCells = kGridMatrixSide * kGridMatrixSide;
// The revision from which a specification ends with two words and a name.
inline constexpr WORD kGridSpecTrailerRevision = 56;
// A new text style's font size.
inline constexpr DWORD kTextStyleFontSize = 200;

// The drawing attributes of a text style made without a current view.
DrawAttributes StyleDefaultAttributes();

// A place in a part's items: the part, a value, two words and its flags.
class VPos : public CObject {
 public:
  VPos() = default;
  explicit VPos(const void* part) : table(part) {}
  VPos(const VPos& other)
      : CObject(),
        table(other.table),
        value(other.value),
        words{other.words[0], other.words[1]},
        flags(other.flags) {}
  const void* table = nullptr;
  DWORD value = 0;
  WORD words[2] = {};
  WORD flags = 0;
};

class RTextStyle : public StreamObject {
 public:
  struct Pair {
    WORD word;
    DWORD value;
  };
  // The current view's default attributes (in the first form with the view's second font), the
  // style defaults without a view; the font size kTextStyleFontSize either way.
  explicit RTextStyle(bool firstForm = false);
  RTextStyle(const RTextStyle& other) = default;
  RTextStyle& operator=(const RTextStyle& other) = default;
  WORD StreamTag() const override { return kTagTextStyle; }
  void WritePayload(ArchiveStream* stream) const override;
  WORD first = 0;
  DrawAttributes attributes{};
  Pair pairs[4] = {};
  WORD last = 0;
};

class RTextStylePair : public StreamObject {
 public:
  RTextStylePair() = default;
  RTextStylePair(const RTextStylePair&) = delete;
  RTextStylePair& operator=(const RTextStylePair&) = delete;
  ~RTextStylePair() override;
  WORD StreamTag() const override { return kTagTextStylePair; }
  void WritePayload(ArchiveStream* stream) const override;
  RTextStyle* styles[2] = {};  // owned, null none
  DWORD value = 0;
};

// An item of a part: its words, its two text styles (owned, null none), its value and flags.
class ValueItem : public StreamObject {
 public:
  explicit ValueItem(DWORD itemValue = 0) : value(itemValue) {}
  ValueItem(const ValueItem&) = delete;
  ValueItem& operator=(const ValueItem&) = delete;
  ~ValueItem() override;
  WORD StreamTag() const override { return kTagValueItem; }
  void WritePayload(ArchiveStream* stream) const override;
  WORD word = 0;
  WORD size = 0;
  RTextStyle* styles[2] = {};
  DWORD value = 0;
  WORD flags = 0;
};

class RowItem : public ValueItem {
 public:
  WORD StreamTag() const override { return kTagRowItem; }
  const void* rowPart = nullptr;  // the row part holding it; none when read from a document
};

// A column: a value item with its field and two texts (owned default-pool texts, null none).
class TableColumn : public ValueItem {
 public:
  ~TableColumn() override;
  WORD StreamTag() const override { return kTagPartItem; }
  void WritePayload(ArchiveStream* stream) const override;
  DWORD fieldId = kNoFieldId;
  LPSTR title = nullptr;
  LPSTR secondText = nullptr;
};

// A summary column with its item map: keys (owned default-pool texts) to text-style pairs (owned).
class RSummaryPart : public TableColumn {
 public:
  ~RSummaryPart() override;
  WORD StreamTag() const override { return kTagItemMap; }
  void WritePayload(ArchiveStream* stream) const override;
  std::vector<std::pair<LPSTR, RTextStylePair*>> itemMap;
  DWORD span = 1;
};

class RValueListItem : public StreamObject {
 public:
  WORD StreamTag() const override { return kTagValueListItem; }
  void WritePayload(ArchiveStream* stream) const override;
  std::vector<DWORD> values;
  WORD last = 0;
};

// What a specification's main parts have in common.
class GridPart : public StreamObject {};

// The common part base: two text styles (the first in its first form), and working state.
class DocPartBase : public GridPart {
 public:
  DocPartBase() : styles{RTextStyle(true), RTextStyle(false)} {}
  // The two text styles, written in the head of every part's fields.
  void WritePayload(ArchiveStream* stream) const override;
  RTextStyle styles[2];
  BYTE area[8] = {};
  WORD words[3] = {};
};

// A part holding its items in order (owned).
class RTablePart : public DocPartBase {
 public:
  static constexpr DWORD kLightGray = 0x00C0C0C0;
  static constexpr DWORD kWhite = 0x00FFFFFF;
  static constexpr DWORD kDarkGray = 0x00808080;
  RTablePart();
  RTablePart(const RTablePart&) = delete;
  RTablePart& operator=(const RTablePart&) = delete;
  ~RTablePart() override;
  WORD StreamTag() const override { return kTagTablePart; }
  void WritePayload(ArchiveStream* stream) const override;
  std::vector<ValueItem*> items;
  VPos position;
};

// The levels of a part: eight slots of (owned table part, value), a level word and a last word.
class RPartLayout : public VPos {
 public:
  static constexpr int kSlots = 8;
  struct Entry {
    RTablePart* part;
    DWORD value;
  };
  RPartLayout() = default;
  RPartLayout(const RPartLayout&) = delete;
  RPartLayout& operator=(const RPartLayout&) = delete;
  ~RPartLayout() override;
  Entry entries[kSlots] = {};
  WORD level = 0;
  WORD lastWord = 0xFFFF;
};

// A part of up to eight levels, each a table part.
class CompositeAxisPart : public DocPartBase {
 public:
  WORD StreamTag() const override { return kTagPartLayout; }
  void WritePayload(ArchiveStream* stream) const override;
  RPartLayout layout;
  WORD levelCount = 0;  // the slots in use; the reader fills the others with empty table parts
};

// A data part: nothing stored but its tag.
class GridDataPart : public GridPart {
 public:
  WORD StreamTag() const override { return tag; }
  void WritePayload(ArchiveStream*) const override {}
  void KeepTag(WORD read) override { tag = read; }
  WORD tag = kTagGridDataFirst;
};

// A specification as an embedded grid stores it: its three main parts (owned), the cell matrix
// when there is one (owned cells, row by row; null cells allowed), two words and a name.
class GridSpecRoot : public StreamObject {
 public:
  static constexpr int kMainParts = 3;
  GridSpecRoot() = default;
  GridSpecRoot(const GridSpecRoot&) = delete;
  GridSpecRoot& operator=(const GridSpecRoot&) = delete;
  ~GridSpecRoot() override;
  WORD StreamTag() const override { return kTagGridSpec; }
  void WritePayload(ArchiveStream* stream) const override;
  GridPart* parts[kMainParts] = {};
  bool hasMatrix = false;
  RValueListItem* cells[kGridMatrixCells] = {};
  WORD words[2] = {};
  RString name;
};

// Registers the readers and writers of the grid layout tags with the object stream (the value
// item, which no reader builds, only its writer).
void RegisterGridStreamClasses();
