// Two documents in a program folder of the tests' own, the first current: the source and the target
// of what is copied between documents.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/finds/tests/conditionsets_testing.h"
#include "kernel/memory.h"
#include "utils/submem.h"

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

  // Appends a find of one text condition, used once, to the document; null (a failure noted) without
  // memory.
  static StoredFind* AppendTextFind(DocumentData* d, const std::string& text) {
    const WORD n = static_cast<WORD>(d->findCount + 1);
    void* grown = d->finds ? ReallocSubmem(d->finds, static_cast<WORD>(n * sizeof(StoredFind)), GMEM_ZEROINIT)
                           : AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(sizeof(StoredFind)), d->pool);
    if (grown == nullptr) {
      ADD_FAILURE() << "no room for a find";
      return nullptr;
    }
    d->finds = static_cast<StoredFind*>(grown);
    StoredFind& f = d->finds[n - 1];
    std::memset(&f, 0, sizeof f);
    f.useCount = 1;
    f.conditions = condtest::TextSet(5, {text});
    if (f.conditions == nullptr) ADD_FAILURE() << "no condition set";
    d->findCount = n;
    return &f;
  }

  DocumentData* source_ = nullptr;
  DocumentData* target_ = nullptr;
};
