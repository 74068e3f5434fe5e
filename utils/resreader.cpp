#include "utils/resreader.h"

#include "classlib/except.h"
#include "kernel.h"

RResourceReader::RResourceReader(LPCSTR name, LPCSTR type) {
  if (name) OpenResourceData(name, type);
}

RResourceReader::RResourceReader(WORD id, LPCSTR type) {
  OpenResourceById(id, type);
}

RResourceReader::RResourceReader(const RResourceReader& source) : CObject() {
  m_found = source.m_found;
  if (m_found) LoadResourceData();
}

RResourceReader::~RResourceReader() {
  // Not virtual here: the derived parts are gone already.
  RResourceReader::ReleaseResourceData();
}

void RResourceReader::AssignResourceReader(const RResourceReader& source) {
  if (&source == this) return;
  ReleaseResourceData();
  m_found = source.m_found;
  if (m_found) LoadResourceData();
}

RResourceReader* RResourceReader::CloneResourceReader() const {
  try {
    return new RResourceReader(*this);
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
}

BOOL RResourceReader::OpenResourceById(WORD id, LPCSTR type) {
  return OpenResourceData(MAKEINTRESOURCE(id), type);
}

BOOL RResourceReader::OpenResourceData(LPCSTR name, LPCSTR type) {
  try {
    if (m_found) ReleaseResourceData();
    m_found = FindResource(nullptr, name, type ? type : RT_RCDATA);
    if (!m_found) AfxThrowResourceException();
    RResourceReader::LoadResourceData();
  } catch (CException*) {
    ReleaseResourceData();
    throw;
  }
  return TRUE;
}

void RResourceReader::LoadResourceData() {
  FreeResourceData();
  if (!m_found) AfxThrowResourceException();
  m_loaded = LoadResource(nullptr, m_found);
  if (!m_loaded) AfxThrowResourceException();
  m_data = static_cast<const BYTE*>(LockResource(m_loaded));
  m_size = SizeofResource(nullptr, m_found);
  if (!m_data) AfxThrowResourceException();
}

void RResourceReader::ReleaseResourceData() {
  FreeResourceData();
  m_found = nullptr;
}

BOOL RResourceReader::FreeResourceData() {
  BOOL result = 0;
  m_data = nullptr;
  m_size = 0;
  if (m_loaded) result = FreeResource(m_loaded);
  m_loaded = nullptr;
  return result;
}

RResourceTableReader::RResourceTableReader() = default;

RResourceTableReader::RResourceTableReader(WORD id) {
  RResourceTableReader::OpenResourceById(id, RT_RCDATA);
}

RResourceTableReader::RResourceTableReader(const RResourceTableReader& source) : RResourceReader(source) {
  if (m_data && source.m_current) m_current = m_data + (source.m_current - source.m_data);
}

BOOL RResourceTableReader::OpenResourceById(WORD id, LPCSTR) {
  RResourceReader::OpenResourceById(id, RT_RCDATA);
  Rewind();
  return TRUE;
}

BOOL RResourceTableReader::OpenResourceData(LPCSTR name, LPCSTR) {
  RResourceReader::OpenResourceData(name, RT_RCDATA);
  Rewind();
  return TRUE;
}

void RResourceTableReader::LoadResourceData() {
  RResourceReader::LoadResourceData();
  Rewind();
}

const BYTE* RResourceTableReader::Rewind() {
  m_current = GetResourceDataPointer();
  return m_current;
}

bool RResourceTableReader::HasEntry() const {
  return EntrySize() != 0;
}

DWORD RResourceReader::ListEntrySize(const BYTE* entry, DWORD head, DWORD item) const {
  if (!entry || !m_data || entry < m_data) return 0;
  const DWORD offset = static_cast<DWORD>(entry - m_data);
  for (DWORD at = offset + head; at + 2 <= m_size; at += item) {
    if (ReadLE16(m_data + at) == 0) return at + 2 - offset;
    if (at + item > m_size) break;
  }
  return 0;
}

RString& RResourceReader::CopyEntryName(const BYTE* entry, RString& name) {
  if (!entry) return AssignStringText(name, "");
  char text[31];
  int i = 0;
  for (; i < 30 && entry[i] != 0; ++i) text[i] = static_cast<char>(entry[i]);
  text[i] = '\0';
  return AssignStringText(name, text);
}

DWORD RResourceTableReader::EntrySize() const {
  return ListEntrySize(m_current, static_cast<DWORD>(HeadSize()), static_cast<DWORD>(ItemSize()));
}

const BYTE* RResourceTableReader::Skip(int count) {
  for (int i = 0; i < count; ++i) {
    const DWORD size = EntrySize();
    // An entry that runs past the data ends the walk at the data's end.
    m_current = size ? m_current + size : (m_data ? m_data + m_size : nullptr);
  }
  return m_current;
}

BYTE RResourceTableReader::FlagByte() const {
  return HasEntry() ? m_current[FlagOffset()] : 0;
}

WORD RResourceTableReader::WordAt(int offset) const {
  return HasEntry() ? ReadLE16(m_current + offset) : 0;
}

int RResourceTableReader::GetEntryKind() const {
  return FlagByte() & 3;
}

int RResourceTableReader::TestEntryBit2() const {
  return FlagByte() & 4;
}

int RResourceTableReader::TestEntryBit3() const {
  return (FlagByte() & 8) ? 1 : 0;
}

RString& RResourceTableReader::GetEntryName(RString& name) const {
  return CopyEntryName(HasEntry() ? m_current : nullptr, name);
}

const BYTE* RResourceTableReader::GetEntryData() const {
  return HasEntry() ? m_current + HeadSize() : nullptr;
}

ResourceRect& RResourceTableReader::GetEntryRect(ResourceRect& rect) const {
  rect.left = static_cast<SHORT>(WordAt(30));
  rect.top = static_cast<SHORT>(WordAt(32));
  rect.right = static_cast<SHORT>(WordAt(34));
  rect.bottom = static_cast<SHORT>(WordAt(36));
  return rect;
}
