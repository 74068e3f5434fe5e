// CArchive: buffered values, strings and objects with their class tags and schemas.
#include "classlib/archive.h"

#include <algorithm>
#include <cstring>

#include "classlib/alloc.h"

namespace {

// Each object or class in the stream starts with a 16-bit tag: 0 is a null pointer, 0xFFFF
// announces a class by name, a set high bit refers back to a class, and other values refer back to
// an object. Objects and classes are numbered from one shared counter, so 0x8003 means entry 3 as
// a class and 0x0003 means entry 3 as an object.
constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
// Escape value: the real tag follows as 32 bits, with kBigClassTag instead of kClassTag as its
// class bit.
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kBigClassTag = 0x80000000u;
// Stored class names longer than this are taken as corruption.
constexpr WORD kMaxClassName = 64;
// Load-map kind of an object (classes keep their schema there).
constexpr DWORD kObjectKind = 0xFFFFFFFFu;
constexpr UINT kMinBuffer = 128;

}  // namespace

// A caller's buffer is used at its stated size, at least 1 byte, and stays the caller's. A buffer
// allocated here is raised to kMinBuffer, so a request of 0 gives 128 bytes.
CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_pFile(pFile), m_nMode(nMode), m_bUserBuf(lpBuf != nullptr) {
  m_nBufSize = lpBuf ? static_cast<UINT>(std::max(nBufSize, 1))
                     : std::max<UINT>(static_cast<UINT>(std::max(nBufSize, 0)), kMinBuffer);
  m_lpBufStart = lpBuf ? static_cast<BYTE*>(lpBuf) : static_cast<BYTE*>(AfxAllocMemory(m_nBufSize));
  // m_lpBufMax changes meaning with the direction: while loading it marks the end of the bytes
  // read from the file, while storing the end of the buffer's capacity. Reaching it therefore
  // means "refill" in Read and "flush" in Write.
  m_lpBufCur = m_lpBufStart;
  // Loading starts with an empty buffer, storing with an empty one to fill.
  m_lpBufMax = IsLoading() ? m_lpBufStart : m_lpBufStart + m_nBufSize;
}

// Unlike Close, this neither repositions the file after loading nor flushes the file itself. A
// write error is swallowed because an exception leaving a destructor ends the program, so a caller
// who must learn of a failed write has to call Close first.
CArchive::~CArchive() {
  if (!m_bClosed && m_pFile) {
    if (IsStoring() && !(m_nMode & bNoFlushOnDelete)) {
      try {
        FlushBuffer();
      } catch (CException* e) {
        e->Delete();
      }
    }
  }
  if (!m_bUserBuf) AfxFreeMemory(m_lpBufStart);
  delete m_pLoadArray;
  delete m_pLoadKinds;
  delete m_pStoreMap;
}

// Hands out the schema that ReadObject set for the object being loaded, once: a second call within
// the same Serialize returns 0xFFFFFFFF.
UINT CArchive::GetObjectSchema() {
  const UINT n = m_nObjectSchema;
  m_nObjectSchema = static_cast<UINT>(-1);
  return n;
}

// ---- Buffer ----------------------------------------------------------------------------------

void CArchive::FillBuffer(UINT nNeeded) {
  // Keep what is unread and top the buffer up from the file.
  const UINT unread = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
  if (unread >= nNeeded) return;
  // The unread bytes move to the front and may overlap their old place, hence memmove.
  std::memmove(m_lpBufStart, m_lpBufCur, unread);
  m_lpBufCur = m_lpBufStart;
  m_lpBufMax = m_lpBufStart + unread;
  const UINT want = m_nBufSize - unread;
  UINT got = 0;
  // Read may deliver less than asked, so the loop goes on until the buffer is full or a read
  // returns 0. At the end of the file fewer than nNeeded bytes may be there; Read notices this by
  // comparing the pointers again.
  while (got < want) {
    const UINT n = m_pFile->Read(m_lpBufMax + got, want - got);
    if (n == 0) break;
    got += n;
  }
  m_lpBufMax += got;
}

void CArchive::FlushBuffer() {
  const UINT n = static_cast<UINT>(m_lpBufCur - m_lpBufStart);
  // The cursor is reset before the write. If Write throws, those bytes count as gone, and the
  // destructor does not try to write them a second time.
  m_lpBufCur = m_lpBufStart;
  if (n) m_pFile->Write(m_lpBufStart, n);
}

// Returns the number of bytes delivered, which is below nMax only when the file ran out. Callers
// that need the full count go through ReadExact or compare the result themselves.
UINT CArchive::Read(void* lpBuf, UINT nMax) {
  if (!IsLoading()) AfxThrowArchiveException(CArchiveException::writeOnly);
  auto* out = static_cast<BYTE*>(lpBuf);
  UINT done = 0;
  while (done < nMax) {
    if (m_lpBufCur == m_lpBufMax) {
      // Large reads go straight to the file once the buffer is drained.
      if (nMax - done >= m_nBufSize) {
        const UINT n = m_pFile->Read(out + done, nMax - done);
        if (n == 0) break;
        done += n;
        continue;
      }
      FillBuffer(1);
      if (m_lpBufCur == m_lpBufMax) break;
    }
    const UINT n = std::min(nMax - done, static_cast<UINT>(m_lpBufMax - m_lpBufCur));
    std::memcpy(out + done, m_lpBufCur, n);
    m_lpBufCur += n;
    done += n;
  }
  return done;
}

// Turns a short read into an endOfFile exception. The bytes that were there have been consumed by
// then.
void CArchive::ReadExact(void* p, UINT n) {
  if (Read(p, n) != n) AfxThrowArchiveException(CArchiveException::endOfFile);
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
  if (IsLoading()) AfxThrowArchiveException(CArchiveException::readOnly);
  const auto* in = static_cast<const BYTE*>(lpBuf);
  while (nMax) {
    // The flush comes when the next byte finds no room, not when the buffer fills up, so a full
    // buffer may wait here until Flush, Close or the destructor. Long data passes through in
    // buffer-sized pieces.
    if (m_lpBufCur == m_lpBufMax) FlushBuffer();
    const UINT n = std::min(nMax, static_cast<UINT>(m_lpBufMax - m_lpBufCur));
    std::memcpy(m_lpBufCur, in, n);
    m_lpBufCur += n;
    in += n;
    nMax -= n;
  }
}

// Reads up to nMax - 1 characters and always terminates them. The line feed is consumed but not
// stored, and a carriage return at the end is dropped: "ab\r\n" yields "ab".
LPSTR CArchive::ReadString(LPSTR lpsz, UINT nMax) {
  if (!lpsz || nMax == 0) return nullptr;
  UINT n = 0;
  BOOL any = FALSE;
  while (n + 1 < nMax) {
    BYTE ch;
    if (Read(&ch, 1) != 1) break;
    // Tells an empty line from the end of the data: a lone line feed returns an empty string, no
    // byte at all returns null.
    any = TRUE;
    if (ch == '\n') break;
    lpsz[n++] = static_cast<char>(ch);
  }
  if (n && lpsz[n - 1] == '\r') --n;
  lpsz[n] = '\0';
  return any ? lpsz : nullptr;
}

// Writes neither a length nor a terminator. For ReadString to find the end, the caller has to
// write the line feed as well.
void CArchive::WriteString(LPCSTR lpsz) {
  if (lpsz) Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

void CArchive::Flush() {
  if (IsLoading()) {
    // Give back what was read ahead so that the file stands after the last value read.
    const LONG unread = static_cast<LONG>(m_lpBufMax - m_lpBufCur);
    // If 128 bytes were read ahead and 50 consumed, the file moves back by 78.
    if (unread) m_pFile->Seek(-unread, CFile::current);
    m_lpBufCur = m_lpBufMax = m_lpBufStart;
  } else {
    FlushBuffer();
    m_pFile->Flush();
  }
}

void CArchive::Close() {
  if (m_bClosed) return;
  // Flush runs while the archive still counts as open, since it needs m_pFile and may throw. The
  // file is not closed here, only let go.
  Flush();
  m_bClosed = TRUE;
  m_pFile = nullptr;
}

// Discards what is buffered without touching the file: nothing is written and the read-ahead is
// not given back.
void CArchive::Abort() {
  m_lpBufCur = IsLoading() ? m_lpBufMax : m_lpBufStart;
  m_bClosed = TRUE;
  m_pFile = nullptr;
}

// ---- Values ----------------------------------------------------------------------------------

CArchive& CArchive::operator<<(BYTE by) {
  Write(&by, 1);
  return *this;
}

// Values go out low byte first whatever the byte order of the machine, so 0x1234 is stored as 34
// 12. The signed and floating-point operators end up here or in the DWORD form.
CArchive& CArchive::operator<<(WORD w) {
  BYTE b[2];
  WriteLE16(b, w);
  Write(b, 2);
  return *this;
}

CArchive& CArchive::operator<<(SHORT n) {
  return *this << static_cast<WORD>(n);
}

CArchive& CArchive::operator<<(DWORD dw) {
  BYTE b[4];
  WriteLE32(b, dw);
  Write(b, 4);
  return *this;
}

CArchive& CArchive::operator<<(LONG l) {
  return *this << static_cast<DWORD>(l);
}

CArchive& CArchive::operator<<(float f) {
  DWORD bits;
  static_assert(sizeof bits == sizeof f);
  std::memcpy(&bits, &f, sizeof bits);
  return *this << bits;
}

// The low half is written first, which gives the eight bytes little-endian order: 1.0 is stored as
// 00 00 00 00 00 00 F0 3F. The extraction operator must read the halves in the same order.
CArchive& CArchive::operator<<(double d) {
  std::uint64_t bits;
  static_assert(sizeof bits == sizeof d);
  std::memcpy(&bits, &d, sizeof bits);
  *this << static_cast<DWORD>(bits);
  return *this << static_cast<DWORD>(bits >> 32);
}

CArchive& CArchive::operator>>(BYTE& by) {
  ReadExact(&by, 1);
  return *this;
}

CArchive& CArchive::operator>>(WORD& w) {
  BYTE b[2];
  ReadExact(b, 2);
  w = ReadLE16(b);
  return *this;
}

CArchive& CArchive::operator>>(SHORT& n) {
  WORD w;
  *this >> w;
  // The cast restores the sign: FF FF reads as 0xFFFF and becomes -1.
  n = static_cast<SHORT>(w);
  return *this;
}

CArchive& CArchive::operator>>(DWORD& dw) {
  BYTE b[4];
  ReadExact(b, 4);
  dw = ReadLE32(b);
  return *this;
}

CArchive& CArchive::operator>>(LONG& l) {
  DWORD dw;
  *this >> dw;
  l = static_cast<LONG>(dw);
  return *this;
}

CArchive& CArchive::operator>>(float& f) {
  DWORD bits;
  *this >> bits;
  std::memcpy(&f, &bits, sizeof f);
  return *this;
}

CArchive& CArchive::operator>>(double& d) {
  DWORD lo;
  DWORD hi;
  *this >> lo >> hi;
  const std::uint64_t bits = (static_cast<std::uint64_t>(hi) << 32) | lo;
  std::memcpy(&d, &bits, sizeof d);
  return *this;
}

// The length prefix grows with the text: one byte up to 254, 0xFF plus a WORD up to 0xFFFD, and
// 0xFF, 0xFFFF plus a DWORD from 0xFFFE on. A text of 300 characters starts with FF 2C 01. The
// terminator is not written, and zeros inside the text survive.
CArchive& operator<<(CArchive& ar, const CString& string) {
  const DWORD len = static_cast<DWORD>(string.GetLength());
  if (len < 0xFF) {
    ar << static_cast<BYTE>(len);
  } else if (len < 0xFFFE) {
    ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(len);
  } else {
    ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << len;
  }
  ar.Write(static_cast<LPCSTR>(string), len);
  return ar;
}

CArchive& operator>>(CArchive& ar, CString& string) {
  BYTE b;
  ar >> b;
  DWORD len = b;
  if (b == 0xFF) {
    WORD w;
    ar >> w;
    len = w;
    if (w == 0xFFFF) ar >> len;
  }
  // Keeps the length within the int range that CString works with.
  if (len > 0x7FFFFFFEu) AfxThrowArchiveException(CArchiveException::endOfFile);
  // Read in pieces so that a corrupt length runs out of data before it runs out of memory.
  CString result;
  char chunk[4096];
  while (len) {
    const UINT n = std::min<DWORD>(len, sizeof chunk);
    if (ar.Read(chunk, n) != n) AfxThrowArchiveException(CArchiveException::endOfFile);
    result += CString(chunk, static_cast<int>(n));
    len -= n;
  }
  // The target is replaced only after the whole text has arrived, so a failed read leaves its old
  // value.
  string = std::move(result);
  return ar;
}

// ---- Objects ---------------------------------------------------------------------------------

DWORD CArchive::AddToLoadMap(void* p, BOOL bClass) {
  // Slot 0 gets a placeholder because tag 0 stands for null and must never lead to an entry.
  if (!m_pLoadArray) {
    m_pLoadArray = new CPtrArray;
    m_pLoadKinds = new CDWordArray;
    m_pLoadArray->SetAtGrow(0, nullptr);
    m_pLoadKinds->SetAtGrow(0, kObjectKind);
  }
  const DWORD index = m_nMapCount;
  m_pLoadArray->SetAtGrow(static_cast<int>(index), p);
  // A class starts with 0 here until ReadClass puts its schema in; an object is marked so that the
  // two kinds of reference cannot be mixed up.
  m_pLoadKinds->SetAtGrow(static_cast<int>(index), bClass ? 0u : kObjectKind);
  // The counter moves on only when both arrays have taken the entry, so they stay in step.
  ++m_nMapCount;
  return index;
}

void CArchive::WriteTag(DWORD dwTag, BOOL bClass) {
  if (dwTag <= kMaxShortIndex) {
    *this << static_cast<WORD>(bClass ? (kClassTag | dwTag) : dwTag);
  } else {
    *this << kBigObjectTag << (bClass ? (kBigClassTag | dwTag) : dwTag);
  }
}

// Numbers an object without writing it, so that later references to it become tags. Both
// directions must call it at the same point of the sequence, or the numbers that follow disagree.
// Storing ignores an object that already has a number; loading adds an entry at each call with a
// non-null pointer.
void CArchive::MapObject(const CObject* pOb) {
  if (IsStoring()) {
    if (!m_pStoreMap) m_pStoreMap = new CMapPtrToPtr;
    void* dummy;
    if (pOb && !m_pStoreMap->Lookup(const_cast<CObject*>(pOb), dummy)) {
      (*m_pStoreMap)[const_cast<CObject*>(pOb)] =
          reinterpret_cast<void*>(static_cast<std::uintptr_t>(m_nMapCount++));
    }
  } else if (pOb) {
    AddToLoadMap(const_cast<CObject*>(pOb), FALSE);
  }
}

// The first use of a class writes its schema and name, later uses just its index. The index itself
// is not written at first use: the reader arrives at the same number by counting entries in the
// same order.
void CArchive::WriteClass(const CRuntimeClass* pClassRef) {
  if (IsLoading()) AfxThrowArchiveException(CArchiveException::readOnly);
  if (!pClassRef || pClassRef->m_wSchema == kNoSchema) AfxThrowArchiveException(CArchiveException::badClass);
  if (!m_pStoreMap) m_pStoreMap = new CMapPtrToPtr;
  void* found;
  if (m_pStoreMap->Lookup(const_cast<CRuntimeClass*>(pClassRef), found)) {
    WriteTag(static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(found)), TRUE);
    return;
  }
  const WORD nameLen = static_cast<WORD>(std::strlen(pClassRef->m_lpszClassName));
  *this << kNewClassTag << static_cast<WORD>(pClassRef->m_wSchema & 0xFFFF) << nameLen;
  Write(pClassRef->m_lpszClassName, nameLen);
  (*m_pStoreMap)[const_cast<CRuntimeClass*>(pClassRef)] =
      reinterpret_cast<void*>(static_cast<std::uintptr_t>(m_nMapCount++));
}

void CArchive::WriteObject(const CObject* pOb) {
  if (IsLoading()) AfxThrowArchiveException(CArchiveException::readOnly);
  if (!pOb) {
    *this << kNullTag;
    return;
  }
  if (!m_pStoreMap) m_pStoreMap = new CMapPtrToPtr;
  void* found;
  if (m_pStoreMap->Lookup(const_cast<CObject*>(pOb), found)) {
    WriteTag(static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(found)), FALSE);
    return;
  }
  // The class takes its number before the object. With the counter at 1, a first object makes its
  // class 1 and itself 2; a second object of that class is written as tag 0x8001 and becomes 3;
  // writing the first one again gives just 0x0002.
  WriteClass(pOb->GetRuntimeClass());
  (*m_pStoreMap)[const_cast<CObject*>(pOb)] =
      reinterpret_cast<void*>(static_cast<std::uintptr_t>(m_nMapCount++));
  // The object is in the map before its contents are written, so a cycle leading back to it ends
  // in a tag instead of endless recursion.
  const_cast<CObject*>(pOb)->Serialize(*this);
}

// Returns the class when a new object follows, with *pObTag set to 0. Otherwise it returns null
// and leaves in *pObTag the number of an object already read, or 0 for a null pointer.
CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag) {
  if (!IsLoading()) AfxThrowArchiveException(CArchiveException::writeOnly);
  WORD wTag;
  *this >> wTag;
  CRuntimeClass* pClass = nullptr;
  UINT nSchema = 0;
  if (wTag == kNewClassTag) {
    WORD wSchema;
    WORD nameLen;
    *this >> wSchema >> nameLen;
    // Lengths 1 to 63 pass, which leaves room in name for the terminator.
    if (nameLen == 0 || nameLen >= kMaxClassName) AfxThrowArchiveException(CArchiveException::badClass);
    char name[kMaxClassName];
    ReadExact(name, nameLen);
    name[nameLen] = '\0';
    pClass = CRuntimeClass::FromName(name);
    if (!pClass || pClass->m_wSchema == kNoSchema) AfxThrowArchiveException(CArchiveException::badClass);
    // A class without the versionable flag must match the stored schema exactly; a versionable one
    // is accepted with any schema and can ask GetObjectSchema which one it got.
    if (!(pClass->m_wSchema & VERSIONABLE_SCHEMA) && (pClass->m_wSchema & 0xFFFF) != wSchema) {
      AfxThrowArchiveException(CArchiveException::badSchema);
    }
    nSchema = wSchema;
    const DWORD index = AddToLoadMap(pClass, TRUE);
    m_pLoadKinds->SetAt(static_cast<int>(index), nSchema);
  } else {
    DWORD obTag;
    if (wTag == kBigObjectTag) {
      *this >> obTag;
    } else {
      // Widens a short tag to the 32-bit form, 0x8003 to 0x80000003, so that the tests below serve
      // both sizes.
      obTag = (wTag & kClassTag) ? (kBigClassTag | (wTag & ~kClassTag)) : wTag;
    }
    if (!(obTag & kBigClassTag)) {
      if (pObTag) *pObTag = obTag;
      return nullptr;
    }
    const DWORD index = obTag & ~kBigClassTag;
    // The range is tested before the kind, so GetAt is reached only for an existing entry. An
    // object's entry must not be taken for a class, as the cast below would then be wrong.
    if (index == 0 || index >= m_nMapCount || m_pLoadKinds->GetAt(static_cast<int>(index)) == kObjectKind) {
      AfxThrowArchiveException(CArchiveException::badIndex);
    }
    pClass = static_cast<CRuntimeClass*>(m_pLoadArray->GetAt(static_cast<int>(index)));
    nSchema = m_pLoadKinds->GetAt(static_cast<int>(index));
  }
  if (pClassRefRequested && !pClass->IsDerivedFrom(pClassRefRequested)) {
    AfxThrowArchiveException(CArchiveException::badClass);
  }
  if (pSchema) *pSchema = nSchema;
  if (pObTag) *pObTag = 0;
  return pClass;
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
  UINT nSchema = 0;
  DWORD obTag = 0;
  CRuntimeClass* pClass = ReadClass(pClassRefRequested, &nSchema, &obTag);
  if (!pClass) {
    if (obTag == 0) return nullptr;
    CObject* pOb = nullptr;
    // Accepts object entries only. An entry whose object failed to load holds null and ends in
    // badIndex as well.
    if (obTag < m_nMapCount && m_pLoadKinds->GetAt(static_cast<int>(obTag)) == kObjectKind) {
      pOb = static_cast<CObject*>(m_pLoadArray->GetAt(static_cast<int>(obTag)));
    }
    if (!pOb) AfxThrowArchiveException(CArchiveException::badIndex);
    if (pClassRefRequested && !pOb->IsKindOf(pClassRefRequested)) {
      AfxThrowArchiveException(CArchiveException::badClass);
    }
    return pOb;
  }
  CObject* pOb = pClass->CreateObject();
  if (!pOb) AfxThrowArchiveException(CArchiveException::badClass);
  DWORD index;
  try {
    // Entering the object before Serialize lets references back to it resolve while it is still
    // being read, and matches the numbering of WriteObject.
    index = AddToLoadMap(pOb, FALSE);
  } catch (...) {
    delete pOb;
    throw;
  }
  // Serialize may read further objects, each with its own schema, so the outer value is saved and
  // put back on both ways out.
  const UINT nSavedSchema = m_nObjectSchema;
  m_nObjectSchema = nSchema;
  try {
    pOb->Serialize(*this);
  } catch (...) {
    // A half-read object is no use to anyone: free it and forget it.
    m_nObjectSchema = nSavedSchema;
    // The slot is cleared, not removed, so the numbers of later entries do not shift.
    m_pLoadArray->SetAt(static_cast<int>(index), nullptr);
    delete pOb;
    throw;
  }
  m_nObjectSchema = nSavedSchema;
  return pOb;
}

CObject* AfxReadArchiveObject(CArchive& ar, const CRuntimeClass* pClass) {
  return ar.ReadObject(pClass);
}
