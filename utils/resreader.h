// Readers over the program's own resources: a reader finds a resource by name or number, keeps it
// loaded and locked for as long as it lives, and hands out the bytes. The table reader walks the
// entries of an RCDATA template list and answers questions about the current entry. Failures to find
// or load raise the class library's resource exception and leave the reader empty.
#pragma once

#include "classlib/object.h"
#include "utils/rstring.h"
#include "wintypes.h"

class RResourceReader : public CObject {
 public:
  // A null name builds an empty reader; otherwise it opens at once.
  RResourceReader(LPCSTR name = nullptr, LPCSTR type = nullptr);
  RResourceReader(WORD id, LPCSTR type);
  RResourceReader(const RResourceReader& source);
  RResourceReader& operator=(const RResourceReader&) = delete;
  ~RResourceReader() override;

  virtual void AssignResourceReader(const RResourceReader& source);
  // A new reader holding its own lock of the same resource; null when memory runs out.
  virtual RResourceReader* CloneResourceReader() const;
  virtual BOOL OpenResourceById(WORD id, LPCSTR type);
  virtual BOOL OpenResourceData(LPCSTR name, LPCSTR type);
  virtual void LoadResourceData();
  virtual void ReleaseResourceData();
  virtual BOOL FreeResourceData();
  virtual const BYTE* GetResourceDataPointer() const { return m_data; }
  virtual void SetResourceDataPointer(const BYTE* data) { m_data = data; }

  HRSRC FoundResource() const { return m_found; }
  // Bytes of the locked resource (0 when none), so that readers never step past its end.
  DWORD DataSize() const { return m_size; }

 protected:
  // Bytes of an entry at `entry`: a head, items of `item` bytes, the first word of a last item that is
  // 0; 0 when the entry does not end inside the data.
  DWORD ListEntrySize(const BYTE* entry, DWORD head, DWORD item) const;
  // The entry's zero-terminated name (at most 30 characters) into the string.
  static RString& CopyEntryName(const BYTE* entry, RString& name);

  HRSRC m_found = nullptr;
  HGLOBAL m_loaded = nullptr;
  const BYTE* m_data = nullptr;
  DWORD m_size = 0;
};

// A rectangle of four 16-bit words as stored in template entries.
struct ResourceRect {
  SHORT left;
  SHORT top;
  SHORT right;
  SHORT bottom;
};

// Entries: a zero-terminated name at byte 0, the rectangle at bytes 30-37, then a flag byte and a head
// of fixed size, then 14-byte items ending with an item whose first word (only that is stored) is 0.
class RResourceTableReader : public RResourceReader {
 public:
  RResourceTableReader();
  RResourceTableReader(WORD id);
  RResourceTableReader(const RResourceTableReader& source);

  BOOL OpenResourceById(WORD id, LPCSTR type = nullptr) override;
  BOOL OpenResourceData(LPCSTR name, LPCSTR type = nullptr) override;
  void LoadResourceData() override;

  virtual const BYTE* Rewind();
  virtual const BYTE* Skip(int count);
  virtual int GetEntryKind() const;
  virtual int TestEntryBit2() const;
  virtual int TestEntryBit3() const;
  virtual RString& GetEntryName(RString& name) const;
  virtual const BYTE* GetEntryData() const;
  virtual ResourceRect& GetEntryRect(ResourceRect& rect) const;
  virtual int GetEntryValue() const { return 0; }
  virtual int GetEntryYesNo() const { return 1; }

  const BYTE* CurrentEntry() const { return m_current; }
  // False once the current entry lies outside the data (a table without its end).
  bool HasEntry() const;

 protected:
  virtual int HeadSize() const { return 40; }
  virtual int FlagOffset() const { return 38; }
  virtual int ItemSize() const { return 14; }
  // Bytes of the current entry from its start, 0 when it does not fit in the data.
  virtual DWORD EntrySize() const;
  BYTE FlagByte() const;
  WORD WordAt(int offset) const;

  const BYTE* m_current = nullptr;
};
