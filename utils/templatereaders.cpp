/*
 * Answers questions about the current entry of a resource table by reading words at fixed offsets
 * from its start. The group reader derives its item count from the entry's size, while the address
 * reader derives the size from a count stored in the head. Address items go through Item, which
 * checks the index, so the getters give 0, null or an empty text for a bad one. Fields placed by
 * the caller are kept in the reader by slot number, and NextPlacedField walks them with a cursor
 * that lasts between calls.
 */
#include "utils/templatereaders.h"

#include "classlib/except.h"
#include "kernel.h"

namespace {
// Shared by all form readers; while it is null, an entry that needs a table gets the answer 0.
int (*g_tableCount)() = nullptr;
constexpr DWORD kGroupHead = 86;
}  // namespace

int RFormLayoutReader::GetEntryYesNo() const {
  if (!HasEntry()) return 0;
  return WordAt(38) == 0 || (g_tableCount && g_tableCount() > 0) ? 1 : 0;
}

void RFormLayoutReader::SetTableCountSource(int (*source)()) {
  g_tableCount = source;
}

int RGroupListReader::ItemCount() const {
  const DWORD size = EntrySize();
  // Takes off the head and the two bytes of the ending word: a size of 100 gives (100 - 86 - 2) /
  // 4 = 3 items.
  return size ? static_cast<int>((size - kGroupHead - 2) / 4) : 0;
}

WORD RGroupListReader::ItemFirstWord(int item) const {
  return item >= 0 && item < ItemCount() ? WordAt(static_cast<int>(kGroupHead) + 4 * item) : 0;
}

WORD RGroupListReader::ItemSecondWord(int item) const {
  return item >= 0 && item < ItemCount() ? WordAt(static_cast<int>(kGroupHead) + 2 + 4 * item) : 0;
}

WORD RGroupListReader::HeadWord(int index) const {
  // Indexes 0 to 27 pass: the last word starts at 30 + 54 = 84 and ends exactly at the head's 86
  // bytes.
  return index >= 0 && 30 + 2 * index + 2 <= static_cast<int>(kGroupHead) ? WordAt(30 + 2 * index) : 0;
}

namespace {
constexpr DWORD kAddressHead = 36;
constexpr DWORD kAddressItem = 14;
constexpr int kAddressFields = 13;

// A plain reader of a colour table, null when the table is missing.
RResourceReader* ColourReader(WORD id) {
  try {
    return new RResourceReader(id, RT_RCDATA);
  } catch (CException* e) {
    // The exception arrives as a pointer, so the handler must release it. The null result only
    // means no texts or colours; the layout itself stays usable.
    e->Delete();
    return nullptr;
  }
}
}  // namespace

RAddressLayoutReader::RAddressLayoutReader(WORD id) {
  OpenResourceById(id);  // first: a missing layout leaves nothing made behind
  m_fields.SetSize(kAddressFields);
  MakeColourReaders();
}

RAddressLayoutReader::RAddressLayoutReader(const RAddressLayoutReader& source)
    : RResourceTableReader(source), m_fields(source.m_fields) {
  // The copy opens readers of its own, because each destructor deletes its pair; shared pointers
  // would be deleted twice. The cursor is not taken over and starts at 0.
  MakeColourReaders();
}

RAddressLayoutReader::~RAddressLayoutReader() {
  delete m_firstColours;
  delete m_secondColours;
}

void RAddressLayoutReader::MakeColourReaders() {
  m_firstColours = ColourReader(26493);
  m_secondColours = ColourReader(26494);
}

// Counted items, no end item.
DWORD RAddressLayoutReader::EntrySize() const {
  if (!m_current || !m_data || m_current < m_data) return 0;
  const DWORD offset = static_cast<DWORD>(m_current - m_data);
  // The whole head must lie inside the data before the count at byte 34 may be read. With 5 slots
  // the entry is 36 + 14 * 5 = 106 bytes, and one that runs past the data has size 0.
  if (offset + kAddressHead > m_size) return 0;
  const DWORD size = kAddressHead + kAddressItem * ReadLE16(m_current + 34);
  return offset + size <= m_size ? size : 0;
}

const BYTE* RAddressLayoutReader::Item(int item) const {
  if (!HasEntry() || item < 0 || item >= ItemCount()) return nullptr;
  return m_current + kAddressHead + kAddressItem * static_cast<std::size_t>(item);
}

WORD RAddressLayoutReader::ItemWord(int item) const {
  const BYTE* p = Item(item);
  return p ? ReadLE16(p + 2) : 0;
}

WORD RAddressLayoutReader::ItemFieldNumber(int item) const {
  const BYTE* p = Item(item);
  return p ? ReadLE16(p) : 0;
}

LPCSTR RAddressLayoutReader::ItemText(int item) const {
  const BYTE* p = Item(item);
  return p ? reinterpret_cast<LPCSTR>(p + 6) : nullptr;
}

const BYTE* RAddressLayoutReader::FirstColourRecord(int item) const {
  const BYTE* p = Item(item);
  if (!p || !(p[5] & 2) || !m_firstColours) return nullptr;
  // The high four bits are already the index times 16: for a byte of 0x35 this is 0x30 = 48, the
  // start of record 3. The second table takes the low bits, 5 * 16 = 80.
  const DWORD at = p[4] & 0xF0u;
  return at + 16 <= m_firstColours->DataSize() ? m_firstColours->GetResourceDataPointer() + at : nullptr;
}

const BYTE* RAddressLayoutReader::SecondColourRecord(int item) const {
  const BYTE* p = Item(item);
  if (!p || !(p[5] & 1) || !m_secondColours) return nullptr;
  const DWORD at = 16u * (p[4] & 0x0Fu);
  return at + 16 <= m_secondColours->DataSize() ? m_secondColours->GetResourceDataPointer() + at : nullptr;
}

int RAddressLayoutReader::CountPlacedItems() const {
  int placed = 0;
  for (int i = 0; i < ItemCount(); ++i)
    if (GetItemField(i) != 0) ++placed;
  return placed;
}

void RAddressLayoutReader::SetItemField(int item, DWORD fieldId) {
  const WORD number = ItemFieldNumber(item);
  // Item is asked as well because ItemFieldNumber gives 0 for a missing item, and 0 is also a real
  // place in the array. Items with the same number share one field.
  if (Item(item) && number < m_fields.GetSize()) m_fields.SetAt(number, fieldId);
}

DWORD RAddressLayoutReader::GetItemField(int item) const {
  const WORD number = ItemFieldNumber(item);
  return Item(item) && number < m_fields.GetSize() ? m_fields.GetAt(number) : 0;
}

namespace {
constexpr WORD kSlotPrefixFlag = 0x200;
constexpr WORD kSlotSuffixFlag = 0x100;
constexpr DWORD kSlotTextSize = 16;

// A slot text entry: at most its 16 bytes, to its first NUL.
std::string SlotText(const BYTE* entry) {
  if (entry == nullptr) return {};
  const auto* text = reinterpret_cast<const char*>(entry);
  std::size_t length = 0;
  while (length < kSlotTextSize && text[length] != '\0') ++length;
  // Built with an explicit length, as a text that fills all 16 bytes has no NUL.
  return {text, length};
}
}  // namespace

WORD RAddressLayoutReader::SlotFlags(int item) const {
  const BYTE* p = Item(item);
  return p ? ReadLE16(p + 4) : 0;
}

BOOL RAddressLayoutReader::SlotRect(int item, RECT* rect) const {
  const BYTE* p = Item(item);
  // Without a rectangle to fill, the call just tells whether the slot exists.
  if (rect == nullptr) return p != nullptr;
  *rect = RECT{};
  if (p == nullptr) return FALSE;
  rect->left = static_cast<SHORT>(ReadLE16(p + 6));
  rect->top = static_cast<SHORT>(ReadLE16(p + 8));
  rect->right = static_cast<SHORT>(ReadLE16(p + 10));
  rect->bottom = static_cast<SHORT>(ReadLE16(p + 12));
  return TRUE;
}

// The flag word's high byte holds the two text flags, its low byte the two table indexes: the same
// bytes the colour records are found by.
std::string RAddressLayoutReader::GetSlotPrefix(int item) const {
  return (SlotFlags(item) & kSlotPrefixFlag) != 0 ? SlotText(FirstColourRecord(item)) : std::string();
}

std::string RAddressLayoutReader::GetSlotSuffix(int item) const {
  return (SlotFlags(item) & kSlotSuffixFlag) != 0 ? SlotText(SecondColourRecord(item)) : std::string();
}

DWORD RAddressLayoutReader::NextPlacedField(int* item) {
  const int count = ItemCount();
  for (int step = 0; step < count; ++step) {
    // The cursor may equal the count, and the remainder brings it back to 0. With fields in slots
    // 1 and 3 of 4, the calls give 1, then 3 (cursor 4), then 1 again. A count of 0 never enters
    // the loop, so nothing is divided by zero.
    const int at = (m_cursor + step) % count;
    const DWORD field = GetItemField(at);
    if (field == 0) continue;
    m_cursor = static_cast<WORD>(at + 1);
    if (item != nullptr) *item = at;
    return field;
  }
  if (item != nullptr) *item = -1;
  return 0;
}
