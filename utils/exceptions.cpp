// The program's exception classes and their static instances.
#include "utils/exceptions.h"

IMPLEMENT_DYNAMIC(RBoundaryException, CException)
IMPLEMENT_DYNAMIC(RWindowsException, CException)

namespace {

RBoundaryException g_boundaryException;
RWindowsException g_windowsException;

}  // namespace

void ThrowBoundaryException() {
  THROW(&g_boundaryException);
}

void ThrowWindowsException() {
  THROW(&g_windowsException);
}
