// Reading the panel's type-300 layouts. Every record is read through a cursor bounded by its holder:
// the layout by the smaller of the resource and the header's length, a record's data by its length
// word, so that a length claiming more than is there stops the read instead of running past it. A
// layout that fails anywhere is refused whole: half a page would show controls bound to the wrong
// properties.
#include "platform/components/proptile/pagelayout.h"

#include <utility>

#include "kernel.h"

namespace {

constexpr DWORD kRecordHead = 3;  // tag byte and 16-bit length
constexpr WORD kRecordValue = 2;  // the word opening a page and a page-set entry
constexpr BYTE kCheckItemMark = 3;
constexpr BYTE kPictureItemMark = 6;
constexpr DWORD kKindPadding = 5;         // the zero bytes opening the data of several kinds
constexpr DWORD kButtonGroupPadding = 6;  // the zero bytes closing a picture-button group's data
constexpr BYTE kActionSet = 'N';
constexpr BYTE kActionJump = 'J';

// A cursor is a non-owning pair of pointers, so the bytes it walks must outlive it. It keeps at_
// at or before end_: each read checks Left() first and moves only when the whole value fits. A
// default cursor holds two null pointers and counts as empty.
class Cursor {
 public:
  Cursor() = default;
  Cursor(const BYTE* data, DWORD size) : at_(data), end_(data + size) {}

  [[nodiscard]] bool AtEnd() const { return at_ == end_; }
  [[nodiscard]] DWORD Left() const { return static_cast<DWORD>(end_ - at_); }

  bool Byte(BYTE* v) {
    if (Left() < 1) return false;
    *v = *at_++;
    return true;
  }
  bool Char(char* v) {
    BYTE b = 0;
    if (!Byte(&b)) return false;
    *v = static_cast<char>(b);
    return true;
  }
  bool Word(WORD* v) {
    if (Left() < 2) return false;
    *v = ReadLE16(at_);
    at_ += 2;
    return true;
  }
  bool Short(SHORT* v) {
    WORD w = 0;
    if (!Word(&w)) return false;
    *v = static_cast<SHORT>(w);
    return true;
  }
  bool Dword(DWORD* v) {
    if (Left() < 4) return false;
    *v = ReadLE32(at_);
    at_ += 4;
    return true;
  }
  // Comparing the count with what is left, rather than adding it to at_ first, keeps a huge count
  // from forming a pointer beyond the holder.
  bool Skip(DWORD n) {
    if (Left() < n) return false;
    at_ += n;
    return true;
  }
  // A NUL-terminated text; refused when the NUL is not inside the holder.
  bool Text(std::string* v) {
    // The search stops at end_, so a missing NUL leaves both the cursor and *v as they were. On
    // success the bytes are copied without the NUL, and the cursor lands just after it.
    for (const BYTE* p = at_; p != end_; ++p) {
      if (*p == 0) {
        v->assign(reinterpret_cast<const char*>(at_), static_cast<std::size_t>(p - at_));
        at_ = p + 1;
        return true;
      }
    }
    return false;
  }
  // The next record: its tag and a cursor over exactly its data.
  bool Record(BYTE* tag, Cursor* data) {
    // A record whose length word is 5 needs five bytes after its 3-byte head; with four left it is
    // refused. By then the tag and length have already been consumed, so a caller must stop after
    // a failure and not retry from the same cursor.
    WORD length = 0;
    if (!Byte(tag) || !Word(&length) || Left() < length) return false;
    *data = Cursor(at_, length);
    at_ += length;
    return true;
  }

 private:
  const BYTE* at_ = nullptr;
  const BYTE* end_ = nullptr;
};

// Reads fields in order, remembering the first failure: a field running out is a truncation, a fixed
// field with another value a bad record.
class Reader {
 public:
  // The reader keeps a reference, not a copy. Reading a nested record straight from the same
  // cursor therefore also moves the reader on, and Finish() sees the new position.
  explicit Reader(Cursor& c) : c_(c) {}

  [[nodiscard]] PageLayoutStatus Status() const { return status_; }
  [[nodiscard]] bool Ok() const { return status_ == kLayoutRead; }
  Cursor& Data() { return c_; }

  // The type of the destination picks the Read overload and with it the number of bytes taken, so
  // changing a field's type in a layout struct changes the format being read. After a failure the
  // destination keeps its earlier value, and later calls in the chain do nothing.
  template <typename T>
  Reader& Field(T* v) {
    if (Ok() && !Read(v)) status_ = kLayoutTruncated;
    return *this;
  }
  // The skipped bytes are only counted, not compared with zero.
  Reader& Skip(DWORD n) {
    if (Ok() && !c_.Skip(n)) status_ = kLayoutTruncated;
    return *this;
  }
  // The argument's type sets the width: BYTE{0} takes one byte, WORD{0} takes two. Dropping the
  // explicit type from a literal would make it an int, for which there is no Read overload.
  template <typename T>
  Reader& Expect(T wanted) {
    T v{};
    Field(&v);
    if (Ok() && v != wanted) status_ = kLayoutBadRecord;
    return *this;
  }
  // Passing kLayoutRead leaves a good reader good, so callers can hand on a nested reader's status
  // without testing it first.
  void Fail(PageLayoutStatus status) {
    if (Ok()) status_ = status;
  }
  // The holder must be used up.
  void Finish() {
    if (Ok() && !c_.AtEnd()) status_ = kLayoutBadRecord;
  }

 private:
  bool Read(BYTE* v) { return c_.Byte(v); }
  bool Read(char* v) { return c_.Char(v); }
  bool Read(WORD* v) { return c_.Word(v); }
  bool Read(SHORT* v) { return c_.Short(v); }
  bool Read(DWORD* v) { return c_.Dword(v); }
  bool Read(std::string* v) { return c_.Text(v); }

  Cursor& c_;
  PageLayoutStatus status_ = kLayoutRead;
};

void ReadListItems(Reader& r, LayoutControl* control) {
  BYTE count = 0;
  r.Skip(kKindPadding).Field(&control->words[0]).Field(&control->words[1]).Field(&count);
  // A failed item is still appended, here and in the other loops. That does no harm because
  // ReadPageLayout discards the whole layout on any failure.
  for (BYTE i = 0; i < count && r.Ok(); ++i) {
    LayoutListItem item;
    r.Expect(kCheckItemMark).Field(&item.caption).Field(&item.value);
    control->items.push_back(std::move(item));
  }
}

// A rule record's data: the test, the button value and the action record it leads to.
void ReadRule(Cursor& data, Reader& outer, LayoutControl* control) {
  Reader r(data);
  LayoutRule rule;
  r.Field(&rule.test).Expect(BYTE{1}).Field(&rule.buttonValue).Expect(BYTE{1});
  BYTE tag = 0;
  Cursor action;
  // The action record is taken from data, the cursor r refers to, so the Finish() below checks
  // that nothing follows the action inside the rule.
  if (r.Ok() && !data.Record(&tag, &action)) r.Fail(kLayoutTruncated);
  if (r.Ok() && tag != kLayoutTagAction) r.Fail(kLayoutBadRecord);
  r.Finish();
  if (r.Ok()) {
    // The action has its own cursor and needs its own reader and Finish(). If the action byte
    // cannot be read, the else branch below calls Fail(), but the truncation recorded first
    // stands.
    Reader a(action);
    a.Field(&rule.action);
    if (rule.action == kActionSet) {
      a.Field(&rule.propertyId);
    } else if (rule.action == kActionJump) {
      a.Expect(WORD{0}).Field(&rule.propertyId).Expect(WORD{0xFFFF});
    } else {
      a.Fail(kLayoutBadRecord);
    }
    a.Finish();
    r.Fail(a.Status());
  }
  // The rule's result goes to the group's reader, which ends the loop in ReadRadioGroup; the rule
  // is kept only when every level succeeded.
  outer.Fail(r.Status());
  if (outer.Ok()) control->rules.push_back(rule);
}

void ReadRadioGroup(Reader& r, LayoutControl* control) {
  BYTE count = 0;
  r.Field(&count);
  for (BYTE i = 0; i < count && r.Ok(); ++i) {
    LayoutRadioButton b;
    DWORD again = 0;
    r.Field(&b.x).Field(&b.y).Field(&b.width).Field(&b.height).Field(&b.value).Field(&b.caption);
    r.Field(&b.style).Expect(WORD{1}).Field(&again);
    // Each button carries its value twice, and the two copies must agree.
    if (r.Ok() && again != b.value) r.Fail(kLayoutBadRecord);
    control->buttons.push_back(std::move(b));
  }
  r.Expect(BYTE{4}).Skip(4);
  // Rules have no count: they fill the rest of the control's data, possibly none at all. Each pass
  // either consumes a record or fails the reader, so the loop ends.
  while (r.Ok() && !r.Data().AtEnd()) {
    BYTE tag = 0;
    Cursor rule;
    if (!r.Data().Record(&tag, &rule)) {
      r.Fail(kLayoutTruncated);
    } else if (tag != kLayoutTagRule) {
      r.Fail(kLayoutBadRecord);
    } else {
      ReadRule(rule, r, control);
    }
  }
}

void ReadPictureList(Reader& r, LayoutControl* control) {
  BYTE count = 0;
  // The count is stored twice, and the closing Expect(count) compares the second copy with the
  // first. This relies on C++17 evaluating the calls to the left before the argument; otherwise
  // count could be taken while still 0.
  r.Field(&count)
      .Expect(BYTE{0})
      .Expect(WORD{1})
      .Field(&control->itemHeight)
      .Skip(kKindPadding)
      .Expect(count);
  for (BYTE i = 0; i < count && r.Ok(); ++i) {
    LayoutListItem item;
    r.Expect(kPictureItemMark).Field(&item.value).Field(&item.bitmap);
    control->items.push_back(std::move(item));
  }
}

void ReadKindData(Reader& r, LayoutControl* control) {
  switch (control->kind) {
    case kLayoutEdit:
      r.Skip(kKindPadding).Field(&control->words[0]).Field(&control->words[1]);
      break;
    case kLayoutRadioGroup:
      ReadRadioGroup(r, control);
      break;
    // These kinds have no data of their own, so Finish() in ReadControl refuses the record if
    // bytes remain.
    case kLayoutPushButton:
    case kLayoutLabel:
      break;
    case kLayoutCheckList:
    case kLayoutDropDown:
      ReadListItems(r, control);
      break;
    case kLayoutCheckBox:
    case kLayoutChooser:
      r.Skip(kKindPadding);
      break;
    case kLayoutColourOrButtons:
      // Two controls share this kind, and only the type read at the start of the record tells
      // which data follows.
      if (control->type == kLayoutPictureButtons) {
        r.Field(&control->bitmap).Expect(WORD{1}).Field(&control->buttonCount).Skip(kButtonGroupPadding);
      } else {
        r.Skip(kKindPadding);
      }
      break;
    case kLayoutPictureList:
      ReadPictureList(r, control);
      break;
    default:
      r.Fail(kLayoutBadRecord);
      break;
  }
}

PageLayoutStatus ReadControl(Cursor& data, LayoutControl* control) {
  Reader r(data);
  r.Field(&control->type).Field(&control->controlClass).Field(&control->propertyId);
  r.Field(&control->x).Field(&control->y).Field(&control->width).Field(&control->height);
  r.Field(&control->style).Field(&control->caption).Field(&control->secondText).Field(&control->kind);
  // The kind is the last common field and chooses how the rest is read, so it must have been read
  // successfully before the switch uses it.
  if (r.Ok()) ReadKindData(r, control);
  r.Finish();
  return r.Status();
}

PageLayoutStatus ReadPage(Cursor& data, LayoutPage* page) {
  Reader r(data);
  r.Expect(kRecordValue).Expect(BYTE{0}).Field(&page->id).Field(&page->width).Field(&page->height);
  // Controls run to the end of the page record without a count, so a page with none is accepted.
  while (r.Ok() && !data.AtEnd()) {
    BYTE tag = 0;
    Cursor record;
    if (!data.Record(&tag, &record)) {
      r.Fail(kLayoutTruncated);
    } else if (tag != kLayoutTagControl) {
      r.Fail(kLayoutBadRecord);
    } else {
      LayoutControl control;
      r.Fail(ReadControl(record, &control));
      page->controls.push_back(std::move(control));
    }
  }
  r.Finish();
  return r.Status();
}

PageLayoutStatus ReadPageSetEntry(Cursor& data, PageSetEntry* entry) {
  Reader r(data);
  BYTE count = 0;
  r.Expect(kRecordValue).Field(&entry->key).Expect(BYTE{0}).Field(&count);
  for (BYTE i = 0; i < count && r.Ok(); ++i) {
    PageSetItem item;
    r.Field(&item.type).Field(&item.pageId);
    if (item.type == kPageSetPictureTab) {
      r.Field(&item.bitmap);
    } else if (item.type == kPageSetCaptionTab) {
      r.Field(&item.caption);
    } else if (item.type != kPageSetHeader) {
      r.Fail(kLayoutBadRecord);
    }
    entry->items.push_back(std::move(item));
  }
  r.Field(&entry->firstTab).Field(&entry->width).Field(&entry->height);
  r.Finish();
  return r.Status();
}

PageLayoutStatus ReadPageSetTable(Cursor& data, PageLayout* layout) {
  Reader r(data);
  WORD count = 0;
  r.Field(&layout->tableId).Expect(WORD{0}).Field(&count);
  // Here the count governs: too few records is a truncation, and anything beyond the last counted
  // one is refused by Finish().
  for (WORD i = 0; i < count && r.Ok(); ++i) {
    BYTE tag = 0;
    Cursor record;
    if (!data.Record(&tag, &record)) {
      r.Fail(kLayoutTruncated);
    } else if (tag != kLayoutTagPageSetEntry) {
      r.Fail(kLayoutBadRecord);
    } else {
      PageSetEntry entry;
      r.Fail(ReadPageSetEntry(record, &entry));
      layout->pageSets.push_back(std::move(entry));
    }
  }
  r.Finish();
  // Set even for a table with no entries, so that ReadBody refuses a second table in any case.
  layout->hasPageSets = true;
  return r.Status();
}

PageLayoutStatus ReadBody(Cursor& c, PageLayout* layout) {
  for (;;) {
    BYTE tag = 0;
    Cursor record;
    // Running out of records is an error even when each one was sound, because a layout must close
    // with an empty end record. Reading stops at that record.
    if (c.AtEnd()) return kLayoutNoEnd;
    if (!c.Record(&tag, &record)) return kLayoutTruncated;
    PageLayoutStatus status = kLayoutRead;
    switch (tag) {
      case kLayoutTagEnd:
        return record.AtEnd() ? kLayoutRead : kLayoutBadRecord;
      case kLayoutTagPage: {
        LayoutPage page;
        status = ReadPage(record, &page);
        layout->pages.push_back(std::move(page));
        break;
      }
      case kLayoutTagPageSetTable:
        status = layout->hasPageSets ? kLayoutBadRecord : ReadPageSetTable(record, layout);
        break;
      default:
        status = kLayoutBadRecord;
        break;
    }
    if (status != kLayoutRead) return status;
  }
}

}  // namespace

// The result is built in a local layout and moved out only on success, so on any failure the
// caller holds an empty layout and not the previous one.
PageLayoutStatus ReadPageLayout(const BYTE* data, DWORD size, PageLayout* out) {
  *out = PageLayout{};
  if (!data) return kLayoutMissing;
  Cursor whole(data, size);
  BYTE tag = 0;
  Cursor header;
  // Fewer than three bytes cannot hold a record head and count as truncated; with three or more, a
  // first record that does not fit means there is no header.
  if (!whole.Record(&tag, &header)) return size < kRecordHead ? kLayoutTruncated : kLayoutNoHeader;
  PageLayout layout;
  if (tag != kLayoutTagHeader || !header.Word(&layout.version) || !header.Word(&layout.lengthWord) ||
      !header.AtEnd() || layout.version != kPageLayoutVersion) {
    return kLayoutNoHeader;
  }
  // The header's length word leaves out 2 bytes of the total. With a word of 98 the layout claims
  // 100 bytes; the header record takes 7 (3 of head, two words), leaving a body of 93. In a
  // resource of 112 bytes the last 12 are ignored. Widening to DWORD first keeps a word near 65535
  // from wrapping.
  const DWORD claimed = DWORD{layout.lengthWord} + 2;
  const DWORD headerBytes = size - whole.Left();
  if (claimed > size) return kLayoutTruncated;
  if (claimed < headerBytes) return kLayoutBadRecord;
  Cursor body(data + headerBytes, claimed - headerBytes);
  const PageLayoutStatus status = ReadBody(body, &layout);
  if (status == kLayoutRead) *out = std::move(layout);
  return status;
}

PageLayoutStatus LoadPageLayout(HINSTANCE module, WORD id, PageLayout* out) {
  *out = PageLayout{};
  // A failure at any step ends as a null pointer and is reported as kLayoutMissing. Win32 needs no
  // unlock or free for a resource locked this way.
  HRSRC found = FindResource(module, MAKEINTRESOURCE(id), MAKEINTRESOURCE(kPageLayoutType));
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const auto* bytes = static_cast<const BYTE*>(loaded ? LockResource(loaded) : nullptr);
  if (!bytes) return kLayoutMissing;
  return ReadPageLayout(bytes, SizeofResource(module, found), out);
}

// The first entry wins if a key occurs twice. The pointer leads into the table's own vector, so it
// is valid only while that layout is neither changed nor destroyed; null means the key is absent.
const PageSetEntry* FindPageSet(const PageLayout& table, WORD key) {
  for (const PageSetEntry& entry : table.pageSets) {
    if (entry.key == key) return &entry;
  }
  return nullptr;
}
