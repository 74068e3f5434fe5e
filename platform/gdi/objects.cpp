// The table of live drawing objects, stock objects, and the calls common to every kind of object.
#include <cstring>
#include <vector>

#include "gdi/testing.h"
#include "gdi_private.h"

namespace velq::gdi {
namespace {

// Pens, brushes and fonts registered since the last reset, stock objects left out. Deleting an
// object does not lower the counts.
GdiCreationCounts g_made{};
// How many coming calls of FontCreationFails are still to answer true.
int g_fontFailures = 0;

// Handles are numbered in steps of four from kFirstObjectHandle, so a handle's number masked to the table's
// size is its home slot: lookups, made on every drawing call, probe a slot or two with no division.
// Linear probing; an entry removed pulls later ones of its run back so that no run has a gap.
constexpr std::uintptr_t kFirstObjectHandle = 0x10000;

// Owns each registered object through its slot. Two rules keep lookups finite and correct: the
// size is a power of two, so Mask works, and at most half the slots are filled, so every probe
// reaches an empty one. An id of 0 marks an empty slot.
class Table {
 public:
  // An unknown or stale id ends at the first empty slot of its run and gives null. That holds only
  // while runs have no gaps, which Erase sees to.
  Object* Lookup(std::uintptr_t id) const {
    for (size_t i = Home(id);; i = (i + 1) & Mask()) {
      if (slots_[i].id == id) return slots_[i].obj.get();
      if (!slots_[i].id) return nullptr;
    }
  }

  void Insert(std::uintptr_t id, std::unique_ptr<Object> obj) {
    // Keeps the table at most half full: of 1024 slots 512 may be used, and the 513th object
    // doubles the table first. Objects are held by pointer, so an Object* stays valid when slots
    // move.
    if ((live_ + 1) * 2 > slots_.size()) Grow();
    Place(Slot{id, std::move(obj)});
    ++live_;
  }

  void Erase(std::uintptr_t id) {
    size_t i = Home(id);
    while (slots_[i].id != id) {
      if (!slots_[i].id) return;
      i = (i + 1) & Mask();
    }
    // Destroyed once the table is whole again: a destructor may release other objects.
    const std::unique_ptr<Object> gone = std::move(slots_[i].obj);
    --live_;
    for (size_t j = (i + 1) & Mask(); slots_[j].id; j = (j + 1) & Mask()) {
      const size_t home = Home(slots_[j].id);
      // An entry stays if its home lies after the gap i and no later than its place j, going round
      // the end of the table. With i 5 and j 7, home 6 stays but home 5 moves into the gap, or
      // lookups would stop short of it. With i 1022 and j 1, homes 1023, 0 and 1 stay.
      const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
      if (between) continue;
      slots_[i] = std::move(slots_[j]);
      i = j;
    }
    slots_[i] = Slot{};
  }

  // The function must not register or remove objects, as that would move slots during the walk.
  template <typename Fn>
  void ForEach(Fn fn) const {
    for (const Slot& slot : slots_)
      if (slot.id) fn(*slot.obj);
  }

  // Register only ever counts this up, so the handle of a deleted object is not handed to a new
  // one and simply fails to be found.
  std::uintptr_t next = kFirstObjectHandle;

 private:
  struct Slot {
    std::uintptr_t id = 0;
    std::unique_ptr<Object> obj;
  };

  size_t Mask() const { return slots_.size() - 1; }
  // Drops the two low bits, which are the same in all handles. In a table of 1024, 0x10000 has
  // home 0, 0x10004 has home 1, and 0x11000 comes round to home 0 again.
  size_t Home(std::uintptr_t id) const { return (id >> 2) & Mask(); }

  // Needs an empty slot to exist and an id not yet in the table. It leaves live_ alone, since Grow
  // also uses it for entries already counted.
  void Place(Slot slot) {
    size_t i = Home(slot.id);
    while (slots_[i].id) i = (i + 1) & Mask();
    slots_[i] = std::move(slot);
  }

  void Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    // After the swap slots_ is the empty table of double size and old holds the entries. Each is
    // placed afresh because the wider mask changes homes: 0x11000 goes from 0 to 1024.
    old.swap(slots_);
    for (Slot& slot : old)
      if (slot.id) Place(std::move(slot));
  }

  std::vector<Slot> slots_ = std::vector<Slot>(1024);
  size_t live_ = 0;
};

Table& TheTable() {
  static Table* table = new Table;  // lives to the end of the process, past static destructors
  return *table;
}

}  // namespace

void* Register(std::unique_ptr<Object> obj) {
  // A stock object is made once, on its first use, and is no caller's making.
  if (!obj->stock) {
    if (obj->kind == Kind::Pen) ++g_made.pens;
    if (obj->kind == Kind::Brush) ++g_made.brushes;
    if (obj->kind == Kind::Font) ++g_made.fonts;
  }
  Table& t = TheTable();
  const std::uintptr_t id = t.next;
  t.next += 4;
  void* handle = reinterpret_cast<void*>(id);
  // The handle is noted in the object before Insert takes ownership of it; obj is empty after the
  // move.
  obj->handle = handle;
  t.Insert(id, std::move(obj));
  return handle;
}

// Each call uses up one of the failures asked for, so it should be called once per attempt to
// create a font.
bool FontCreationFails() {
  if (g_fontFailures <= 0) return false;
  --g_fontFailures;
  return true;
}

// Also finds objects whose deletion is pending, which a DC may still have selected. Public calls
// go through FindLive instead.
Object* Find(const void* handle) {
  if (!handle) return nullptr;
  return TheTable().Lookup(reinterpret_cast<std::uintptr_t>(handle));
}

void Unregister(void* handle) {
  TheTable().Erase(reinterpret_cast<std::uintptr_t>(handle));
}

void Retain(void* handle) {
  if (Object* o = Find(handle)) ++o->uses;
}

void Release(void* handle) {
  Object* o = Find(handle);
  if (!o) return;
  if (o->uses > 0) --o->uses;
  if (o->uses > 0) return;
  // With its last use gone the bitmap belongs to no DC, so another memory DC may select it.
  if (o->kind == Kind::Bitmap) static_cast<BitmapObj*>(o)->owner = nullptr;
  // Completes a deletion that DeleteObject put off. The object no longer exists after this, so o
  // must not be used again.
  if (o->deletePending) Unregister(handle);
}

namespace {

// Live, not pending deletion: what the public calls accept.
Object* FindLive(const void* handle) {
  Object* o = Find(handle);
  return (o && !o->deletePending) ? o : nullptr;
}

// Follows LOGFONT in reading a positive height as cell height and a negative one as character
// height. The zeroed structure keeps the copied name terminated.
LOGFONT StockFont(int height, int weight, BYTE pitchAndFamily, const char* face) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfPitchAndFamily = pitchAndFamily;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

void* MakeStock(int index) {
  std::unique_ptr<Object> obj;
  auto brush = [](UINT style, COLORREF c) {
    auto b = std::make_unique<BrushObj>();
    b->lb = LOGBRUSH{style, c, 0};
    return b;
  };
  auto pen = [](UINT style, COLORREF c) {
    auto p = std::make_unique<PenObj>();
    p->lp = LOGPEN{style, POINT{0, 0}, c};
    return p;
  };
  auto font = [](const LOGFONT& lf) {
    auto f = std::make_unique<FontObj>();
    f->lf = lf;
    return f;
  };
  switch (index) {
    case WHITE_BRUSH:
      obj = brush(BS_SOLID, RGB(255, 255, 255));
      break;
    case LTGRAY_BRUSH:
      obj = brush(BS_SOLID, RGB(192, 192, 192));
      break;
    case GRAY_BRUSH:
      obj = brush(BS_SOLID, RGB(128, 128, 128));
      break;
    case DKGRAY_BRUSH:
      obj = brush(BS_SOLID, RGB(64, 64, 64));
      break;
    case BLACK_BRUSH:
      obj = brush(BS_SOLID, RGB(0, 0, 0));
      break;
    case NULL_BRUSH:
      obj = brush(BS_NULL, 0);
      break;
    case WHITE_PEN:
      obj = pen(PS_SOLID, RGB(255, 255, 255));
      break;
    case BLACK_PEN:
      obj = pen(PS_SOLID, RGB(0, 0, 0));
      break;
    case NULL_PEN:
      obj = pen(PS_NULL, 0);
      break;
    case OEM_FIXED_FONT:
      obj = font(StockFont(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Terminal"));
      break;
    case ANSI_FIXED_FONT:
      obj = font(StockFont(-13, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier"));
      break;
    case ANSI_VAR_FONT:
      obj = font(StockFont(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif"));
      break;
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
      obj = font(StockFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System"));
      break;
    case SYSTEM_FIXED_FONT:
      obj = font(StockFont(15, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Fixedsys"));
      break;
    case DEFAULT_GUI_FONT:
      obj = font(StockFont(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif"));
      break;
    case DEFAULT_PALETTE: {
      auto pal = std::make_unique<PaletteObj>();
      // The twenty reserved colours of the system palette.
      static const BYTE colors[20][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
                                         {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
                                         {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164},
                                         {128, 128, 128}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
                                         {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
      for (const auto& c : colors) pal->entries.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
      obj = std::move(pal);
      break;
    }
    default:
      return nullptr;
  }
  // Must be set before Register, which reads it to leave stock objects out of the creation counts.
  // It also makes DeleteObject leave the object alone.
  obj->stock = true;
  return Register(std::move(obj));
}

}  // namespace
}  // namespace velq::gdi

using namespace velq::gdi;

DWORD GdiDebugObjectCount() {
  DWORD count = 0;
  // Counts every registered object that is not stock, including those waiting for their last
  // release.
  TheTable().ForEach([&](const Object& obj) { count += obj.stock ? 0 : 1; });
  return count;
}

HGDIOBJ GetStockObject(int index) {
  static void* stock[DEFAULT_GUI_FONT + 1] = {};
  if (index < 0 || index > DEFAULT_GUI_FONT) return nullptr;
  // Made on first use and kept for the life of the process. An index MakeStock does not know gives
  // null and is tried again on the next call.
  if (!stock[index]) stock[index] = MakeStock(index);
  return stock[index];
}

namespace {

template <class H>
HGDIOBJ Swap(H& slot, HGDIOBJ obj) {
  H old = slot;
  slot = static_cast<H>(obj);
  // Retaining first matters when the same object is selected again: its count goes 1, 2, 1 and
  // never touches zero. Release may destroy the old object if its deletion was pending, so the
  // returned handle can already be dead.
  Retain(obj);
  Release(old);
  return old;
}

}  // namespace

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
  DcObj* dc = GetDc(hdc);
  Object* o = FindLive(obj);
  if (!dc || !o) return nullptr;
  if (dc->type == DcType::Meta) {
    if (o->kind != Kind::Pen && o->kind != Kind::Brush && o->kind != Kind::Font) return nullptr;
    // The selection is recorded and then also made in the DC's own state below, so that the caller
    // gets the previous object back as usual.
    MetaSelect(hdc, obj);
  }
  switch (o->kind) {
    case Kind::Pen:
      return Swap(dc->st.pen, obj);
    case Kind::Brush:
      return Swap(dc->st.brush, obj);
    case Kind::Font:
      return Swap(dc->st.font, obj);
    case Kind::Region: {
      const int kind = SelectClipRgn(hdc, static_cast<HRGN>(obj));
      // Selecting a region gives back the clip result code in place of a previous handle.
      return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(kind));
    }
    case Kind::Bitmap: {
      auto* bm = static_cast<BitmapObj*>(o);
      // Bitmaps go only into memory DCs, and into one DC at a time; the owner is what tells that
      // another DC holds it.
      if (dc->type != DcType::Memory || (bm->owner && bm->owner != dc)) return nullptr;
      HBITMAP old = dc->st.bitmap;
      if (old == obj) return old;
      dc->st.bitmap = static_cast<HBITMAP>(obj);
      Retain(obj);
      SelectBitmapInto(dc, bm);
      // The old bitmap may be destroyed here, so it is released only once the DC has changed over
      // to the new one.
      Release(old);
      return old;
    }
    case Kind::Palette:
      return SelectPalette(hdc, static_cast<HPALETTE>(obj), FALSE);
    default:
      return nullptr;
  }
}

BOOL DeleteObject(HGDIOBJ obj) {
  Object* o = FindLive(obj);
  if (!o || o->kind == Kind::Dc) return FALSE;
  if (o->stock) return TRUE;
  // Runs before the use count is looked at, so recordings note the deletion even when the object
  // lives on in some DC. A second delete of such an object fails, as FindLive no longer accepts
  // it.
  MetaForget(obj);
  if (o->uses > 0) {
    o->deletePending = true;
    return TRUE;
  }
  Unregister(obj);
  return TRUE;
}

namespace {

// A null buffer asks for the size, whatever size says. A buffer that is too small gets 0 and is
// left untouched.
int CopyOut(const void* src, int need, int size, void* buffer) {
  if (!buffer) return need;
  if (size < need) return 0;
  std::memcpy(buffer, src, need);
  return need;
}

}  // namespace

int GetObject(HGDIOBJ obj, int size, void* buffer) {
  Object* o = FindLive(obj);
  if (!o || size < 0) return 0;
  switch (o->kind) {
    case Kind::Pen:
      return CopyOut(&static_cast<PenObj*>(o)->lp, sizeof(LOGPEN), size, buffer);
    case Kind::Brush:
      return CopyOut(&static_cast<BrushObj*>(o)->lb, sizeof(LOGBRUSH), size, buffer);
    case Kind::Font:
      return CopyOut(&static_cast<FontObj*>(o)->lf, sizeof(LOGFONT), size, buffer);
    case Kind::Bitmap: {
      auto* b = static_cast<BitmapObj*>(o);
      BITMAP bm{};
      bm.bmWidth = b->width;
      bm.bmHeight = b->height;
      // Rows are rounded up to whole 16-bit words: 10 pixels at 1 bit take 2 bytes, and 5 pixels
      // at 24 bits take 16.
      bm.bmWidthBytes = ((b->width * b->bpp + 15) / 16) * 2;
      bm.bmPlanes = 1;
      bm.bmBitsPixel = static_cast<WORD>(b->bpp);
      return CopyOut(&bm, sizeof(BITMAP), size, buffer);
    }
    case Kind::Palette: {
      const WORD n = static_cast<WORD>(static_cast<PaletteObj*>(o)->entries.size());
      return CopyOut(&n, sizeof(WORD), size, buffer);
    }
    default:
      return 0;
  }
}

DWORD GetObjectType(HGDIOBJ obj) {
  Object* o = FindLive(obj);
  if (!o) return 0;
  if (o->kind == Kind::Dc) {
    const DcType t = static_cast<DcObj*>(o)->type;
    return t == DcType::Memory ? OBJ_MEMDC : t == DcType::Meta ? OBJ_METADC : OBJ_DC;
  }
  // The internal kind is returned as the public type, so the values of Kind have to agree with the
  // OBJ_ codes.
  return static_cast<DWORD>(o->kind);
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  DcObj* dc = GetDc(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN:
      return dc->st.pen;
    case OBJ_BRUSH:
      return dc->st.brush;
    case OBJ_FONT:
      return dc->st.font;
    case OBJ_BITMAP:
      return dc->st.bitmap;
    case OBJ_PAL:
      return dc->st.palette;
    default:
      return nullptr;
  }
}

BOOL UnrealizeObject(HGDIOBJ obj) {
  // Only tells whether the handle is live; the object itself is not changed.
  return FindLive(obj) != nullptr;
}

GdiCreationCounts GdiGetCreationCounts() {
  return velq::gdi::g_made;
}

void GdiResetCreationCounts() {
  velq::gdi::g_made = GdiCreationCounts{};
}

void GdiFailNextFontCreations(int count) {
  // Replaces any failures still outstanding and does not add to them; a negative count means none.
  velq::gdi::g_fontFailures = count < 0 ? 0 : count;
}
