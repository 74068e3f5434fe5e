#include "datamgr/documents/viewrecord.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "datamgr/documents/documentparts.h"
#include "kernel.h"
#include "utils/handlelist.h"

namespace {

// Object kinds are 16-bit; the registry is one table of handlers.
ObjectHandler g_handlers[0x10000];
ViewRecord* g_currentView = nullptr;

void FreeLayout(BandLayout* layout) {
  if (!layout) return;
  for (WORD i = 0; i < layout->childCount; ++i) FreeLayout(layout->children[i]);
  delete[] layout->children;
  if (layout->extra) GlobalFree(layout->extra);
  delete layout;
}

}  // namespace

ArchiveStream* StreamWriteDrawAttributes(ArchiveStream* stream, const DrawAttributes& a) {
  StreamWriteLong(stream, a.lineColour);
  StreamWriteLong(stream, a.fillColour);
  StreamWriteLong(stream, a.textColour);
  StreamWriteLong(stream, a.shadowColour);
  StreamWriteWord(stream, a.lineWidth);
  StreamWriteWord(stream, a.lineStyle);
  StreamWriteLong(stream, a.font.size);
  StreamWriteWord(stream, a.font.face);
  return StreamWriteWord(stream, a.font.flags);
}

DocumentInput* StreamReadDrawAttributes(DrawAttributes* a, DocumentInput* input) {
  StreamReadLong(&a->lineColour, input);
  StreamReadLong(&a->fillColour, input);
  StreamReadLong(&a->textColour, input);
  StreamReadLong(&a->shadowColour, input);
  StreamReadWord(&a->lineWidth, input);
  StreamReadWord(&a->lineStyle, input);
  StreamReadLong(&a->font.size, input);
  StreamReadWord(&a->font.face, input);
  return StreamReadWord(&a->font.flags, input);
}

ObjectHandler RegisterObjectKind(WORD kind, ObjectHandler handler) {
  ObjectHandler previous = g_handlers[kind];
  g_handlers[kind] = handler;
  return previous;
}

ObjectHandler GetObjectHandler(WORD kind) {
  return g_handlers[kind];
}

HANDLE NewViewRecord() {
  return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(ViewRecord));
}

ViewRecord* LockViewRecord(HANDLE view) {
  return view ? static_cast<ViewRecord*>(GlobalLock(view)) : nullptr;
}

void UnlockViewRecord(HANDLE view) {
  if (view) GlobalUnlock(view);
}

void FreeViewRecordData(HANDLE view) {
  ViewRecord* v = LockViewRecord(view);
  if (!v) return;
  {
    CurrentViewScope current(v);
    for (WORD p = 0; v->pages && p < v->pageCount; ++p) {
      ViewObjectTable& page = v->pages[p];
      for (WORD i = 0; i < page.count; ++i) SendObjectMessage(&page.entries[i], kObjectDestroy, 0, 0);
      delete[] page.entries;
    }
  }
  delete[] v->pages;
  FreeLayout(v->mainLayout);
  for (BandLayout* layout : v->pageAreaLayouts) FreeLayout(layout);
  if (v->printerSetup) GlobalFree(v->printerSetup);
  delete[] v->workingTable;
  UnlockViewRecord(view);
  GlobalFree(view);
}

ViewRecord* CurrentViewRecord() {
  return g_currentView;
}

CurrentViewScope::CurrentViewScope(ViewRecord* view) : m_previous(g_currentView) {
  g_currentView = view;
}

CurrentViewScope::~CurrentViewScope() {
  g_currentView = m_previous;
}

LRESULT SendObjectMessage(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  return object && object->handler ? object->handler(object, message, flags, parameter) : 0;
}

void ForEachViewObject(DocumentData* document, ViewObjectVisitor visit, void* context) {
  if (!document || !document->views) return;
  for (HandleListNode* node = document->views->head; node; node = node->next) {
    auto view = reinterpret_cast<HANDLE>(node->value);
    ViewRecord* v = LockViewRecord(view);
    if (!v) continue;
    bool more = true;
    {
      CurrentViewScope current(v);
      for (WORD p = 0; more && v->pages && p < v->pageCount; ++p) {
        ViewObjectTable& page = v->pages[p];
        for (WORD i = page.drawHead; more && i; i = page.entries[i - 1].next)
          more = visit(v, &page.entries[i - 1], context);
      }
    }
    UnlockViewRecord(view);
    if (!more) return;
  }
}

void AppendObjectToTabChain(ViewObjectTable* page, WORD index) {
  ViewObjectEntry& entry = page->entries[index - 1];
  entry.nextTab = 0;
  entry.previousTab = static_cast<SHORT>(page->tabTail);
  if (page->tabTail)
    page->entries[page->tabTail - 1].nextTab = index;
  else
    page->tabHead = index;
  page->tabTail = index;
}

void RebuildTabChain(ViewObjectTable* page) {
  page->tabHead = 0;
  page->tabTail = 0;
  std::vector<WORD> chained;
  for (WORD i = page->drawHead; i; i = page->entries[i - 1].next) {
    page->entries[i - 1].previousTab = -1;
    page->entries[i - 1].nextTab = 0;
    if (page->entries[i - 1].tabPosition) chained.push_back(i);
  }
  // Smallest position first; objects of one position keep their drawing order.
  std::stable_sort(chained.begin(), chained.end(), [page](WORD a, WORD b) {
    return page->entries[a - 1].tabPosition < page->entries[b - 1].tabPosition;
  });
  for (WORD i : chained) AppendObjectToTabChain(page, i);
}

WORD AddViewObject(ViewObjectTable* page) {
  if (page->count == 0xFFFF) return 0;
  if (page->count == page->capacity) {
    const DWORD capacity = DWORD{page->capacity} + kObjectEntryGrowth;
    const WORD grown = static_cast<WORD>(capacity > 0xFFFF ? 0xFFFF : capacity);
    auto* entries = new (std::nothrow) ViewObjectEntry[grown]();
    if (!entries) return 0;
    if (page->count) std::memcpy(entries, page->entries, sizeof(ViewObjectEntry) * page->count);
    delete[] page->entries;
    page->entries = entries;
    page->capacity = grown;
  }
  const WORD index = ++page->count;
  ViewObjectEntry& entry = page->entries[index - 1];
  entry = ViewObjectEntry{};
  entry.previousTab = -1;
  if (page->drawTail)
    page->entries[page->drawTail - 1].next = index;
  else
    page->drawHead = index;
  page->drawTail = index;
  return index;
}
