// The concrete template-list readers over the program's RCDATA template tables: one per kind of list
// the assistants and view templates offer, each with its own entry head and answers.
#pragma once

#include <string>

#include "utils/idarray.h"
#include "utils/resreader.h"

// A layout record's parts after its head, each this many bytes: kind, rectangle, a spare word and the
// option word; a part of kind 0 ends them.
inline constexpr DWORD kLayoutEntrySize = 14;

class RLetterLayoutReader : public RResourceTableReader {  // 26497
 public:
  explicit RLetterLayoutReader(WORD id = 26497) : RResourceTableReader(id) {}
  int GetEntryKind() const override { return 2; }
  int TestEntryBit2() const override { return 0; }
  int TestEntryBit3() const override { return 1; }

 protected:
  int HeadSize() const override { return 38; }
};

class RCrosstabLayoutReader : public RResourceTableReader {  // 26495
 public:
  explicit RCrosstabLayoutReader(WORD id = 26495) : RResourceTableReader(id) {}

 protected:
  int HeadSize() const override { return 42; }
};

class RReportLayoutReader : public RResourceTableReader {  // 26499
 public:
  explicit RReportLayoutReader(WORD id = 26499) : RResourceTableReader(id) {}
  int GetEntryValue() const override { return WordAt(40); }

 protected:
  int HeadSize() const override { return 42; }
};

class RFormLayoutReader : public RResourceTableReader {  // 26500
 public:
  explicit RFormLayoutReader(WORD id = 26500) : RResourceTableReader(id) {}
  // 1 when the entry needs no table (its word at byte 38 is 0) or the current document holds one.
  int GetEntryYesNo() const override;
  // How many tables the current document holds; the document side installs it (none: 0).
  static void SetTableCountSource(int (*source)());

 protected:
  int HeadSize() const override { return 42; }
  int FlagOffset() const override { return 40; }
};

class RChartTypeReader : public RResourceTableReader {  // 26491, 26492
 public:
  explicit RChartTypeReader(WORD id = 26491) : RResourceTableReader(id) {}
  int GetEntryKind() const override { return 0; }
  int TestEntryBit2() const override { return 4; }
  int TestEntryBit3() const override { return 1; }

 protected:
  int HeadSize() const override { return 42; }
};

class RWorksheetLayoutReader : public RResourceTableReader {  // 26496
 public:
  explicit RWorksheetLayoutReader(WORD id = 26496) : RResourceTableReader(id) {}
  int GetEntryKind() const override { return -1; }
  int TestEntryBit2() const override { return -1; }
  int TestEntryBit3() const override { return 1; }

 protected:
  int HeadSize() const override { return 38; }
};

// Style lists and chart groups: an 86-byte head (the name, head words from byte 30), then 4-byte
// items ending with an item whose first word is 0. It walks its entries as the table reader does.
class RGroupListReader : public RResourceTableReader {
 public:
  explicit RGroupListReader(WORD id) : RResourceTableReader(id) {}
  // The number of items of the current entry.
  int ItemCount() const;
  WORD ItemFirstWord(int item) const;
  WORD ItemSecondWord(int item) const;
  WORD HeadWord(int index) const;

 protected:
  int HeadSize() const override { return 86; }
  int ItemSize() const override { return 4; }
};

// Address layouts: a 36-byte head (the name, the layout's picture at 30, its line count at 32, the
// slot count at 34) and that many 14-byte slots: slot number, line number (from 1), a flag word and
// the slot's rectangle in a 1000 x 1000 space. Flag 0x200 puts a text before the slot, 0x100 one
// after it: 16-byte entries of RCDATA 26493 (by the flag word's bits 4-7) and 26494 (by bits 0-3).
// The field-id array keeps the field placed in each slot number.
class RAddressLayoutReader : public RResourceTableReader {  // 26498
 public:
  explicit RAddressLayoutReader(WORD id = 26498);
  RAddressLayoutReader(const RAddressLayoutReader& source);
  ~RAddressLayoutReader() override;

  int ItemCount() const { return WordAt(34); }
  int SecondHeadWord() const { return WordAt(32); }
  int FirstHeadWord() const { return WordAt(30); }
  WORD ItemWord(int item) const;
  const BYTE* FirstColourRecord(int item) const;
  const BYTE* SecondColourRecord(int item) const;
  LPCSTR ItemText(int item) const;
  WORD ItemFieldNumber(int item) const;
  void ResetItemCursor() { m_cursor = 0; }
  WORD ItemCursor() const { return m_cursor; }
  int CountPlacedItems() const;
  void SetItemField(int item, DWORD fieldId);
  DWORD GetItemField(int item) const;

  // The slots by their index in layout order (0 ..ItemCount() - 1).
  int CountAddressLines() const { return SecondHeadWord(); }
  WORD LayoutPicture() const { return static_cast<WORD>(FirstHeadWord()); }
  WORD SlotNumber(int item) const { return ItemFieldNumber(item); }
  int GetSlotLine(int item) const { return ItemWord(item); }
  WORD SlotFlags(int item) const;
  // The slot's rectangle in the layout's 1000 x 1000 space; FALSE (and empty) for no slot.
  BOOL SlotRect(int item, RECT* rect) const;
  // The texts placed before and after the slot's field, empty for none.
  std::string GetSlotPrefix(int item) const;
  std::string GetSlotSuffix(int item) const;
  // The walk over the slots that hold a field, in layout order from the first, round again after the
  // last: the next one's field id and its slot index; 0 when no slot holds one.
  void RewindPlacedFields() { m_cursor = 0; }
  DWORD NextPlacedField(int* item);

 protected:
  int HeadSize() const override { return 36; }
  DWORD EntrySize() const override;

 private:
  const BYTE* Item(int item) const;
  void MakeColourReaders();

  RFieldIDArray m_fields;
  WORD m_cursor = 0;
  RResourceReader* m_firstColours = nullptr;
  RResourceReader* m_secondColours = nullptr;
};
