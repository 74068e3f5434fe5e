// CMemFile: a file held in one growing block of the heap manager's memory.
#include <algorithm>
#include <cstring>

#include "classlib/alloc.h"
#include "classlib/file.h"
#include "heap.h"
#include "kernel/file.h"

IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes ? nGrowBytes : 1024) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : m_nGrowBytes(0) {
  Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile() {
  Close();
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) {
  Close();
  m_lpBuffer = lpBuffer;
  m_nBufferSize = lpBuffer ? nBufferSize : 0;
  m_nFileSize = m_nBufferSize;
  m_nPosition = 0;
  m_nGrowBytes = nGrowBytes;
  // A buffer that cannot grow stays the caller's.
  m_bAutoDelete = nGrowBytes != 0;
}

BYTE* CMemFile::Detach() {
  BYTE* p = m_lpBuffer;
  m_lpBuffer = nullptr;
  m_nBufferSize = m_nFileSize = m_nPosition = 0;
  if (!m_nGrowBytes) m_nGrowBytes = 1024;
  m_bAutoDelete = TRUE;
  return p;
}

BOOL CMemFile::Open(LPCSTR, UINT, CFileException* pError) {
  if (pError) pError->m_cause = CFileException::generic;
  return FALSE;
}

void CMemFile::GrowFile(DWORD dwNewLen) {
  if (dwNewLen <= m_nBufferSize) return;
  if (m_nGrowBytes == 0) AfxThrowFileException(CFileException::diskFull, static_cast<LONG>(kDosDiskFull));
  const unsigned long long step = m_nGrowBytes;
  const unsigned long long want = (static_cast<unsigned long long>(dwNewLen) + step - 1) / step * step;
  if (want > 0xFFFFFFFFull) AfxThrowMemoryException();
  void* p = m_lpBuffer ? MemRealloc(m_lpBuffer, static_cast<std::size_t>(want))
                       : AfxTryAllocMemory(static_cast<std::size_t>(want));
  if (!p) AfxThrowMemoryException();
  m_lpBuffer = static_cast<BYTE*>(p);
  m_nBufferSize = static_cast<DWORD>(want);
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
  if (m_nPosition >= m_nFileSize || nCount == 0) return 0;
  const DWORD n = std::min<DWORD>(nCount, m_nFileSize - m_nPosition);
  std::memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
  m_nPosition += n;
  return n;
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  const unsigned long long newEnd = static_cast<unsigned long long>(m_nPosition) + nCount;
  if (newEnd > 0x7FFFFFFFull)
    AfxThrowFileException(CFileException::diskFull, static_cast<LONG>(kDosDiskFull));
  GrowFile(static_cast<DWORD>(newEnd));
  // A gap left by seeking past the end reads as zeros.
  if (m_nPosition > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
  std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
  m_nPosition = static_cast<DWORD>(newEnd);
  if (m_nPosition > m_nFileSize) m_nFileSize = m_nPosition;
}

LONG CMemFile::Seek(LONG lOff, UINT nFrom) {
  long long base = 0;
  if (nFrom == current) {
    base = m_nPosition;
  } else if (nFrom == end) {
    base = m_nFileSize;
  } else if (nFrom != begin) {
    AfxThrowFileException(CFileException::badSeek, static_cast<LONG>(kDosSeekError));
  }
  const long long pos = base + lOff;
  if (pos < 0 || pos > 0x7FFFFFFFll)
    AfxThrowFileException(CFileException::badSeek, static_cast<LONG>(kDosSeekError));
  m_nPosition = static_cast<DWORD>(pos);
  return static_cast<LONG>(pos);
}

void CMemFile::SetLength(DWORD dwNewLen) {
  if (dwNewLen > 0x7FFFFFFFu)
    AfxThrowFileException(CFileException::diskFull, static_cast<LONG>(kDosDiskFull));
  GrowFile(dwNewLen);
  if (dwNewLen > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, dwNewLen - m_nFileSize);
  m_nFileSize = dwNewLen;
}

void CMemFile::LockRange(DWORD, DWORD) {
  AfxThrowNotSupportedException();
}

void CMemFile::UnlockRange(DWORD, DWORD) {
  AfxThrowNotSupportedException();
}

void CMemFile::Close() {
  if (m_lpBuffer && m_bAutoDelete) AfxFreeMemory(m_lpBuffer);
  m_lpBuffer = nullptr;
  m_nBufferSize = m_nFileSize = m_nPosition = 0;
}
