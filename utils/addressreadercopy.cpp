/*
 * Copies a reader onto the heap, turning a CException or bad_alloc into null.
 */
#include "utils/addressreadercopy.h"

#include <new>

#include "classlib/except.h"

RAddressLayoutReader* CloneAddressReader(const RAddressLayoutReader& reader) {
  try {
    return new RAddressLayoutReader(reader);
  } catch (CException* e) {
    // Caught by pointer, so this handler must release it.
    e->Delete();
  } catch (const std::bad_alloc&) {
  }
  return nullptr;
}
