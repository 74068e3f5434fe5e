// A 2,000-character formatted text (paragraphs of runs in three styles) loaded into the text control,
// laid out and drawn into a context, beside Pango laying out and drawing the same text straight to
// cairo in the same run; prints how many times longer the control takes (the aim is under 1.3).
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "gdi.h"
#include "platform/components/textctl/velqsttx.h"
#include "user.h"

namespace {

// The width is shared by the surface, the control's rectangle and Pango's wrap width, so both
// sides break lines against the same measure.
constexpr int kWidth = 600, kHeight = 900;
constexpr const char* kFontDir = "/usr/share/fonts/truetype/liberation2/";

// Twenty paragraphs of 100 characters.
std::string Text() {
  std::string text;
  const std::string line = "Dear customer, your order of the ninth ships today from our Oslo store; ";
  for (int p = 0; p < 20; ++p) {
    std::string paragraph;
    while (paragraph.size() < 100) paragraph += line;
    // Cut to 99 so that the newline makes 100: paragraph p then starts at offset p * 100, which
    // the selections and Pango's text pointers both count on.
    paragraph.resize(99);
    // The last paragraph gets no newline, so the whole text is 20 * 100 - 1 = 1999 characters.
    text += paragraph + (p < 19 ? "\n" : "");
  }
  return text;
}

// Owns its surface; a copy would destroy the same surface a second time.
struct Canvas {
  Canvas() : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight)) {}
  ~Canvas() { cairo_surface_destroy(surface); }
  cairo_surface_t* surface;
};

// Styles the text once through messages and takes it out as a block; the loop then times only the
// load of that block, the drawing and the flush.
void BM_Control(benchmark::State& state) {
  for (const char* file :
       {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationSans-Italic.ttf"})
    TcPinFontFile((std::string(kFontDir) + file).c_str());
  reinterpret_cast<BOOL (*)()>(TextControlEntryByOrdinal(1))();
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "VelqBenchHost";
  RegisterClass(&wc);
  HWND host = CreateWindow("VelqBenchHost", "", WS_OVERLAPPEDWINDOW, 0, 0, kWidth, kHeight, nullptr, nullptr,
                           nullptr, nullptr);
  const RECT rect{0, 0, kWidth, kHeight};
  auto create = reinterpret_cast<CreateTextControlProc>(TextControlEntryByName("CreateTextControl"));
  HWND control = create(host, 1, &rect, 0, 0);
  const std::string text = Text();
  SendMessage(control, kTcmReplace, 1, reinterpret_cast<LPARAM>(text.c_str()));
  // For p = 3 this makes 305 to 313 bold and 340 to 352 italic, the same ranges the Pango side
  // sets within each paragraph.
  for (WPARAM p = 0; p < 20; ++p) {
    SendMessage(control, kTcmSelect, p * 100 + 5, static_cast<LPARAM>(p * 100 + 13));
    SendMessage(control, kTcmSetStyle, kTcStyleBold, 0);
    SendMessage(control, kTcmSelect, p * 100 + 40, static_cast<LPARAM>(p * 100 + 52));
    SendMessage(control, kTcmSetStyle, kTcStyleItalic, 0);
  }
  // The size is asked for after the styling, so the block has room for the styled text.
  std::vector<std::uint8_t> block(static_cast<std::size_t>(SendMessage(control, kTcmGetSize, 0, 0)));
  SendMessage(control, kTcmCopyOut, 0, reinterpret_cast<LPARAM>(block.data()));
  Canvas canvas;
  HDC dc = CreateSurfaceDC(canvas.surface, 0, 0, nullptr);
  for (auto _ : state) {
    SendMessage(control, kTcmLoad, block.size(), reinterpret_cast<LPARAM>(block.data()));
    SendMessage(control, kTcmDrawInto, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(&rect));
    cairo_surface_flush(canvas.surface);
  }
  // The DC draws on the canvas's surface, so it goes before the canvas leaves scope.
  DeleteDC(dc);
  DestroyWindow(host);
}

// Makes its layouts anew in every pass, so that no finished layout is carried from one pass to the
// next.
void BM_Pango(benchmark::State& state) {
  Canvas canvas;
  cairo_t* cr = cairo_create(canvas.surface);
  const std::string text = Text();
  for (auto _ : state) {
    PangoLayout* layouts[20];
    for (std::size_t p = 0; p < 20; ++p) {
      layouts[p] = pango_cairo_create_layout(cr);
      PangoFontDescription* font = pango_font_description_from_string("Arial 10");
      pango_layout_set_font_description(layouts[p], font);
      pango_font_description_free(font);
      // The 99 bytes leave out the newline, since each paragraph is a layout of its own.
      pango_layout_set_text(layouts[p], text.c_str() + p * 100, 99);
      PangoAttrList* attributes = pango_attr_list_new();
      PangoAttribute* bold = pango_attr_weight_new(PANGO_WEIGHT_BOLD);
      // Attribute indices are bytes from the start of this layout's text, with the end excluded;
      // in this ASCII text bytes and characters agree.
      bold->start_index = 5;
      bold->end_index = 13;
      pango_attr_list_insert(attributes, bold);
      PangoAttribute* italic = pango_attr_style_new(PANGO_STYLE_ITALIC);
      italic->start_index = 40;
      italic->end_index = 52;
      pango_attr_list_insert(attributes, italic);
      pango_layout_set_attributes(layouts[p], attributes);
      // The layout holds its own reference to the list by now.
      pango_attr_list_unref(attributes);
      pango_layout_set_width(layouts[p], kWidth * PANGO_SCALE);
    }
    int y = 0;
    for (PangoLayout* layout : layouts) {
      int w = 0;
      int h = 0;
      // Asking for the size makes Pango lay the text out; the height, which grows with wrapped
      // lines, places the next paragraph.
      pango_layout_get_pixel_size(layout, &w, &h);
      cairo_move_to(cr, 0, y);
      pango_cairo_show_layout(cr, layout);
      y += h;
      g_object_unref(layout);
    }
    cairo_surface_flush(canvas.surface);
  }
  cairo_destroy(cr);
}

BENCHMARK(BM_Control)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pango)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The two names must stay those of the registered functions.
  bench::RatioReporter reporter("BM_Control", "BM_Pango", "text control / pango", "under 1.3x");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
