// The class library's exception classes, throwing entries and TRY frames.
#include "classlib/except.h"

#include <cerrno>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CArrayException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace {

thread_local AfxExceptionLink* t_topLink = nullptr;

// The shared instance of an exception that is thrown without allocating (memory runs out, or
// the thrower carries no details).
template <class E>
E& StaticInstance() {
  static E instance(FALSE);
  return instance;
}

}  // namespace

void CException::Delete() {
  AfxExceptionLink::Release(this);
  if (m_bAutoDelete) delete this;
}

int CFileException::ErrnoToException(int nErrno) {
  switch (nErrno) {
    case 0:
      return none;
    case ENOENT:
      return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return badPath;
    case EMFILE:
    case ENFILE:
      return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
      return accessDenied;
    case EBADF:
      return invalidFile;
    case EBUSY:
      return removeCurrentDir;
    case ESPIPE:
    case EOVERFLOW:
      return badSeek;
    case EIO:
      return hardIO;
    case ETXTBSY:
      return sharingViolation;
    case EAGAIN:
    case EDEADLK:
      return lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return diskFull;
    default:
      return generic;
  }
}

AfxExceptionLink::AfxExceptionLink() noexcept : m_pPrev(t_topLink) {
  t_topLink = this;
}

AfxExceptionLink::~AfxExceptionLink() {
  t_topLink = m_pPrev;
  if (m_pException) {
    CException* p = m_pException;
    m_pException = nullptr;
    p->Delete();
  }
}

void AfxExceptionLink::HoldCaught(CException* pException) noexcept {
  t_topLink->m_pException = pException;
}

void AfxExceptionLink::Release(const CException* pException) noexcept {
  for (AfxExceptionLink* p = t_topLink; p; p = p->m_pPrev) {
    if (p->m_pException == pException) p->m_pException = nullptr;
  }
}

void AfxThrowException(CException* pException) {
  // A handler that throws its own exception on hands it to the next frame.
  AfxExceptionLink::Release(pException);
  throw pException;
}

void AfxThrowLastException() {
  try {
    throw;
  } catch (CException* p) {
    AfxExceptionLink::Release(p);
    throw;
  }
}

void AfxThrowMemoryException() {
  AfxThrowException(&StaticInstance<CMemoryException>());
}

void AfxThrowNotSupportedException() {
  AfxThrowException(&StaticInstance<CNotSupportedException>());
}

void AfxThrowResourceException() {
  AfxThrowException(&StaticInstance<CResourceException>());
}

void AfxThrowUserException() {
  AfxThrowException(&StaticInstance<CUserException>());
}

void AfxThrowArrayException() {
  AfxThrowException(&StaticInstance<CArrayException>());
}

void AfxThrowFileException(int cause, LONG lOsError) {
  AfxThrowException(new CFileException(cause, lOsError));
}

void AfxThrowArchiveException(int cause) {
  AfxThrowException(new CArchiveException(cause));
}
