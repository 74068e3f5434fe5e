// Two documents in a program folder of the tests' own, the first current: the source and the target
// of what is copied between documents.
#pragma once

#include <gtest/gtest.h>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/tests/enginehome.h"

class TwoDocuments : public EngineHome {
 protected:
  void SetUp() override {
    EngineHome::SetUp();
    source_ = NewDocumentData((root_ / "a.vlq").c_str(), 0);
    target_ = NewDocumentData((root_ / "b.vlq").c_str(), 0);
    ASSERT_NE(source_, nullptr);
    ASSERT_NE(target_, nullptr);
    SetCurrentDocument(source_);
  }
  void TearDown() override {
    SetCurrentDocument(nullptr);
    FreeDocumentData(source_, TRUE);
    FreeDocumentData(target_, TRUE);
    EngineHome::TearDown();
  }

  DocumentData* source_ = nullptr;
  DocumentData* target_ = nullptr;
};
