// The stored finds of macro Find steps taken over into another document: one copy for each find
// however many steps name it, its use count one a step; steps of no find and of other kinds alone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/macroblocks.h"
#include "datamgr/documents/macrorecords.h"
#include "datamgr/documents/tests/twodocuments_fixture.h"
#include "datamgr/finds/macrofinds.h"
#include "datamgr/finds/tests/conditionsets_testing.h"
#include "utils/submem.h"

namespace {

// The two parts of a macro step these tests look at: its kind, and the word that holds a find
// number when the kind is kStepFind.
struct Step {
  SHORT kind;
  WORD number;
};

class MacroFinds : public TwoDocuments {
 protected:
  // Finds are numbered from 1 in the order they are added, so a step naming 2 means finds[1].
  static void AddFind(DocumentData* d, const std::string& text) {
    ASSERT_NE(AppendTextFind(d, text), nullptr);
  }

  // Each call appends one macro, so the first call on a document makes macro 0; the macro array is
  // created when the document has none yet.
  static void AddMacro(DocumentData* d, const std::vector<Step>& steps) {
    if (!d->macros) d->macros = NewMacroArray(d->pool);
    ASSERT_NE(d->macros, nullptr);
    Macro30* macro = NewMacro30();
    ASSERT_NE(macro, nullptr);
    ASSERT_TRUE(SetMacroStepCount(static_cast<int>(steps.size()), -1, macro));
    for (std::size_t i = 0; i < steps.size(); ++i) {
      MMSTEP* s = GetMacroStep(macro, static_cast<WORD>(i));
      InitMacroStepDefaults(steps[i].kind, s);
      // Written after the defaults are set, so the given number stands whatever they put in this
      // word.
      s->words[3] = steps[i].number;
    }
    ASSERT_GE(d->macros->Add(macro), 0);
  }

  // Returns copies of the values, so a list taken before a later remap keeps the old numbers.
  static std::vector<Step> Steps(DocumentData* d, WORD m) {
    std::vector<Step> out;
    Macro30* macro = d->macros->At(m);
    for (WORD i = 0; i < macro->stepCount; ++i)
      out.push_back({macro->steps[i].kind, macro->steps[i].words[3]});
    return out;
  }

  // Reads the operand of the set's first condition alone, which is enough for finds made from a
  // single text.
  static std::string Text(HGLOBAL set) {
    const std::vector<BYTE> b = condtest::Bytes(set);
    return condtest::OperandText(b.data(), ConditionAt(b.data(), 0)->first);
  }
};

TEST_F(MacroFinds, EachFindNamedIsCopiedOnceAndCountedOnceAStep) {
  AddFind(source_, "alpha");
  AddFind(source_, "beta");
  AddFind(target_, "own");
  // Both 0 and 0xFFFF stand for no find. The kStepOpen step carries beta's number 2 to show that
  // the kind, not the number, decides what is remapped.
  AddMacro(source_, {{kStepFind, 2}, {kStepFind, 0}, {kStepFind, 0xFFFF}, {kStepOpen, 2}, {kStepFind, 2}});
  AddMacro(source_, {{kStepFind, 1}});
  // The new numbers are written into the source's own steps, which is why they are read back from
  // source_ below.
  ASSERT_EQ(CopyMacroStoredFinds(target_, source_), 0);

  ASSERT_EQ(target_->findCount, 3);
  const std::vector<Step> first = Steps(source_, 0);
  const WORD beta = first[0].number;
  // The target's own find holds number 1, so a copy must be 2 or 3.
  ASSERT_GE(beta, 2);
  EXPECT_EQ(first[4].number, beta);
  EXPECT_EQ(target_->finds[beta - 1].useCount, 2);
  EXPECT_EQ(Text(target_->finds[beta - 1].conditions), "beta");
  // No find, and a step of another kind: as they were.
  EXPECT_EQ(first[1].kind, kStepFind);
  EXPECT_EQ(first[1].number, 0);
  EXPECT_EQ(first[2].number, 0xFFFF);
  EXPECT_EQ(first[3].kind, kStepOpen);
  EXPECT_EQ(first[3].number, 2);
  const WORD alpha = Steps(source_, 1)[0].number;
  EXPECT_NE(alpha, beta);
  EXPECT_EQ(target_->finds[alpha - 1].useCount, 1);
  EXPECT_EQ(Text(target_->finds[alpha - 1].conditions), "alpha");
  // The target's own find is untouched, and the copies are the target's own sets.
  EXPECT_EQ(Text(target_->finds[0].conditions), "own");
  EXPECT_NE(target_->finds[beta - 1].conditions, source_->finds[1].conditions);
}

TEST_F(MacroFinds, CopyingAgainStartsFromFreshMappings) {
  AddFind(source_, "alpha");
  AddMacro(source_, {{kStepFind, 1}});
  // Were this 7 taken as a finished copy, the step would name find 7 and the target would gain no
  // find.
  source_->finds[0].copyNumber = 7;  // left by a copy into another document
  ASSERT_EQ(CopyMacroStoredFinds(target_, source_), 0);
  EXPECT_EQ(target_->findCount, 1);
  EXPECT_EQ(Steps(source_, 0)[0].number, 1);
}

int g_calls = 0;
WORD AnswerZero(void*, DocumentData*, WORD) {
  ++g_calls;
  return 0;
}
// The context must point to an int, which counts the calls.
WORD AddTen(void* context, DocumentData*, WORD number) {
  ++*static_cast<int*>(context);
  return static_cast<WORD>(number + 10);
}

TEST_F(MacroFinds, TheRemapAnswersTheMacroCount) {
  g_calls = 0;
  EXPECT_EQ(RemapMacroFindSteps(nullptr, source_, &AnswerZero), 0);
  EXPECT_EQ(g_calls, 0);
  EXPECT_EQ(CopyMacroStoredFinds(target_, source_), 0);
  EXPECT_EQ(target_->findCount, 0);

  AddMacro(source_, {{kStepFind, 3}, {kStepSort, 3}});
  AddMacro(source_, {{kStepFind, 0}, {kStepFind, 4}});
  AddMacro(source_, {});
  int calls = 0;
  // The result counts macros, the one without steps included, while the callback runs just for
  // find numbers 3 and 4.
  EXPECT_EQ(RemapMacroFindSteps(&calls, source_, &AddTen), 3);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(Steps(source_, 0)[0].number, 13);
  EXPECT_EQ(Steps(source_, 0)[1].number, 3);
  EXPECT_EQ(Steps(source_, 1)[1].number, 14);
  // An answer of 0 empties the step.
  EXPECT_EQ(RemapMacroFindSteps(nullptr, source_, &AnswerZero), 3);
  EXPECT_EQ(Steps(source_, 0)[0].kind, kStepEmpty);
  EXPECT_EQ(Steps(source_, 0)[1].kind, kStepSort);
  // Its number is 0, so the callback is not asked and the step keeps its kind.
  EXPECT_EQ(Steps(source_, 1)[0].kind, kStepFind);
  EXPECT_EQ(Steps(source_, 1)[1].kind, kStepEmpty);
}

}  // namespace
