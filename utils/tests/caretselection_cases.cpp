// The stretch between stops around a caret: a sentence ends at its full stop and takes it, a
// paragraph ends at a line end and leaves it, CR LF counts as one line end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "utils/caretselection.h"

namespace {

struct StretchCase {
  const char* name;
  const char* text;
  int caret;
  const char* stops;
  const char* stretch;
};

class Stretches : public ::testing::TestWithParam<StretchCase> {};

TEST_P(Stretches, TheStretchAroundTheCaretRunsBetweenItsStops) {
  const StretchCase& c = GetParam();
  int start = -1;
  int end = -1;
  FindStretchAround(c.text, static_cast<int>(std::strlen(c.text)), c.caret, c.stops, &start, &end);
  EXPECT_EQ(std::string(c.text).substr(static_cast<size_t>(start), static_cast<size_t>(end - start)),
            c.stretch);
}

constexpr char kSentences[] = ".\n";
constexpr char kParagraphs[] = "\n";
constexpr char kMemo[] = "One. Two words.\r\nThree four.";

INSTANTIATE_TEST_SUITE_P(
    Cases, Stretches,
    ::testing::Values(StretchCase{"FirstSentence", kMemo, 1, kSentences, "One."},
                      StretchCase{"SecondSentenceLeadingBlankLeftOut", kMemo, 8, kSentences, "Two words."},
                      StretchCase{"CaretJustAfterAStop", kMemo, 4, kSentences, "Two words."},
                      StretchCase{"SentenceAfterALineEnd", kMemo, 20, kSentences, "Three four."},
                      StretchCase{"FirstParagraph", kMemo, 6, kParagraphs, "One. Two words."},
                      StretchCase{"SecondParagraph", kMemo, 18, kParagraphs, "Three four."},
                      StretchCase{"NoStopTakesAll", "plain text", 3, kSentences, "plain text"},
                      StretchCase{"CaretPastTheEnd", "a. b", 99, kSentences, "b"},
                      StretchCase{"EmptyText", "", 0, kSentences, ""}),
    [](const ::testing::TestParamInfo<StretchCase>& param) { return std::string(param.param.name); });

}  // namespace
