// The parts of worksheet, crosstab and chart layouts as the document stores them: their text
// styles, the items of a part (values, columns, row items, summary items with their item map, value
// lists), the table parts and part layouts that hold items, the data parts, and the layout
// root that an embedded grid writes. Each writes and reads its own fields in the object stream
// (RegisterGridStreamClasses); a stored count is read item by item, never used to size anything.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "classlib/list.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/grids/gridformats.h"
#include "datamgr/styles/streamobject.h"
#include "datamgr/styles/stylevalues.h"
#include "utils/docstream.h"
#include "utils/idarray.h"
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

class DocPartBase;

// A position's totals place: a summary item's totals (kAxisTotals alone) or a grouping total's
// (both bits).
inline constexpr WORD kAxisTotals = 0x0200;
inline constexpr WORD kAxisGroupTotals = 0x0400;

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
  // Where the walk stands, counted from 0.
  virtual DWORD Index() const { return value; }
  // Whether the position stands on its part's first item.
  virtual BOOL AtFirst() const { return FALSE; }
  // A new position at the same place (the class library's memory exception when there is no room).
  virtual VPos* Clone() const { return new VPos(*this); }
  // Moves this position onto another's place.
  virtual void Assign(const VPos& other) {
    table = other.table;
    value = other.value;
    words[0] = other.words[0];
    words[1] = other.words[1];
    flags = other.flags;
  }
  // Whether two positions stand on the same item.
  virtual BOOL SamePlace(const VPos& other) const {
    return table == other.table && value == other.value && words[0] == other.words[0] ? TRUE : FALSE;
  }
  // A nested axis's answer whether the position stands on an item of its innermost level; a plain
  // position always does.
  virtual BOOL IsLevelItem() const { return TRUE; }
  // Takes the other's place when both walk parts of the same kind: this, else null and nothing
  // changes.
  virtual VPos* AssignPosition(const VPos& other);
  // A new position at the same place; null for a plain position, or without memory.
  virtual VPos* ClonePosition() const { return nullptr; }
  // The kind of the part walked; 0 without one.
  WORD GetPositionPartKind() const;
  // Whether the position is of the family member with the kind code (kTagTablePart for a part
  // position, RowPart::kTag for a record position, kTagPartLayout for a nested axis's).
  virtual BOOL IsPositionKind(WORD) const { return FALSE; }
  virtual BOOL PositionEquals(const VPos& other) const { return Index() == other.Index() ? TRUE : FALSE; }
  virtual BOOL PositionLess(const VPos& other) const {
    return SignedIndex() < other.SignedIndex() ? TRUE : FALSE;
  }
  virtual BOOL PositionGreater(const VPos& other) const { return other.PositionLess(*this); }
  virtual BOOL PositionLessOrEqual(const VPos& other) const {
    return PositionLess(other) || PositionEquals(other);
  }
  virtual BOOL PositionGreaterOrEqual(const VPos& other) const { return other.PositionLessOrEqual(*this); }
  virtual void RecomputeIndex() {}
  virtual void StepNext() {}
  virtual void StepPrev() {}
  virtual BOOL DescendLevel() { return FALSE; }
  virtual BOOL AscendLevel(const VPos&) { return FALSE; }
  virtual WORD GetPositionLevel() const { return 0; }
  virtual void SetPositionLevel(WORD) {}
  virtual void RewindPosition() {}
  virtual void GoToLast() {}
  virtual BOOL IsAtEnd() const { return (flags & kPastEnd) != 0 ? TRUE : FALSE; }
  // Not at the end, and one step on would be: the position itself does not move.
  BOOL IsAtLast() const;
  virtual BOOL SameItem(const VPos&) const { return FALSE; }
  // The value of the element the position stands on, asked of a clone so that the walk stays put;
  // 0 at the end or without memory.
  DWORD CurrentValue() const;
  // What the element answers as its value (the position may move while it is asked).
  virtual DWORD ElementValue() { return 0; }
  virtual void SetMark1() {}
  virtual void ClearMark1() {}
  virtual void SetMark2() {}
  virtual void ClearMark2() {}
  LONG SignedIndex() const { return static_cast<LONG>(Index()); }
  // The flag word: on the first place, past the last (kAxisTotals and kAxisGroupTotals mark a
  // totals place), and two marks the grid code sets while it walks.
  static constexpr WORD kWalkStarted = 0x0001;
  static constexpr WORD kPastEnd = 0x0002;
  static constexpr WORD kPosMark1 = 0x1000;
  static constexpr WORD kPosMark2 = 0x2000;
  const void* table = nullptr;
  DWORD value = 0;
  WORD words[2] = {};
  WORD flags = 0;
};

// Two owned positions: a cell (column, row) or an axis selection (first, last); null none.
struct ItemPair {
  VPos* first = nullptr;
  VPos* second = nullptr;
};
void ClearItemPair(ItemPair* pair);
// Clones of the two (a null stays null); FALSE, with both null, without memory.
BOOL MakeItemPair(ItemPair* pair, const VPos* first, const VPos* second);
// Each held position takes the new place, or a clone is stored; a null first deletes both.
void AssignItemPair(ItemPair* pair, const VPos* first, const VPos* second);
// Deletes the first, then the second (the pointers are left as they are).
void FreeItemPair(ItemPair* pair);
// Deletes the second, then the first.
void ReleaseItemPair(ItemPair* pair);

// Four owned positions: the left, top, right and bottom of a block of cells; empty when left is null.
struct ItemRange {
  VPos* left = nullptr;
  VPos* top = nullptr;
  VPos* right = nullptr;
  VPos* bottom = nullptr;
};
void ClearItemRange(ItemRange* range);
BOOL MakeItemRange(ItemRange* range, const VPos* left, const VPos* top, const VPos* right,
                   const VPos* bottom);
// Each member takes the new place (or a clone); a null left deletes all four and empties the range.
void AssignItemRange(ItemRange* range, const VPos* left, const VPos* top, const VPos* right,
                     const VPos* bottom);
void FreeItemRange(ItemRange* range);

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
  // A new copy; null without memory.
  virtual RTextStyle* Clone() const;
  // Takes every attribute of the source.
  virtual void CopyFrom(const RTextStyle& source);
  // Settings that only the worksheet's styles keep: a plain style ignores them and answers 0.
  virtual WORD SetExtraSetting1(WORD) { return 0; }
  virtual WORD SetExtraSetting2(WORD) { return 0; }
  virtual WORD SetExtraSetting3(WORD) { return 0; }
  virtual WORD SetExtraSetting4(WORD) { return 0; }
  virtual WORD SetExtraSetting5(WORD) { return 0; }
  virtual WORD SetExtraSetting6(WORD) { return 0; }
  virtual WORD SetExtraSetting7(WORD) { return 0; }
  virtual WORD SetExtraSetting8(WORD) { return 0; }
  virtual BOOL HasExtraSettings() const { return FALSE; }
  WORD first = 0;  // kStyleOwnAlignment, the cell-line bits
  DrawAttributes attributes{};
  Pair pairs[4] = {};  // the four edges (left, top, right, bottom): a word and the edge's colour
  // The display format: the label a summary's text is formatted with (0: none).
  WORD last = 0;
};
// A worksheet cell's style: a text style that keeps eight settings of its own (0 in a new style).
// It is stored as a plain text style.
class RGridTextStyle : public RTextStyle {
 public:
  static constexpr int kSettings = 8;
  RGridTextStyle() = default;
  RGridTextStyle(const RGridTextStyle& other) : RTextStyle(other) { RGridTextStyle::CopyFrom(other); }
  RGridTextStyle& operator=(const RGridTextStyle& other) {
    if (this != &other) RGridTextStyle::CopyFrom(other);
    return *this;
  }
  RTextStyle* Clone() const override;
  // The base attributes; then the source's eight settings when it keeps them, else all eight 0.
  void CopyFrom(const RTextStyle& source) override;
  WORD SetExtraSetting1(WORD v) override { return settings[0] = v; }
  WORD SetExtraSetting2(WORD v) override { return settings[1] = v; }
  WORD SetExtraSetting3(WORD v) override { return settings[2] = v; }
  WORD SetExtraSetting4(WORD v) override { return settings[3] = v; }
  WORD SetExtraSetting5(WORD v) override { return settings[4] = v; }
  WORD SetExtraSetting6(WORD v) override { return settings[5] = v; }
  WORD SetExtraSetting7(WORD v) override { return settings[6] = v; }
  WORD SetExtraSetting8(WORD v) override { return settings[7] = v; }
  BOOL HasExtraSettings() const override { return TRUE; }
  WORD settings[kSettings] = {};
};

// The style's flag word: it sets its own alignment.
inline constexpr WORD kStyleOwnAlignment = 0x0010;
// Nonzero when the style sets its own alignment.
inline BOOL StyleHasOwnAlignment(const RTextStyle& style) {
  return (style.first & kStyleOwnAlignment) != 0 ? TRUE : FALSE;
}
// The style's drawing attributes.
inline DrawAttributes* GetStyleAttributes(RTextStyle& style) {
  return &style.attributes;
}

// What the parts measure on the grid views' device: the length of a device pixel in twips, and
// a text's width in a style (twips). The grid views register theirs; until they do, a pixel is 15
// twips (a screen of 96 dots an inch) and a text has no width.
class PartMeasures {
 public:
  virtual ~PartMeasures() = default;
  virtual int PixelTwips() { return 15; }
  virtual DWORD TextWidth(const RTextStyle&, LPCSTR) { return 0; }
};
PartMeasures* SetPartMeasures(PartMeasures* measures);
PartMeasures& GetPartMeasures();

// The height of a style's text: the grid views register the measure of their device; until they
// do, the font's own size.
using TextStyleHeightProc = DWORD (*)(const RTextStyle& style);
TextStyleHeightProc SetTextStyleHeightProc(TextStyleHeightProc proc);
DWORD TextStyleHeight(const RTextStyle& style);

class RTextStylePair : public StreamObject {
 public:
  RTextStylePair() = default;
  RTextStylePair(const RTextStylePair&) = delete;
  RTextStylePair& operator=(const RTextStylePair&) = delete;
  ~RTextStylePair() override;
  WORD StreamTag() const override { return kTagTextStylePair; }
  void WritePayload(ArchiveStream* stream) const override;
  // A new copy with copies of both styles; null without memory.
  RTextStylePair* Clone() const;
  RTextStyle* styles[2] = {};  // owned, null none
  DWORD value = 0;
};

// The kind bits of an item's flag word, set from its field's type.
inline constexpr WORD kItemKindMask = 0x0300;
inline constexpr WORD kItemKindNumber = 0x0100;
inline constexpr WORD kItemKindMemo = 0x0200;
inline constexpr WORD kItemKindPicture = 0x0300;
// The summary bits of a summary item's flag word.
inline constexpr WORD kItemSummaryMask = 0x3000;
// How many automatic summaries a summary item keeps a field for.
inline constexpr int kSummarySlots = 8;
// The largest item count a composite part reports.
inline constexpr DWORD kMaxCompositeItems = 32767;

// The remapping an item's ids go through: field ids (style null) or a text style's face index.
inline constexpr WORD kRemapFieldIds = 1;
using ItemIdMapProc = DWORD (*)(const RTextStyle* style, DWORD id, WORD zero);

// The two text styles of an item: its cells' (its own style, the one its cells and their sizes
// take) and its heading's.
inline constexpr int kItemCellStyle = 0;
inline constexpr int kItemHeadingStyle = 1;

// The root of the grid items: a kind and a state answer.
class GridItem : public StreamObject {
 public:
  virtual WORD Kind() const { return 0; }
  virtual WORD State(WORD /*argument*/) const { return 0; }
};

// An item of a part: its words, its two text styles (owned, null none), its value and flags. Its
// operations answer as a plain item; the columns and summary items answer for themselves.
class ValueItem : public GridItem {
 public:
  explicit ValueItem(DWORD itemValue = 0) : value(itemValue) {}
  ValueItem(const ValueItem&) = delete;
  ValueItem& operator=(const ValueItem&) = delete;
  ~ValueItem() override;
  void WritePayload(ArchiveStream* stream) const override;
  // An independent copy; null when the item cannot be cloned (or without memory).
  virtual ValueItem* Clone() const { return nullptr; }
  WORD StreamTag() const override { return kTagValueItem; }
  virtual void SetSize(WORD itemSize) { size = itemSize; }
  virtual WORD Size() const { return size; }
  virtual void SetText(LPCSTR) {}
  // The text the painter draws; null none.
  virtual LPCSTR Text() const { return nullptr; }
  virtual void SetField(DWORD) {}
  // The item's own field for slot -1, a summary slot's field for 0 to 7.
  virtual DWORD Field(SHORT /*slot*/) const { return 0; }
  // How many cells the item stands for across its level.
  virtual DWORD Span() const { return 1; }
  // Draws the item's heading into its cell (rect in the device's units): the text in its heading
  // style's alignment and colours, and the four edges; without a heading style only the text, in
  // what the pane selected.
  virtual void Paint(HDC dc, const RECT& rect, const void* grid, WORD placement) const;
  virtual LPCSTR SecondText() const { return nullptr; }
  // Takes the default-pool text block (null none); a plain item frees it.
  virtual void SetSecondText(LPSTR block);
  virtual LONG GridAnswer(WORD, WORD, WORD, WORD, WORD) const { return 0; }
  // Mode kRemapFieldIds maps field ids, any other mode the styles' face indexes.
  virtual void RemapIds(WORD /*mode*/, ItemIdMapProc /*proc*/) {}
  // The item's own text style, its cells'; null none.
  virtual const RTextStyle* OwnTextStyle() const { return styles[kItemCellStyle]; }
  // The style its heading is drawn in; null: the axis's.
  const RTextStyle* HeadingTextStyle() const { return styles[kItemHeadingStyle]; }
  // The name the item's format entry is kept under in its part: the text composed for its cell,
  // else its own text; null none.
  LPCSTR FormatName() const { return !composedText.empty() ? composedText.c_str() : Text(); }
  WORD word = 0;
  WORD size = 0;
  RTextStyle* styles[2] = {};
  DWORD value = 0;
  WORD flags = 0;
  // The grid's working state, never stored or copied: the part that lays the item out (null none),
  // the text composed for the cell last asked, the extent (-1 until worked out) and style cached.
  const DocPartBase* gridPart = nullptr;
  std::string composedText;
  LONG cachedExtent = -1;
  const RTextStyle* cachedStyle = nullptr;

 protected:
  // Copies the value item's fields (styles cloned) into the copy: false without memory.
  bool CopyItemInto(ValueItem* copy) const;
  // Maps the faces of the two styles.
  void RemapStyleFaces(ItemIdMapProc proc);
};

// The item takes the style (owned from here; null: none) as its heading style or its own cell style;
// the style it held there before is deleted. Answers the new style.
RTextStyle* ReplaceItemHeadingStyle(RTextStyle* style, ValueItem* item);
RTextStyle* ReplaceItemCellStyle(RTextStyle* style, ValueItem* item);

// What owns grid value items: the number of items it shows and its flag word.
class GridValueOwner {
 public:
  virtual ~GridValueOwner() = default;
  virtual DWORD OwnerItemCount() const = 0;
  virtual WORD OwnerFlags() const = 0;
};
// The owner's flags under which its value items answer state 1.
inline constexpr WORD kOwnerStateFlags = 0x0020 | 0x0200;

// A value item of a grid with one text block and one 32-bit value per item of its owner.
class GridValueItem : public ValueItem {
 public:
  // The arrays sized to the owner's item count; Valid() tells whether they were allocated.
  explicit GridValueItem(const GridValueOwner* itemOwner);
  ~GridValueItem() override;
  bool Valid() const { return count == 0 || (texts != nullptr && values != nullptr); }
  WORD State(WORD argument) const override;
  LPCSTR Text() const override;
  const GridValueOwner* owner;
  DWORD count = 0;
  LPSTR* texts = nullptr;   // count entries, each an owned default-pool text or null
  DWORD* values = nullptr;  // count entries
};

class RowItem : public ValueItem {
 public:
  WORD StreamTag() const override { return kTagRowItem; }
  void Paint(HDC, const RECT&, const void*, WORD) const override {}
  const DocPartBase* rowPart = nullptr;  // the row part holding it; none when read from a document
};

// A column: a value item with its field and two texts (owned default-pool texts, null none).
class TableColumn : public ValueItem {
 public:
  TableColumn() = default;
  // A column of the field (kNoFieldId: none, flag kColumnNoField and an empty text), its title
  // copied (null none) and its width.
  TableColumn(DWORD field, LPCSTR columnTitle, WORD width);
  ~TableColumn() override;
  WORD Kind() const override { return 1; }
  WORD State(WORD) const override { return 1; }
  void WritePayload(ArchiveStream* stream) const override;
  ValueItem* Clone() const override;
  WORD StreamTag() const override { return kTagPartItem; }
  void SetText(LPCSTR text) override;
  LPCSTR Text() const override { return title; }
  // Stores the field and sets the kind bits from its type in the current document.
  void SetField(DWORD id) override;
  DWORD Field(SHORT) const override { return fieldId; }
  LPCSTR SecondText() const override { return secondText; }
  void SetSecondText(LPSTR block) override;
  void RemapIds(WORD mode, ItemIdMapProc proc) override;
  // The field the column shows.
  virtual void SetShownField(DWORD id) { TableColumn::SetField(id); }
  // The field of a summary kind (0 to 7); a negative kind the field summarised. A plain column
  // summarises its own field and has no kinds.
  virtual DWORD GetSummaryCalcField(SHORT kind) { return kind < 0 ? fieldId : kNoFieldId; }
  DWORD fieldId = kNoFieldId;
  LPSTR title = nullptr;
  LPSTR secondText = nullptr;

 protected:
  bool CopyColumnInto(TableColumn* copy) const;
};

// A column made without a field.
inline constexpr WORD kColumnNoField = 0x0020;
// An item given a size of its own (automatic sizing leaves it alone), and one sized to its title.
inline constexpr WORD kItemExplicitSize = 0x0001;
inline constexpr WORD kItemSized = 0x0040;
inline void SetExplicitSizeMark(ValueItem* item) {
  item->flags |= kItemExplicitSize;
}
inline void ClearExplicitSizeMark(ValueItem* item) {
  item->flags &= static_cast<WORD>(~kItemExplicitSize);
}
inline WORD HasExplicitSizeMark(const ValueItem& item) {
  return (item.flags & kItemExplicitSize) != 0 ? 1 : 0;
}
// A summary item (as opposed to a grouping total) among its level's totals items.
inline constexpr WORD kItemSummary = 0x2000;
// An item that is its level's totals item.
inline constexpr WORD kItemTotals = 0x1000;

// The automatic summary field (summary kind 0 to 7) of a field: the fields subsystem registers the
// lookup; until it does, none (kNoFieldId).
using SummaryFieldProc = DWORD (*)(DWORD fieldId, WORD slot);
SummaryFieldProc SetSummaryFieldProc(SummaryFieldProc proc);

// Where a summary item stands on its axis: the first and last selected items there, null when the
// axis has no selection.
struct SummaryAxisPosition {
  const ValueItem* firstSelected;
  const ValueItem* lastSelected;
};

// A summary column with its item map: keys (owned default-pool texts) to text-style pairs (owned).
class RSummaryPart : public TableColumn {
 public:
  RSummaryPart();
  ~RSummaryPart() override;
  WORD Kind() const override { return flags & kItemSummaryMask; }
  WORD State(WORD argument) const override;
  void WritePayload(ArchiveStream* stream) const override;
  ValueItem* Clone() const override;
  WORD StreamTag() const override { return kTagItemMap; }
  void SetField(DWORD id) override;
  // Slots 0 to 7 the automatic summary field (looked up once), -1 the item's own field, any other
  // slot no field.
  DWORD Field(SHORT slot) const override;
  DWORD Span() const override { return span; }
  void RemapIds(WORD mode, ItemIdMapProc proc) override;
  void SetShownField(DWORD id) override;
  // Kinds 8 and above none; a negative kind the summarised field; else the field kept for the kind,
  // made the first time from the summarised field (the document's shared automatic field).
  DWORD GetSummaryCalcField(SHORT kind) override;
  std::vector<std::pair<LPSTR, RTextStylePair*>> itemMap;
  DWORD span = 1;
  const SummaryAxisPosition* axisPosition = nullptr;  // none: the item holds no axis position
  mutable DWORD summaryFields[kSummarySlots];         // kNoFieldId until looked up
  mutable bool summaryLooked[kSummarySlots] = {};
  DWORD summarisedField = kNoFieldId;
  SHORT summaryKind = -1;                // -1 until set
  DWORD kindFields[kSummarySlots] = {};  // the field showing each kind, 0 until made
};
// Style flags of a summary part: a total, and a part that summarises a field.
inline constexpr WORD kSummaryPartTotal = 0x1000;
inline constexpr WORD kSummaryPartOfField = 0x2000;

class RValueListItem : public StreamObject {
 public:
  WORD StreamTag() const override { return kTagValueListItem; }
  void WritePayload(ArchiveStream* stream) const override;
  std::vector<DWORD> values;
  WORD last = 0;
};

// What a specification's main parts have in common.
class GridPart : public StreamObject {};

// A walk's place in a part's item list.
class PartPosition : public VPos {
 public:
  explicit PartPosition(const DocPartBase* part = nullptr) : VPos(part) {}
  PartPosition(const PartPosition&) = default;
  BOOL AtFirst() const override;
  VPos* Clone() const override { return new PartPosition(*this); }
  void Assign(const VPos& other) override;
  BOOL SamePlace(const VPos& other) const override;
  VPos* ClonePosition() const override;
  BOOL IsPositionKind(WORD kind) const override { return kind == kTagTablePart ? TRUE : FALSE; }
  // Counts the items from the head up to this one's; the two flags from where that leaves it.
  void RecomputeIndex() override;
  // Along the part's list; past the last the end flag, with the index on the last item.
  void StepNext() override;
  void StepPrev() override;
  // On the part's first (last) item, as a fresh walk from that end stands.
  void RewindPosition() override;
  void GoToLast() override;
  // Both stand on the same element of their lists.
  BOOL SameItem(const VPos& other) const override;
  DWORD ElementValue() override;
  const DocPartBase* Part() const { return static_cast<const DocPartBase*>(table); }
  POSITION node = nullptr;  // none past the end
};

// What fitting a part's items to their fonts asks of the grid: the axis its cells are looked up
// along, the axis across a part, and the style of the cell at a place on each (null when the cell
// has no style; `isDefault` set when it is the table's default cell).
class PartCellTable {
 public:
  virtual ~PartCellTable() = default;
  virtual const DocPartBase* LookupAxis() const = 0;
  virtual const DocPartBase* OtherAxis(const DocPartBase& part) const = 0;
  virtual const RTextStyle* CellStyle(const VPos& mine, const VPos& other, BOOL* isDefault) const = 0;
};

// A part's flag: it lays out summaries, whose texts take their style's label and extent.
inline constexpr WORD kPartSummary = 0x0020;

// The common part base: two text styles (the first in its first form), and working state. Its
// operations answer for a part without items; the table parts answer for their lists.
class DocPartBase : public GridPart {
 public:
  DocPartBase() : styles{RTextStyle(true), RTextStyle(false)} {}
  DocPartBase(const DocPartBase&) = delete;
  DocPartBase& operator=(const DocPartBase&) = delete;
  ~DocPartBase() override;
  // A new part of the same kind with copies of this one's styles and items; null without memory.
  virtual DocPartBase* ClonePart() const;
  virtual WORD Kind() const { return 0; }
  virtual DWORD ItemCount() const { return 0; }
  virtual BOOL IsEmpty() const { return ItemCount() == 0; }
  virtual ValueItem* FirstItem() const { return nullptr; }
  virtual ValueItem* LastItem() const { return nullptr; }
  // Take the item (owned from then on) and answer the part's position on it; null when the part
  // took nothing (the caller keeps the item).
  virtual const PartPosition* AddHead(ValueItem*) { return nullptr; }
  virtual const PartPosition* AddTail(ValueItem*) { return nullptr; }
  // Empties the part: its items become the caller's.
  virtual void RemoveAll() {}
  // The walks over the items: the part's own position, set on the first or last item.
  virtual PartPosition* WalkFromFirst() const { return nullptr; }
  virtual PartPosition* WalkFromLast() const { return nullptr; }
  // The item at the position, the position moved on; null past either end.
  virtual ValueItem* NextItem(PartPosition&) const { return nullptr; }
  virtual ValueItem* PreviousItem(PartPosition&) const { return nullptr; }
  // The item the position stands on (which the caller makes sure exists).
  virtual ValueItem* ItemAt(const VPos&) const { return nullptr; }
  virtual DWORD LevelSize(WORD) const { return PartSize(); }
  virtual DWORD PartSize() const { return DefaultSize(); }
  // The two text styles, written in the head of every part's fields.
  void WritePayload(ArchiveStream* stream) const override;
  // The text height of the first style.
  virtual DWORD DefaultSize() const { return TextStyleHeight(styles[0]); }
  // A plain part is its own one level.
  virtual WORD LevelCount() const { return 1; }
  virtual DocPartBase* LevelPart(WORD level) { return level == 0 ? this : nullptr; }
  // Inserting at a position (at the head, or the tail, when it stands on no item): the part's own
  // position on the new item; null when nothing was taken.
  virtual const PartPosition* InsertItemAfter(const PartPosition&, ValueItem*) { return nullptr; }
  virtual const PartPosition* InsertItemBefore(const PartPosition&, ValueItem*) { return nullptr; }
  // Replaces or unlinks the item at the position; the item left is the caller's.
  virtual void SetItemAt(const PartPosition&, ValueItem*) {}
  virtual void RemoveItemAt(const PartPosition&) {}
  // The part's own position on the item, searched from after the start (from the head without
  // one); it stands on no item when the item is not there. Null in a part without a list.
  virtual const PartPosition* FindItem(const ValueItem*, const PartPosition* /*start*/) const {
    return nullptr;
  }
  // The size across the axis of the part's headings: 22 device pixels.
  virtual DWORD HeaderSize() const;
  // The item at the position takes the size and the explicit-size mark. A negative size is taken
  // from the items before it (never from the first), each emptied in turn; with a selection every
  // selected item takes the size.
  virtual void SetItemSize(PartPosition& at, LONG size);
  // Whether the position (null: the whole axis) lies in the selection.
  virtual BOOL IsInSelection(const VPos* at) const;
  // The selected items' field ids appended to the array (a new one when null, without memory
  // null); the array unchanged without a selection or a list.
  virtual RFieldIDArray* CollectSelectedFieldIds(RFieldIDArray* ids) const { return ids; }
  // A new empty part of the same kind; null for kinds that make none, or without memory.
  virtual DocPartBase* CreateEmptyPart() const { return nullptr; }
  // Sizes every item to its title's width plus a margin (along the axis when vertical, else across)
  // and gives the other size the default heading size.
  virtual void AutoSizeItems(BOOL /*vertical*/) {}
  // Every item without an explicit size takes the tallest text among the cells it meets across the
  // other axis (nothing for the axis the cells are looked up along).
  virtual void FitItemsToFonts(const PartCellTable& cells);
  // Deletes the items the part owns.
  virtual void DeleteAllItems() {}
  // Whether the part can be shown; a crosstab's grouping fields are checked (with report, the
  // refusal is shown).
  virtual BOOL ValidatePart(BOOL /*report*/) const { return TRUE; }
  virtual LONG PartValue() const { return 0; }
  // The share of a pane's extent (logical units) that the part takes when it begins or (fromLast)
  // ends the pane, the rest of it lying outside; -1 when the part cannot tell.
  virtual LONG ExtentShareFromEnd(LONG /*paneExtent*/, BOOL /*fromLast*/) const { return -1; }
  // The walk from the first item, stepped while it has not ended and stands below the index.
  PartPosition* SeekIndex(DWORD index) const;
  RTextStyle styles[2];
  BYTE area[8] = {};
  WORD words[3] = {};
  ItemPair selection;          // the axis's first and last selected items; both null when none
  VPos* markedItem = nullptr;  // the header item last selected with the mouse (owned); null none
  // The format entries of the part's named items (working state, not stored).
  GridFormatTable formats;
  // Where the part lies in its axis (0 or 1 for a plain axis's parts, the level from 1 in a nested
  // axis).
  WORD axisLevel = 0;
  // The part's flag word (working state, not stored): kPartSummary.
  WORD partFlags = 0;

 protected:
  // The base part's fields into a new part.
  void CopyPartInto(DocPartBase* copy) const;
};
// The axis's selection (both null when nothing is selected on it).
inline const ItemPair& GetAxisSelection(const DocPartBase& part) {
  return part.selection;
}
// Sets the axis's selection (null, null clears it).
void SetAxisSelection(DocPartBase* part, const VPos* first, const VPos* last);

// A part holding its items in order (owned) in a class-library list, with its own walk position.
class RTablePart : public DocPartBase {
 public:
  static constexpr DWORD kLightGray = 0x00C0C0C0;
  static constexpr DWORD kWhite = 0x00FFFFFF;
  static constexpr DWORD kDarkGray = 0x00808080;
  RTablePart();
  RTablePart(const RTablePart&) = delete;
  RTablePart& operator=(const RTablePart&) = delete;
  ~RTablePart() override;
  WORD Kind() const override { return kTagTablePart; }
  DocPartBase* ClonePart() const override;
  DWORD ItemCount() const override { return static_cast<DWORD>(items.GetCount()); }
  BOOL IsEmpty() const override { return items.IsEmpty(); }
  ValueItem* FirstItem() const override;
  ValueItem* LastItem() const override;
  const PartPosition* AddHead(ValueItem* item) override;
  const PartPosition* AddTail(ValueItem* item) override;
  void RemoveAll() override;
  PartPosition* WalkFromFirst() const override;
  PartPosition* WalkFromLast() const override;
  ValueItem* NextItem(PartPosition& at) const override;
  ValueItem* PreviousItem(PartPosition& at) const override;
  ValueItem* ItemAt(const VPos& at) const override;
  const PartPosition* InsertItemAfter(const PartPosition& at, ValueItem* item) override;
  const PartPosition* InsertItemBefore(const PartPosition& at, ValueItem* item) override;
  void SetItemAt(const PartPosition& at, ValueItem* item) override;
  void RemoveItemAt(const PartPosition& at) override;
  const PartPosition* FindItem(const ValueItem* item, const PartPosition* start) const override;
  DWORD HeaderSize() const override { return PartSize(); }
  RFieldIDArray* CollectSelectedFieldIds(RFieldIDArray* ids) const override;
  DocPartBase* CreateEmptyPart() const override;
  void AutoSizeItems(BOOL vertical) override;
  void DeleteAllItems() override;
  DWORD LevelSize(WORD) const override { return PartSize(); }
  // The largest nonzero item size, else the default size.
  DWORD PartSize() const override;
  WORD StreamTag() const override { return kTagTablePart; }
  void WritePayload(ArchiveStream* stream) const override;
  // The tallest text among the first style and the items' own styles.
  DWORD DefaultSize() const override;
  CObList items;  // ValueItem objects
  mutable PartPosition position;
};

// A column part a grid window makes, carrying a word (0 when made) and the window's value; it is
// stored, cloned and walked as a plain column part.
class ValuedTablePart : public RTablePart {
 public:
  explicit ValuedTablePart(DWORD windowValue = 0) : value(windowValue) {}
  LONG PartValue() const override { return word; }
  WORD word = 0;
  DWORD value;
};

class RecordItem;

// The row part of a grid: its record items (kept by the grid views) and working words.
class RowPart : public DocPartBase {
 public:
  static constexpr WORD kTag = 261;
  RowPart() = default;
  // Rows of the height (twips).
  explicit RowPart(WORD rowHeight) { rowItem.size = rowHeight; }
  RowPart(const RowPart&) = delete;
  RowPart& operator=(const RowPart&) = delete;
  ~RowPart() override;
  WORD Kind() const override { return kTag; }
  DocPartBase* ClonePart() const override;
  WORD StreamTag() const override { return kTag; }
  // The styles, then the row item.
  void WritePayload(ArchiveStream* stream) const override;
  BOOL IsEmpty() const override { return FALSE; }
  // Every row takes the size, at least one device pixel.
  void SetItemSize(PartPosition& at, LONG size) override;
  // The row height.
  LONG PartValue() const override { return rowItem.size; }
  RowItem rowItem;  // the item that stands for every row
  // The axis's two record items (owned, made on first use; not copied with the part) and its cached
  // record count, -1 until counted.
  RecordItem* recordItems[2] = {};
  LONG recordCount = -1;
  WORD rowWords[2] = {0xFFFF, 0xFFFF};
  BYTE block[32] = {};
  WORD capacity = 8;
  WORD count = 0;
};

// A position on a record axis: it owns a copy of the record of its row (AllocRecord(0); null
// without memory or before a record was read).
class RecordItem : public PartPosition {
 public:
  explicit RecordItem(const DocPartBase* part = nullptr);
  RecordItem(const RecordItem& other);
  RecordItem& operator=(const RecordItem&) = delete;
  ~RecordItem() override;
  VPos* Clone() const override { return new RecordItem(*this); }
  void Assign(const VPos& other) override;
  // Clones copy the record, the main-record index and the summary row the item stands on.
  VPos* ClonePosition() const override;
  // At-first is the item's own flag: no row lies before it.
  BOOL AtFirst() const override { return (flags & kWalkStarted) != 0 ? TRUE : FALSE; }
  BOOL IsAtEnd() const override { return (flags & kPastEnd) != 0 ? TRUE : FALSE; }
  // One row on through the view's main table (past the last: the end flag), one row back (on the
  // first row: the at-first flag, nothing moved).
  void StepNext() override;
  void StepPrev() override;
  BOOL IsPositionKind(WORD kind) const override { return kind == RowPart::kTag ? TRUE : FALSE; }
  // Both hold the same record of the view's main table (two items holding none count as the same).
  BOOL SameItem(const VPos& other) const override;
  // A record item stands where its record is: the part's list has no node for it.
  BOOL SamePlace(const VPos& other) const override { return SameItem(other); }
  BYTE* record = nullptr;
  DWORD mainIndex = 0;     // counts plain records only
  WORD summaryObject = 0;  // the summary row's object; 0 on a plain row
};
// The record id of the main table's record the item holds: kNoRecordLoaded without one.
inline constexpr LONG kNoRecordLoaded = -1;
LONG RecordItemRecordId(const RecordItem& item);
// A new record position on the part; null without memory.
RecordItem* ConstructRecordItem(const DocPartBase* part);
// The record item held inside the record axis (the first of its two), made on first use; null
// without memory.
RecordItem* GetAxisRecordItem(RowPart* axis);
// The item takes a fresh empty record and reads the first row again (its indexes 0, at-first).
void ResetRecordItem(RecordItem* item);
// The item moved one row on (to the next record of the view's main table, counting its indexes up):
// nonzero when it moved.
int StepRecordItemForward(RecordItem* item);
// The same one row back.
int StepRecordItemBack(RecordItem* item);
// The record moved to the previous record of the view's main table: nonzero when it moved, 0 at the
// first record.
int StepRecordBack(BYTE* record);
// The item takes a copy of the record, its indexes the view's record number less 1 (0 while the
// number is unknown or without a view), its flags cleared and at-first set on index 0: 1, or 0 when
// no copy could be made.
int SetRecordItemRecord(const BYTE* record, RecordItem* item);
// The record a row position stands for: a record position's own, else null.
BYTE* RowRecordOf(const VPos& row);
// Stores clones of the row and column positions as the cell (first the column, then the row); null
// positions empty it.
void SetCellItems(const VPos* row, const VPos* column, ItemPair* cell);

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
  BOOL AtFirst() const override;
  Entry entries[kSlots] = {};
  WORD level = 0;
  WORD lastWord = 0xFFFF;
};
// Frees the layout's owned parts (the destructor's work; the entries end empty).
void DestroyPartLayout(RPartLayout* layout);

// A part of up to eight levels, each a table part.
class CompositeAxisPart : public DocPartBase {
 public:
  WORD Kind() const override { return kTagPartLayout; }
  DocPartBase* ClonePart() const override;
  // The product of the spans of every item of every level, at most kMaxCompositeItems; 0 without
  // levels.
  DWORD ItemCount() const override;
  // Level 0 the part; level n (from 1) the size of its first field column (in level 1 also a
  // summary column), 0 when it has none.
  DWORD LevelSize(WORD n) const override;
  WORD StreamTag() const override { return kTagPartLayout; }
  void WritePayload(ArchiveStream* stream) const override;
  WORD LevelCount() const override { return levelCount; }
  DocPartBase* LevelPart(WORD level) override;
  DocPartBase* CreateEmptyPart() const override;
  // Every grouping item has a field that is neither a memo nor a picture.
  BOOL ValidatePart(BOOL report) const override;
  // A crosstab's headings keep the sizes their levels give them.
  void FitItemsToFonts(const PartCellTable&) override {}
  RPartLayout layout;
  WORD levelCount = 0;  // the slots in use; the reader fills the others with empty table parts
  // The totals option: the axis shows its totals item (working state, not stored).
  BOOL showsTotals = FALSE;
};

// A place on a crosstab's nested axis: one position per level with how often its item has been
// repeated, walked like an odometer with level 0 the fastest (or the totals level when the place is
// a totals place); an item's span is how many places it covers. Level 0 is a full place, n the
// subtotal of level n. The owner is a CompositeAxisPart.
class CompositeAxisPosition : public VPos {
 public:
  struct Entry {
    PartPosition* position;  // owned; null when the level is not in use
    DWORD repeats;
  };
  explicit CompositeAxisPosition(const CompositeAxisPart* part = nullptr) : VPos(part) {}
  CompositeAxisPosition(const CompositeAxisPosition&) = delete;
  CompositeAxisPosition& operator=(const CompositeAxisPosition&) = delete;
  ~CompositeAxisPosition() override;
  BOOL AtFirst() const override;
  VPos* Clone() const override;
  void Assign(const VPos& other) override;
  VPos* ClonePosition() const override;
  BOOL IsPositionKind(WORD kind) const override { return kind == kTagPartLayout ? TRUE : FALSE; }
  BOOL PositionEquals(const VPos& other) const override;
  BOOL PositionLess(const VPos& other) const override;
  BOOL PositionGreater(const VPos& other) const override;
  BOOL PositionLessOrEqual(const VPos& other) const override;
  BOOL PositionGreaterOrEqual(const VPos& other) const override;
  void RecomputeIndex() override;
  void StepNext() override;
  void StepPrev() override;
  BOOL DescendLevel() override;
  BOOL AscendLevel(const VPos& reference) override;
  WORD GetPositionLevel() const override { return level; }
  void SetPositionLevel(WORD newLevel) override { level = newLevel; }
  void RewindPosition() override;
  void GoToLast() override;
  BOOL IsAtEnd() const override;
  BOOL SameItem(const VPos&) const override { return TRUE; }
  void SetMark1() override { flags |= kPosMark1; }
  void ClearMark1() override { flags &= static_cast<WORD>(~kPosMark1); }
  void SetMark2() override { flags |= kPosMark2; }
  void ClearMark2() override { flags &= static_cast<WORD>(~kPosMark2); }
  // The lowest level standing on a totals item becomes the totals level, its flags kAxisTotals
  // (a summary item's) or kAxisTotals | kAxisGroupTotals; -1 and neither without one.
  void RecomputeTotals();
  const CompositeAxisPart* Axis() const { return static_cast<const CompositeAxisPart*>(table); }
  Entry entries[RPartLayout::kSlots] = {};
  WORD level = 0;
  SHORT totalsLevel = -1;
};
// Compares two places of one nested axis level by level from the slowest level in use: -1 when a
// lies before b, 1 after, 0 at the same place.
LONG CompareLevelPositions(const CompositeAxisPosition& a, const CompositeAxisPosition& b);
// A new position of the part's kind (a part position or a record position; a clone of the template
// when it is of that kind already); null for other kinds or without memory.
VPos* CreatePositionForPart(const DocPartBase* part, const VPos* templatePosition);

// A data part, the cursor of the cell area: the current cell (column, row), the selected block
// (empty when its left is null) and the anchor the selection started from. Nothing is stored but its
// tag.
class GridDataPart : public GridPart {
 public:
  GridDataPart() = default;
  // At the first column and row: the current cell and the anchor are clones of the two, the
  // selection is that one cell. A member that cannot be had stays null.
  GridDataPart(const VPos* firstColumn, const VPos* firstRow);
  GridDataPart(const GridDataPart&) = delete;
  GridDataPart& operator=(const GridDataPart&) = delete;
  ~GridDataPart() override;
  WORD StreamTag() const override { return tag; }
  void WritePayload(ArchiveStream*) const override {}
  void KeepTag(WORD read) override { tag = read; }
  WORD tag = kTagGridDataFirst;
  ItemPair current;  // first the column, second the row
  ItemRange selection;
  VPos* anchor[2] = {};  // column, row
};

// What a grid is built from and saved as: its three main parts (owned when ownsParts), the pane
// format table when there is one (81 owned cells, row by row; null cells allowed), the two layout
// words and the title.
class GridSpec : public StreamObject {
 public:
  static constexpr int kMainParts = 3;
  // Empty. It owns what is put into it, as a specification read from a document does.
  GridSpec() = default;
  // Of the given parts, owned or only lent (a grid's own parts described without copying).
  GridSpec(DocPartBase* first, DocPartBase* second, GridPart* data, bool owns);
  GridSpec(const GridSpec&) = delete;
  GridSpec& operator=(const GridSpec&) = delete;
  // Frees the parts and the format table only when it owns them; the title always.
  ~GridSpec() override;
  WORD StreamTag() const override { return kTagGridSpec; }
  void WritePayload(ArchiveStream* stream) const override;
  WORD ownsParts = 1;
  GridPart* parts[kMainParts] = {};
  bool hasMatrix = false;
  RValueListItem* cells[kGridMatrixCells] = {};
  WORD words[2] = {};
  RString name;
};
// A copy with clones of the parts and the format table; null without memory.
GridSpec* CopyGridSpec(const GridSpec& source);
void DestroyGridSpec(GridSpec* spec);
// Reads what WritePayload wrote into the grid definition (a failure left in the input's status).
DocumentInput* ReadGridSpec(DocumentInput* input, GridSpec* object);
// A new table of copies of the 81 cells (null stays null) into `copy`; FALSE, with nothing left
// behind, without memory.
BOOL CopyFormatTable(RValueListItem* const* table, RValueListItem** copy);

// Registers the readers and writers of the grid layout tags with the object stream (a value item
// reads back as a plain ValueItem).
void RegisterGridStreamClasses();
