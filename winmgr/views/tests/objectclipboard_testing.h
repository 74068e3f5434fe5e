// What the object clipboard tests share: objects of the tests' kind that keep bytes of their own
// (written on the copy message as a counted block, read back on the paste message, their count the
// stored size), drawn as their rectangle, placed in the main layout's record line when pasted (those
// wholly left of the page placed by the view's own search), and
// leaving the tab order when freed; and a form in design mode over the people table holding them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "datamgr/documents/blockserial.h"
#include "datamgr/documents/viewrecord.h"
#include "kernel/memory.h"
#include "utils/buffers.h"
#include "utils/docstream.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/objectstream.h"
#include "winmgr/views/tests/reportwindow_testing.h"
#include "winmgr/views/viewswitching.h"
#include "winmgr/views/viewunits.h"

namespace cliptest {

using reporttest::kInch;
using reporttest::kTestObjectKind;

// The bytes of one object of the tests' kind, and the window messages it was sent while edited.
struct ClipObject {
  std::vector<BYTE> own;
  std::vector<UINT> windowMessages;
  // The settings it was sent: message and parameter.
  std::vector<std::pair<WORD, LPARAM>> sets;
};

inline ClipObject* Own(ViewObjectEntry* object) {
  return static_cast<ClipObject*>(object->data);
}

inline void LeaveTabOrder(ViewObjectEntry* object) {
  ViewObjectTable* page = CurrentDesignPage();
  if (!page || object->previousTab == kOutsideTabOrder) return;
  const auto index = static_cast<WORD>(object - page->entries + 1);
  const WORD previous = object->previousTab > 0 ? static_cast<WORD>(object->previousTab) : WORD{0};
  const WORD next = object->nextTab;
  if (page->tabHead == index) page->tabHead = next;
  if (page->tabTail == index) page->tabTail = previous;
  if (previous) page->entries[previous - 1].nextTab = next;
  if (next) page->entries[next - 1].previousTab = static_cast<SHORT>(previous);
  object->nextTab = 0;
  object->previousTab = kOutsideTabOrder;
}

inline constexpr DWORD kRectOwnBytes = 16;

// Own bytes that carry the rectangle (see PasteOwnBytes).
inline std::vector<BYTE> RectOwnBytes(const LongRect& r) {
  std::vector<BYTE> own(kRectOwnBytes);
  WriteLE32(&own[0], static_cast<DWORD>(r.left));
  WriteLE32(&own[4], static_cast<DWORD>(r.top));
  WriteLE32(&own[8], static_cast<DWORD>(r.right));
  WriteLE32(&own[12], static_cast<DWORD>(r.bottom));
  return own;
}

// Reads a counted block of the kind's bytes: false when the count runs past the bytes.
inline LRESULT PasteOwnBytes(ViewObjectEntry* object, MemoryReader* reader) {
  if (!reader) return 0;
  BYTE count[4];
  if (!ReadMemoryStream(reader, count, 4)) return 0;
  const DWORD size = ReadLE32(count);
  if (size > reader->size - reader->position) return 0;
  auto* pasted = new ClipObject;
  pasted->own.assign(reader->data + reader->position, reader->data + reader->position + size);
  reader->position += size;
  object->data = pasted;
  // Own bytes of exactly a rectangle's size carry the object's rectangle, for tests of where pasted
  // objects go.
  if (size == kRectOwnBytes) {
    const BYTE* r = pasted->own.data();
    object->rect = LongRect{static_cast<LONG>(ReadLE32(r)), static_cast<LONG>(ReadLE32(r + 4)),
                            static_cast<LONG>(ReadLE32(r + 8)), static_cast<LONG>(ReadLE32(r + 12))};
  }
  return 1;
}

inline LRESULT CopyOwnBytes(ViewObjectEntry* object, GrowBuffer* buffer) {
  const std::vector<BYTE>& own = Own(object)->own;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(own.size()));
  if (!block) return 0;
  if (!own.empty()) {
    std::memcpy(GlobalLock(block), own.data(), own.size());
    GlobalUnlock(block);
  }
  const DWORD at = AppendBlockToBuffer(buffer, block, kSerialGlobalBlock);
  GlobalFree(block);
  return at;
}

inline LRESULT ClipObjectHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  ClipObject* o = Own(object);
  switch (message) {
    case kObjectGetKind:
      return kTestObjectKind;
    case kObjectPaste:
      return PasteOwnBytes(object, reinterpret_cast<MemoryReader*>(parameter));
    case kObjectDestroy:
      delete o;
      object->data = nullptr;
      return 1;
    case kObjectPlaceInPanel:
      if (!(flags & kObjectPlaceAtRectFlag) || !parameter) return 0;
      // Left of the page no panel lies: the view's own search decides there.
      if (reinterpret_cast<ObjectPlaceRequest*>(parameter)->rect.right < 0) return 0;
      if (ViewRecord* v = CurrentViewRecord())
        reinterpret_cast<ObjectPlaceRequest*>(parameter)->placement =
            ObjectPlacement{kPlacementRepeatedBody, 1, v->mainLayout};
      return 1;
    default:
      break;
  }
  if (!o) return 0;
  switch (message) {
    case kObjectDataSize:
      return static_cast<LRESULT>(o->own.size());
    case kObjectCopy:
      return CopyOwnBytes(object, reinterpret_cast<GrowBuffer*>(parameter));
    case kObjectBounds:
      if (parameter) *reinterpret_cast<LongRect*>(parameter) = object->rect;
      return 1;
    case kObjectPaint: {
      const RECT r = ScaleViewRectToDc(GetObjectBounds(object));
      Rectangle(DrawingDC, r.left, r.top, r.right, r.bottom);
      return 1;
    }
    case kObjectTabOrder:
      if (flags & 0x04) LeaveTabOrder(object);
      return 0;
    case kObjectWindowMessage:
      o->windowMessages.push_back(LOWORD(flags));
      return 1;
    case kObjectAttachedField:
    case kObjectAttachedMacros:
    case kObjectDisplayFormat:
      if (flags & kObjectSetFlag) o->sets.emplace_back(message, parameter);
      return 0;
    case kObjectMoveBy: {
      const auto* by = reinterpret_cast<const POINT*>(parameter);
      object->rect.left += by->x;
      object->rect.right += by->x;
      object->rect.top += by->y;
      object->rect.bottom += by->y;
      return 1;
    }
    default:
      return 0;
  }
}

// A form over the people table in design mode, with its objects added by the test.
class DesignClipboard : public reporttest::ReportWindow {
 protected:
  void SetUp() override {
    ReportWindow::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    RegisterObjectKind(kTestObjectKind, &ClipObjectHandler);
    ASSERT_TRUE(OpenPeople(3));
    view_ = AddView(kViewForm, 11 * kInch, 3 * kInch);
    ASSERT_NE(view_, nullptr);
    Show(view_);
    ASSERT_EQ(SetViewMode(kViewModeDesign, TRUE), 1);
  }

  ViewObjectTable* Page() { return CurrentDesignPage(); }

  // A new object at the head of the drawing chain, with its own bytes, in the record line.
  WORD Add(std::vector<BYTE> own, const LongRect& rect, bool tabOrder = false) {
    SetCurrentView(child_);
    ViewObjectTable* page = Page();
    const WORD index = LinkNewViewObject(page);
    ViewObjectEntry& entry = page->entries[index - 1];
    entry.kind = kTestObjectKind;
    entry.handler = &ClipObjectHandler;
    entry.data = new ClipObject{std::move(own), {}, {}};
    entry.placement = ObjectPlacement{kPlacementRepeatedBody, 1, View()->mainLayout};
    entry.rect = rect;
    entry.namedStyle = kNoNamedStyle;
    if (tabOrder) AppendObjectToTabChain(page, index);
    return index;
  }

  // The stream's bytes, read out of its block (which is freed).
  static std::vector<BYTE> BytesOf(HGLOBAL stream) {
    std::vector<BYTE> bytes;
    if (!stream) return bytes;
    const auto* p = static_cast<const BYTE*>(GlobalLock(stream));
    bytes.assign(p, p + GlobalSize(stream));
    GlobalUnlock(stream);
    GlobalFree(stream);
    return bytes;
  }
  static HGLOBAL BlockOf(const std::vector<BYTE>& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(bytes.size()));
    if (block && !bytes.empty()) {
      std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
      GlobalUnlock(block);
    }
    return block;
  }

  // The objects of the page in drawing order from the head.
  std::vector<WORD> Drawn() {
    std::vector<WORD> order;
    ViewObjectTable* page = Page();
    for (WORD i = page->drawHead; i && order.size() <= page->count; i = page->entries[i - 1].next)
      order.push_back(i);
    return order;
  }

  HANDLE view_ = nullptr;
};

}  // namespace cliptest
