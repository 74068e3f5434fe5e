/*
 * Implements a window class for an editable rich-text box on top of Pango and Cairo.
 * TextControlProc pairs a window with its Control and hands messages to Answer, which edits the
 * FormattedText or the selection and then usually invalidates the window. Drawing, measuring and
 * hit-testing each build a short-lived LaidOut through Lay, and Turn supplies the geometry of
 * rotated text. Positions are character indexes in the text, while Pango counts UTF-8 bytes, so
 * each layout carries a table between the two. The functions after the unnamed namespace hand out
 * entry points and let callers inspect or steer the controls.
 */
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

constexpr int kScreenDpi = kTcPixelsPerInch;
constexpr int kTwipsPerInch = 1440;
constexpr double kPi = 3.14159265358979323846;

// Set by CreateTextControl on each outcome and by TextControlProc when memory runs out;
// GetErrorCode reads it without clearing it.
int g_lastError = kTcErrNone;
// How many further creations are to fail; CreateTextControl counts it down once the parent has
// passed its check.
int g_failCreations = 0;
TcZoomHook g_zoomHook = nullptr;
// Compared with the list the font map was built from, so a change here takes effect at the next
// layout.
std::vector<std::string> g_fontFiles;

// The state behind one window, made at WM_NCCREATE and destroyed at WM_NCDESTROY.
struct Control {
  HWND window = nullptr;
  DWORD setUp = 0;
  WPARAM palette = 0;
  int rotation = 0;  // tenths of a degree, 0 to 3599
  // In percent; kTcmSetZoom keeps it from 10 to 1600. It scales font sizes, indents and tab stops
  // alike, so lines can break differently at another zoom.
  int zoom = 100;
  FormattedText text;
  // The two ends may be in either order and may lie past the text after it shrinks. Read them
  // through Selection, which sorts and clamps them, or clamp selEnd when the caret itself is
  // wanted.
  int selStart = 0;
  int selEnd = 0;
};

// Holding the controls by pointer keeps a Control at its address when the vector grows, so a
// pointer from FromWindow survives the creation of other controls.
std::vector<std::unique_ptr<Control>>& Controls() {
  static std::vector<std::unique_ptr<Control>> controls;
  return controls;
}

// Gives null for a window that has no Control, before WM_NCCREATE or after WM_NCDESTROY; callers
// must check.
Control* FromWindow(HWND window) {
  for (auto& control : Controls())
    if (control->window == window) return control.get();
  return nullptr;
}

// The font map every control lays out with; with a pinned font file, one that knows that file only.
PangoFontMap* FontMap() {
  static PangoFontMap* map = nullptr;
  static std::vector<std::string> mapFiles;
  // The map is kept between calls and rebuilt only when the list of files differs. The pointer is
  // lent: callers must not release it.
  if (map && mapFiles == g_fontFiles) return map;
  // Contexts made earlier hold their own reference to the old map, so layouts still in use are not
  // affected.
  if (map) g_object_unref(map);
  map = pango_cairo_font_map_new();
  mapFiles = g_fontFiles;
  // Cairo may be built with a font backend other than fontconfig, and the calls below accept only
  // a fontconfig map.
  if (!g_fontFiles.empty() && PANGO_IS_FC_FONT_MAP(map)) {
    // A newly created configuration holds no fonts, so the files added here are the ones the map
    // can find.
    FcConfig* config = FcConfigCreate();
    for (const std::string& file : g_fontFiles)
      FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str()));
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
    // The font map has taken its own reference, so this drops only the one held here.
    FcConfigDestroy(config);
  }
  return map;
}

// A Pango context at a device's resolution, with rendering options fixed so that a text lays out and
// draws alike on every machine.
PangoContext* NewContext(int dpi) {
  // The caller owns the returned context; Lay stores it in a LaidOut, whose destructor releases
  // it.
  PangoContext* context = pango_font_map_create_context(FontMap());
  pango_cairo_context_set_resolution(context, dpi);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  // With metrics hinting off, advances are not rounded to whole pixels, so line breaks depend less
  // on the device.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  return context;
}

// Start and end are byte offsets in the layout's UTF-8 text, end excluded. The list takes
// ownership of the attribute, so callers must not free it.
void AddAttribute(PangoAttrList* list, PangoAttribute* attribute, std::size_t start, std::size_t end) {
  attribute->start_index = static_cast<guint>(start);
  attribute->end_index = static_cast<guint>(end);
  pango_attr_list_insert(list, attribute);
}

int TwipsToPixels(int twips, int dpi, int zoom) {
  // Zoom is a percentage, hence the 100 in the divisor. 720 twips at 96 dpi are 48 pixels at zoom
  // 100 and 72 at zoom 150. The product is taken in floating point, which avoids integer overflow,
  // and negative values round away from zero at a half just as positive ones do.
  return static_cast<int>(std::lround(twips * static_cast<double>(dpi) * zoom / (kTwipsPerInch * 100.0)));
}

// Where a paragraph's layout starts: at its left indent, or further left where the first line
// hangs out of it.
int ParagraphLeft(const ParagraphFormat& paragraph, int dpi, int zoom) {
  // With a left indent of 720 twips and a first line of -360, the layout starts at 360 twips, 24
  // pixels at 96 dpi. A first line of zero or more leaves the start at the left indent, and
  // Pango's own indent then moves that line inwards.
  return TwipsToPixels(paragraph.leftIndent + std::min<int>(0, paragraph.firstLine), dpi, zoom);
}

// The tab stops, measured from the text's left edge, as positions in a layout starting at `left`.
void SetLayoutTabs(PangoLayout* layout, const ParagraphFormat& paragraph, int dpi, int zoom, int left) {
  // FALSE says that positions are in Pango units, which is why each pixel value is multiplied by
  // PANGO_SCALE.
  PangoTabArray* tabs = pango_tab_array_new(0, FALSE);
  int kept = 0;
  for (int t = 0; t < paragraph.tabs.count; ++t) {
    // A stop 96 pixels from the text's edge lies at 48 in a layout that starts at 48. Stops at or
    // left of the layout's start can't be reached by a tab and are dropped, so `kept` may end up
    // below the paragraph's count.
    const int at = TwipsToPixels(paragraph.tabs.twips[t], dpi, zoom) - left;
    if (at <= 0) continue;
    pango_tab_array_resize(tabs, kept + 1);
    pango_tab_array_set_tab(tabs, kept++, PANGO_TAB_LEFT, at * PANGO_SCALE);
  }
  // Without stops a tab still goes to the next half inch rather than Pango's eight spaces.
  if (kept == 0) {
    pango_tab_array_resize(tabs, 1);
    pango_tab_array_set_tab(tabs, 0, PANGO_TAB_LEFT,
                            TwipsToPixels(velq::textctl::kDefaultTabSpacing, dpi, zoom) * PANGO_SCALE);
  }
  pango_layout_set_tabs(layout, tabs);
  // The layout keeps its own copy of the stops, so the array is freed here.
  pango_tab_array_free(tabs);
}

// One paragraph's layout: each run's characters in its own face, size, style and colour, wrapped
// between its indents; `bytes` receives where each character (and the end) lies in the layout's text.
PangoLayout* LayoutParagraph(PangoContext* context, const FormattedText& text, int index, int zoom,
                             int wrapWidth, int dpi, std::vector<int>* bytes) {
  // The range leaves out the newline that ends the paragraph, so an empty paragraph has start
  // equal to end.
  int start = 0;
  int end = 0;
  text.ParagraphRange(index, &start, &end);
  std::string utf8;
  PangoAttrList* attributes = pango_attr_list_new();
  // The paragraph's font is its first run's; the runs say only where they differ from it.
  const RunFormat& first = text.FormatAt(start < end ? start : end);
  const auto pangoSize = [zoom](const RunFormat& format) {
    // The size is in tenths of a point and the zoom in percent, hence the division by 1000. 120
    // tenths at zoom 100 give 12 points, 12288 Pango units. Scaling the font here, not the
    // drawing, makes measuring and drawing agree.
    return static_cast<gint>(std::lround(format.tenths * zoom / 1000.0 * PANGO_SCALE));
  };
  const auto addRun = [&](const RunFormat& format, std::size_t from, std::size_t to) {
    // Face and size are given only where they differ from the paragraph's font. The style bits are
    // not part of that font, so they are set for each run that has them, the first included.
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
    // Multiplying by 257 spreads a byte over sixteen bits, so that 0 stays 0 and 255 becomes
    // 65535.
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
  // The loop goes one step past the last character so that the final run is closed by the same
  // code. With two bold characters followed by a plain one, the run 0 to 2 is closed at i = 2 and
  // the run 2 to 3 at i = 3. An empty paragraph passes once and adds nothing.
  for (int i = start; i <= end; ++i) {
    if (i < end && text.FormatAt(i) == text.FormatAt(runStart)) continue;
    if (i > runStart) {
      const std::size_t from = utf8.size();
      for (int c = runStart; c < i; ++c) {
        // The offset is noted before the character is appended, and one character at a time is
        // converted because it may take several bytes. A two-byte character followed by a one-byte
        // one gives 0, 2 and, from the push after the loop, 3.
        bytes->push_back(static_cast<int>(utf8.size()));
        utf8 += AnsiToUtf8(std::string_view(text.Text()).substr(c, 1));
      }
      addRun(text.FormatAt(runStart), from, utf8.size());
    }
    runStart = i;
  }
  // This last entry is the paragraph's end, so the table has one entry more than the paragraph has
  // characters and is never empty. Callers rely on both when they clamp to its size less one.
  bytes->push_back(static_cast<int>(utf8.size()));
  pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
  pango_layout_set_attributes(layout, attributes);
  pango_attr_list_unref(attributes);
  const ParagraphFormat& paragraph = text.Paragraph(index);
  const int left = ParagraphLeft(paragraph, dpi, zoom);
  if (wrapWidth > 0) {
    // The width left between the indents: 300 pixels with the layout starting at 48 and no right
    // indent leave 252. It is held to at least 1 because Pango reads a negative width as no
    // wrapping at all.
    const int inside = wrapWidth - left - TwipsToPixels(paragraph.rightIndent, dpi, zoom);
    pango_layout_set_width(layout, std::max(1, inside) * PANGO_SCALE);
    // Breaks between words where it can and inside a word only when the word is too long for a
    // line.
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  // A negative indent makes Pango shift the lines after the first instead. Together with
  // ParagraphLeft this puts the first line at the hanging position and the others at the left
  // indent.
  pango_layout_set_indent(layout, TwipsToPixels(paragraph.firstLine, dpi, zoom) * PANGO_SCALE);
  SetLayoutTabs(layout, paragraph, dpi, zoom, left);
  pango_layout_set_alignment(layout, paragraph.alignment == kTcAlignRight    ? PANGO_ALIGN_RIGHT
                                     : paragraph.alignment == kTcAlignCentre ? PANGO_ALIGN_CENTER
                                                                             : PANGO_ALIGN_LEFT);
  // Justifying is a switch of its own in Pango, so a justified paragraph is also given left
  // alignment above.
  pango_layout_set_justify(layout, paragraph.alignment == kTcAlignJustified);
  // Spacing is a percentage: 150 becomes a factor of 1.5. 0 and 100 both leave Pango's own spacing
  // in place.
  if (paragraph.spacing > 0 && paragraph.spacing != 100)
    pango_layout_set_line_spacing(layout, static_cast<float>(paragraph.spacing) / 100.0F);
  return layout;
}

// Pango spaces the lines inside a layout; a paragraph spaced wider also keeps that much more room
// below its last line, so that the next paragraph's first line is spaced as the lines before it.
int SpacingAfter(PangoLayout* layout, const ParagraphFormat& paragraph) {
  if (paragraph.spacing <= 100) return 0;
  const int lines = pango_layout_get_line_count(layout);
  PangoLayoutLine* last = lines > 0 ? pango_layout_get_line_readonly(layout, lines - 1) : nullptr;
  if (!last) return 0;
  PangoRectangle logical{};
  pango_layout_line_get_pixel_extents(last, nullptr, &logical);
  return logical.height * (paragraph.spacing - 100) / 100;
}

// The text laid out for one device: each paragraph's layout with its top, and the whole extent.
struct LaidOut {
  LaidOut() = default;
  // The destructor gives up one reference for each layout and the context; a copy would give them
  // up twice.
  LaidOut(const LaidOut&) = delete;
  LaidOut& operator=(const LaidOut&) = delete;
  ~LaidOut() {
    for (PangoLayout* layout : layouts) g_object_unref(layout);
    if (context) g_object_unref(context);
  }
  PangoContext* context = nullptr;
  // This vector and the five after it run in parallel, one entry for each paragraph, and Lay must
  // push to all of them together.
  std::vector<PangoLayout*> layouts;
  // Tops, lefts and heights are pixels in the unturned text. A height includes the room from
  // SpacingAfter, so one paragraph's top plus its height is the next one's top.
  std::vector<int> tops;
  std::vector<int> lefts;
  std::vector<int> heights;
  std::vector<int> starts;              // each paragraph's first character in the text
  std::vector<std::vector<int>> bytes;  // each character's place in its layout's text
  int width = 0;
  int height = 0;
};

// Lays the text out for a device; with a cairo context, for that context's target (unhinted, so the
// same layout serves wherever the text is then placed or turned).
void Lay(const Control& control, int dpi, int wrapWidth, LaidOut* out, cairo_t* cr = nullptr) {
  // `out` must be newly made: its context is overwritten without being released, and heights are
  // added to what it already holds.
  out->context = NewContext(dpi);
  if (cr) pango_cairo_update_context(cr, out->context);
  for (int p = 0; p < control.text.ParagraphCount(); ++p) {
    std::vector<int> bytes;
    PangoLayout* layout =
        LayoutParagraph(out->context, control.text, p, control.zoom, wrapWidth, dpi, &bytes);
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    height += SpacingAfter(layout, control.text.Paragraph(p));
    const int left = ParagraphLeft(control.text.Paragraph(p), dpi, control.zoom);
    int start = 0;
    int end = 0;
    control.text.ParagraphRange(p, &start, &end);
    out->layouts.push_back(layout);
    // The height summed so far is this paragraph's top, so it must be read before the paragraph's
    // own height is added below.
    out->tops.push_back(out->height);
    out->lefts.push_back(left);
    out->heights.push_back(height);
    out->starts.push_back(start);
    out->bytes.push_back(std::move(bytes));
    // The widest paragraph sets the width. A wrapped layout counts for no more than the wrap
    // width, and its left offset is added to that.
    out->width = std::max(out->width, left + (wrapWidth > 0 ? std::min(width, wrapWidth) : width));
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
  // The corners of the unturned box are turned about its top-left, and the smallest box around
  // them is taken. For a 100 by 20 text at 900 tenths, x runs from 0 to 20 and y from -100 to 0.
  // The box is therefore 20 by 100, and the origin goes to (0, 100): the text starts at the bottom
  // and runs upwards.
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

// Meaningful for quarter turns only; callers pass 0, no wrapping, for other angles, where neither
// side of the window is a line's length.
int WrapWidth(const Control& control) {
  RECT client{};
  GetClientRect(control.window, &client);
  // A turned text wraps along the window's height.
  const bool upright = control.rotation % 1800 == 0;
  return upright ? client.right - client.left : client.bottom - client.top;
}

// The size in screen pixels of the text as it is now wrapped and turned. For quarter turns it
// depends on the window's present size, since that sets the wrapping.
SIZE Extent(const Control& control) {
  LaidOut laid;
  Lay(control, kScreenDpi, control.rotation % 900 == 0 ? WrapWidth(control) : 0, &laid);
  const Turned turned = Turn(laid.width, laid.height, control.rotation);
  return SIZE{turned.width, turned.height};
}

// The selection as positions in the text, start before end.
void Selection(const Control& control, int* start, int* end) {
  *start = std::clamp(std::min(control.selStart, control.selEnd), 0, control.text.Length());
  *end = std::clamp(std::max(control.selStart, control.selEnd), 0, control.text.Length());
}

// The paragraph of the layout holding a character position, and the position's byte in it.
int LaidParagraph(const LaidOut& laid, int position, int* byte) {
  // Takes the last paragraph that starts at or before the position. The position just before a
  // newline stays in the paragraph that ends there, and the one after it belongs to the next.
  int p = 0;
  while (p + 1 < static_cast<int>(laid.starts.size()) && laid.starts[p + 1] <= position) ++p;
  const std::vector<int>& bytes = laid.bytes[p];
  const int at = std::clamp(position - laid.starts[p], 0, static_cast<int>(bytes.size()) - 1);
  *byte = bytes[at];
  return p;
}

// The selected stretches of each line inverted, or the caret drawn where nothing is selected; in the
// layout's own (unturned) coordinates.
void MarkSelection(const Control& control, const LaidOut& laid, cairo_t* cr) {
  int start = 0;
  int end = 0;
  Selection(control, &start, &end);
  // The byte table turns the caret's character position into the offset Pango wants. The bar is
  // one unit wide and at least one high, so it can be seen even at a tiny font size.
  if (start == end) {
    int byte = 0;
    const int p = LaidParagraph(laid, start, &byte);
    PangoRectangle caret{};
    pango_layout_get_cursor_pos(laid.layouts[p], byte, &caret, nullptr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, laid.lefts[p] + caret.x / static_cast<double>(PANGO_SCALE),
                    laid.tops[p] + caret.y / static_cast<double>(PANGO_SCALE), 1,
                    std::max(1, caret.height / PANGO_SCALE));
    cairo_fill(cr);
    return;
  }
  cairo_save(cr);
  // White drawn with the difference operator turns each channel v into 1 - v: black text on white
  // shows as white on black, and no separate colour for selected text is needed.
  cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
  cairo_set_source_rgb(cr, 1, 1, 1);
  for (std::size_t p = 0; p < laid.layouts.size(); ++p) {
    const std::vector<int>& bytes = laid.bytes[p];
    // Both ends are clamped into this paragraph. With a paragraph of 5 characters starting at 10,
    // a selection from 12 to 20 gives 2 to 5, while one from 0 to 4 gives 0 to 0 and is skipped.
    const int from = std::clamp(start - laid.starts[p], 0, static_cast<int>(bytes.size()) - 1);
    const int to = std::clamp(end - laid.starts[p], 0, static_cast<int>(bytes.size()) - 1);
    if (from >= to) continue;
    PangoLayoutIter* iter = pango_layout_get_iter(laid.layouts[p]);
    do {
      PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
      int top = 0;
      int bottom = 0;
      pango_layout_iter_get_line_yrange(iter, &top, &bottom);
      int* ranges = nullptr;
      int count = 0;
      // Pango returns pairs of start and end in its own units, more than one pair where text of
      // both directions shares a line. The array belongs to the caller and is freed after the
      // rectangles are added.
      pango_layout_line_get_x_ranges(line, bytes[from], bytes[to], &ranges, &count);
      for (int r = 0; r < count; ++r)
        cairo_rectangle(cr, laid.lefts[p] + ranges[std::ptrdiff_t{2} * r] / static_cast<double>(PANGO_SCALE),
                        laid.tops[p] + top / static_cast<double>(PANGO_SCALE),
                        (ranges[std::ptrdiff_t{2} * r + 1] - ranges[std::ptrdiff_t{2} * r]) /
                            static_cast<double>(PANGO_SCALE),
                        (bottom - top) / static_cast<double>(PANGO_SCALE));
      g_free(ranges);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
  }
  // The rectangles have been gathered into one path over all the paragraphs and are filled once,
  // before the restore puts the normal operator back.
  cairo_fill(cr);
  cairo_restore(cr);
}

// Draws the text with its top-left at a device point of a context, laid out for the device's
// resolution and wrapped to a width in device units (0: unwrapped); `marked` shows the selection.
void DrawAt(const Control& control, HDC dc, int x, int y, int wrapWidth, bool marked = false) {
  cairo_t* cr = GetDCCairoContext(dc);
  if (!cr) return;
  // At least 1, so that a device reporting no resolution still gives Pango a usable one.
  const int dpi = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
  LaidOut laid;
  Lay(control, dpi, wrapWidth, &laid, cr);
  const Turned turned = Turn(laid.width, laid.height, control.rotation);
  cairo_save(cr);
  // Underlines and strike-outs thinner than a pixel would vanish without antialiasing.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
  cairo_set_source_rgb(cr, 0, 0, 0);
  // Cairo applies the rotation to the text first and this shift after it, so the calls must stay
  // in this order. The shift brings the turned box's top-left to (x, y).
  cairo_translate(cr, x + turned.originX, y + turned.originY);
  cairo_rotate(cr, turned.radians);
  for (std::size_t p = 0; p < laid.layouts.size(); ++p) {
    cairo_move_to(cr, laid.lefts[p], laid.tops[p]);
    pango_cairo_show_layout(cr, laid.layouts[p]);
  }
  // Drawn last, because inverting works on pixels already there, and inside the same save, so that
  // the marks turn with the text.
  if (marked) MarkSelection(control, laid, cr);
  cairo_restore(cr);
}

void Paint(const Control& control) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(control.window, &ps);
  if (!dc) return;
  // A transparent control leaves what lies beneath it; the others must fill here, since
  // WM_ERASEBKGND does no erasing.
  if (!(control.setUp & kTcSetUpTransparent)) {
    RECT client{};
    GetClientRect(control.window, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  // The selection and caret are shown only with the focus, which is why Answer redraws on both
  // focus messages.
  DrawAt(control, dc, 0, 0, control.rotation % 900 == 0 ? WrapWidth(control) : 0,
         GetFocus() == control.window);
  EndPaint(control.window, &ps);
}

void Select(Control& control, WPARAM start, LPARAM end) {
  const int length = control.text.Length();
  // The comparison is unsigned, so a start of -1 arrives as a huge number and ends up at the
  // text's end.
  control.selStart = static_cast<int>(std::min<WPARAM>(start, static_cast<WPARAM>(length)));
  const auto last = static_cast<std::intptr_t>(end);
  // A negative end or 0xFFFF means the end of the text: in a text of 10 characters, 2 and -1
  // select 2 to 10. The order of the two ends is kept, so the caret may come before the anchor.
  control.selEnd =
      last < 0 || last == 0xFFFF ? length : static_cast<int>(std::min<std::intptr_t>(last, length));
}

// Applies the bits in one of three ways, with clearing tested before replacing. On a bold italic
// run, bold with kTcStyleClear leaves italic, bold with kTcStylePlain leaves bold alone, and
// underline with neither is added to what is there.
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
  // No length comes with the message, so the buffer must already hold as many bytes as kTcmGetSize
  // reports for the same text.
  if (!buffer) return 0;
  const std::vector<std::uint8_t> block = control.text.Save();
  std::copy(block.begin(), block.end(), reinterpret_cast<std::uint8_t*>(buffer));
  return static_cast<LRESULT>(block.size());
}

LRESULT CountFormats(const Control& control) {
  const velq::textctl::FormattedText& text = control.text;
  // Counts the places where neighbouring characters differ, plus one, so formats A A B A make
  // three runs. An empty text has none, and the count stops at 0xFFFF to fit the low word.
  WORD runs = text.Length() ? 1 : 0;
  for (int i = 1; i < text.Length(); ++i)
    if (!(text.FormatAt(i) == text.FormatAt(i - 1)) && runs < 0xFFFF) ++runs;
  // The high word is a flag and not a count: 1 when a paragraph differs from the first or from the
  // default format, otherwise 0.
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

// Expects start and end already ordered and clamped, as Answer passes them. Typing replaces the
// selection, and Enter stores a newline, which is what separates paragraphs.
void Type(Control& control, WPARAM character, int start, int end) {
  if (character == kCharBackspace) {
    // With nothing selected, Backspace takes the character before the caret; at the start of the
    // text the range stays empty.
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
    // Other control codes are dropped without a redraw. Ctrl with C, for one, also arrives as
    // character 3 after PressKey has handled the key.
    return;
  }
  InvalidateRect(control.window, nullptr, FALSE);
}

// ---- What the user does in the window: the caret and selection moved by keys and the mouse, the
// clipboard. The selection's start is where it was anchored, its end where the caret is.

// The text laid out as the window shows it.
void LayForWindow(const Control& control, LaidOut* laid) {
  // Resolution, wrapping and zoom have to match what Paint uses, or a click would land on a
  // different character from the one shown.
  Lay(control, kScreenDpi, control.rotation % 900 == 0 ? WrapWidth(control) : 0, laid);
}

// The character position nearest a point of the layout's own coordinates.
int PositionAt(const LaidOut& laid, double x, double y) {
  std::size_t p = 0;
  while (p + 1 < laid.layouts.size() && y >= laid.tops[p + 1]) ++p;
  // Keeps the point inside the chosen paragraph, so a click above the text falls on the first line
  // and one below it on the last.
  const double inside = std::clamp(y - laid.tops[p], 0.0, std::max(0.0, laid.heights[p] - 1.0));
  int index = 0;
  int trailing = 0;
  pango_layout_xy_to_index(laid.layouts[p], static_cast<int>((x - laid.lefts[p]) * PANGO_SCALE),
                           static_cast<int>(inside * PANGO_SCALE), &index, &trailing);
  const std::vector<int>& bytes = laid.bytes[p];
  // Finds the last character starting at or before the byte Pango reports. In the table 0, 2, 3
  // the byte 2 gives character 1. A hit on the character's trailing half moves one further, and
  // the clamp keeps the result within the paragraph.
  const auto character = std::upper_bound(bytes.begin(), bytes.end(), index) - bytes.begin() - 1;
  return laid.starts[p] + std::min<int>(static_cast<int>(character) + (trailing > 0 ? 1 : 0),
                                        static_cast<int>(bytes.size()) - 1);
}

// The position under a point of the window, the text's turn undone.
int PositionAtPoint(const Control& control, int x, int y) {
  LaidOut laid;
  LayForWindow(control, &laid);
  const Turned turned = Turn(laid.width, laid.height, control.rotation);
  // Undoes DrawAt's steps in reverse: first the shift, then the turn. For a 100 by 20 text at 900
  // tenths the origin is (0, 100), so window point (5, 60) becomes (40, 5): 40 pixels along the
  // line and 5 down.
  const double dx = x - turned.originX;
  const double dy = y - turned.originY;
  const double c = std::cos(-turned.radians);
  const double s = std::sin(-turned.radians);
  return PositionAt(laid, dx * c - dy * s, dx * s + dy * c);
}

// The caret's rectangle in the layout's coordinates.
PangoRectangle CaretBox(const LaidOut& laid, int position, int* paragraph) {
  int byte = 0;
  *paragraph = LaidParagraph(laid, position, &byte);
  PangoRectangle caret{};
  pango_layout_get_cursor_pos(laid.layouts[*paragraph], byte, &caret, nullptr);
  return PangoRectangle{laid.lefts[*paragraph] + caret.x / PANGO_SCALE,
                        laid.tops[*paragraph] + caret.y / PANGO_SCALE, 0,
                        std::max(1, caret.height / PANGO_SCALE)};
}

// The start or end of the wrapped line holding a position.
int LineEdge(const LaidOut& laid, int position, bool end) {
  int byte = 0;
  const int p = LaidParagraph(laid, position, &byte);
  int line = 0;
  int x = 0;
  // FALSE asks for the leading edge, so a position at a wrap belongs to the line that begins there
  // and not the one that ends there.
  pango_layout_index_to_line_x(laid.layouts[p], byte, FALSE, &line, &x);
  PangoLayoutLine* l = pango_layout_get_line_readonly(laid.layouts[p], line);
  if (!l) return position;
  const int edge = end ? l->start_index + l->length : l->start_index;
  const std::vector<int>& bytes = laid.bytes[p];
  // Turns the byte back into a character. In "ab cd" wrapped after the space, the first line ends
  // at byte 3 and the step below moves the result to 2, before the space. The last line ends at 5,
  // the table's last entry, and stays.
  auto at = static_cast<int>(std::lower_bound(bytes.begin(), bytes.end(), edge) - bytes.begin());
  // A wrapped line's end is before the space it broke at, except on the paragraph's last line.
  if (end && at < static_cast<int>(bytes.size()) - 1 && at > 0) --at;
  return laid.starts[p] + std::min(at, static_cast<int>(bytes.size()) - 1);
}

bool IsWordCharacter(char c) {
  return c != ' ' && c != '\t' && c != '\n';
}

// Skips any gap to the left, then the word before it. In "one two", both 4 and 3 lead to 0.
int WordStart(const std::string& text, int at) {
  while (at > 0 && !IsWordCharacter(text[at - 1])) --at;
  while (at > 0 && IsWordCharacter(text[at - 1])) --at;
  return at;
}

// Skips the rest of the word and then the gap, so it stops at the start of the next word and not
// at the end of this one: in "one two", 0 leads to 4.
int WordEnd(const std::string& text, int at) {
  const int length = static_cast<int>(text.size());
  while (at < length && IsWordCharacter(text[at])) ++at;
  while (at < length && !IsWordCharacter(text[at])) ++at;
  return at;
}

// The target is clamped here, so callers may pass the caret less or plus one at either end of the
// text. Without `extend` the anchor follows and the selection collapses.
void MoveCaret(Control& control, int to, bool extend) {
  control.selEnd = std::clamp(to, 0, control.text.Length());
  if (!extend) control.selStart = control.selEnd;
  InvalidateRect(control.window, nullptr, FALSE);
}

bool Copy(const Control& control) {
  int start = 0;
  int end = 0;
  Selection(control, &start, &end);
  // The selection is tested first, so copying nothing leaves the clipboard as it was. The result
  // tells Cut whether the text may be removed.
  if (start == end || !OpenClipboard(control.window)) return false;
  // Other programs take lines ended by a carriage return and a line feed.
  std::string copied;
  for (char c : std::string_view(control.text.Text()).substr(start, end - start)) {
    if (c == '\n') copied += '\r';
    copied += c;
  }
  // Emptying also makes this window the clipboard's owner, and must come before SetClipboardData.
  EmptyClipboard();
  bool given = false;
  // One byte more than the text, for the terminating zero that CF_TEXT requires: "a", a newline
  // and "b" take five bytes with the added carriage return.
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(copied.size() + 1))) {
    if (auto* bytes = static_cast<char*>(GlobalLock(memory))) {
      std::copy(copied.begin(), copied.end(), bytes);
      bytes[copied.size()] = '\0';
      GlobalUnlock(memory);
      given = SetClipboardData(CF_TEXT, memory) != nullptr;
    }
    // Once SetClipboardData succeeds the system owns the memory, so it is freed only when it was
    // not handed over.
    if (!given) GlobalFree(memory);
  }
  CloseClipboard();
  return given;
}

void ReplaceSelection(Control& control, const std::string& text) {
  int start = 0;
  int end = 0;
  Selection(control, &start, &end);
  const int before = control.text.Length();
  control.text.Erase(start, end);
  control.text.Insert(start, text);
  // The caret goes after what was really inserted, measured from the lengths and not from `text`,
  // in case the text keeps a different number of characters. With 10 characters, 2 to 5 replaced
  // and 4 kept, the length is 11 and the caret goes to 2 + 11 - 7 = 6.
  control.selStart = control.selEnd = start + control.text.Length() - (before - (end - start));
  InvalidateRect(control.window, nullptr, FALSE);
}

void Paste(Control& control) {
  if (!OpenClipboard(control.window)) return;
  std::string text;
  if (HGLOBAL memory = GetClipboardData(CF_TEXT)) {
    if (const auto* bytes = static_cast<const char*>(GlobalLock(memory))) {
      // The search for the terminator stops at the block's size, so data without one is not read
      // past its end. The block still belongs to the clipboard and is only unlocked, not freed.
      text.assign(bytes, strnlen(bytes, GlobalSize(memory)));
      GlobalUnlock(memory);
    }
  }
  CloseClipboard();
  // Nothing pasted means nothing replaced: a clipboard without text leaves the selection in place.
  if (!text.empty()) ReplaceSelection(control, text);
}

void Cut(Control& control) {
  // The text is removed only after the clipboard has accepted it, so a failed copy loses nothing.
  if (Copy(control)) ReplaceSelection(control, "");
}

// The virtual-key codes of letters are their capital ASCII codes, whether or not Shift is held.
constexpr UINT kKeyCopy = 'C';
constexpr UINT kKeyCut = 'X';
constexpr UINT kKeyPaste = 'V';
constexpr UINT kKeySelectAll = 'A';

// A key pressed: the caret moved (with Shift the selection's end only), Delete, and the clipboard
// and select-all keys with Ctrl. Answers whether the key was the control's.
bool PressKey(Control& control, UINT key) {
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  int start = 0;
  int end = 0;
  Selection(control, &start, &end);
  // The moving end of the selection, not its higher end: after selecting backwards the caret is at
  // the front. It is clamped because the stored value may lie past the text.
  const int caret = std::clamp(control.selEnd, 0, control.text.Length());
  const std::string& text = control.text.Text();
  if (ctrl) {
    switch (key) {
      case kKeyCopy:
        Copy(control);
        return true;
      case kKeyCut:
        Cut(control);
        return true;
      case kKeyPaste:
        Paste(control);
        return true;
      case kKeySelectAll:
        control.selStart = 0;
        MoveCaret(control, control.text.Length(), true);
        return true;
      default:
        // Ctrl with another key goes on to the second switch, where the arrows, Home and End have
        // their own Ctrl meanings.
        break;
    }
  }
  switch (key) {
    case VK_LEFT:
      // Without Shift or Ctrl, an arrow first collapses a selection to its own side and moves no
      // further: with 3 to 6 selected, Left goes to 3 and Right to 6.
      if (ctrl)
        MoveCaret(control, WordStart(text, caret), shift);
      else
        MoveCaret(control, !shift && start != end ? start : caret - 1, shift);
      return true;
    case VK_RIGHT:
      if (ctrl)
        MoveCaret(control, WordEnd(text, caret), shift);
      else
        MoveCaret(control, !shift && start != end ? end : caret + 1, shift);
      return true;
    case VK_UP:
    case VK_DOWN: {
      LaidOut laid;
      LayForWindow(control, &laid);
      int paragraph = 0;
      const PangoRectangle box = CaretBox(laid, caret, &paragraph);
      // One pixel beyond the caret's box lies in the neighbouring line, be it a wrapped line or
      // another paragraph. Above the first line the caret goes to the text's start, and below the
      // last to its end.
      const double y = key == VK_UP ? box.y - 1.0 : box.y + box.height + 1.0;
      int to = caret;
      if (y < 0)
        to = 0;
      else if (y >= laid.height)
        to = control.text.Length();
      else
        to = PositionAt(laid, box.x, y);
      MoveCaret(control, to, shift);
      return true;
    }
    case VK_HOME:
    case VK_END: {
      if (ctrl) {
        MoveCaret(control, key == VK_HOME ? 0 : control.text.Length(), shift);
        return true;
      }
      LaidOut laid;
      LayForWindow(control, &laid);
      MoveCaret(control, LineEdge(laid, caret, key == VK_END), shift);
      return true;
    }
    case VK_DELETE:
      // With nothing selected the range grows to the character after the caret; at the end of the
      // text it stays empty and nothing is erased.
      if (start == end && end < control.text.Length()) ++end;
      control.text.Erase(start, end);
      control.selStart = control.selEnd = start;
      InvalidateRect(control.window, nullptr, FALSE);
      return true;
    default:
      return false;
  }
}

void PressButton(Control& control, LPARAM point, bool twice) {
  const int at =
      PositionAtPoint(control, static_cast<SHORT>(LOWORD(point)), static_cast<SHORT>(HIWORD(point)));
  if (GetFocus() != control.window) SetFocus(control.window);
  if (twice) {
    // A double click takes the whole word around the position: in "one two", 5 selects 4 to 7.
    // Between two gap characters both scans stop at once and leave a bare caret. No capture is
    // taken here, so moving the mouse afterwards doesn't change the selection.
    const std::string& text = control.text.Text();
    int start = at;
    while (start > 0 && IsWordCharacter(text[start - 1])) --start;
    int end = at;
    while (end < control.text.Length() && IsWordCharacter(text[end])) ++end;
    control.selStart = start;
    MoveCaret(control, end, true);
    return;
  }
  // Capture marks a drag in progress for DragTo and keeps mouse messages coming when the pointer
  // leaves the window. Coordinates can then be negative, which is why they are read as signed
  // words.
  SetCapture(control.window);
  MoveCaret(control, at, GetKeyState(VK_SHIFT) < 0);
}

void DragTo(Control& control, LPARAM point) {
  if (GetCapture() != control.window) return;
  const int at =
      PositionAtPoint(control, static_cast<SHORT>(LOWORD(point)), static_cast<SHORT>(HIWORD(point)));
  // Most moves stay on the same character, and skipping those avoids needless redraws.
  if (at != control.selEnd) MoveCaret(control, at, true);
}

// Tab stops from a table of kMostTabStops three-byte entries (a kind byte, 0 for an unused entry, and
// the position in pixels of the screen), on the selected paragraphs; no table puts the defaults back.
void SetTabs(Control& control, LPARAM table, int start, int end) {
  velq::textctl::TabStops stops;
  if (const auto* entries = reinterpret_cast<const std::uint8_t*>(table)) {
    std::vector<WORD> twips;
    for (int t = 0; t < velq::textctl::kMostTabStops; ++t) {
      const std::uint8_t* entry = entries + std::ptrdiff_t{3} * t;
      // The position is stored low byte first: 0x2C, 0x01 is 300 pixels, or 4500 twips at 96
      // pixels to the inch.
      const int pixels = entry[1] | (entry[2] << 8);
      // The value is limited before the cast, so it can't wrap round in a WORD. The table must be
      // full length, since its unused entries are read too.
      if (entry[0] != 0 && pixels > 0)
        twips.push_back(static_cast<WORD>(
            std::min(pixels * kTwipsPerInch / kScreenDpi, int{velq::textctl::kLargestIndent})));
    }
    velq::textctl::SetTabStops(&stops, twips);
  }
  control.text.ChangeParagraphs(start, end, [&](ParagraphFormat& p) { p.tabs = stops; });
  InvalidateRect(control.window, nullptr, FALSE);
}

// Indents from a record of three words (left, right, first line; kTcNotGiven leaves one as it is).
void SetIndents(Control& control, LPARAM record, int start, int end) {
  const auto* words = reinterpret_cast<const WORD*>(record);
  if (!words) return;
  control.text.ChangeParagraphs(start, end, [&](ParagraphFormat& p) {
    // Each word is compared with kTcNotGiven before any limiting, so the marker itself is never
    // stored as an indent.
    if (words[0] != kTcNotGiven) p.leftIndent = std::min<WORD>(words[0], velq::textctl::kLargestIndent);
    if (words[1] != kTcNotGiven) p.rightIndent = std::min<WORD>(words[1], velq::textctl::kLargestIndent);
    // The first line is the one signed value: a negative one hangs out to the left, and it is
    // limited on both sides.
    if (words[2] != kTcNotGiven)
      p.firstLine = static_cast<SHORT>(std::clamp<int>(
          static_cast<SHORT>(words[2]), -velq::textctl::kLargestIndent, velq::textctl::kLargestIndent));
  });
  InvalidateRect(control.window, nullptr, FALSE);
}

LRESULT Answer(Control& control, UINT message, WPARAM wParam, LPARAM lParam) {
  int start = 0;
  int end = 0;
  // Taken once for the messages below that act on the selection; the values are ordered and lie
  // within the text. Code that changes the text must set the selection anew.
  Selection(control, &start, &end);
  switch (message) {
    case kTcmSetUp:
      control.setUp = static_cast<DWORD>(wParam);
      return 1;
    case kTcmSetPalette:
      control.palette = wParam;
      return 1;
    case kTcmSetRotation:
      // The cast makes the angle signed, and the second remainder brings negative ones into 0 to
      // 3599: -900 becomes 2700 and 4500 becomes 900.
      control.rotation = static_cast<int>(((static_cast<LONG>(wParam) % 3600) + 3600) % 3600);
      InvalidateRect(control.window, nullptr, FALSE);
      return 1;
    case kTcmLoad:
      control.text.Load(reinterpret_cast<const std::uint8_t*>(lParam), static_cast<std::size_t>(wParam));
      // Old positions mean nothing in the new text, so the caret goes to its start.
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
      // The result packs two 16-bit halves; positions above 65535 are whole only in the two DWORDs
      // written through lParam.
      return static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(start, end)));
    case WM_CLEAR:
      control.text.Erase(start, end);
      control.selStart = control.selEnd = start;
      InvalidateRect(control.window, nullptr, FALSE);
      return 0;
    case kTcmReplace:
      ReplaceSelection(control, lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
      return 1;
    case kTcmGetExtent: {
      const SIZE size = Extent(control);
      return static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(size.cx, size.cy)));
    }
    case WM_GETMINMAXINFO: {
      if (auto* info = reinterpret_cast<MINMAXINFO*>(lParam)) {
        const SIZE size = Extent(control);
        // The window's minimum size is the text's extent, so whoever sends this message learns how
        // small the text allows it to be.
        info->ptMinTrackSize = POINT{size.cx, size.cy};
      }
      return 0;
    }
    case kTcmDrawInto: {
      const auto* where = reinterpret_cast<const RECT*>(lParam);
      HDC dc = reinterpret_cast<HDC>(wParam);
      if (!where || !dc) return 0;
      POINT corners[2] = {{where->left, where->top}, {where->right, where->bottom}};
      // DrawAt works in device units, while the rectangle comes in the context's logical ones. The
      // mapping may flip an axis, so the width is taken as an absolute value and the corner as the
      // smaller coordinate.
      LPtoDP(dc, corners, 2);
      const int width = std::abs(corners[1].x - corners[0].x);
      DrawAt(control, dc, std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
             control.rotation % 900 == 0 ? width : 0);
      return 1;
    }
    case kTcmSetZoom:
      control.zoom = std::clamp(static_cast<int>(wParam), 10, 1600);
      // The hook is told the zoom as it was asked for, not as limited: a request for 2000 stores
      // 1600 but reports 2000.
      if (g_zoomHook) g_zoomHook(control.window, static_cast<int>(wParam));
      InvalidateRect(control.window, nullptr, FALSE);
      return 1;
    case kTcmSetFont: {
      // wParam is in whole points and is stored in tenths: 12 becomes 120. The limit keeps the
      // product at 16380, within a WORD. A size of 0 or an empty face leaves that part of the runs
      // as it was.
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
      // The mask drops the top byte, leaving red, green and blue, so colours compare equal
      // whatever that byte held.
      control.text.ChangeRuns(
          start, end, [&](RunFormat& format) { format.colour = static_cast<COLORREF>(lParam) & 0x00FFFFFF; });
      InvalidateRect(control.window, nullptr, FALSE);
      return 1;
    case kTcmGetStyle:
      // The format queries answer for the start of the selection alone, even where the rest of it
      // differs.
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
        // At most 1000 percent. A spacing of 0 is accepted, and the layout treats it like 100.
        p.spacing = static_cast<WORD>(std::min<WPARAM>(wParam, 1000));
      });
      InvalidateRect(control.window, nullptr, FALSE);
      return 1;
    case kTcmGetRotation:
      return control.rotation;
    case kTcmGetFont: {
      const RunFormat& format = control.text.FormatAt(start);
      // The buffer must have room for LF_FACESIZE characters, terminator included. The result is
      // in tenths of a point, while kTcmSetFont takes whole points.
      if (lParam) lstrcpyn(reinterpret_cast<LPSTR>(lParam), format.face.c_str(), LF_FACESIZE);
      return format.tenths;
    }
    case kTcmGetColour:
      return static_cast<LRESULT>(control.text.FormatAt(start).colour);
    case kTcmGetAlignment:
      return control.text.Paragraph(control.text.ParagraphOf(start)).alignment;
    case kTcmGetLineSpacing:
      return control.text.Paragraph(control.text.ParagraphOf(start)).spacing;
    case kTcmCountFormats:
      return CountFormats(control);
    case WM_CHAR:
      Type(control, wParam, start, end);
      return 0;
    case WM_KEYDOWN:
      // Keys the control doesn't use go on to the default procedure, which system key handling
      // depends on.
      if (PressKey(control, static_cast<UINT>(wParam))) return 0;
      return DefWindowProc(control.window, message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      PressButton(control, lParam, message == WM_LBUTTONDBLCLK);
      return 0;
    case WM_MOUSEMOVE:
      DragTo(control, lParam);
      return 0;
    case WM_LBUTTONUP:
      // Ends the drag begun in PressButton, and leaves a capture held by another window alone.
      if (GetCapture() == control.window) ReleaseCapture();
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(control.window, nullptr, FALSE);
      return 0;
    case WM_COPY:
      Copy(control);
      return 0;
    case WM_CUT:
      Cut(control);
      return 0;
    case WM_PASTE:
      Paste(control);
      return 0;
    case kTcmSetTabStops:
      SetTabs(control, lParam, start, end);
      return 1;
    case kTcmSetIndents:
      SetIndents(control, lParam, start, end);
      return lParam != 0;
    case kTcmGetIndents: {
      auto* words = reinterpret_cast<WORD*>(lParam);
      if (!words) return 0;
      const ParagraphFormat& p = control.text.Paragraph(control.text.ParagraphOf(start));
      words[0] = p.leftIndent;
      words[1] = p.rightIndent;
      words[2] = static_cast<WORD>(p.firstLine);
      return 1;
    }
    case kTcmGetTabStops: {
      auto* entries = reinterpret_cast<std::uint8_t*>(lParam);
      if (!entries) return 0;
      const velq::textctl::TabStops& tabs = control.text.Paragraph(control.text.ParagraphOf(start)).tabs;
      for (int t = 0; t < velq::textctl::kMostTabStops; ++t) {
        std::uint8_t* entry = entries + std::ptrdiff_t{3} * t;
        const WORD twips = t < tabs.count ? tabs.twips[t] : 0;
        entry[0] = t < tabs.count ? kTcLeftStop : 0;
        entry[1] = static_cast<std::uint8_t>(twips & 0xFF);
        entry[2] = static_cast<std::uint8_t>(twips >> 8);
      }
      return tabs.count;
    }
    case WM_GETDLGCODE:
      // Without this answer a dialog would keep Tab, Enter and the arrows for moving between its
      // controls.
      return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTTAB;
    case WM_SETTEXT: {
      const std::string plain = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
      control.text.Erase(0, control.text.Length());
      control.text.Insert(0, plain);
      // A text set whole starts from the paragraph defaults, so that one shown before leaves none of
      // its stops or indents behind.
      control.text.ChangeParagraphs(0, control.text.Length(),
                                    [](ParagraphFormat& p) { p = ParagraphFormat{}; });
      control.selStart = control.selEnd = 0;
      InvalidateRect(control.window, nullptr, FALSE);
      return 1;
    }
    case WM_GETTEXTLENGTH:
      return control.text.Length();
    case WM_GETTEXT: {
      // wParam counts the terminator: a buffer of 5 gets 4 characters of an 8-character text and a
      // zero, and the result is 4.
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
      // Reports the background as erased; Paint fills it together with the text, which avoids a
      // flash of empty background.
      return 1;
    default:
      return DefWindowProc(control.window, message, wParam, lParam);
  }
}

LRESULT CALLBACK TextControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    // The Control is made at the window's first creation message, ahead of the lookup below, so
    // that this message is already answered with it.
    if (message == WM_NCCREATE) {
      auto control = std::make_unique<Control>();
      control->window = window;
      Controls().push_back(std::move(control));
    }
    Control* control = FromWindow(window);
    if (!control) return DefWindowProc(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
      auto& controls = Controls();
      // Erasing destroys the Control, so `control` must not be used after this; the last message
      // goes straight to the default procedure.
      controls.erase(std::find_if(controls.begin(), controls.end(),
                                  [&](const std::unique_ptr<Control>& c) { return c.get() == control; }));
      return DefWindowProc(window, message, wParam, lParam);
    }
    return Answer(*control, message, wParam, lParam);
  } catch (const std::bad_alloc&) {
    // An exception must not unwind through the system code that called this procedure. For
    // WM_NCCREATE the 0 also makes the window's creation fail.
    g_lastError = kTcErrNoWindow;
    return 0;
  }
}

BOOL RegisterTextControlClass() {
  WNDCLASS existing{};
  // Registering a class name twice fails, so an existing class counts as success and the function
  // can be called before each creation.
  if (GetClassInfo(nullptr, kTextControlClass, &existing)) return TRUE;
  WNDCLASS wc{};
  // Without this style, windows get a second WM_LBUTTONDOWN in place of WM_LBUTTONDBLCLK, and a
  // double click would not select a word.
  wc.style = CS_DBLCLKS;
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
  // The window is made a child whatever the caller's style says; WS_POPUP is removed because the
  // two exclude each other. For a child window the menu argument carries its identifier. No
  // rectangle means an empty window at the parent's origin.
  HWND window = CreateWindow(kTextControlClass, "", WS_CHILD | (style & ~WS_POPUP), r.left, r.top,
                             r.right - r.left, r.bottom - r.top, parent,
                             reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
  g_lastError = window ? kTcErrNone : kTcErrNoWindow;
  return window;
}

int GetErrorCode() {
  return g_lastError;
}

// Naming the type at the call makes the compiler check the function against its published
// signature before the cast erases it. Callers must cast back to that same type before calling.
template <typename F>
TextControlEntry Entry(F f) {
  return reinterpret_cast<TextControlEntry>(f);
}

}  // namespace

// Gives null for no name and for names other than the two below.
TextControlEntry TextControlEntryByName(LPCSTR name) {
  if (!name) return nullptr;
  if (lstrcmp(name, "CreateTextControl") == 0) return Entry<CreateTextControlProc>(CreateTextControl);
  if (lstrcmp(name, "GetErrorCode") == 0) return Entry<GetErrorCodeProc>(GetErrorCode);
  return nullptr;
}

TextControlEntry TextControlEntryByOrdinal(WORD ordinal) {
  return ordinal == 1 ? Entry<BOOL (*)()>(RegisterTextControlClass) : nullptr;
}

// Reads a saved block without a window and returns what Load reports. `size` counts the
// terminator, so longer text is cut to size - 1 characters; with no buffer only the result is
// given.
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

// Adds one file to those already pinned; null clears the list and brings the system's fonts back.
// Windows are not redrawn here, and the change shows at their next layout.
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
  // An unknown window also gives 0, the same answer as upright text.
  return control ? control->rotation : 0;
}

BOOL TcRunAt(HWND window, int position, TcRunInfo* info) {
  const Control* control = FromWindow(window);
  // The position must be that of a character, so the text's end is refused, and an empty text has
  // no valid position.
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
  // Unlike in TcRunAt, the text's end is accepted here: it lies in the last paragraph, even when
  // that one is empty.
  if (!control || position < 0 || position > control->text.Length()) return FALSE;
  const ParagraphFormat& paragraph = control->text.Paragraph(control->text.ParagraphOf(position));
  // Either result may be null when the caller doesn't need it.
  if (alignment) *alignment = paragraph.alignment;
  if (spacing) *spacing = paragraph.spacing;
  return TRUE;
}
