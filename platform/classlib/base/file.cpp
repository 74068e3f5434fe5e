// CFile: the class library's files over the kernel's DOS-style handles.
#include "classlib/file.h"

#include "kernel/file.h"

IMPLEMENT_DYNAMIC(CFile, CObject)

int AfxFileCauseFromDos(UINT nDosError) {
  switch (nDosError) {
    case kDosOk:
      return CFileException::none;
    case kDosFileNotFound:
      return CFileException::fileNotFound;
    case kDosPathNotFound:
    case kDosInvalidDrive:
      return CFileException::badPath;
    case kDosTooManyOpenFiles:
      return CFileException::tooManyOpenFiles;
    case kDosAccessDenied:
    case kDosInvalidAccess:
    case kDosFileExists:
      return CFileException::accessDenied;
    case kDosInvalidHandle:
      return CFileException::invalidFile;
    case kDosSeekError:
      return CFileException::badSeek;
    case kDosGeneralFailure:
      return CFileException::hardIO;
    case kDosSharingViolation:
      return CFileException::sharingViolation;
    case kDosLockViolation:
      return CFileException::lockViolation;
    case kDosDiskFull:
      return CFileException::diskFull;
    default:
      return CFileException::generic;
  }
}

void AfxThrowFileExceptionFromDos(UINT nDosError) {
  AfxThrowFileException(AfxFileCauseFromDos(nDosError), static_cast<LONG>(nDosError));
}

namespace {

[[noreturn]] void ThrowLastDosError() {
  AfxThrowFileExceptionFromDos(GetLastDosError());
}

}  // namespace

CFile::CFile(HFILE hFile) : m_hFile(hFile) {}

CFile::CFile(LPCSTR lpszFileName, UINT nOpenFlags) {
  CFileException e;
  if (!Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError);
}

CFile::~CFile() {
  if (m_hFile != hFileNull && m_bCloseOnDelete) Abort();
}

BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  if (m_hFile != hFileNull) Abort();
  const int access = static_cast<int>(nOpenFlags & 0x03);
  const int share = static_cast<int>(nOpenFlags & 0x70);
  HFILE h = HFILE_ERROR;
  if (!lpszFileName || !*lpszFileName) {
    SetLastDosError(kDosFileNotFound);
  } else if (nOpenFlags & modeCreate) {
    if (nOpenFlags & modeNoTruncate) h = _lopen(lpszFileName, access | share);
    if (h == HFILE_ERROR && (!(nOpenFlags & modeNoTruncate) || GetLastDosError() == kDosFileNotFound)) {
      OFSTRUCT record;
      h = OpenFile(lpszFileName, &record, OF_CREATE | OF_READWRITE | share);
      // A new file is opened read-write underneath; keep the access asked for.
      if (h != HFILE_ERROR && access != OF_READWRITE) {
        _lclose(h);
        h = _lopen(lpszFileName, access | share);
      }
    }
  } else {
    h = _lopen(lpszFileName, access | share);
  }
  if (h == HFILE_ERROR) {
    if (pError) {
      const UINT dos = GetLastDosError();
      pError->m_cause = AfxFileCauseFromDos(dos);
      pError->m_lOsError = static_cast<LONG>(dos);
    }
    return FALSE;
  }
  m_hFile = h;
  m_bCloseOnDelete = TRUE;
  m_strFileName = lpszFileName;
  return TRUE;
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0) return 0;
  const UINT n = _lread(m_hFile, lpBuf, nCount);
  if (n == static_cast<UINT>(HFILE_ERROR)) ThrowLastDosError();
  return n;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
  // A zero-byte write would cut the file at the position.
  if (nCount == 0) return;
  const UINT n = _lwrite(m_hFile, lpBuf, nCount);
  if (n == static_cast<UINT>(HFILE_ERROR)) ThrowLastDosError();
  if (n != nCount) AfxThrowFileException(CFileException::diskFull, static_cast<LONG>(kDosDiskFull));
}

LONG CFile::Seek(LONG lOff, UINT nFrom) {
  const LONG pos = _llseek(m_hFile, lOff, static_cast<int>(nFrom));
  if (pos == HFILE_ERROR) ThrowLastDosError();
  return pos;
}

DWORD CFile::GetPosition() const {
  const LONG pos = _llseek(m_hFile, 0, FILE_CURRENT);
  if (pos == HFILE_ERROR) ThrowLastDosError();
  return static_cast<DWORD>(pos);
}

DWORD CFile::GetLength() const {
  const LONG cur = _llseek(m_hFile, 0, FILE_CURRENT);
  if (cur == HFILE_ERROR) ThrowLastDosError();
  const LONG len = _llseek(m_hFile, 0, FILE_END);
  _llseek(m_hFile, cur, FILE_BEGIN);
  if (len == HFILE_ERROR) ThrowLastDosError();
  return static_cast<DWORD>(len);
}

void CFile::SetLength(DWORD dwNewLen) {
  const DWORD cur = GetPosition();
  Seek(static_cast<LONG>(dwNewLen), begin);
  if (_lwrite(m_hFile, nullptr, 0) == static_cast<UINT>(HFILE_ERROR)) ThrowLastDosError();
  Seek(static_cast<LONG>(cur), begin);
}

void CFile::LockRange(DWORD dwPos, DWORD dwCount) {
  if (const UINT err = DosLockFile(m_hFile, dwPos, dwCount)) AfxThrowFileExceptionFromDos(err);
}

void CFile::UnlockRange(DWORD dwPos, DWORD dwCount) {
  if (const UINT err = DosUnlockFile(m_hFile, dwPos, dwCount)) AfxThrowFileExceptionFromDos(err);
}

void CFile::Flush() {
  if (m_hFile == hFileNull) return;
  if (const UINT err = DosCommit(m_hFile)) AfxThrowFileExceptionFromDos(err);
}

void CFile::Close() {
  const HFILE h = m_hFile;
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
  if (h != hFileNull && _lclose(h) == HFILE_ERROR) ThrowLastDosError();
}

void CFile::Abort() {
  if (m_hFile != hFileNull) _lclose(m_hFile);
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
}

void CFile::Rename(LPCSTR lpszOldName, LPCSTR lpszNewName) {
  if (const UINT err = DosRename(lpszOldName, lpszNewName)) AfxThrowFileExceptionFromDos(err);
}

void CFile::Remove(LPCSTR lpszFileName) {
  if (const UINT err = DosDelete(lpszFileName)) AfxThrowFileExceptionFromDos(err);
}
