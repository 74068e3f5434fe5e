#include "platform/components/textctl/velqsttx.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "gdi.h"
#include "kernel.h"
#include "platform/components/textctl/formattedtext.h"
#include "user.h"

using velq::textctl::FormattedText;
using velq::textctl::kStyleBits;
using velq::textctl::ParagraphFormat;
using velq::textctl::RunFormat;

namespace {

constexpr int kScreenDpi = 96;
constexpr double kPi = 3.14159265358979323846;

int g_lastError = kTcErrNone;
int g_failCreations = 0;
TcZoomHook g_zoomHook = nullptr;
std::vector<std::string> g_fontFiles;

struct Control {
  HWND window = nullptr;
  DWORD setUp = 0;
  WPARAM palette = 0;
  int rotation = 0;  // tenths of a degree, 0 to 3599
  int zoom = 100;
  FormattedText text;
  int selStart = 0;
  int selEnd = 0;
};

std::vector<std::unique_ptr<Control>>& Controls() {
  static std::vector<std::unique_ptr<Control>> controls;
  return controls;
}

Control* FromWindow(HWND window) {
  for (auto& control : Controls())
    if (control->window == window) return control.get();
  return nullptr;
}

// The font map every control lays out with; with a pinned font file, one that knows that file only.
PangoFontMap* FontMap() {
  static PangoFontMap* map = nullptr;
  static std::vector<std::string> mapFiles;
  if (map && mapFiles == g_fontFiles) return map;
  if (map) g_object_unref(map);
  map = pango_cairo_font_map_new();
  mapFiles = g_fontFiles;
  if (!g_fontFiles.empty() && PANGO_IS_FC_FONT_MAP(map)) {
    FcConfig* config = FcConfigCreate();
    for (const std::string& file : g_fontFiles)
      FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str()));
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
    FcConfigDestroy(config);
  }
  return map;
}

// A Pango context at a device's resolution, with rendering options fixed so that a text lays out and
// draws alike on every machine.
PangoContext* NewContext(int dpi) {
  PangoContext* context = pango_font_map_create_context(FontMap());
  pango_cairo_context_set_resolution(context, dpi);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  return context;
}

void AddAttribute(PangoAttrList* list, PangoAttribute* attribute, std::size_t start, std::size_t end) {
  attribute->start_index = static_cast<guint>(start);
  attribute->end_index = static_cast<guint>(end);
  pango_attr_list_insert(list, attribute);
}

// One paragraph's layout: each run's characters in its own face, size, style and colour.
PangoLayout* LayoutParagraph(PangoContext* context, const FormattedText& text, int index, int zoom,
                             int wrapWidth) {
  int start = 0;
  int end = 0;
  text.ParagraphRange(index, &start, &end);
  std::string utf8;
  PangoAttrList* attributes = pango_attr_list_new();
  // The paragraph's font is its first run's; the runs say only where they differ from it.
  const RunFormat& first = text.FormatAt(start < end ? start : end);
  const auto pangoSize = [zoom](const RunFormat& format) {
    return static_cast<gint>(std::lround(format.tenths * zoom / 1000.0 * PANGO_SCALE));
  };
  const auto addRun = [&](const RunFormat& format, std::size_t from, std::size_t to) {
    if (format.face != first.face)
      AddAttribute(attributes, pango_attr_family_new(AnsiToUtf8(format.face).c_str()), from, to);
    if (format.tenths != first.tenths)
      AddAttribute(attributes, pango_attr_size_new(pangoSize(format)), from, to);
    if (format.style & kTcStyleBold)
      AddAttribute(attributes, pango_attr_weight_new(PANGO_WEIGHT_BOLD), from, to);
    if (format.style & kTcStyleItalic)
      AddAttribute(attributes, pango_attr_style_new(PANGO_STYLE_ITALIC), from, to);
    if (format.style & kTcStyleUnderline)
      AddAttribute(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), from, to);
    if (format.style & kTcStyleStrikeout)
      AddAttribute(attributes, pango_attr_strikethrough_new(TRUE), from, to);
    // Black is the colour the drawing starts in.
    if (format.colour == 0) return;
    const auto channel = [](int value) { return static_cast<guint16>(value * 257); };
    AddAttribute(
        attributes,
        pango_attr_foreground_new(channel(GetRValue(format.colour)), channel(GetGValue(format.colour)),
                                  channel(GetBValue(format.colour))),
        from, to);
  };
  // The paragraph's height comes from its first run's font even when it is empty.
  PangoLayout* layout = pango_layout_new(context);
  {
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, AnsiToUtf8(first.face).c_str());
    pango_font_description_set_size(font, pangoSize(first));
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
  }
  int runStart = start;
  for (int i = start; i <= end; ++i) {
    if (i < end && text.FormatAt(i) == text.FormatAt(runStart)) continue;
    if (i > runStart) {
      const std::size_t from = utf8.size();
      utf8 += AnsiToUtf8(std::string_view(text.Text()).substr(runStart, i - runStart));
      addRun(text.FormatAt(runStart), from, utf8.size());
    }
    runStart = i;
  }
  pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
  pango_layout_set_attributes(layout, attributes);
  pango_attr_list_unref(attributes);
  const ParagraphFormat& paragraph = text.Paragraph(index);
  if (wrapWidth > 0) {
    pango_layout_set_width(layout, wrapWidth * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  pango_layout_set_alignment(layout, paragraph.alignment == kTcAlignRight    ? PANGO_ALIGN_RIGHT
                                     : paragraph.alignment == kTcAlignCentre ? PANGO_ALIGN_CENTER
                                                                             : PANGO_ALIGN_LEFT);
  pango_layout_set_justify(layout, paragraph.alignment == kTcAlignJustified);
  if (paragraph.spacing > 0 && paragraph.spacing != 100)
    pango_layout_set_line_spacing(layout, static_cast<float>(paragraph.spacing) / 100.0F);
  return layout;
}

// The text laid out for one device: each paragraph's layout with its top, and the whole extent.
struct LaidOut {
  LaidOut() = default;
  LaidOut(const LaidOut&) = delete;
  LaidOut& operator=(const LaidOut&) = delete;
  ~LaidOut() {
    for (PangoLayout* layout : layouts) g_object_unref(layout);
    if (context) g_object_unref(context);
  }
  PangoContext* context = nullptr;
  std::vector<PangoLayout*> layouts;
  std::vector<int> tops;
  int width = 0;
  int height = 0;
};

// Lays the text out for a device; with a cairo context, for that context's target (unhinted, so the
// same layout serves wherever the text is then placed or turned).
void Lay(const Control& control, int dpi, int wrapWidth, LaidOut* out, cairo_t* cr = nullptr) {
  out->context = NewContext(dpi);
  if (cr) pango_cairo_update_context(cr, out->context);
  for (int p = 0; p < control.text.ParagraphCount(); ++p) {
    PangoLayout* layout = LayoutParagraph(out->context, control.text, p, control.zoom, wrapWidth);
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    out->layouts.push_back(layout);
    out->tops.push_back(out->height);
    out->width = std::max(out->width, wrapWidth > 0 ? std::min(width, wrapWidth) : width);
    out->height += height;
  }
}

// The box a rotated text takes, and where the unrotated text's origin goes in it.
struct Turned {
  int width;
  int height;
  double originX;
  double originY;
  double radians;
};

Turned Turn(int width, int height, int rotation) {
  // Positive angles turn counter-clockwise on the screen, whose y axis points down.
  const double radians = -rotation * kPi / 1800.0;
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  const double xs[4] = {0, width * c, -height * s, width * c - height * s};
  const double ys[4] = {0, width * s, height * c, width * s + height * c};
  const double minX = *std::min_element(std::begin(xs), std::end(xs));
  const double maxX = *std::max_element(std::begin(xs), std::end(xs));
  const double minY = *std::min_element(std::begin(ys), std::end(ys));
  const double maxY = *std::max_element(std::begin(ys), std::end(ys));
  return Turned{static_cast<int>(std::lround(maxX - minX)), static_cast<int>(std::lround(maxY - minY)), -minX,
                -minY, radians};
}

int WrapWidth(const Control& control) {
  RECT client{};
  GetClientRect(control.window, &client);
  // A turned text wraps along the window's height.
  const bool upright = control.rotation % 1800 == 0;
  return upright ? client.right - client.left : client.bottom - client.top;
}

SIZE Extent(const Control& control) {
  LaidOut laid;
  Lay(control, kScreenDpi, control.rotation % 900 == 0 ? WrapWidth(control) : 0, &laid);
  const Turned turned = Turn(laid.width, laid.height, control.rotation);
  return SIZE{turned.width, turned.height};
}

// Draws the text with its top-left at a device point of a context, laid out for the device's
// resolution and wrapped to a width in device units (0: unwrapped).
void DrawAt(const Control& control, HDC dc, int x, int y, int wrapWidth) {
  cairo_t* cr = GetDCCairoContext(dc);
  if (!cr) return;
  const int dpi = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
  LaidOut laid;
  Lay(control, dpi, wrapWidth, &laid, cr);
  const Turned turned = Turn(laid.width, laid.height, control.rotation);
  cairo_save(cr);
  // Underlines and strike-outs thinner than a pixel would vanish without antialiasing.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_translate(cr, x + turned.originX, y + turned.originY);
  cairo_rotate(cr, turned.radians);
  for (std::size_t p = 0; p < laid.layouts.size(); ++p) {
    cairo_move_to(cr, 0, laid.tops[p]);
    pango_cairo_show_layout(cr, laid.layouts[p]);
  }
  cairo_restore(cr);
}

void Paint(const Control& control) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(control.window, &ps);
  if (!dc) return;
  if (!(control.setUp & kTcSetUpTransparent)) {
    RECT client{};
    GetClientRect(control.window, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  DrawAt(control, dc, 0, 0, control.rotation % 900 == 0 ? WrapWidth(control) : 0);
  EndPaint(control.window, &ps);
}

// The selection as positions in the text, start before end.
void Selection(const Control& control, int* start, int* end) {
  *start = std::clamp(std::min(control.selStart, control.selEnd), 0, control.text.Length());
  *end = std::clamp(std::max(control.selStart, control.selEnd), 0, control.text.Length());
}

void Select(Control& control, WPARAM start, LPARAM end) {
  const int length = control.text.Length();
  control.selStart = static_cast<int>(std::min<WPARAM>(start, static_cast<WPARAM>(length)));
  const auto last = static_cast<std::intptr_t>(end);
  control.selEnd =
      last < 0 || last == 0xFFFF ? length : static_cast<int>(std::min<std::intptr_t>(last, length));
}

void SetStyle(Control& control, WPARAM bits) {
  int start = 0;
  int end = 0;
  Selection(control, &start, &end);
  const WORD wanted = static_cast<WORD>(bits & kStyleBits);
  control.text.ChangeRuns(start, end, [&](RunFormat& format) {
    if (bits & kTcStyleClear)
      format.style = static_cast<WORD>(format.style & ~wanted);
    else if (bits & kTcStylePlain)
      format.style = wanted;
    else
      format.style = static_cast<WORD>(format.style | wanted);
  });
}

LRESULT CopyOut(const Control& control, LPARAM buffer) {
  if (!buffer) return 0;
  const std::vector<std::uint8_t> block = control.text.Save();
  std::copy(block.begin(), block.end(), reinterpret_cast<std::uint8_t*>(buffer));
  return static_cast<LRESULT>(block.size());
}

LRESULT CountFormats(const Control& control) {
  const velq::textctl::FormattedText& text = control.text;
  WORD runs = text.Length() ? 1 : 0;
  for (int i = 1; i < text.Length(); ++i)
    if (!(text.FormatAt(i) == text.FormatAt(i - 1)) && runs < 0xFFFF) ++runs;
  WORD paragraphs = 0;
  const ParagraphFormat standard{};
  for (int p = 0; p < text.ParagraphCount(); ++p)
    if (!(text.Paragraph(p) == text.Paragraph(0)) || !(text.Paragraph(p) == standard)) paragraphs = 1;
  return static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(runs, paragraphs)));
}

constexpr WPARAM kCharBackspace = 8;
constexpr WPARAM kCharTab = 9;
constexpr WPARAM kCharEnter = 13;
constexpr WPARAM kCharFirstPrintable = 32;

void Type(Control& control, WPARAM character, int start, int end) {
  if (character == kCharBackspace) {
    if (start == end && start > 0) --start;
    control.text.Erase(start, end);
    control.selStart = control.selEnd = start;
  } else if (character == kCharTab || character == kCharEnter ||
             (character >= kCharFirstPrintable && character < 256)) {
    const std::string typed(1, character == kCharEnter ? '\n' : static_cast<char>(character));
    control.text.Erase(start, end);
    control.text.Insert(start, typed);
    control.selStart = control.selEnd = start + 1;
  } else {
    return;
  }
  InvalidateRect(control.window, nullptr, FALSE);
}

LRESULT Answer(Control& control, UINT message, WPARAM wParam, LPARAM lParam) {
  int start = 0;
  int end = 0;
  Selection(control, &start, &end);
  switch (message) {
    case kTcmSetUp:
      control.setUp = static_cast<DWORD>(wParam);
      return 1;
    case kTcmSetPalette:
      control.palette = wParam;
      return 1;
    case kTcmSetRotation:
      control.rotation = static_cast<int>(((static_cast<LONG>(wParam) % 3600) + 3600) % 3600);
      InvalidateRect(control.window, nullptr, FALSE);
      return 1;
    case kTcmLoad:
      control.text.Load(reinterpret_cast<const std::uint8_t*>(lParam), static_cast<std::size_t>(wParam));
      control.selStart = control.selEnd = 0;
      InvalidateRect(control.window, nullptr, FALSE);
      return lParam != 0;
    case kTcmGetSize:
      return static_cast<LRESULT>(control.text.Save().size());
    case kTcmCopyOut:
      return CopyOut(control, lParam);
    case kTcmSelect:
      Select(control, wParam, lParam);
      return 1;
    case kTcmGetSelection:
      if (auto* range = reinterpret_cast<DWORD*>(lParam)) {
        range[0] = static_cast<DWORD>(start);
        range[1] = static_cast<DWORD>(end);
      }
      return static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(start, end)));
    case WM_CLEAR:
      control.text.Erase(start, end);
      control.selStart = control.selEnd = start;
      InvalidateRect(control.window, nullptr, FALSE);
      return 0;
    case kTcmReplace: {
      const std::string inserted = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
      const int before = control.text.Length();
      control.text.Erase(start, end);
      control.text.Insert(start, inserted);
      control.selStart = control.selEnd = start + control.text.Length() - (before - (end - start));
      InvalidateRect(control.window, nullptr, FALSE);
      return 1;
    }
    case kTcmGetExtent: {
      const SIZE size = Extent(control);
      return static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(size.cx, size.cy)));
    }
    case WM_GETMINMAXINFO: {
      if (auto* info = reinterpret_cast<MINMAXINFO*>(lParam)) {
        const SIZE size = Extent(control);
        info->ptMinTrackSize = POINT{size.cx, size.cy};
      }
      return 0;
    }
    case kTcmDrawInto: {
      const auto* where = reinterpret_cast<const RECT*>(lParam);
      HDC dc = reinterpret_cast<HDC>(wParam);
      if (!where || !dc) return 0;
      POINT corners[2] = {{where->left, where->top}, {where->right, where->bottom}};
      LPtoDP(dc, corners, 2);
      const int width = std::abs(corners[1].x - corners[0].x);
      DrawAt(control, dc, std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
             control.rotation % 900 == 0 ? width : 0);
      return 1;
    }
    case kTcmSetZoom:
      control.zoom = std::clamp(static_cast<int>(wParam), 10, 1600);
      if (g_zoomHook) g_zoomHook(control.window, static_cast<int>(wParam));
      InvalidateRect(control.window, nullptr, FALSE);
      return 1;
    case kTcmSetFont: {
      const WORD tenths = static_cast<WORD>(std::clamp<WPARAM>(wParam, 0, 1638) * 10);
      const std::string face = lParam ? std::string(reinterpret_cast<LPCSTR>(lParam)).substr(0, 31) : "";
      control.text.ChangeRuns(start, end, [&](RunFormat& format) {
        if (tenths) format.tenths = tenths;
        if (!face.empty()) format.face = face;
      });
      InvalidateRect(control.window, nullptr, FALSE);
      return 1;
    }
    case kTcmSetColour:
      control.text.ChangeRuns(
          start, end, [&](RunFormat& format) { format.colour = static_cast<COLORREF>(lParam) & 0x00FFFFFF; });
      InvalidateRect(control.window, nullptr, FALSE);
      return 1;
    case kTcmGetStyle:
      return control.text.FormatAt(start).style;
    case kTcmSetStyle:
      SetStyle(control, wParam);
      InvalidateRect(control.window, nullptr, FALSE);
      return 1;
    case kTcmSetAlignment:
      if (wParam < kTcAlignLeft || wParam > kTcAlignJustified) return 0;
      control.text.ChangeParagraphs(start, end,
                                    [&](ParagraphFormat& p) { p.alignment = static_cast<WORD>(wParam); });
      InvalidateRect(control.window, nullptr, FALSE);
      return 1;
    case kTcmSetLineSpacing:
      control.text.ChangeParagraphs(start, end, [&](ParagraphFormat& p) {
        p.spacing = static_cast<WORD>(std::min<WPARAM>(wParam, 1000));
      });
      InvalidateRect(control.window, nullptr, FALSE);
      return 1;
    case kTcmGetRotation:
      return control.rotation;
    case kTcmCountFormats:
      return CountFormats(control);
    case WM_CHAR:
      Type(control, wParam, start, end);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTTAB;
    case WM_SETTEXT: {
      const std::string plain = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
      control.text.Erase(0, control.text.Length());
      control.text.Insert(0, plain);
      control.selStart = control.selEnd = 0;
      InvalidateRect(control.window, nullptr, FALSE);
      return 1;
    }
    case WM_GETTEXTLENGTH:
      return control.text.Length();
    case WM_GETTEXT: {
      if (!lParam || wParam == 0) return 0;
      auto* buffer = reinterpret_cast<LPSTR>(lParam);
      const std::size_t copied = std::min<std::size_t>(wParam - 1, control.text.Text().size());
      std::copy_n(control.text.Text().begin(), copied, buffer);
      buffer[copied] = '\0';
      return static_cast<LRESULT>(copied);
    }
    case WM_PAINT:
      Paint(control);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    default:
      return DefWindowProc(control.window, message, wParam, lParam);
  }
}

LRESULT CALLBACK TextControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    if (message == WM_NCCREATE) {
      auto control = std::make_unique<Control>();
      control->window = window;
      Controls().push_back(std::move(control));
    }
    Control* control = FromWindow(window);
    if (!control) return DefWindowProc(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
      auto& controls = Controls();
      controls.erase(std::find_if(controls.begin(), controls.end(),
                                  [&](const std::unique_ptr<Control>& c) { return c.get() == control; }));
      return DefWindowProc(window, message, wParam, lParam);
    }
    return Answer(*control, message, wParam, lParam);
  } catch (const std::bad_alloc&) {
    g_lastError = kTcErrNoWindow;
    return 0;
  }
}

BOOL RegisterTextControlClass() {
  WNDCLASS existing{};
  if (GetClassInfo(nullptr, kTextControlClass, &existing)) return TRUE;
  WNDCLASS wc{};
  wc.lpfnWndProc = TextControlProc;
  wc.lpszClassName = kTextControlClass;
  return RegisterClass(&wc) != 0;
}

HWND CreateTextControl(HWND parent, int id, const RECT* rect, DWORD style, DWORD flags) {
  (void)flags;
  if (!parent || !IsWindow(parent)) {
    g_lastError = kTcErrNoParent;
    return nullptr;
  }
  if (g_failCreations > 0) {
    --g_failCreations;
    g_lastError = kTcErrNoWindow;
    return nullptr;
  }
  RegisterTextControlClass();
  const RECT r = rect ? *rect : RECT{0, 0, 0, 0};
  HWND window = CreateWindow(kTextControlClass, "", WS_CHILD | (style & ~WS_POPUP), r.left, r.top,
                             r.right - r.left, r.bottom - r.top, parent,
                             reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
  g_lastError = window ? kTcErrNone : kTcErrNoWindow;
  return window;
}

int GetErrorCode() {
  return g_lastError;
}

template <typename F>
TextControlEntry Entry(F f) {
  return reinterpret_cast<TextControlEntry>(f);
}

}  // namespace

TextControlEntry TextControlEntryByName(LPCSTR name) {
  if (!name) return nullptr;
  if (lstrcmp(name, "CreateTextControl") == 0) return Entry<CreateTextControlProc>(CreateTextControl);
  if (lstrcmp(name, "GetErrorCode") == 0) return Entry<GetErrorCodeProc>(GetErrorCode);
  return nullptr;
}

TextControlEntry TextControlEntryByOrdinal(WORD ordinal) {
  return ordinal == 1 ? Entry<BOOL (*)()>(RegisterTextControlClass) : nullptr;
}

int TcReadBlock(const void* block, std::size_t length, LPSTR text, int size) {
  FormattedText formatted;
  const int paragraphs = formatted.Load(static_cast<const std::uint8_t*>(block), length);
  if (text && size > 0) {
    const std::size_t copied =
        std::min<std::size_t>(static_cast<std::size_t>(size) - 1, formatted.Text().size());
    std::copy_n(formatted.Text().begin(), copied, text);
    text[copied] = '\0';
  }
  return paragraphs;
}

void TcPinFontFile(LPCSTR path) {
  if (path)
    g_fontFiles.emplace_back(path);
  else
    g_fontFiles.clear();
}

void TcFailNextCreations(int count) {
  g_failCreations = std::max(0, count);
}

void TcSetZoomHook(TcZoomHook hook) {
  g_zoomHook = hook;
}

int TcRotation(HWND window) {
  const Control* control = FromWindow(window);
  return control ? control->rotation : 0;
}

BOOL TcRunAt(HWND window, int position, TcRunInfo* info) {
  const Control* control = FromWindow(window);
  if (!control || position < 0 || position >= control->text.Length() || !info) return FALSE;
  const RunFormat& format = control->text.FormatAt(position);
  info->style = format.style;
  info->tenthsOfPoint = format.tenths;
  info->colour = format.colour;
  lstrcpyn(info->face, format.face.c_str(), sizeof info->face);
  return TRUE;
}

BOOL TcParagraphAt(HWND window, int position, WORD* alignment, WORD* spacing) {
  const Control* control = FromWindow(window);
  if (!control || position < 0 || position > control->text.Length()) return FALSE;
  const ParagraphFormat& paragraph = control->text.Paragraph(control->text.ParagraphOf(position));
  if (alignment) *alignment = paragraph.alignment;
  if (spacing) *spacing = paragraph.spacing;
  return TRUE;
}
