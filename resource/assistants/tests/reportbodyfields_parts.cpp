// A new report's body drops the fields another part shows of its own, wherever they stand in its
// list, and leaves everything else as it was.
#include <gtest/gtest.h>

#include <vector>

#include "resource/assistants/assistantparts.h"
#include "resource/assistants/reportbodyfields.h"

namespace {

constexpr WORD kSummaryKind = 10;
constexpr DWORD kName = 0x00010001;
constexpr DWORD kCity = 0x00010002;
constexpr DWORD kTotal = 0x00010003;
constexpr DWORD kOther = 0x00020001;

// A part that shows a field of its own, as a summary shows its group field.
class FieldPart : public RAssistantPart {
 public:
  explicit FieldPart(DWORD field)
      : RAssistantPart(kSummaryKind, AssistantEntry{kSummaryKind, 0}), field_(field) {}
  DWORD GetPrimaryFieldId() const override { return field_; }

 private:
  DWORD field_;
};

RBodyPartAssistant* Body(WORD kind, const std::vector<DWORD>& fields) {
  auto* body = new RBodyPartAssistant(kind, AssistantEntry{kind, 0});
  for (DWORD f : fields) AddFieldId(f, &body->m_fields);
  return body;
}

std::vector<DWORD> Fields(const RBodyPartAssistant* body) {
  std::vector<DWORD> out;
  out.reserve(static_cast<size_t>(body->m_fields.GetSize()));
  for (int i = 0; i < body->m_fields.GetSize(); ++i) out.push_back(body->m_fields.GetAt(i));
  return out;
}

struct Case {
  const char* name;
  std::vector<DWORD> shownElsewhere;  // one part each; kNoPartField for a part showing none
  std::vector<DWORD> expected;
};

TEST(ReportBodyFields, EachFieldAnotherPartShowsLeavesTheBodyWhereverItStands) {
  const Case cases[] = {
      {"one field shown twice in the body", {kCity}, {kName, kTotal}},
      {"two parts, two fields", {kName, kTotal}, {kCity, kCity}},
      {"a part showing no field", {kNoPartField}, {kName, kCity, kTotal, kCity}},
      {"a field the body does not list", {kOther}, {kName, kCity, kTotal, kCity}},
      {"every field", {kName, kCity, kTotal}, {}},
  };
  for (const Case& c : cases) {
    OwnedPartArray parts;
    RBodyPartAssistant* body = Body(kPartFields, {kName, kCity, kTotal, kCity});
    parts.Add(body);
    for (DWORD f : c.shownElsewhere) parts.Add(new FieldPart(f));
    RemoveFieldsShownByOtherParts(parts);
    EXPECT_EQ(Fields(body), c.expected) << c.name;
  }
}

TEST(ReportBodyFields, TheFieldsPartIsTheBodyBeforeTheColumnarOneWhicheverComesFirst) {
  OwnedPartArray parts;
  parts.Add(new FieldPart(kCity));
  RBodyPartAssistant* columnar = Body(kPartColumnarFields, {kName, kCity});
  parts.Add(columnar);
  parts.Add(nullptr);
  RBodyPartAssistant* fields = Body(kPartFields, {kCity, kTotal});
  parts.Add(fields);
  EXPECT_EQ(FindReportBodyPart(parts), fields);
  RemoveFieldsShownByOtherParts(parts);
  EXPECT_EQ(Fields(fields), std::vector<DWORD>{kTotal});
  // Only the body loses fields: another part listing them keeps its own.
  EXPECT_EQ(Fields(columnar), (std::vector<DWORD>{kName, kCity}));
}

TEST(ReportBodyFields, WithoutAFieldsPartTheColumnarPartIsTheBodyAndWithoutEitherNothingChanges) {
  OwnedPartArray parts;
  RBodyPartAssistant* columnar = Body(kPartColumnarFields, {kName, kCity});
  parts.Add(columnar);
  parts.Add(new FieldPart(kName));
  RemoveFieldsShownByOtherParts(parts);
  EXPECT_EQ(Fields(columnar), std::vector<DWORD>{kCity});

  OwnedPartArray blank;
  RBodyPartAssistant* empty = Body(kPartBlankBody, {kName});
  blank.Add(empty);
  blank.Add(new FieldPart(kName));
  EXPECT_EQ(FindReportBodyPart(blank), nullptr);
  RemoveFieldsShownByOtherParts(blank);
  EXPECT_EQ(Fields(empty), std::vector<DWORD>{kName});
}

}  // namespace
