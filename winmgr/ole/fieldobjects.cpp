/*
 * Ties the standard dispatch object's life to the field object's own count, which starts at 1 for
 * whoever made the field.
 */
#include "winmgr/ole/fieldobjects.h"

#include "utils/resource_ids.h"

OleFieldObject::OleFieldObject(DWORD fieldId, AutomationObject* parent) : m_fieldId(fieldId) {
  SetParent(parent);
}

OleFieldObject::~OleFieldObject() {
  ReleaseDispatch();
}

ULONG OleFieldObject::Release() {
  if (m_count > 1) return --m_count;
  m_count = 0;
  ReleaseDispatch();
  delete this;
  return 0;
}

WORD OleFieldObject::ClassNameId() const {
  return IDS_CLASS_FIELD;
}
