// The style values as one table: each value built by the routine under test (from an integer, a packed
// style word, the label byte, the picture flags, a record as stored), written byte for byte against
// bytes put together by hand, read back into the same members, and refused when cut at any byte or
// named by a tag nobody reads, with nothing half-read kept.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classlib/archive.h"
#include "classlib/file.h"
#include "datamgr/styles/styleclasses.h"
#include "datamgr/styles/styles_ids.h"
#include "datamgr/styles/stylevalues.h"
#include "datamgr/styles/tests/streamtest.h"
#include "heap.h"
#include "utils/settings.h"
#include "utils/tests/strings_testhome.h"

namespace {

// Bits of the owner's word that reading a state must leave alone.
constexpr WORD kOwnerBits = 0x0104;
// A tag no class registers.
constexpr WORD kUnknownTag = 779;

// One table drives three tests: writing, reading back, and refusing cut or wrongly tagged bytes.
// The routines are stored as functions, so values of different classes fit into the same rows.
struct Row {
  const char* what;
  std::function<void(ArchiveStream*)> write;  // the value as the routine under test built it
  std::string written;                        // by hand
  // Set where the reader accepts a looser form than the writer produces; what is read must then
  // still be written again as the form above.
  std::string stored;                         // what is read; empty: the written bytes
  // Reads one value from the bytes and checks its members when it came; answers the status and
  // what the value read writes again.
  std::function<int(const std::string&, std::string*)> read;
  // Whether the first two bytes are a class tag. A bare state has none, so the unknown-tag check
  // skips it.
  bool tagged;

  const std::string& Stored() const { return stored.empty() ? written : stored; }
};

Row State(const char* what, const ThreeState& built, int expected, std::string written,
          std::string stored = "") {
  return {what,
          [built](ArchiveStream* stream) { WriteThreeState(stream, built); },
          std::move(written),
          std::move(stored),
          [expected](const std::string& bytes, std::string* again) {
            ThreeState state;
            // The target starts as on with foreign bits set, so a failed read that cleared or
            // partly changed it would be seen.
            state.m_wFlags = kOwnerBits | ThreeState::kOn;
            const WORD before = state.m_wFlags;
            const int status =
                ReadBy(bytes, [&state](DocumentInput* input) { ReadThreeState(input, &state); });
            if (status != 0) {
              EXPECT_EQ(state.m_wFlags, before) << "nothing half-read is kept";
              return status;
            }
            EXPECT_EQ(state.Get(), expected);
            // The state takes the low two bits of the word; the rest belongs to whoever holds it
            // and must survive a read.
            EXPECT_EQ(state.m_wFlags & ~3u, kOwnerBits) << "the owner's bits stay";
            *again = WrittenBy([&state](ArchiveStream* stream) { WriteThreeState(stream, state); });
            return status;
          },
          false};
}

template <class T>
Row Tagged(const char* what, std::function<std::shared_ptr<T>()> make, std::string written,
           std::function<void(const T&)> check, std::string stored = "") {
  // The value is built once, here. It is shared because std::function needs its captures to be
  // copyable and the row outlives this call.
  const std::shared_ptr<T> built = make();
  return {what,
          [built](ArchiveStream* stream) { WriteStreamObject(stream, built.get()); },
          std::move(written),
          std::move(stored),
          [check](const std::string& bytes, std::string* again) {
            std::unique_ptr<CObject> object;
            const int status = Read(bytes, &object);
            if (status != 0) {
              EXPECT_EQ(object, nullptr) << "nothing half-read is kept";
              return status;
            }
            const T* typed = dynamic_cast<const T*>(object.get());
            // A fatal assertion cannot be used in a function that returns a value, so the failure
            // is recorded and the routine leaves by hand. The second output stays empty, which
            // makes the caller's comparison fail too.
            EXPECT_NE(typed, nullptr);
            if (typed == nullptr) return status;
            check(*typed);
            *again = Written(typed);
            return status;
          },
          true};
}

// In the stream, given and italic are words of their own, though in memory they are two bits of
// the same flags.
std::string FontStyleBytes(WORD given, WORD italic, WORD weight) {
  return Le16(given) + Le16(italic) + Le16(weight);
}

// The font's bytes after its tag: size, strikeout, underline, style, alignment, relief, face.
std::string FontBytes(DWORD size, WORD strikeOut, WORD underline, const std::string& style, WORD alignment,
                      WORD relief, const std::string& face) {
  // The ones before alignment and relief are their given words, so this helper describes fonts in
  // which both are given.
  return Le32(size) + Le16(strikeOut) + Le16(underline) + style + Le16(1) + Le16(alignment) + Le16(1) +
         Le16(relief) + face;
}

std::vector<Row> Rows() {
  std::vector<Row> rows;
  // The integer is compared as a whole, not masked: 4 and 100 have their two low bits clear, yet
  // must come out as mixed and not as off.
  for (int value : {2, 4, 100, -1})
    rows.push_back(State("a state from any other integer is mixed", ThreeState(value), ThreeState::kMixed,
                         Le16(0xFFFF)));
  rows.push_back(State("a state from 0 is off", ThreeState(0), ThreeState::kOff, Le16(0)));
  rows.push_back(State("a state from 1 is on", ThreeState(1), ThreeState::kOn, Le16(1)));
  // The stored word is 2, but the value is written again as 0xFFFF, the single form in which mixed
  // is written.
  rows.push_back(
      State("a stored 2 reads as mixed", ThreeState(-1), ThreeState::kMixed, Le16(0xFFFF), Le16(2)));

  // Bit 0x20 says shown and bit 0x40 moves the label from above to below, vertical code 2. The
  // stream holds the horizontal code, the vertical code and then the state.
  rows.push_back(Tagged<RLabelPos>(
      "label byte 0x60: shown below", [] { return std::make_shared<RLabelPos>(BYTE{0x60}); },
      Le16(kTagLabelPos) + Le16(1) + Le16(2) + Le16(1),
      [](const RLabelPos& label) {
        EXPECT_EQ(label.first, 1);
        EXPECT_EQ(label.second, 2);
        EXPECT_EQ(label.state.Get(), ThreeState::kOn);
        EXPECT_EQ(PackLabelPos(label), 0x60);
      }));

  const struct {
    const char* what;
    WORD word;
    WORD code;
  } reliefs[] = {{"style word 0xC000: flat", 0xC000, 0},
                 {"style word 0x4000: raised", 0x4000, 1},
                 {"style word 0x8000: lowered", 0x8000, 2}};
  for (const auto& r : reliefs) {
    // The check is kept in the row after the table is gone, so it captures plain copies and no
    // reference to the loop's element.
    const WORD word = r.word;
    const WORD code = r.code;
    rows.push_back(Tagged<RFont3D>(
        r.what,
        [word] {
          auto relief = std::make_shared<RFont3D>();
          ConstructFont3DFromStyleBits(word, relief.get());
          return relief;
        },
        Le16(kTagFont3D) + Le16(1) + Le16(code),
        [code](const RFont3D& relief) {
          EXPECT_EQ(relief.flags, kStyleValueGiven);
          EXPECT_EQ(relief.code, code);
        }));
  }

  // Bits 0x10 and 0x20 are set together. The pair names no alignment and falls back to code 0,
  // which is still marked as given.
  rows.push_back(Tagged<RXJustify>(
      "alignment 0x0030: two bits are left",
      [] {
        auto justify = std::make_shared<RXJustify>();
        ConstructXJustifyFromStyleBits(0x0030, justify.get());
        return justify;
      },
      Le16(kTagXJustify) + Le16(1) + Le16(0),
      [](const RXJustify& justify) {
        EXPECT_EQ(justify.flags, kStyleValueGiven);
        EXPECT_EQ(justify.code, 0);
      }));

  // Alone, 0x10 gives horizontal code 1 and 0x20 gives 2; both together cancel to 0. Packing the
  // result therefore gives 0 and not the 0x30 it came from.
  rows.push_back(Tagged<RPicturePos>(
      "placement 0x30: only 0x10 and 0x20 count", [] { return std::make_shared<RPicturePos>(WORD{0x30}); },
      Le16(kTagPicturePos) + Le16(0) + Le16(0),
      [](const RPicturePos& placement) {
        EXPECT_EQ(placement.first, 0);
        EXPECT_EQ(placement.second, 0);
        EXPECT_EQ(PackPicturePos(placement), 0);
      }));
  rows.push_back(Tagged<RPicturePos>(
      "placement 0x90: centred at the bottom", [] { return std::make_shared<RPicturePos>(WORD{0x90}); },
      Le16(kTagPicturePos) + Le16(1) + Le16(2),
      [](const RPicturePos& placement) {
        EXPECT_EQ(placement.first, 1);
        EXPECT_EQ(placement.second, 2);
        EXPECT_EQ(PackPicturePos(placement), 0x90);
      }));

  // The word 0x0005 is bold, 0x0001, and underlined, 0x0004, without weight bits, so
  // FillInFontWeight adds 0x0380 and the weight becomes 700. In the bytes, the length is a literal
  // of its own: written together, the A of the name would be read as another digit of the escape.
  rows.push_back(Tagged<RFont>(
      "the weight filled in: bold and underlined",
      [] { return std::make_shared<RFont>(RString("Arial"), SHORT{12}, FillInFontWeight(0x0005)); },
      Le16(kTagFont) + FontBytes(12, 0, 1, FontStyleBytes(1, 0, 700), 0, 0,
                                 "\x05"
                                 "Arial"),
      [](const RFont& font) {
        EXPECT_EQ(font.size, 12);
        EXPECT_EQ(font.strikeOut.Get(), ThreeState::kOff);
        EXPECT_EQ(font.underline.Get(), ThreeState::kOn);
        EXPECT_EQ(font.style.flags, kStyleValueGiven);
        EXPECT_EQ(font.style.weight, 700);
        EXPECT_STREQ(GetStringText(font.face), "Arial");
      }));
  // The word 0x402A splits into 0x4000 raised, 0x0020 centred, 0x0008 struck out and 0x0002
  // italic. With the bold bit clear, 0x0200 is added, which is weight 400.
  rows.push_back(Tagged<RFont>(
      "the weight filled in: italic, centred, raised, struck out",
      [] { return std::make_shared<RFont>(RString("Times"), SHORT{9}, FillInFontWeight(0x402A)); },
      Le16(kTagFont) + FontBytes(9, 1, 0, FontStyleBytes(1, 1, 400), 1, 1,
                                 "\x05"
                                 "Times"),
      [](const RFont& font) {
        EXPECT_EQ(font.style.flags, kStyleValueGiven | RFontStyle::kItalic);
        EXPECT_EQ(font.style.weight, 400);
        EXPECT_EQ(font.justify.code, 1);
        EXPECT_EQ(font.relief.code, 1);
      }));

  // Given as 0xFFFF has bit 0 set and counts; italic as 0x0002 has bit 0 clear and does not.
  // Written again, the two words are 1 and 0, so this row needs separate stored bytes.
  rows.push_back(Tagged<RFontStyle>(
      "font style record 0xFFFF, 0x0002, 700: only bit 0 of each flag word",
      [] { return std::make_shared<RFontStyle>(ThreeState(0), WORD{700}); },
      Le16(kTagFontStyle) + FontStyleBytes(1, 0, 700),
      [](const RFontStyle& style) {
        EXPECT_EQ(style.flags, kStyleValueGiven) << "bit 0 set, bit 1 clear";
        EXPECT_EQ(style.weight, 700);
      },
      Le16(kTagFontStyle) + FontStyleBytes(0xFFFF, 0x0002, 700)));

  // A length of 300 does not fit in one byte, so the byte 0xFF announces a 16-bit length before
  // the characters.
  const std::string longFace(300, 'F');
  rows.push_back(Tagged<RFont>(
      "a face of 300 characters takes the long form",
      [longFace] { return std::make_shared<RFont>(RString(longFace.c_str()), SHORT{10}, WORD{0x0200}); },
      Le16(kTagFont) + FontBytes(10, 0, 0, FontStyleBytes(1, 0, 400), 0, 0, "\xFF" + Le16(300) + longFace),
      [longFace](const RFont& font) { EXPECT_EQ(std::string(GetStringText(font.face)), longFace); }));

  // The word 0 is passed without FillInFontWeight, so the weight stays 0. The size -1 is written
  // as 32 one bits, and the empty face as a single zero length byte, built by count because a
  // literal would end at the zero.
  rows.push_back(Tagged<RFont>(
      "the empty font: size -1, no face",
      [] { return std::make_shared<RFont>(RString(), SHORT{-1}, WORD{0}); },
      Le16(kTagFont) + FontBytes(0xFFFFFFFF, 0, 0, FontStyleBytes(1, 0, 0), 0, 0, std::string(1, '\0')),
      [](const RFont& font) {
        EXPECT_EQ(font.size, RFont::kSizeNotSet);
        EXPECT_STREQ(GetStringText(font.face), "");
      }));

  // The flags run in the order of the border's bits, lowest first, and each becomes a word of its
  // own in the stream. The first, third and fifth give top, left and 0x10.
  rows.push_back(Tagged<RBorder>(
      "borders from five flags", [] { return std::make_shared<RBorder>(TRUE, FALSE, TRUE, FALSE, TRUE); },
      Le16(kTagBorder) + Le16(1) + Le16(0) + Le16(1) + Le16(0) + Le16(1),
      [](const RBorder& border) {
        EXPECT_EQ(GetBorderBits(border), RBorder::kTop | RBorder::kLeft | 0x10);
      }));
  // Of 0xFFEA the low five bits are 0x0A, that is 0x02 for the bottom and 0x08 for the right; the
  // higher bits must not leak in.
  rows.push_back(Tagged<RBorder>(
      "borders from a packed word: its low five bits", [] { return std::make_shared<RBorder>(WORD{0xFFEA}); },
      Le16(kTagBorder) + Le16(0) + Le16(1) + Le16(0) + Le16(1) + Le16(0),
      [](const RBorder& border) { EXPECT_EQ(border.bits, RBorder::kBottom | RBorder::kRight); }));
  // The constructor takes the width first, but the stream puts the line style before it. Unequal
  // numbers make a swap visible.
  rows.push_back(Tagged<RBorderWidth>(
      "border width and line style given", [] { return std::make_shared<RBorderWidth>(WORD{160}, WORD{7}); },
      Le16(kTagBorderWidth) + Le16(7) + Le16(160),
      [](const RBorderWidth& width) {
        EXPECT_EQ(width.lineStyle, 7);
        EXPECT_EQ(width.width, 160);
      }));
  return rows;
}

class StyleForms : public ::testing::Test {
 protected:
  // Reading a class object goes from its tag to a registered class, so this has to come before a
  // row is read.
  void SetUp() override { RegisterStyleStreamClasses(); }
};

TEST_F(StyleForms, EachValueWritesTheBytesPutTogetherByHand) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(WrittenBy(row.write), row.written);
  }
}

TEST_F(StyleForms, EachValueReadsBackIntoItsMembersAndWritesTheSameAgain) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.what);
    std::string again;
    // The extra bytes at the end show that a reader stops where its value ends and does not take
    // what follows as an error.
    ASSERT_EQ(row.read(row.Stored() + "tail", &again), 0);
    EXPECT_EQ(again, row.written);
  }
}

TEST_F(StyleForms, AValueCutAtAnyByteOrUnderAnUnknownTagIsAReadError) {
  // Objects given up halfway must return their memory. The rows live until the loop ends, so both
  // counts are taken without them.
  const std::size_t before = MemPoolCount(MemDefaultPool());
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.what);
    const std::string& bytes = row.Stored();
    for (std::size_t length = 0; length < bytes.size(); ++length) {
      std::string again;
      // Starting at length 0 includes the empty stream and cuts inside the tag as well as inside
      // the members.
      EXPECT_NE(row.read(bytes.substr(0, length), &again), 0) << length;
    }
    if (!row.tagged) continue;
    for (WORD tag : {kUnknownTag, WORD{0x7E00}}) {
      std::string again;
      // Apart from the tag the bytes are valid, so it must be the tag that makes the read fail,
      // and with exactly this status.
      EXPECT_EQ(row.read(Le16(tag) + bytes.substr(2), &again), kStreamReadFailed) << tag;
    }
  }
  EXPECT_EQ(MemPoolCount(MemDefaultPool()), before);
}

// A value read into one the caller holds (as a named style reads its fonts) is taken whole or not at
// all.
template <class T>
void ExpectEveryCutLeavesItAsItWas(const T& held, const std::string& payload,
                                   DocumentInput* (*read)(DocumentInput*, T*)) {
  // The written form serves as a snapshot of the held value, so one helper can compare each type
  // without knowing its members.
  const std::string before = Written(&held);
  for (std::size_t length = 0; length < payload.size(); ++length) {
    T object(held);
    EXPECT_NE(ReadBy(payload.substr(0, length), [&](DocumentInput* input) { read(input, &object); }), 0);
    EXPECT_EQ(Written(&object), before) << length;
  }
  T object(held);
  ASSERT_EQ(ReadBy(payload, [&](DocumentInput* input) { read(input, &object); }), 0);
  // Written puts the two-byte class tag in front, which the payload lacks, so it is cut off. The
  // payload must use the writer's own forms, or this comparison fails.
  EXPECT_EQ(Written(&object).substr(2), payload);
}

TEST_F(StyleForms, AValueReadIntoAHeldOneIsLeftAsItWasWhenTheStreamEndsInside) {
  // The word 0x8384 is lowered, weight 700 and underlined. The payload differs from it in size,
  // strikeout, underline, style, alignment, relief and face, so a member taken over before the
  // stream ended would show.
  const RFont font(RString("Courier New"), 11, 0x8384);
  ExpectEveryCutLeavesItAsItWas<RFont>(font,
                                       FontBytes(20, 1, 0xFFFF, FontStyleBytes(0, 1, 300), 2, 0,
                                                 "\x04"
                                                 "Mono"),
                                       &ReadRFont);
  ExpectEveryCutLeavesItAsItWas<RLabelPos>(RLabelPos(BYTE{0xA0}), Le16(2) + Le16(1) + Le16(0),
                                           &ReadRLabelPos);
  ExpectEveryCutLeavesItAsItWas<RBorder>(RBorder(WORD{0x1F}), Le16(0) + Le16(1) + Le16(0) + Le16(0) + Le16(1),
                                         &ReadRBorder);
  ExpectEveryCutLeavesItAsItWas<RBorderWidth>(RBorderWidth(WORD{320}, WORD{1}), Le16(7) + Le16(40),
                                              &ReadRBorderWidth);
  RXJustify justify;
  ConstructXJustifyFromStyleBits(0x0040, &justify);
  ExpectEveryCutLeavesItAsItWas<RXJustify>(justify, Le16(0) + Le16(1), &ReadRXJustify);
}

// Older readers kept the low two bits as they came, so a stored 2 became a fourth state that equals
// neither off, on nor mixed.
TEST_F(StyleForms, AStoredThreeStateOfTwoReadsAsMixedNotAFourthState) {
  ThreeState state;
  ASSERT_EQ(ReadBy(Le16(2), [&state](DocumentInput* input) { ReadThreeState(input, &state); }), 0);
  EXPECT_TRUE(ThreeStatesEqual(state, ThreeState(-1)));

  std::unique_ptr<CObject> read;
  // In 0x0006 the two low bits are binary 10, the same pattern as a stored 2, so this state inside
  // a label must also become mixed.
  ASSERT_EQ(Read(Le16(kTagLabelPos) + Le16(1) + Le16(0) + Le16(0x0006), &read), 0);
  const auto* label = dynamic_cast<const RLabelPos*>(read.get());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->state.Get(), ThreeState::kMixed);
  RLabelPos mixed;
  mixed.state = ThreeState(-1);
  mixed.first = 2;
  EXPECT_TRUE(LabelPosEqual(*label, mixed)) << "two mixed labels are equal whatever their codes";

  CMemFile file;
  {
    CArchive out(&file, CArchive::store);
    out << SHORT{2};
    // As a 16-bit word -2 is 0xFFFE, whose two low bits are again binary 10; the sign makes no
    // difference.
    out << SHORT{-2};
  }
  file.SeekToBegin();
  CArchive in(&file, CArchive::load);
  ThreeState first;
  ThreeState second;
  first.Serialize(in);
  second.Serialize(in);
  EXPECT_EQ(first.Get(), ThreeState::kMixed);
  EXPECT_EQ(second.Get(), ThreeState::kMixed);
  // Setting the word directly bypasses the constructor's conversion, so the writing side has to
  // settle the stray pattern as well.
  state.m_wFlags = 2;
  EXPECT_EQ(state.StoredWord(), -1) << "a state set to 2 by hand is written as mixed";
}

TEST(StyleValues, AStateTakesOnlyTheTwoStateBitsOfAnother) {
  ThreeState target;
  target.m_wFlags = kOwnerBits | ThreeState::kOn;
  ThreeState source(-1);
  // A foreign bit in the source must not travel with the state, just as the target's own bits must
  // not be lost.
  source.m_wFlags |= 0x0800;
  target = source;
  EXPECT_EQ(target.m_wFlags, kOwnerBits | ThreeState::kMixed);
  const ThreeState copy(target);
  EXPECT_EQ(copy.m_wFlags, ThreeState::kMixed) << "a copy holds the state alone";
  // Assigning through an alias shows that the word is not cleared before it is read when source
  // and target are the same.
  ThreeState& self = target;
  target = self;
  EXPECT_EQ(target.m_wFlags, kOwnerBits | ThreeState::kMixed);
}

TEST(StyleValues, PackedLabelBytesAndPicturePlacementsBothWays) {
  // Bit 0x80 decides what 0x40 means. Without it the label is centred, above or, with 0x40, below;
  // with it the label is at mid height, left or, with 0x40, right. So 0xC0 gives 2, 1. The low
  // five bits are ignored: 0x7F packs again as 0x60.
  const struct {
    BYTE packed;
    WORD horizontal, vertical;
    int shown;
  } labels[] = {
      {0x00, 1, 0, ThreeState::kOff}, {0x20, 1, 0, ThreeState::kOn}, {0x40, 1, 2, ThreeState::kOff},
      {0x80, 0, 1, ThreeState::kOff}, {0xA0, 0, 1, ThreeState::kOn}, {0xC0, 2, 1, ThreeState::kOff},
      {0xE0, 2, 1, ThreeState::kOn},  {0x7F, 1, 2, ThreeState::kOn},
  };
  for (const auto& c : labels) {
    SCOPED_TRACE(c.packed);
    const RLabelPos label(c.packed);
    EXPECT_EQ(label.first, c.horizontal);
    EXPECT_EQ(label.second, c.vertical);
    EXPECT_EQ(label.state.Get(), c.shown);
    EXPECT_EQ(PackLabelPos(label), c.packed & 0xE0);
  }
  RLabelPos label;
  label.first = 1;
  label.second = 2;
  EXPECT_EQ(PackLabelPos(label), 0x40) << "hidden below";
  label.state = ThreeState(-1);
  EXPECT_EQ(PackLabelPos(label), 0x40) << "a mixed label is not shown";
  label.second = 1;
  EXPECT_EQ(PackLabelPos(label), 0x00) << "codes 1, 1 name no side: above";

  // Bits 0x10 and 0x20 choose the horizontal code and 0x40 and 0x80 the vertical one. A pair set
  // together counts as neither, so 0x00C0 gives 0, and in 0xFF0F none of the four is set.
  const struct {
    WORD packed;
    WORD horizontal, vertical, back;
  } pictures[] = {
      {0x0010, 1, 0, 0x10}, {0x0020, 2, 0, 0x20}, {0x0040, 0, 1, 0x40}, {0x0080, 0, 2, 0x80},
      {0x00C0, 0, 0, 0x00}, {0x0060, 2, 1, 0x60}, {0xFF0F, 0, 0, 0x00},
  };
  for (const auto& c : pictures) {
    SCOPED_TRACE(c.packed);
    const RPicturePos placement(c.packed);
    EXPECT_EQ(placement.first, c.horizontal);
    EXPECT_EQ(placement.second, c.vertical);
    EXPECT_EQ(PackPicturePos(placement), c.back);
  }
  RPicturePos odd;
  odd.first = 3;
  odd.second = 7;
  EXPECT_EQ(PackPicturePos(odd), 0) << "codes past 2 pack as 0";
}

TEST(StyleValues, AStyleWordWithoutWeightBitsGetsNormalOrBold) {
  // Weight is added when bits 7 to 9 are all clear: 0xC071 has the bold bit, so 0x0380 makes it
  // 0xC3F1. A single weight bit is enough to leave the word alone, as with 0x0080, which is weight
  // 100.
  const struct {
    WORD word, filled;
  } cases[] = {
      {0x0000, 0x0200}, {0x0001, 0x0381}, {0x0002, 0x0202},
      {0xC071, 0xC3F1}, {0x0281, 0x0281}, {0x0080, 0x0080},
  };
  for (const auto& c : cases) EXPECT_EQ(FillInFontWeight(c.word), c.filled) << c.word;
  // The same bold bit gives 700 when the weight was filled in, but 500 when the word brings 0x0280
  // of its own.
  EXPECT_EQ(RFont(RString(), -1, FillInFontWeight(0x0001)).style.weight, 700);
  EXPECT_EQ(RFont(RString(), -1, 0x0281).style.weight, 500) << "weight bits given win over the bold bit";
}

TEST(StyleValues, ABorderWidthOfALineStyleTakesTheSettingsPenWidth) {
  WriteIniString(IDS_KEY_DEFAULT_PEN_WIDTH, nullptr);
  EXPECT_EQ(RBorderWidth(WORD{3}).width, 320) << "one point without the key";
  // The constructor asks the settings each time, so a changed key shows in the next value built,
  // even for line style 0.
  WriteIniInt(IDS_KEY_DEFAULT_PEN_WIDTH, 640);
  const RBorderWidth width(WORD{0});
  EXPECT_EQ(width.width, 640);
  EXPECT_EQ(width.lineStyle, 0);
  // The settings outlive the test, so the key is removed again to keep 640 from reaching later
  // ones.
  WriteIniString(IDS_KEY_DEFAULT_PEN_WIDTH, nullptr);
}

}  // namespace
