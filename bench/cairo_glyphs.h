// The cairo peer's text, drawn as a competent cairo program draws many short texts in one font: each
// character's glyph and advance looked up once, so that a text becomes glyphs without a lookup per
// character (as the drawing layer keeps them for its fonts).
#pragma once

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

namespace bench {

class CairoGlyphs {
 public:
  // The font file at the size (pixels), selected into cr.
  CairoGlyphs(cairo_t* cr, const char* fontFile, double size) {
    FT_Init_FreeType(&library_);
    FT_New_Face(library_, fontFile, 0, &face_);
    cairoFace_ = cairo_ft_font_face_create_for_ft_face(face_, 0);
    cairo_set_font_face(cr, cairoFace_);
    cairo_set_font_size(cr, size);
    cairo_font_extents(cr, &extents_);
    cairo_scaled_font_t* scaled = cairo_get_scaled_font(cr);
    for (int ch = 32; ch < 127; ++ch) {
      const char one[2] = {static_cast<char>(ch), 0};
      cairo_glyph_t* found = nullptr;
      int count = 0;
      if (cairo_scaled_font_text_to_glyphs(scaled, 0, 0, one, 1, &found, &count, nullptr, nullptr, nullptr) ==
              CAIRO_STATUS_SUCCESS &&
          count == 1) {
        cairo_text_extents_t glyph;
        cairo_scaled_font_glyph_extents(scaled, found, 1, &glyph);
        glyphOf_[ch] = found[0].index;
        advanceOf_[ch] = glyph.x_advance;
      }
      cairo_glyph_free(found);
    }
  }
  ~CairoGlyphs() {
    cairo_font_face_destroy(cairoFace_);
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  CairoGlyphs(const CairoGlyphs&) = delete;
  CairoGlyphs& operator=(const CairoGlyphs&) = delete;

  const cairo_font_extents_t& Extents() const { return extents_; }
  // The text's width.
  double Width(const std::string& text) const {
    double width = 0;
    for (char c : text) width += advanceOf_[static_cast<unsigned char>(c) & 0x7F];
    return width;
  }
  // A cell as the text benchmarks draw it: a grey one-pixel frame round a white inside, and the text
  // in black clipped to the inside, three pixels in from its frame's top left.
  void ShowCell(cairo_t* cr, double x, double y, double width, double height, const std::string& text) {
    cairo_rectangle(cr, x, y, width, height);
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    cairo_fill(cr);
    cairo_rectangle(cr, x + 1, y + 1, width - 2, height - 2);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    Show(cr, text, x + 3, y + 3 + extents_.ascent);
    cairo_restore(cr);
  }
  // Shows the text with its baseline's left end at (x, y).
  void Show(cairo_t* cr, const std::string& text, double x, double y) {
    glyphs_.resize(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
      const auto ch = static_cast<unsigned char>(text[i]) & 0x7F;
      glyphs_[i] = cairo_glyph_t{glyphOf_[ch], x, y};
      x += advanceOf_[ch];
    }
    cairo_show_glyphs(cr, glyphs_.data(), static_cast<int>(glyphs_.size()));
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  cairo_font_face_t* cairoFace_ = nullptr;
  cairo_font_extents_t extents_{};
  unsigned long glyphOf_[128] = {};
  double advanceOf_[128] = {};
  std::vector<cairo_glyph_t> glyphs_;
};

}  // namespace bench
