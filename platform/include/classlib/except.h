// The class library's exceptions and its TRY/CATCH frames, built on C++ exceptions.
//
// A thrown exception is a CException pointer. Each TRY frame deletes the exception it caught when
// the handler ends (unless the handler rethrew it with THROW_LAST, threw it on with THROW, or
// called Delete itself). Exceptions that must not be allocated at the point of failure (memory)
// are static instances whose Delete does nothing.
#pragma once

#include "classlib/object.h"

class CException : public CObject {
  DECLARE_DYNAMIC(CException)
 public:
  // bAutoDelete: the object came from new and the catcher's frame deletes it.
  explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}
  // Ends the exception: frees it when it was allocated, otherwise does nothing.
  void Delete();

  BOOL m_bAutoDelete;
};

// Exceptions that carry nothing but their class.
// NOLINTBEGIN(bugprone-macro-parentheses): the class names stand as declarators and types
#define VELQ_DECLARE_PLAIN_EXCEPTION(class_name)                              \
  class class_name : public CException {                                      \
    DECLARE_DYNAMIC(class_name)                                               \
   public:                                                                    \
    explicit class_name(BOOL bAutoDelete = TRUE) : CException(bAutoDelete) {} \
  };
// NOLINTEND(bugprone-macro-parentheses)

VELQ_DECLARE_PLAIN_EXCEPTION(CMemoryException)
VELQ_DECLARE_PLAIN_EXCEPTION(CNotSupportedException)
VELQ_DECLARE_PLAIN_EXCEPTION(CResourceException)
VELQ_DECLARE_PLAIN_EXCEPTION(CUserException)
// An index outside an array that checks its indexes.
VELQ_DECLARE_PLAIN_EXCEPTION(CArrayException)

class CFileException : public CException {
  DECLARE_DYNAMIC(CFileException)
 public:
  enum {
    none = 0,
    generic = 1,
    fileNotFound = 2,
    badPath = 3,
    tooManyOpenFiles = 4,
    accessDenied = 5,
    invalidFile = 6,
    removeCurrentDir = 7,
    directoryFull = 8,
    badSeek = 9,
    hardIO = 10,
    sharingViolation = 11,
    lockViolation = 12,
    diskFull = 13,
    endOfFile = 14,
  };

  explicit CFileException(int cause = none, LONG lOsError = -1) : m_cause(cause), m_lOsError(lOsError) {}

  // The cause that matches a system error number (errno).
  static int ErrnoToException(int nErrno);

  int m_cause;
  LONG m_lOsError;
};

class CArchiveException : public CException {
  DECLARE_DYNAMIC(CArchiveException)
 public:
  enum {
    none = 0,
    generic = 1,
    readOnly = 2,
    endOfFile = 3,
    writeOnly = 4,
    badIndex = 5,
    badClass = 6,
    badSchema = 7,
  };

  explicit CArchiveException(int cause = none) : m_cause(cause) {}

  int m_cause;
};

// The throwing entries; none of them returns.
[[noreturn]] void AfxThrowException(CException* pException);
[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowResourceException();
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowArrayException();
[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1);
[[noreturn]] void AfxThrowArchiveException(int cause);
// Rethrows the exception being handled; only inside a CATCH handler.
[[noreturn]] void AfxThrowLastException();

// One TRY frame: remembers the exception its handler holds so that it can be ended when the
// handler finishes. Frames form a per-thread stack so that Delete and the throwing entries can
// release an exception from the frame that holds it.
struct AfxExceptionLink {
  AfxExceptionLink() noexcept;
  ~AfxExceptionLink();
  AfxExceptionLink(const AfxExceptionLink&) = delete;
  AfxExceptionLink& operator=(const AfxExceptionLink&) = delete;

  // Called by the handler macros once a frame has caught an exception. The frame whose handler runs
  // is the innermost one: the frames inside it went with the unwinding.
  static void HoldCaught(CException* pException) noexcept;
  // Forgets the exception in every frame that holds it (it travels on or was deleted).
  static void Release(const CException* pException) noexcept;

  AfxExceptionLink* m_pPrev;
  CException* m_pException = nullptr;
};

// Each frame's link has a name of its own, so that a TRY inside another hides nothing.
#define VELQ_TRY_LINK_NAME2(n) velqTryLink##n
#define VELQ_TRY_LINK_NAME(n) VELQ_TRY_LINK_NAME2(n)
#define TRY                                           \
  {                                                   \
    AfxExceptionLink VELQ_TRY_LINK_NAME(__COUNTER__); \
    try {
// NOLINTBEGIN(bugprone-macro-parentheses): the class names stand as declarators and types
#define CATCH(class_name, e)                               \
  }                                                        \
  catch (CException * _afxThrown) {                        \
    AfxExceptionLink::HoldCaught(_afxThrown);              \
    if (_afxThrown->IsKindOf(RUNTIME_CLASS(class_name))) { \
      [[maybe_unused]] class_name* e = static_cast<class_name*>(_afxThrown);

#define AND_CATCH(class_name, e)                              \
  }                                                           \
  else if (_afxThrown->IsKindOf(RUNTIME_CLASS(class_name))) { \
    [[maybe_unused]] class_name* e = static_cast<class_name*>(_afxThrown);

#define AND_CATCH_ALL(e) \
  }                      \
  else {                 \
    [[maybe_unused]] CException* e = _afxThrown;

#define END_CATCH            \
  }                          \
  else {                     \
    AfxThrowLastException(); \
  }                          \
  }                          \
  }

#define END_CATCH_ALL \
  }                   \
  }                   \
  }

#define CATCH_ALL(e)                          \
  }                                           \
  catch (CException * _afxThrown) {           \
    AfxExceptionLink::HoldCaught(_afxThrown); \
    {                                         \
      [[maybe_unused]] CException* e = _afxThrown;
// NOLINTEND(bugprone-macro-parentheses)

#define THROW(e) AfxThrowException(e)
#define THROW_LAST() AfxThrowLastException()
