// CArchive: a buffered stream of values and objects over a CFile, loading or storing.
//
// Values are little-endian, field by field; LONG and DWORD (so int and UINT) take four bytes, SHORT
// and WORD two. A CString is its length (a byte below 255; else 0xFF
// and a word below 0xFFFF; else 0xFF, 0xFFFF and a double word) and its bytes. An object is
// written as a tag word: 0 for a null pointer; 0xFFFF for a class not seen before, followed by the
// class's schema word, the length word of its name and the name, then the object's data; 0x8000 |
// index for a class seen before, then the object's data; or the index of an object stored before
// (a back reference). Classes and objects share one index sequence starting at 1. Past 0x7FFE
// entries, 0x7FFF is followed by a double word tag (an object index, or 0x80000000 | class index).
//
// Reading a truncated or corrupt archive throws CArchiveException (endOfFile, badIndex, badClass,
// badSchema); it never reads beyond what the file holds.
#pragma once

#include "classlib/array.h"
#include "classlib/cstring.h"
#include "classlib/except.h"
#include "classlib/file.h"
#include "classlib/map.h"
#include "classlib/object.h"

// A class whose record schema has this bit reads every stored schema; its Serialize asks
// GetObjectSchema which one it is reading.
constexpr UINT VERSIONABLE_SCHEMA = 0x80000000u;

class CArchive {
 public:
  enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2 };

  // lpBuf (nBufSize bytes) is used as the buffer when given; otherwise one is allocated.
  CArchive(CFile* pFile, UINT nMode, int nBufSize = 512, void* lpBuf = nullptr);
  // Flushes a storing archive unless bNoFlushOnDelete was given; never throws (use Close to see
  // a failure).
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return (m_nMode & load) != 0; }
  BOOL IsStoring() const { return (m_nMode & load) == 0; }
  CFile* GetFile() const { return m_pFile; }

  // The schema of the object being loaded (only inside its Serialize), else (UINT)-1.
  UINT GetObjectSchema();

  UINT Read(void* lpBuf, UINT nMax);
  void Write(const void* lpBuf, UINT nMax);
  // Reads one line (up to and without "\r\n" or "\n") into lpsz, at most nMax - 1 characters;
  // null at the end of the file.
  LPSTR ReadString(LPSTR lpsz, UINT nMax);
  // Writes the text without its terminator.
  void WriteString(LPCSTR lpsz);
  void Flush();
  void Close();
  // Ends the archive without writing what is buffered; never throws.
  void Abort();

  void WriteObject(const CObject* pOb);
  // The object read (new, or one read before); pClassRefRequested, when given, must be its class or a
  // base of it (else badClass).
  CObject* ReadObject(const CRuntimeClass* pClassRefRequested);
  void WriteClass(const CRuntimeClass* pClassRef);
  // The class read; pSchema receives the stored schema and pObTag, for a tag that is not a class, the
  // object tag (0 for null).
  CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                           DWORD* pObTag = nullptr);
  // Enters an object in the index sequence without writing it, so that later references to it
  // are written (or read) as back references.
  void MapObject(const CObject* pOb);

  CArchive& operator<<(BYTE by);
  CArchive& operator<<(WORD w);
  CArchive& operator<<(SHORT n);
  CArchive& operator<<(LONG l);
  CArchive& operator<<(DWORD dw);
  CArchive& operator<<(float f);
  CArchive& operator<<(double d);

  CArchive& operator>>(BYTE& by);
  CArchive& operator>>(WORD& w);
  CArchive& operator>>(SHORT& n);
  CArchive& operator>>(LONG& l);
  CArchive& operator>>(DWORD& dw);
  CArchive& operator>>(float& f);
  CArchive& operator>>(double& d);

  CArchive& operator<<(const CObject* pOb) {
    WriteObject(pOb);
    return *this;
  }
  CArchive& operator>>(CObject*& pOb) {
    pOb = ReadObject(nullptr);
    return *this;
  }

  // The load map's capacity before the double-word tags take over (for tests).
  static constexpr DWORD kMaxShortIndex = 0x7FFE;

 private:
  void FillBuffer(UINT nNeeded);
  void FlushBuffer();
  void ReadExact(void* p, UINT n);
  void WriteTag(DWORD dwTag, BOOL bClass);
  DWORD AddToLoadMap(void* p, BOOL bClass);

  CFile* m_pFile;
  UINT m_nMode;
  BYTE* m_lpBufStart;
  BYTE* m_lpBufCur;
  BYTE* m_lpBufMax;
  UINT m_nBufSize;
  BOOL m_bUserBuf;
  BOOL m_bClosed = FALSE;
  UINT m_nObjectSchema = static_cast<UINT>(-1);
  // Loading: entry i is what index i refers to; its kind is a class's schema, or all ones for an object.
  CPtrArray* m_pLoadArray = nullptr;
  CDWordArray* m_pLoadKinds = nullptr;
  // Storing: index of each class and object written so far.
  CMapPtrToPtr* m_pStoreMap = nullptr;
  DWORD m_nMapCount = 1;
};

CArchive& operator<<(CArchive& ar, const CString& string);
CArchive& operator>>(CArchive& ar, CString& string);
