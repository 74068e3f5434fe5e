// Metafiles in the Windows metafile format: a recording context that turns calls into records, and a
// player that reads records field by field, checking every size against the data before use.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>

#include "gdi_private.h"

namespace velq::gdi {
namespace {

using namespace meta;

// Length of the standard header in bytes, nine words. CloseMetaFile writes exactly this much, and
// the readers refuse data that is shorter.
constexpr size_t kHeaderBytes = 18;
// When a file starts with this value, GetMetaFile drops the first 22 bytes to reach the ordinary
// header.
constexpr DWORD kPlaceableKey = 0x9AC6CDD7u;

// A finished metafile: header and records in the little-endian file layout, so saving, copying and
// loading move the bytes without conversion.
struct MetaFileObj : Object {
  MetaFileObj() : Object(Kind::MetaFile) {}
  std::vector<BYTE> bytes;
};

// The DCs now recording. CreateMetaFile adds to the list, MetaDcGone takes away and MetaForget
// walks it, so a DC must leave it before being freed. The vector is never destroyed, which keeps
// it usable while static objects are torn down.
std::vector<DcObj*>& Recording() {
  static std::vector<DcObj*>* list = new std::vector<DcObj*>;
  return *list;
}

// Gives null unless the DC is of type Meta and has its recording state, so callers that get a DC
// back may use dc->meta without another check.
DcObj* MetaOf(HDC hdc) {
  DcObj* dc = GetDc(hdc);
  return (dc && dc->type == DcType::Meta && dc->meta) ? dc : nullptr;
}

// Sizes count 16-bit words and include the three words of size and function: a record with two
// parameters has size 5, one with none has size 3. The largest size seen is kept for the header
// that CloseMetaFile writes.
void Append(MetaState& m, WORD function, const std::vector<WORD>& params) {
  const DWORD size = static_cast<DWORD>(3 + params.size());
  m.words.push_back(Lo(size));
  m.words.push_back(Hi(size));
  m.words.push_back(function);
  m.words.insert(m.words.end(), params.begin(), params.end());
  m.maxRecord = std::max(m.maxRecord, size);
}

// Packs two bytes to a word, the first in the low half, so writing the words little-endian gives
// the bytes back in order. An odd last byte is paired with zero: hex 41 42 43 becomes 4241 and
// 0043.
void PushBytes(std::vector<WORD>& w, const BYTE* p, size_t n) {
  for (size_t i = 0; i < n; i += 2) w.push_back(static_cast<WORD>(p[i] | (i + 1 < n ? p[i + 1] << 8 : 0)));
}

// The slot of obj in the recording's object table, creating it with a record when new.
int SlotFor(DcObj* dc, HGDIOBJ obj) {
  MetaState& m = *dc->meta;
  // An object already in the table needs no second creation record. Empty slots hold null, so obj
  // must be a real handle or it would match one of them.
  auto it = std::find(m.slots.begin(), m.slots.end(), obj);
  if (it != m.slots.end()) return static_cast<int>(it - m.slots.begin());
  Object* o = Find(obj);
  if (!o) return -1;
  std::vector<WORD> w;
  WORD fn = 0;
  if (o->kind == Kind::Pen) {
    const LOGPEN& lp = static_cast<PenObj*>(o)->lp;
    fn = kCreatePenIndirect;
    // Word 2 is the y of the pen's width point, written as zero. The colour fills words 3 and 4,
    // where playback reads it with D(3).
    w = {static_cast<WORD>(lp.lopnStyle), static_cast<WORD>(lp.lopnWidth.x), 0, Lo(lp.lopnColor),
         Hi(lp.lopnColor)};
  } else if (o->kind == Kind::Brush) {
    const auto* b = static_cast<BrushObj*>(o);
    if (b->lb.lbStyle == BS_PATTERN) {
      // The pattern travels as an 8 x 8 DIB.
      cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
      // Cairo requires a flush before its pixels are written directly and a mark-dirty afterwards,
      // or it may go on working from stale contents.
      cairo_surface_flush(s);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) Row(s, y)[x] = b->pattern[y * 8 + x];
      cairo_surface_mark_dirty(s);
      const std::vector<BYTE> dib = PackDib(s, RECT{0, 0, 8, 8});
      cairo_surface_destroy(s);
      fn = kDibCreatePatternBrush;
      w = {5, DIB_RGB_COLORS};  // BS_DIBPATTERN
      PushBytes(w, dib.data(), dib.size());
    } else {
      fn = kCreateBrushIndirect;
      w = {static_cast<WORD>(b->lb.lbStyle), Lo(b->lb.lbColor), Hi(b->lb.lbColor),
           static_cast<WORD>(b->lb.lbHatch)};
    }
  } else if (o->kind == Kind::Font) {
    const LOGFONT& lf = static_cast<FontObj*>(o)->lf;
    fn = kCreateFontIndirect;
    w = {static_cast<WORD>(lf.lfHeight), static_cast<WORD>(lf.lfWidth), static_cast<WORD>(lf.lfEscapement),
         static_cast<WORD>(lf.lfOrientation), static_cast<WORD>(lf.lfWeight)};
    // These eight one-byte fields fill words 5 to 8, so the face name starts at byte 18 of the
    // parameters, where playback looks for it.
    const BYTE bytes[8] = {lf.lfItalic,       lf.lfUnderline,     lf.lfStrikeOut, lf.lfCharSet,
                           lf.lfOutPrecision, lf.lfClipPrecision, lf.lfQuality,   lf.lfPitchAndFamily};
    PushBytes(w, bytes, 8);
    BYTE face[LF_FACESIZE] = {};
    // Copying one byte less than the field leaves its last zero byte in place as a terminator. The
    // name is then written at its full fixed width.
    std::memcpy(face, lf.lfFaceName, LF_FACESIZE - 1);
    PushBytes(w, face, LF_FACESIZE);
  } else {
    return -1;
  }
  // A creation record carries no slot number. RecordPlayer::Store puts each new object in the
  // first empty slot, so this table must be filled by the same rule: with slots 0 and 2 taken, the
  // next object gets slot 1 on both sides. Any other choice would make later select records name
  // the wrong object.
  Append(m, fn, w);
  auto free = std::find(m.slots.begin(), m.slots.end(), nullptr);
  if (free == m.slots.end()) free = m.slots.insert(m.slots.end(), nullptr);
  *free = obj;
  return static_cast<int>(free - m.slots.begin());
}

}  // namespace

bool IsMetaDc(HDC hdc) {
  return MetaOf(hdc) != nullptr;
}

// Takes dc out of the recording list so that MetaForget cannot reach it afterwards. A DC that is
// not in the list leaves it unchanged.
void MetaDcGone(DcObj* dc) {
  auto& rec = Recording();
  rec.erase(std::remove(rec.begin(), rec.end(), dc), rec.end());
}

bool MetaRecordWords(HDC hdc, WORD function, const std::vector<WORD>& params) {
  DcObj* dc = MetaOf(hdc);
  if (!dc) return false;
  Append(*dc->meta, function, params);
  return true;
}

// Each value is cut to its low 16 bits. A -5 is stored as hex FFFB and a signed read gives -5
// again, but 70000 would come back as 4464.
bool MetaRecord(HDC hdc, WORD function, std::initializer_list<int> params) {
  DcObj* dc = MetaOf(hdc);
  if (!dc) return false;
  std::vector<WORD> w;
  for (int p : params) w.push_back(static_cast<WORD>(p));
  Append(*dc->meta, function, w);
  return true;
}

// SlotFor may append a creation record, so it has to run before the select record that names the
// slot. Objects other than pens, brushes and fonts get -1 and leave no record.
void MetaSelect(HDC hdc, HGDIOBJ obj) {
  DcObj* dc = MetaOf(hdc);
  if (!dc) return;
  const int slot = SlotFor(dc, obj);
  if (slot >= 0) Append(*dc->meta, kSelectObject, {static_cast<WORD>(slot)});
}

// DeleteObject calls this even when the object is still selected and its destruction is put off.
// Each recording that knows the object gets a delete record and an empty slot, which a later
// object may take over; playback empties the same slot when it meets that record.
void MetaForget(HGDIOBJ obj) {
  for (DcObj* dc : Recording()) {
    auto& slots = dc->meta->slots;
    auto it = std::find(slots.begin(), slots.end(), obj);
    if (it == slots.end()) continue;
    Append(*dc->meta, kDeleteObject, {static_cast<WORD>(it - slots.begin())});
    *it = nullptr;
  }
}

bool MetaStretchDib(HDC hdc, int xDst, int yDst, int wDst, int hDst, int xSrc, int ySrc, int wSrc, int hSrc,
                    const BYTE* info, const BYTE* bits, UINT usage, DWORD rop) {
  DcObj* dc = MetaOf(hdc);
  size_t header = 0, image = 0;
  if (!dc || !info || !bits || !DibSizes(info, usage, &header, &image)) return false;
  // The raster operation and usage come first, then the source and destination values from the
  // last argument back to the first. Playback relies on these eleven words being in this order,
  // with the DIB straight after them.
  std::vector<WORD> w = {Lo(rop),
                         Hi(rop),
                         static_cast<WORD>(usage),
                         static_cast<WORD>(hSrc),
                         static_cast<WORD>(wSrc),
                         static_cast<WORD>(ySrc),
                         static_cast<WORD>(xSrc),
                         static_cast<WORD>(hDst),
                         static_cast<WORD>(wDst),
                         static_cast<WORD>(yDst),
                         static_cast<WORD>(xDst)};
  // The header and the bits may lie apart in the caller's memory, but the record needs one packed
  // DIB, so they are joined here.
  std::vector<BYTE> dib(info, info + header);
  dib.insert(dib.end(), bits, bits + image);
  PushBytes(w, dib.data(), dib.size());
  Append(*dc->meta, kStretchDib, w);
  return true;
}

bool MetaRecordBlit(HDC hdc, int x, int y, int w, int h, const BlitSource* src, int sx, int sy, int sw,
                    int sh, DWORD rop) {
  if (!IsMetaDc(hdc)) return false;
  // With no source there is only a pattern fill to record. The operation takes words 0 and 1, then
  // height, width, y and x, as the kPatBlt case reads them.
  if (!src) return MetaRecord(hdc, kPatBlt, {Lo(rop), Hi(rop), h, w, y, x});
  // A negative extent runs back from the start, so the edges are put in order: sx 10 with sw -4
  // gives left 6 and right 10.
  const RECT r{std::min(sx, sx + sw), std::min(sy, sy + sh), std::max(sx, sx + sw), std::max(sy, sy + sh)};
  const std::vector<BYTE> dib = PackDib(src->surface, r);
  // With nothing packed there is no record to write, yet the call still counts as handled because
  // the DC is a recording one.
  if (dib.empty()) return true;
  // The DIB holds just the cut-out rectangle, so the source origin becomes 0, 0. The pixels are
  // taken to start 40 bytes in, right after a plain info header with no colour table.
  return MetaStretchDib(hdc, x, y, w, h, 0, 0, r.right - r.left, r.bottom - r.top, dib.data(),
                        dib.data() + 40, DIB_RGB_COLORS, rop);
}

namespace {

// ---- Playing ----

// Plays single records against an object table; a table that may grow takes objects past its end
// (a whole metafile's own table), a caller's fixed table refuses them.
class RecordPlayer {
 public:
  // The table is held by reference and must outlive this object. Created objects are left in it,
  // and deleting them is the table owner's task.
  RecordPlayer(HDC hdc, std::vector<HGDIOBJ>& table, bool growable)
      : hdc_(hdc), table_(table), growable_(growable) {}

  // params: the record's parameter words (words of them).
  bool PlayRecord(WORD fn, const BYTE* params, size_t words) {
    p_ = params;
    n_ = words;
    return Play(fn);
  }

 private:
  // None of these three readers checks bounds, so Need must first have covered the last word they
  // touch. The index counts words, and D(i) takes words i and i + 1, low word first.
  int S(size_t i) const { return static_cast<SHORT>(ReadLE16(p_ + i * 2)); }
  WORD W(size_t i) const { return ReadLE16(p_ + i * 2); }
  DWORD D(size_t i) const { return ReadLE32(p_ + i * 2); }
  bool Need(size_t words) const { return n_ >= words; }

  // Fills the first empty slot, the rule the recording side also follows. A null object is
  // ignored. When a fixed table is full the object is deleted at once, since nobody would be left
  // holding its handle.
  void Store(HGDIOBJ obj) {
    if (!obj) return;
    auto free = std::find(table_.begin(), table_.end(), nullptr);
    if (free == table_.end()) {
      if (!growable_) {
        DeleteObject(obj);
        return;
      }
      free = table_.insert(table_.end(), nullptr);
    }
    *free = obj;
  }

  // Points are stored x first, unlike the single coordinate pairs in other records, where y comes
  // first. The caller must already have checked that 2 * count words follow at.
  std::vector<POINT> Points(size_t at, size_t count) const {
    std::vector<POINT> pts(count);
    for (size_t i = 0; i < count; ++i) pts[i] = POINT{S(at + 2 * i), S(at + 2 * i + 1)};
    return pts;
  }

  // False means the record was too short or could not be carried out, and it ends the playing of a
  // whole metafile. Cases written with a comma and true ignore the drawing call's own result, so
  // one failed call does not stop the rest.
  bool Play(WORD fn) {
    switch (fn) {
      case kSetBkColor:
        return Need(2) && (SetBkColor(hdc_, D(0)), true);
      case kSetTextColor:
        return Need(2) && (SetTextColor(hdc_, D(0)), true);
      case kSetBkMode:
        return Need(1) && (SetBkMode(hdc_, W(0)), true);
      case kSetMapMode:
        return Need(1) && (SetMapMode(hdc_, W(0)), true);
      case kSetRop2:
        return Need(1) && (SetROP2(hdc_, W(0)), true);
      case kSetPolyFillMode:
        return Need(1) && (SetPolyFillMode(hdc_, W(0)), true);
      case kSetStretchBltMode:
        return Need(1) && (SetStretchBltMode(hdc_, W(0)), true);
      case kSetTextCharExtra:
        return Need(1) && (SetTextCharacterExtra(hdc_, S(0)), true);
      case kSetTextAlign:
        return Need(1) && (SetTextAlign(hdc_, W(0)), true);
      case kSetWindowOrg:
        // Arguments were recorded last to first, so x is in word 1 and y in word 0. The other
        // coordinate cases reverse their arguments in the same way.
        return Need(2) && SetWindowOrgEx(hdc_, S(1), S(0), nullptr);
      case kSetWindowExt:
        return Need(2) && (SetWindowExtEx(hdc_, S(1), S(0), nullptr), true);
      case kSetViewportOrg:
        return Need(2) && SetViewportOrgEx(hdc_, S(1), S(0), nullptr);
      case kSetViewportExt:
        return Need(2) && (SetViewportExtEx(hdc_, S(1), S(0), nullptr), true);
      case kOffsetWindowOrg:
        return Need(2) && OffsetWindowOrgEx(hdc_, S(1), S(0), nullptr);
      case kOffsetViewportOrg:
        return Need(2) && OffsetViewportOrgEx(hdc_, S(1), S(0), nullptr);
      case kScaleWindowExt:
        return Need(4) && (ScaleWindowExtEx(hdc_, S(3), S(2), S(1), S(0), nullptr), true);
      case kScaleViewportExt:
        return Need(4) && (ScaleViewportExtEx(hdc_, S(3), S(2), S(1), S(0), nullptr), true);
      case kMoveTo:
        return Need(2) && MoveToEx(hdc_, S(1), S(0), nullptr);
      case kLineTo:
        return Need(2) && (LineTo(hdc_, S(1), S(0)), true);
      case kExcludeClipRect:
        return Need(4) && (ExcludeClipRect(hdc_, S(3), S(2), S(1), S(0)), true);
      case kIntersectClipRect:
        return Need(4) && (IntersectClipRect(hdc_, S(3), S(2), S(1), S(0)), true);
      case kRectangle:
        return Need(4) && (Rectangle(hdc_, S(3), S(2), S(1), S(0)), true);
      case kEllipse:
        return Need(4) && (Ellipse(hdc_, S(3), S(2), S(1), S(0)), true);
      case kRoundRect:
        return Need(6) && (RoundRect(hdc_, S(5), S(4), S(3), S(2), S(1), S(0)), true);
      case kArc:
      case kPie:
      case kChord: {
        if (!Need(8)) return false;
        // The three functions share one signature, so a single reversed argument list serves them
        // all.
        auto call = fn == kArc ? Arc : fn == kPie ? Pie : Chord;
        call(hdc_, S(7), S(6), S(5), S(4), S(3), S(2), S(1), S(0));
        return true;
      }
      case kPatBlt:
        return Need(6) && (PatBlt(hdc_, S(5), S(4), S(3), S(2), D(0)), true);
      case kSetPixel:
        return Need(4) && (SetPixel(hdc_, S(3), S(2), D(0)), true);
      case kSaveDC:
        return SaveDC(hdc_) > 0;
      case kRestoreDC:
        return Need(1) && (RestoreDC(hdc_, S(0)), true);
      case kPolygon:
      case kPolyline: {
        // The sign is tested before the count becomes a size_t, where a negative value would turn
        // huge. Three points need 1 + 2 * 3 = 7 words.
        if (!Need(1) || S(0) < 0 || !Need(1 + 2 * static_cast<size_t>(S(0)))) return false;
        const std::vector<POINT> pts = Points(1, S(0));
        (fn == kPolygon ? Polygon : Polyline)(hdc_, pts.data(), S(0));
        return true;
      }
      case kPolyPolygon: {
        // The count of polygons is checked against the record before the array is sized from it;
        // then every polygon's own count is checked as it is added up. Polygons of 3 and 4 points
        // give a total of 7, so 1 + 2 + 14 = 17 words are needed and the points begin at word 3.
        if (!Need(1) || S(0) <= 0 || !Need(1 + static_cast<size_t>(S(0)))) return false;
        std::vector<INT> counts(S(0));
        size_t total = 0;
        for (size_t i = 0; i < counts.size(); ++i) {
          counts[i] = S(1 + i);
          if (counts[i] < 0) return false;
          total += counts[i];
        }
        if (!Need(1 + counts.size() + 2 * total)) return false;
        const std::vector<POINT> pts = Points(1 + counts.size(), total);
        PolyPolygon(hdc_, pts.data(), counts.data(), static_cast<int>(counts.size()));
        return true;
      }
      case kTextOut: {
        if (!Need(1) || S(0) < 0) return false;
        // The string is padded to whole words, and y and x follow it. For a text of 5 bytes
        // strWords is 3, so y is word 4, x is word 5 and the record needs 6 words.
        const size_t len = S(0), strWords = (len + 1) / 2;
        if (!Need(1 + strWords + 2)) return false;
        TextOut(hdc_, S(2 + strWords), S(1 + strWords), reinterpret_cast<const char*>(p_ + 2),
                static_cast<int>(len));
        return true;
      }
      case kExtTextOut: {
        if (!Need(4) || S(2) < 0) return false;
        const size_t len = S(2);
        const UINT options = W(3);
        size_t at = 4;
        RECT rc{};
        const bool hasRect = options & (ETO_OPAQUE | ETO_CLIPPED);
        // The rectangle is present only when an option calls for it, and it moves the text from
        // word 4 to word 8.
        if (hasRect) {
          if (!Need(8)) return false;
          rc = RECT{S(4), S(5), S(6), S(7)};
          at = 8;
        }
        const size_t strWords = (len + 1) / 2;
        if (!Need(at + strWords)) return false;
        const char* text = reinterpret_cast<const char*>(p_ + at * 2);
        std::vector<INT> dx;
        // Character spacing is optional: it is used only if the record has a word for every
        // character after the text. With 3 characters and no rectangle the text takes words 4 and
        // 5, and the spacing would be words 6 to 8.
        if (Need(at + strWords + len)) {
          for (size_t i = 0; i < len; ++i) dx.push_back(S(at + strWords + i));
        }
        ExtTextOut(hdc_, S(1), S(0), options, hasRect ? &rc : nullptr, text, static_cast<UINT>(len),
                   dx.empty() ? nullptr : dx.data());
        return true;
      }
      case kCreatePenIndirect: {
        if (!Need(5)) return false;
        Store(CreatePen(W(0), S(1), D(3)));
        return true;
      }
      case kCreateBrushIndirect: {
        if (!Need(4)) return false;
        LOGBRUSH lb{W(0), D(1), W(3)};
        if (lb.lbStyle == BS_PATTERN) lb.lbStyle = BS_SOLID;  // a bitmap handle cannot travel in a record
        HBRUSH b = CreateBrushIndirect(&lb);
        Store(b ? b : CreateSolidBrush(0));  // keep slots in step with the recording
        return true;
      }
      case kDibCreatePatternBrush: {
        if (!Need(2)) return false;
        // The first two words, style and usage, are skipped and the rest of the record is the
        // packed DIB. If no brush can be made from it, a black one takes the slot so that later
        // slot numbers still match.
        HBITMAP bm = CreateBitmapFromPackedDIB(p_ + 4, (n_ - 2) * 2);
        HBRUSH b = bm ? CreatePatternBrush(bm) : nullptr;
        if (bm) DeleteObject(bm);
        Store(b ? b : CreateSolidBrush(0));
        return true;
      }
      case kCreateFontIndirect: {
        if (!Need(9)) return false;
        LOGFONT lf{};
        lf.lfHeight = S(0);
        lf.lfWidth = S(1);
        lf.lfEscapement = S(2);
        lf.lfOrientation = S(3);
        lf.lfWeight = S(4);
        const BYTE* b = p_ + 10;
        lf.lfItalic = b[0];
        lf.lfUnderline = b[1];
        lf.lfStrikeOut = b[2];
        lf.lfCharSet = b[3];
        lf.lfOutPrecision = b[4];
        lf.lfClipPrecision = b[5];
        lf.lfQuality = b[6];
        lf.lfPitchAndFamily = b[7];
        // Need(9) guarantees at least 18 bytes, so the subtraction cannot wrap. A name cut short
        // by the record is accepted, and the zeroed LOGFONT supplies the terminator.
        const size_t faceBytes = std::min<size_t>(LF_FACESIZE - 1, n_ * 2 - 18);
        std::memcpy(lf.lfFaceName, b + 8, faceBytes);
        Store(CreateFontIndirect(&lf));
        return true;
      }
      case kSelectObject: {
        if (!Need(1) || W(0) >= table_.size() || !table_[W(0)]) return false;
        SelectObject(hdc_, table_[W(0)]);
        return true;
      }
      case kDeleteObject: {
        if (!Need(1) || W(0) >= table_.size() || !table_[W(0)]) return false;
        DeleteObject(table_[W(0)]);
        // The slot must be emptied so that the next created object lands in it, as it did during
        // recording.
        table_[W(0)] = nullptr;
        return true;
      }
      case kStretchDib: {
        if (!Need(11)) return false;
        // A DC that can be drawn on gets the picture. If there is none but hdc is itself
        // recording, the whole record, DIB included, is copied into the new recording word for
        // word.
        DcObj* dc = GetDrawDc(hdc_);
        if (dc) {
          StretchPackedPart(dc, S(10), S(9), S(8), S(7), p_ + 22, (n_ - 11) * 2, W(2), S(6), S(5), S(4), S(3),
                            D(0));
        } else if (IsMetaDc(hdc_)) {
          std::vector<WORD> w(n_);
          for (size_t i = 0; i < n_; ++i) w[i] = W(i);
          MetaRecordWords(hdc_, kStretchDib, w);
        }
        return true;
      }
      default:
        return true;  // records this player does not draw are skipped
    }
  }

  HDC hdc_;
  std::vector<HGDIOBJ>& table_;
  bool growable_;
  const BYTE* p_ = nullptr;
  size_t n_ = 0;
};

// Walks a metafile's records, checking each size against the data; the visitor answers false to
// stop. Answers false for a malformed metafile, true when every record was visited or the visitor
// stopped.
template <typename Visit>
bool WalkRecords(const std::vector<BYTE>& d, Visit visit) {
  // The header gives its own length in words, at least 9, and the records start after it. Both
  // limits are tested before pos is used, so pos starts within the data.
  if (d.size() < kHeaderBytes) return false;
  const size_t headerWords = ReadLE16(d.data() + 2);
  if (headerWords < 9 || headerWords * 2 > d.size()) return false;
  size_t pos = headerWords * 2;
  while (pos + 6 <= d.size()) {
    const DWORD words = ReadLE32(d.data() + pos);
    // Three words is the least a record can have, and insisting on it also makes the loop move
    // forward each time. The upper limit is found by dividing what remains, so a huge size cannot
    // overflow: 40 bytes left allow at most 20 words.
    if (words < 3 || words > (d.size() - pos) / 2) return false;
    const WORD fn = ReadLE16(d.data() + pos + 4);
    if (fn == kEof) return true;
    if (!visit(fn, d.data() + pos + 6, static_cast<size_t>(words) - 3)) return true;
    pos += static_cast<size_t>(words) * 2;
  }
  return true;  // a missing end record is tolerated
}

// Plays a whole metafile with its own object table, deleting what it created at the end.
class Player {
 public:
  // Keeps a reference to the data, which must therefore outlive the player. The objects made on
  // the way are deleted by the destructor, so the DC should have let go of them by then.
  Player(HDC hdc, const std::vector<BYTE>& data) : hdc_(hdc), d_(data) {}
  ~Player() {
    for (HGDIOBJ o : table_)
      if (o) DeleteObject(o);
  }
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  bool Run() {
    if (d_.size() < kHeaderBytes) return false;
    // The header's object count sets the starting size only; Store adds slots if the records
    // create more objects than it announced.
    table_.assign(ReadLE16(d_.data() + 10), nullptr);
    RecordPlayer records(hdc_, table_, true);
    bool played = true;
    const bool walked = WalkRecords(d_, [&](WORD fn, const BYTE* params, size_t words) {
      // WalkRecords also answers true when the visitor stops it, so the failure of a record is
      // carried out separately in played.
      played = records.PlayRecord(fn, params, words);
      return played;
    });
    return walked && played;
  }

 private:
  HDC hdc_;
  const std::vector<BYTE>& d_;
  std::vector<HGDIOBJ> table_;
};

MetaFileObj* GetMeta(HMETAFILE mf) {
  return Get<MetaFileObj>(mf, Kind::MetaFile);
}

HMETAFILE NewMetaFile(std::vector<BYTE>&& bytes) {
  auto obj = std::make_unique<MetaFileObj>();
  obj->bytes = std::move(bytes);
  return static_cast<HMETAFILE>(Register(std::move(obj)));
}

}  // namespace
}  // namespace velq::gdi

using namespace velq::gdi;

HDC CreateMetaFile(LPCSTR file) {
  HDC hdc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  DcObj* dc = GetDc(hdc);
  // The display information context is turned into a recording one. Type and state are both set
  // before the DC joins the list, because MetaForget uses dc->meta of each entry without a check.
  dc->type = DcType::Meta;
  dc->meta = std::make_unique<MetaState>();
  if (file) dc->meta->path = file;
  Recording().push_back(dc);
  return hdc;
}

HMETAFILE CloseMetaFile(HDC hdc) {
  DcObj* dc = MetaOf(hdc);
  if (!dc) return nullptr;
  MetaState& m = *dc->meta;
  Append(m, kEof, {});
  // The total counts words, header and end record included. One record with a single parameter (4
  // words) and the end record (3) make 9 + 7 = 16 words, or 32 bytes, with a largest record of 4.
  const DWORD total = static_cast<DWORD>(kHeaderBytes / 2 + m.words.size());
  std::vector<BYTE> bytes(kHeaderBytes + m.words.size() * 2);
  BYTE* p = bytes.data();
  WriteLE16(p, m.path.empty() ? 1 : 2);
  WriteLE16(p + 2, kHeaderBytes / 2);
  WriteLE16(p + 4, 0x0300);
  WriteLE32(p + 6, total);
  // Slots are reused but never removed, so the table's length is the largest number of objects
  // held at one time.
  WriteLE16(p + 10, static_cast<WORD>(m.slots.size()));
  WriteLE32(p + 12, m.maxRecord);
  WriteLE16(p + 16, 0);
  for (size_t i = 0; i < m.words.size(); ++i) WriteLE16(p + kHeaderBytes + i * 2, m.words[i]);
  // The path is copied because m belongs to the DC and must not be used after DeleteDC. The DC is
  // gone from here on, even if writing the file fails and null is returned.
  const std::string path = m.path;
  DeleteDC(hdc);
  if (!path.empty()) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) return nullptr;
  }
  return NewMetaFile(std::move(bytes));
}

BOOL DeleteMetaFile(HMETAFILE mf) {
  // The kind is checked first, as Unregister would remove an object of any kind.
  if (!GetMeta(mf)) return FALSE;
  Unregister(mf);
  return TRUE;
}

BOOL PlayMetaFile(HDC hdc, HMETAFILE mf) {
  MetaFileObj* m = GetMeta(mf);
  if (!m || !GetDc(hdc)) return FALSE;
  // The level returned here is what RestoreDC gets below, so saves the metafile made and did not
  // undo are dropped too.
  const int saved = SaveDC(hdc);
  bool ok;
  {
    Player player(hdc, m->bytes);
    ok = player.Run();
    RestoreDC(hdc, saved);  // deselects what the metafile created before the player deletes it
  }
  return ok;
}

HMETAFILE GetMetaFile(LPCSTR file) {
  if (!file) return nullptr;
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() >= 22 && ReadLE32(bytes.data()) == kPlaceableKey)
    bytes.erase(bytes.begin(), bytes.begin() + 22);
  return SetMetaFileBitsEx(static_cast<UINT>(bytes.size()), bytes.data());
}

UINT GetMetaFileBitsEx(HMETAFILE mf, UINT size, void* data) {
  MetaFileObj* m = GetMeta(mf);
  if (!m) return 0;
  const UINT n = static_cast<UINT>(m->bytes.size());
  if (!data) return n;
  // A buffer that is too small gets nothing at all, not a partial copy. A null buffer asks for the
  // size needed.
  if (size < n) return 0;
  std::memcpy(data, m->bytes.data(), n);
  return n;
}

HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* data) {
  // Only the length is tested here. The records are checked later, whenever WalkRecords goes
  // through them.
  if (!data || size < kHeaderBytes) return nullptr;
  return NewMetaFile(std::vector<BYTE>(data, data + size));
}

BOOL EnumMetaFile(HDC hdc, HMETAFILE mf, MFENUMPROC proc, LPARAM data) {
  MetaFileObj* m = GetMeta(mf);
  if (!m || !proc) return FALSE;
  const std::vector<BYTE>& bytes = m->bytes;
  if (bytes.size() < kHeaderBytes) return FALSE;
  const WORD handles = ReadLE16(bytes.data() + 10);
  // The caller's table: at least one slot, as the structure declares one.
  std::vector<HGDIOBJ> slots(std::max<size_t>(1, handles), nullptr);
  // Held as DWORDs for alignment. With rdParm at byte 6, two parameter words need 10 bytes;
  // rounding up gives 3 DWORDs, and one spare makes 4.
  std::vector<DWORD> record;
  bool going = true;
  const bool walked = WalkRecords(bytes, [&](WORD fn, const BYTE* params, size_t words) {
    // Room for the fixed part and every parameter word, kept aligned for the structure.
    record.assign((offsetof(METARECORD, rdParm) + words * 2 + sizeof(DWORD) - 1) / sizeof(DWORD) + 1, 0);
    auto* r = reinterpret_cast<METARECORD*>(record.data());
    r->rdSize = static_cast<DWORD>(words + 3);
    r->rdFunction = fn;
    WORD* out = r->rdParm;
    for (size_t i = 0; i < words; ++i) out[i] = ReadLE16(params + i * 2);
    going = proc(hdc, reinterpret_cast<HANDLETABLE*>(slots.data()), r, handles, data) != 0;
    // The record stands for the metafile's own: parameters the procedure changed are kept (a
    // picture's recorded window extent patched once it is measured, say).
    const auto at = static_cast<size_t>(params - bytes.data());
    // Only words that differ are written back, in place and at the same length, so the bytes being
    // walked do not move. The size and function in the copy are not written back.
    for (size_t i = 0; i < words; ++i)
      if (out[i] != ReadLE16(params + i * 2)) WriteLE16(m->bytes.data() + at + i * 2, out[i]);
    return going;
  });
  // Whatever the procedure left in the table is deleted here. An object still selected lives on
  // until it is released, because DeleteObject puts off its destruction.
  for (HGDIOBJ o : slots)
    if (o) DeleteObject(o);
  return walked && going ? TRUE : FALSE;
}

BOOL PlayMetaFileRecord(HDC hdc, HANDLETABLE* table, const METARECORD* record, UINT handles) {
  // A size below 3 would wrap in the subtraction that follows.
  if (!record || !GetDc(hdc) || record->rdSize < 3) return FALSE;
  const size_t words = record->rdSize - 3;
  std::vector<BYTE> params(words * 2);
  const WORD* in = record->rdParm;
  for (size_t i = 0; i < words; ++i) WriteLE16(params.data() + i * 2, in[i]);
  std::vector<HGDIOBJ> slots;
  // The caller must pass the table's true length in handles, for that many entries are read here
  // and written back below.
  if (table) slots.assign(table->objectHandle, table->objectHandle + handles);
  // The table cannot grow, since its storage is the caller's. Without a table, an object the
  // record creates is deleted at once by Store.
  RecordPlayer player(hdc, slots, false);
  const bool played = player.PlayRecord(record->rdFunction, params.data(), words);
  // Copying back shows the caller the slots that the record filled or emptied, ready for the next
  // record.
  if (table) std::copy(slots.begin(), slots.end(), table->objectHandle);
  return played ? TRUE : FALSE;
}

HMETAFILE CopyMetaFile(HMETAFILE mf, LPCSTR file) {
  MetaFileObj* m = GetMeta(mf);
  if (!m) return nullptr;
  // The new metafile has its own bytes, so changes made through EnumMetaFile to one do not reach
  // the other. With a file name, a failed write gives null and no handle is made.
  std::vector<BYTE> bytes = m->bytes;
  if (file) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) return nullptr;
  }
  return NewMetaFile(std::move(bytes));
}
