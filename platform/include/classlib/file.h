// CFile over the kernel's file handles and CMemFile over a growing block of memory. Failures throw
// CFileException with the cause (and the DOS error in m_lOsError); Open reports through its
// exception argument instead.
#pragma once

#include "classlib/cstring.h"
#include "classlib/except.h"
#include "classlib/object.h"

class CFile : public CObject {
  DECLARE_DYNAMIC(CFile)
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,  // with modeCreate: open an existing file as it is
    typeText = 0x4000,        // accepted; files are always binary here
    typeBinary = 0x8000,
  };
  enum Attribute : BYTE { normal = 0x00, readOnly = 0x01, hidden = 0x02, system = 0x04, archive = 0x20 };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };
  static constexpr HFILE hFileNull = HFILE_ERROR;

  CFile() = default;
  // Wraps a handle opened elsewhere; the destructor leaves it open.
  explicit CFile(HFILE hFile);
  // Opens or throws.
  CFile(LPCSTR lpszFileName, UINT nOpenFlags);
  ~CFile() override;

  // FALSE on failure, with the cause in *pError when given.
  virtual BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
  // Bytes read (fewer only at the end of the file).
  virtual UINT Read(void* lpBuf, UINT nCount);
  // Writes all or throws (diskFull when the disk took fewer bytes).
  virtual void Write(const void* lpBuf, UINT nCount);
  // The new position from the start.
  virtual LONG Seek(LONG lOff, UINT nFrom);
  void SeekToBegin() { Seek(0, begin); }
  DWORD SeekToEnd() { return static_cast<DWORD>(Seek(0, end)); }
  virtual DWORD GetPosition() const;
  virtual DWORD GetLength() const;
  // Cuts or extends the file; the position stays where it was.
  virtual void SetLength(DWORD dwNewLen);
  virtual void LockRange(DWORD dwPos, DWORD dwCount);
  virtual void UnlockRange(DWORD dwPos, DWORD dwCount);
  virtual void Flush();
  // Closes and throws when closing fails.
  virtual void Close();
  // Closes without ever throwing.
  virtual void Abort();

  static void Rename(LPCSTR lpszOldName, LPCSTR lpszNewName);
  static void Remove(LPCSTR lpszFileName);

  const CString& GetFileName() const { return m_strFileName; }
  operator HFILE() const { return m_hFile; }

  HFILE m_hFile = hFileNull;

 protected:
  BOOL m_bCloseOnDelete = FALSE;
  CString m_strFileName;
};

// Throws the file exception that matches a DOS error of the kernel's file layer.
[[noreturn]] void AfxThrowFileExceptionFromDos(UINT nDosError);
// The cause of CFileException that matches a DOS error.
int AfxFileCauseFromDos(UINT nDosError);

class CMemFile : public CFile {
  DECLARE_DYNAMIC(CMemFile)
 public:
  // An empty file that grows in steps of nGrowBytes.
  explicit CMemFile(UINT nGrowBytes = 1024);
  // A file over the caller's buffer, holding nBufferSize bytes. With nGrowBytes 0 the buffer never
  // grows (writing past it throws diskFull) and stays the caller's; otherwise it must come from
  // AfxAllocMemory and is reallocated as the file grows.
  CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  ~CMemFile() override;

  void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  // Hands the buffer to the caller (free it with AfxFreeMemory unless it was the caller's own) and
  // leaves the file empty. GetLength before Detach tells how many bytes it holds.
  BYTE* Detach();

  BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  LONG Seek(LONG lOff, UINT nFrom) override;
  DWORD GetPosition() const override { return m_nPosition; }
  DWORD GetLength() const override { return m_nFileSize; }
  void SetLength(DWORD dwNewLen) override;
  void LockRange(DWORD dwPos, DWORD dwCount) override;
  void UnlockRange(DWORD dwPos, DWORD dwCount) override;
  void Flush() override {}
  void Close() override;
  void Abort() override { Close(); }

  // The bytes as they stand (valid until the next write).
  const BYTE* GetBuffer() const { return m_lpBuffer; }

 protected:
  void GrowFile(DWORD dwNewLen);

  UINT m_nGrowBytes;
  DWORD m_nPosition = 0;
  DWORD m_nBufferSize = 0;
  DWORD m_nFileSize = 0;
  BYTE* m_lpBuffer = nullptr;
  BOOL m_bAutoDelete = TRUE;
};
