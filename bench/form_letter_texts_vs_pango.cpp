// A form letter of 50 formatted texts (a paragraph each in two faces, with a tab to a stop of its own
// and a field tag) painted for 100 records as a text object paints a formatted text: its block loaded
// into the text control, the tag replaced by the record's value, the text drawn into its place on
// the page. Beside it, Pango on cairo lays out and draws the same paragraphs, values in, in the same
// run. Prints how many times longer the control takes (the aim is within 2x).
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "gdi.h"
#include "platform/components/textctl/velqsttx.h"
#include "user.h"

namespace {

constexpr int kWidth = 816, kHeight = 1056;  // a letter page at 96 dpi
constexpr int kTexts = 50, kRecords = 100;
// Integer division gives 1056 / 50 = 21 pixels for each text, so the fifty strips end at 1050 and
// the last 6 rows of the page stay empty.
constexpr int kTextHeight = kHeight / kTexts;
constexpr int kStopPixels = 144;
constexpr const char* kFontDir = "/usr/share/fonts/truetype/liberation2/";
constexpr char kTag[] = "<<NAME>>";

// The paragraph of text n before its tag, and after it.
std::string Before(int n) {
  // Both benchmarks take the final five characters, "Dear ", as the serif range by subtracting 5
  // from this string's size, so a change of greeting must change those offsets too.
  return "Item " + std::to_string(n + 1) + ":\tDear ";
}
constexpr char kAfter[] = ", your order ships today.";

// The names repeat every five records, so record 7 gives "Corvin". Their lengths differ, so the
// text after the value starts at another place from one record to the next.
std::string Value(int record) {
  static const char* const names[] = {"Alder", "Brandt", "Corvin", "Delacroix-Moreau", "Eng"};
  return names[record % 5];
}

// Owns its surface. Copying is deleted because two copies would destroy the same surface twice.
struct Canvas {
  Canvas() : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight)) {}
  ~Canvas() { cairo_surface_destroy(surface); }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  cairo_surface_t* surface;
};

void PinFonts() {
  for (const char* file :
       {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationSerif-Regular.ttf"})
    TcPinFontFile((std::string(kFontDir) + file).c_str());
}

// The 50 blocks as the text objects keep them: the greeting in a serif face, the value bold, a stop.
std::vector<std::vector<std::uint8_t>> Blocks(HWND control) {
  // The stop is stored through a single byte, which holds kStopPixels whole only up to 255.
  std::vector<std::uint8_t> stops(42, 0);
  stops[0] = 1;
  stops[1] = kStopPixels;
  std::vector<std::vector<std::uint8_t>> blocks;
  for (int n = 0; n < kTexts; ++n) {
    const std::string text = Before(n) + kTag + kAfter;
    SetWindowText(control, text.c_str());
    // The face and the stops go on the whole text first. The narrower selections below then change
    // only their own ranges; in the reverse order the sans face would overwrite the serif
    // greeting.
    SendMessage(control, kTcmSelect, 0, -1);
    SendMessage(control, kTcmSetFont, 10, reinterpret_cast<LPARAM>("Liberation Sans"));
    SendMessage(control, kTcmSetTabStops, 0, reinterpret_cast<LPARAM>(stops.data()));
    // For n = 0 the text before the tag is 13 characters, so the greeting is 8 to 13 and the
    // eight-character tag 13 to 21. The sizeof counts the closing zero, hence the - 1.
    const auto tag = static_cast<WPARAM>(Before(n).size());
    SendMessage(control, kTcmSelect, tag - 5, static_cast<LPARAM>(tag));
    SendMessage(control, kTcmSetFont, 11, reinterpret_cast<LPARAM>("Liberation Serif"));
    SendMessage(control, kTcmSelect, tag, static_cast<LPARAM>(tag + sizeof kTag - 1));
    SendMessage(control, kTcmSetStyle, kTcStyleBold, 0);
    // The size is asked for first because the copy below is given only a pointer, so the buffer
    // must already be large enough.
    std::vector<std::uint8_t> block(static_cast<std::size_t>(SendMessage(control, kTcmGetSize, 0, 0)));
    SendMessage(control, kTcmCopyOut, 0, reinterpret_cast<LPARAM>(block.data()));
    blocks.push_back(std::move(block));
  }
  return blocks;
}

// The control, its blocks and the drawing context are made once, outside the timed loop. One
// iteration is 100 records of 50 texts, that is 5,000 loads, replacements and drawings.
void BM_TextObjects(benchmark::State& state) {
  PinFonts();
  reinterpret_cast<BOOL (*)()>(TextControlEntryByOrdinal(1))();
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "VelqLetterHost";
  RegisterClass(&wc);
  HWND host = CreateWindow("VelqLetterHost", "", WS_OVERLAPPEDWINDOW, 0, 0, kWidth, kHeight, nullptr, nullptr,
                           nullptr, nullptr);
  const RECT room{0, 0, kWidth, kTextHeight};
  auto create = reinterpret_cast<CreateTextControlProc>(TextControlEntryByName("CreateTextControl"));
  HWND control = create(host, 1, &room, 0, 0);
  const std::vector<std::vector<std::uint8_t>> blocks = Blocks(control);
  Canvas canvas;
  HDC dc = CreateSurfaceDC(canvas.surface, 0, 0, nullptr);
  for (auto _ : state) {
    for (int record = 0; record < kRecords; ++record) {
      const std::string value = Value(record);
      for (int n = 0; n < kTexts; ++n) {
        const std::vector<std::uint8_t>& block = blocks[n];
        // Loading the block afresh brings the tag back after an earlier replacement, so the
        // offsets worked out from Before(n) hold for every record.
        SendMessage(control, kTcmLoad, block.size(), reinterpret_cast<LPARAM>(block.data()));
        const auto tag = static_cast<WPARAM>(Before(n).size());
        SendMessage(control, kTcmSelect, tag, static_cast<LPARAM>(tag + sizeof kTag - 1));
        SendMessage(control, kTcmReplace, 1, reinterpret_cast<LPARAM>(value.c_str()));
        const RECT where{0, n * kTextHeight, kWidth, (n + 1) * kTextHeight};
        SendMessage(control, kTcmDrawInto, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(&where));
      }
      // Flushed once a record in both benchmarks, so that pending cairo drawing is counted in the
      // time.
      cairo_surface_flush(canvas.surface);
    }
  }
  // The context goes before its surface, which canvas destroys only when the function returns.
  DeleteDC(dc);
  DestroyWindow(host);
  TcPinFontFile(nullptr);
}

// Takes a half-open range in bytes, not characters. The list owns the attribute once it is
// inserted, so callers must not free it.
void AddAttribute(PangoAttrList* list, PangoAttribute* attribute, std::size_t start, std::size_t end) {
  attribute->start_index = static_cast<guint>(start);
  attribute->end_index = static_cast<guint>(end);
  pango_attr_list_insert(list, attribute);
}

void BM_Pango(benchmark::State& state) {
  PinFonts();
  PangoFontMap* map = pango_cairo_font_map_new();
  Canvas canvas;
  cairo_t* cr = cairo_create(canvas.surface);
  PangoContext* context = pango_font_map_create_context(map);
  // At 96 dpi the 10 point face comes to 10 * 96 / 72, about 13.3 pixels, in keeping with the page
  // size in pixels.
  pango_cairo_context_set_resolution(context, 96);
  pango_cairo_update_context(cr, context);
  for (auto _ : state) {
    for (int record = 0; record < kRecords; ++record) {
      const std::string value = Value(record);
      for (int n = 0; n < kTexts; ++n) {
        const std::string before = Before(n);
        const std::string text = before + value + kAfter;
        PangoLayout* layout = pango_layout_new(context);
        PangoFontDescription* font = pango_font_description_from_string("Liberation Sans 10");
        pango_layout_set_font_description(layout, font);
        pango_font_description_free(font);
        pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
        PangoAttrList* attributes = pango_attr_list_new();
        AddAttribute(attributes, pango_attr_family_new("Liberation Serif"), before.size() - 5, before.size());
        AddAttribute(attributes, pango_attr_size_new(11 * PANGO_SCALE), before.size() - 5, before.size());
        // The bold range follows the value's length: for n = 0 and "Brandt" it runs from 13 to 19.
        AddAttribute(attributes, pango_attr_weight_new(PANGO_WEIGHT_BOLD), before.size(),
                     before.size() + value.size());
        pango_layout_set_attributes(layout, attributes);
        pango_attr_list_unref(attributes);
        // TRUE means the stop is given in pixels, so it is not multiplied by PANGO_SCALE as the
        // width below is.
        PangoTabArray* tabs = pango_tab_array_new_with_positions(1, TRUE, PANGO_TAB_LEFT, kStopPixels);
        pango_layout_set_tabs(layout, tabs);
        pango_tab_array_free(tabs);
        pango_layout_set_width(layout, kWidth * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        cairo_move_to(cr, 0, n * kTextHeight);
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
      }
      cairo_surface_flush(canvas.surface);
    }
  }
  g_object_unref(context);
  cairo_destroy(cr);
  g_object_unref(map);
  TcPinFontFile(nullptr);
}

BENCHMARK(BM_TextObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pango)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The first two names must match the functions registered with BENCHMARK above.
  bench::RatioReporter reporter("BM_TextObjects", "BM_Pango", "form letter texts / pango", "within 2x");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
