// Copying the selected objects of a design page as the object stream the clipboard keeps and pasting
// the stream back as new objects, against the same stored bytes (each object's record head and its
// own data) appended to one growable buffer and read back into a table of records, in the same run.
// A page holds at most 761 objects, so the stream is measured at 100 and at 380 objects (twice that
// once pasted; the time per object shows it stays linear). Best of five rounds; prints
// both times and the ratio (aim: within 3x). Not run by CTest.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/design_pane_support.h"
#include "bench/stopwatch.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/documents/viewrecord.h"
#include "kernel/memory.h"
#include "user/testing.h"
#include "utils/buffers.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/views/objectclipboard.h"
#include "winmgr/views/objectpaste.h"
#include "winmgr/views/objectstream.h"
#include "winmgr/views/panels.h"

namespace {

constexpr LONG kUnitsPerPixel = bench::kDesignUnitsPerPixel;
constexpr int kRounds = 5;
constexpr int kCopies = 20;

class ObjectPage {
 public:
  explicit ObjectPage(int objects) : pane_("BenchStreamPane", &DefWindowProc, 1000, 700), objects_(objects) {
    InstallObjectKinds();
    ViewRecord* view = pane_.View();
    const LongRect body{0, 0, 2000 * kUnitsPerPixel, 4000 * kUnitsPerPixel};
    view->pageRect = view->printableRect = view->bodyRect = body;
    view->mainLayout = CreateBandLayout(1, 256, nullptr, &body);
    RebuildPanelTable(nullptr);
    for (int n = 0; n < objects; ++n) {
      const LONG x = (n % 25) * 70, y = (n / 25) * 40;
      ViewObjectEntry record{};
      SetObjectHandler(kObjectKindRectangle, &record);
      record.rect = LongRect{x * kUnitsPerPixel, y * kUnitsPerPixel, (x + 60) * kUnitsPerPixel,
                             (y + 30) * kUnitsPerPixel};
      record.attributes.shadowColour = kNoColour;
      record.namedStyle = -1;
      AddViewObject(record, kAddOutsideTabOrder,
                    ObjectPlacement{kPlacementRepeatedBody, 1, view->mainLayout});
    }
    // Not painted while measured: the deletions' invalidations are not drawn.
    ShowWindow(pane_.Window(), SW_HIDE);
    UserPumpUntilIdle();
  }

  int Live() const {
    const ViewObjectTable& page = pane_.View()->pages[0];
    int n = 0;
    for (WORD i = 0; i < page.count; ++i) n += page.entries[i].handler ? 1 : 0;
    return n;
  }

  void SelectAll() {
    ViewRecord* view = pane_.View();
    ViewObjectTable& page = view->pages[0];
    for (WORD i = 0; i < page.count; ++i) page.entries[i].selected = page.entries[i].handler ? 1 : 0;
    view->selectionCount = static_cast<WORD>(Live());
  }

  // Copies the page's objects to a stream and pastes it as new objects, kCopies times; the time of
  // the copies and pastes alone (the pasted objects are deleted again outside it). Negative when a
  // round went wrong.
  double CopyAndPaste() {
    double spent = 0;
    for (int c = 0; c < kCopies; ++c) {
      SelectAll();
      const auto start = bench::Clock::now();
      HGLOBAL stream = SerializeViewObjectsForClipboard(kStreamSelectedObjects, FALSE);
      const int pasted = stream ? PasteViewObjects(stream, 1, kPasteAsNew) : 0;
      spent += bench::Seconds(start);
      if (stream) GlobalFree(stream);
      if (!pasted || Live() != 2 * objects_) return -1;
      // The originals stay; the pasted ones, selected, go.
      ViewRecord* view = pane_.View();
      ViewObjectTable& page = view->pages[0];
      for (WORD i = 0; i < page.count; ++i)
        if (page.entries[i].selected && i < objects_) page.entries[i].selected = 0;
      view->selectionCount = static_cast<WORD>(objects_);
      DeleteSelectedObjects(FALSE);
      if (Live() != objects_) return -1;
    }
    return spent;
  }

  // Each object's bytes as the stream holds them: its record head and its own data.
  std::vector<std::vector<BYTE>> StoredBytes() {
    std::vector<std::vector<BYTE>> out;
    ViewObjectTable& page = pane_.View()->pages[0];
    for (WORD i = 0; i < page.count; ++i) {
      ViewObjectEntry& e = page.entries[i];
      if (!e.handler) continue;
      GrowBuffer* own = CreateGrowBuffer(0);
      BYTE head[kObjectRecordHeadSize] = {};
      AppendToGrowBuffer(own, head, sizeof head);
      SelectObjectPanelOrigin(&e.placement);
      SendObjectMessage(&e, kObjectCopy, 0, reinterpret_cast<LPARAM>(own));
      out.emplace_back(own->pData, own->pData + own->used);
      GlobalFree(DetachGrowBuffer(own));
    }
    return out;
  }

 private:
  bench::DesignPane pane_;
  int objects_;
};

bool BufferRoundTrip(const std::vector<std::vector<BYTE>>& stored) {
  for (int c = 0; c < kCopies; ++c) {
    GrowBuffer* buffer = CreateGrowBuffer(0);
    if (!buffer) return false;
    for (const auto& bytes : stored)
      AppendToGrowBuffer(buffer, bytes.data(), static_cast<DWORD>(bytes.size()));
    const DWORD used = buffer->used;
    HGLOBAL block = DetachGrowBuffer(buffer);
    const auto* data = static_cast<const BYTE*>(GlobalLock(block));
    std::vector<ViewObjectEntry> records(stored.size());
    DWORD at = 0;
    for (size_t i = 0; i < stored.size() && at < used; ++i) {
      std::memcpy(&records[i].rect, data + at + kObjectRecordHeadSize,
                  std::min<size_t>(sizeof records[i].rect, stored[i].size() - kObjectRecordHeadSize));
      at += static_cast<DWORD>(stored[i].size());
    }
    GlobalUnlock(block);
    GlobalFree(block);
    if (at != used) return false;
  }
  return true;
}

double Best(ObjectPage& page) {
  double best = 1e30;
  for (int r = 0; r < kRounds; ++r) {
    const double spent = page.CopyAndPaste();
    if (spent < 0) {
      std::fprintf(stderr, "a round failed\n");
      std::exit(1);
    }
    best = std::min(best, spent);
  }
  return best;
}

void Measure(int objects) {
  ObjectPage page(objects);
  const double ours = Best(page);
  const auto stored = page.StoredBytes();
  const double theirs = bench::BestOf(kRounds, [&] { return BufferRoundTrip(stored); });
  std::printf("  %4d objects: stream %8.3f ms  buffer %8.3f ms  %5.2fx  (%.2f us an object)\n", objects,
              ours * 1e3 / kCopies, theirs * 1e3 / kCopies, ours / theirs, ours / kCopies / objects * 1e6);
}

}  // namespace

int main() {
  std::printf(
      "Selected objects copied to the object stream, pasted back as new objects, %d times; best of %d\n",
      kCopies, kRounds);
  Measure(100);
  Measure(380);
  std::printf("  (aim: within 3x)\n");
  return 0;
}
