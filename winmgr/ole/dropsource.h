// The drag source of a drag of a document that starts in a view: Esc gives the drag up, releasing the
// left button drops, and the drag loop's own cursors show the effect. The drag start makes it with no
// reference, adds one for the loop and releases it when the loop ends, which deletes the object.
#pragma once

#include "ole.h"
#include "wintypes.h"

class OleDropSource final : public IDropSource {
 public:
  // value: what the drag start hands it (the document's OLE object); nothing here reads it.
  explicit OleDropSource(void* value) : m_value(value) {}
  OleDropSource(const OleDropSource&) = delete;
  OleDropSource& operator=(const OleDropSource&) = delete;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return ++m_count; }
  // At 0 the object deletes itself.
  ULONG Release() override;
  HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
  HRESULT GiveFeedback(DWORD effect) override;

  void* Value() const { return m_value; }
  // Objects deleted so far (a test aid).
  static int s_deleted;

 private:
  ~OleDropSource();
  ULONG m_count = 0;
  void* m_value;
};
