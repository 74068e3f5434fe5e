// The program's two exception classes. Each is thrown as one static instance that lives for the
// whole run, so nothing is allocated at the point of failure and catchers do not delete it.
#pragma once

#include "classlib/except.h"

// An index ran past the last element of an object array.
class RBoundaryException : public CException {
  DECLARE_DYNAMIC(RBoundaryException)
 public:
  RBoundaryException() : CException(FALSE) {}
};

// A Windows call that places a group of windows failed (deferred window positioning).
class RWindowsException : public CException {
  DECLARE_DYNAMIC(RWindowsException)
 public:
  RWindowsException() : CException(FALSE) {}
};

[[noreturn]] void ThrowBoundaryException();
[[noreturn]] void ThrowWindowsException();
