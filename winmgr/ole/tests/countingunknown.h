// An object of the tests that only counts its references: an owner, a dispatch object.
#pragma once

#include "ole.h"

namespace oletest {

class CountingUnknown final : public IUnknown {
 public:
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++count; }
  ULONG Release() override { return --count; }
  ULONG count = 1;
};

}  // namespace oletest
