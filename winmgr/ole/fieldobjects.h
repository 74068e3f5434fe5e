// The automation Field: one field of a document's table as an automation client reaches it. It counts
// from 1 and keeps the standard dispatch object made for it; the last release lets the dispatch
// object go and deletes the field object. The collections that hand Fields out come with the rest of
// the automation objects.
#pragma once

#include "winmgr/ole/automationobject.h"
#include "wintypes.h"

class OleFieldObject final : public AutomationObject {
 public:
  OleFieldObject(DWORD fieldId, AutomationObject* parent);
  ULONG AddRef() override { return ++m_count; }
  // At 0 the dispatch object is released and cleared, then the object is deleted: 0.
  ULONG Release() override;
  WORD ClassNameId() const override;
  DWORD FieldId() const { return m_fieldId; }

 private:
  // Lets go of a dispatch object still held.
  ~OleFieldObject() override;
  ULONG m_count = 1;
  DWORD m_fieldId;
};
