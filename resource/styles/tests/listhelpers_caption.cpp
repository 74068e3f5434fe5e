// The properties panel's caption list: the selected object's name and the view caption, by selection
// kind, object kind and view kind, and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resource/styles/captionlist.h"
#include "wintypes.h"

namespace {

// The fake hands out whatever state the test has set and counts the two ways a request can be
// passed back to it, so a test can tell which path was taken. Both answers mark the query answered
// but write nothing into its buffer, so Items must not be used on the buffer after them.
class FakePanel : public CaptionListPanel {
 public:
  BOOL GetState(CaptionListState* p) override {
    *p = state;
    return TRUE;
  }
  int AnswerOwn(PropQuery* q, const CaptionListState&) override {
    ++own;
    q->status = kQueryAnswered;
    return 0;
  }
  int AnswerGeneric(PropQuery* q, const CaptionListState&) override {
    ++generic;
    q->status = kQueryAnswered;
    return 0;
  }
  CaptionListState state;
  int own = 0, generic = 0;
};

struct Item {
  std::string text;
  DWORD value;
};

// Unpacks an answer block: the count stands at offset 8 and the entries start at offset 32. Each
// entry is a zero-ended text followed directly by 16 bytes, of which the first four are the value.
// "Row" takes 4 + 16 bytes, so the entry after it starts at 52; nothing is aligned.
std::vector<Item> Items(const BYTE* block) {
  std::vector<Item> items;
  const BYTE* p = block + 32;
  for (DWORD i = 0, n = ReadLE32(block + 8); i < n; ++i) {
    std::string text(reinterpret_cast<const char*>(p));
    p += text.size() + 1;
    items.push_back({text, ReadLE32(p)});
    p += 16;
  }
  return items;
}

class CaptionListTest : public ::testing::Test {
 protected:
  // Starts from a state in which requests are answered, so that each test changes only the fields
  // it is about.
  void SetUp() override {
    panel.state.panelOnView = TRUE;
    panel.state.selectionValid = TRUE;
    panel.state.designChangeable = TRUE;
    panel.state.viewKind = kViewForm;
    panel.state.viewName = "Orders";
    SetCaptionListPanel(&panel);
  }
  // The registered pointer leads to a member of this fixture, so it is withdrawn before the
  // fixture is destroyed.
  void TearDown() override { SetCaptionListPanel(nullptr); }
  // Goes through the registered panel. The return value is 0 for refusals as well as for answers,
  // so callers must judge the outcome by the status.
  PropQuery Ask() {
    PropQuery q{kPropSettingsFor, sizeof buffer, 0, buffer};
    EXPECT_EQ(AnswerCaptionListRequest(&q), 0);
    return q;
  }
  FakePanel panel;
  BYTE buffer[300] = {};
};

TEST_F(CaptionListTest, MacroButtonOnAForm) {
  panel.state.selectionKind = kSelObject;
  panel.state.objectKind = kObjectKindMacroButton;
  const PropQuery q = Ask();
  EXPECT_EQ(q.status, kQueryAnswered);
  const auto items = Items(buffer);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].text, "Macro button");
  EXPECT_EQ(items[0].value, 2u);
  EXPECT_EQ(items[1].text, "Form : Orders");
  EXPECT_EQ(items[1].value, 16u);
}

TEST_F(CaptionListTest, CheckBoxesAndRadioButtons) {
  // The flag picks the word, but "group" is added only when the selection is a group and the box
  // is in one. A single object in a group stays "Checkbox", and so does a group selection outside
  // a group.
  struct Case {
    int selection;
    BOOL checkBox, inGroup;
    const char* name;
  } cases[] = {{kSelObject, TRUE, TRUE, "Checkbox"},
               {kSelObject, FALSE, FALSE, "Radio button"},
               {kSelGroup, TRUE, TRUE, "Checkbox group"},
               {kSelGroup, FALSE, TRUE, "Radio button group"},
               {kSelGroup, TRUE, FALSE, "Checkbox"}};
  for (const Case& c : cases) {
    panel.state.selectionKind = c.selection;
    panel.state.objectKind = kObjectKindCheckBox;
    panel.state.checkBoxFlag = c.checkBox;
    panel.state.inGroup = c.inGroup;
    PropQuery q{kPropSettingsFor, sizeof buffer, 0, buffer};
    // Called directly with the state, so neither the registered panel nor the object kind decides
    // who answers.
    AnswerCheckBoxCaption(&q, panel.state);
    const auto items = Items(buffer);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text, c.name);
    EXPECT_EQ(items[0].value, static_cast<DWORD>(c.selection));
  }
}

TEST_F(CaptionListTest, ViewCaptionsByKind) {
  // Several kinds share bits: 272 is 256 + 16 and 16416 is 16384 + 32, so the special kind has to
  // win over the plain form or report bit. A further bit such as 0x0200 leaves a form a form, and
  // a kind with no known bit becomes "View".
  const std::pair<WORD, const char*> kinds[] = {
      {16, "Form : V"},         {32, "Report : V"},        {64, "Mailing Labels : V"},
      {272, "Form Letter : V"}, {2048, "Worksheet : V"},   {6144, "Crosstab : V"},
      {16416, "Chart : V"},     {0x0200 | 16, "Form : V"}, {1, "View : V"}};
  for (auto [kind, text] : kinds) {
    CaptionListState s;
    s.viewKind = kind;
    s.viewName = "V";
    EXPECT_STREQ(FormatViewCaption(s), text) << kind;
  }
}

TEST_F(CaptionListTest, EmbeddedGridSelections) {
  // Bit 0x01 stands for columns, 0x02 for rows, and 0x10 makes the name plural. 0x15 is 0x01 +
  // 0x04 + 0x10, a range of cells. 0x08 wins over the lower bits, so 0x0F is still "Header".
  struct Case {
    WORD flags;
    WORD viewKind;
    const char* name;  // null: the panel answers for the object
  } cases[] = {
      {0x00, kViewForm, nullptr},      {0x01, kViewForm, "Column"},         {0x11, kViewForm, "Columns"},
      {0x02, kViewForm, nullptr},  // rows name the selection only in a crosstab
      {0x02, kViewCrosstab, "Row"},    {0x12, kViewCrosstab, "Rows"},       {0x04, kViewForm, nullptr},
      {0x05, kViewForm, "Cell"},       {0x15, kViewForm, "Range of cells"}, {0x09, kViewForm, "Header"},
      {0x0F, kViewCrosstab, "Header"}, {0x1F, kViewForm, nullptr}};  // everything selected: the panel answers
  panel.state.selectionKind = kSelObject;
  panel.state.objectKind = kObjectKindEmbeddedGrid;
  panel.state.viewName = "V";
  for (const Case& c : cases) {
    panel.state.gridSelection = c.flags;
    panel.state.viewKind = c.viewKind;
    // The fake only counts up, so the count is cleared to judge each row alone.
    panel.own = 0;
    const PropQuery q = Ask();
    EXPECT_EQ(q.status, kQueryAnswered) << c.flags;
    // When the panel answers, the buffer may still hold the block of an earlier row, so it is not
    // read.
    if (!c.name) {
      EXPECT_EQ(panel.own, 1) << c.flags;
      continue;
    }
    EXPECT_EQ(panel.own, 0) << c.flags;
    const auto items = Items(buffer);
    ASSERT_EQ(items.size(), 2u) << c.flags;
    EXPECT_EQ(items[0].text, c.name) << c.flags;
    // For a grid the first value carries the selection bits, not the selection kind; the view
    // entry keeps 16 even for a crosstab.
    EXPECT_EQ(items[0].value, c.flags & 0x1Fu);
    EXPECT_EQ(items[1].text, c.viewKind == kViewCrosstab ? "Crosstab : V" : "Form : V");
    EXPECT_EQ(items[1].value, 16u);
  }
}

TEST_F(CaptionListTest, OtherAnswersAndRefusals) {
  panel.state.selectionKind = kSelObject;
  panel.state.objectKind = kObjectKindField;
  Ask();
  EXPECT_EQ(panel.own, 1);
  // An unknown object kind is refused without asking the panel, which is why the count below goes
  // from 1 to 2 and not to 3.
  panel.state.objectKind = 77;
  EXPECT_EQ(Ask().status, kQueryNotApplicable);
  panel.state.selectionKind = kSelView;
  Ask();
  EXPECT_EQ(panel.generic, 1);
  panel.state.viewKind = kViewReport;
  Ask();
  EXPECT_EQ(panel.own, 2);
  panel.state.viewKind = 16416;  // a chart has the report bit too
  Ask();
  EXPECT_EQ(panel.generic, 2);
  // The state is otherwise one that gets an answer, so each flag alone must cause the refusal. It
  // is set again before the next one is tried.
  for (BOOL CaptionListState::*flag : {&CaptionListState::panelOnView, &CaptionListState::selectionValid,
                                       &CaptionListState::designChangeable}) {
    panel.state.*flag = FALSE;
    const PropQuery q = Ask();
    EXPECT_EQ(q.status, kQueryNotApplicable);
    EXPECT_EQ(q.length, 0);
    EXPECT_EQ(q.value, nullptr);
    panel.state.*flag = TRUE;
  }
  // With no panel registered the request is refused like the others.
  SetCaptionListPanel(nullptr);
  EXPECT_EQ(Ask().status, kQueryNotApplicable);
}

}  // namespace
