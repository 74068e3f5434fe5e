// The text a control holds: its characters with a run format each, paragraphs separated by line
// feeds with a paragraph format each, and the block format it is loaded from and copied out as.
//
// The block: a six-byte header ("VQ", the format word 2, a spare word), the plain text ending in a
// NUL, then a table that programs holding the block may read without this component: its total size
// (32 bits), four counts (16-byte character runs, 50-byte font records, 6-byte records this control
// writes none of, 56-byte paragraph records), the end's run format and spares up to 22 bytes, then
// the records in that order. A run is its start and length (32 bits each), its font record, style
// and colour; a font record its face (32 bytes) and size in tenths of a point; a paragraph record
// six words (its style, 0 the normal one; left, right and first-line indents in twips; line spacing;
// alignment from 0 left) and 14 tab stops of three bytes (kind 1 for a left stop, 0 unused, and the
// position in twips). Blocks of the first format ("VQTX", paragraphs of runs) still load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "wintypes.h"

namespace velq::textctl {

// The style bits a run keeps (bold, italic, underline, strikeout).
inline constexpr WORD kStyleBits = 0x003C;

struct RunFormat {
  WORD style = 0;
  WORD tenths = 100;  // size in tenths of a point
  COLORREF colour = 0;
  std::string face = "Arial";
  bool operator==(const RunFormat&) const = default;
};

// A paragraph holds at most this many tab stops; a new one has them every half inch.
inline constexpr int kMostTabStops = 14;
inline constexpr WORD kDefaultTabSpacing = 720;  // twips
// Indents and stops lie within 22 inches.
inline constexpr WORD kLargestIndent = 31680;

struct TabStops {
  TabStops();
  int count = 0;
  WORD twips[kMostTabStops] = {};  // ascending
  bool operator==(const TabStops&) const = default;
};

// Sets the stops to positions in twips, in order, without repeats, at most kMostTabStops.
void SetTabStops(TabStops* tabs, std::vector<WORD> twips);

// The alignments a paragraph keeps (kTcAlign... of velqsttx.h, from 1).
inline constexpr WORD kTcAlignmentsKept = 4;

struct ParagraphFormat {
  WORD alignment = 1;
  WORD spacing = 0;  // hundredths of a line, 0 single
  // Indents in twips: the left and right ones from the edges, the first line's from the left one.
  WORD leftIndent = 0;
  WORD rightIndent = 0;
  SHORT firstLine = 0;
  TabStops tabs;
  bool operator==(const ParagraphFormat&) const = default;
};

class FormattedText {
 public:
  FormattedText();
  // Replaces the whole text with what a block holds; answers the paragraphs read.
  int Load(const std::uint8_t* block, std::size_t length);
  std::vector<std::uint8_t> Save() const;

  const std::string& Text() const { return text_; }
  int Length() const { return static_cast<int>(text_.size()); }
  int ParagraphCount() const { return static_cast<int>(paragraphs_.size()); }
  const ParagraphFormat& Paragraph(int index) const { return paragraphs_[index]; }
  // The paragraph holding a character position and where it starts and ends (its line feed).
  int ParagraphOf(int position) const;
  void ParagraphRange(int index, int* start, int* end) const;
  // The format of a character; past the end, that of the end.
  const RunFormat& FormatAt(int position) const;

  void Erase(int start, int end);
  // Inserts ANSI text (line feeds start paragraphs) in the format of the text before it.
  void Insert(int position, const std::string& text);
  // Changes the run format of a range: the end's format too when the range reaches it.
  template <typename Change>
  void ChangeRuns(int start, int end, Change change) {
    for (int i = start; i < end; ++i) {
      RunFormat format = formats_[formatOf_[i]];
      change(format);
      formatOf_[i] = Intern(format);
    }
    if (end >= Length()) {
      RunFormat format = formats_[endFormat_];
      change(format);
      endFormat_ = Intern(format);
    }
  }
  template <typename Change>
  void ChangeParagraphs(int start, int end, Change change) {
    const int last = ParagraphOf(end);
    for (int p = ParagraphOf(start); p <= last; ++p) change(paragraphs_[p]);
  }

 private:
  int LoadFirstFormat(const std::uint8_t* block, std::size_t length);
  int LoadTable(const std::uint8_t* block, std::size_t length);
  void LoadPlain(const std::uint8_t* block, std::size_t from, std::size_t length);
  WORD Intern(const RunFormat& format);
  void AppendRun(const RunFormat& format, const std::string& text);

  std::string text_;
  std::vector<WORD> formatOf_;  // one per character of text_
  std::vector<RunFormat> formats_;
  WORD endFormat_ = 0;
  std::vector<ParagraphFormat> paragraphs_;
};

}  // namespace velq::textctl
