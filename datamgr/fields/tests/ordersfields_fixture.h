// A field-test document whose first table is ORDERS (PRICE and a second field), in a program folder
// of its own, with the formula library started.
#pragma once

#include <cstring>

#include "datamgr/documents/tests/enginehome.h"
#include "datamgr/fields/tests/fieldstest.h"
#include "datamgr/fields/tests/formulastest.h"

namespace fieldtest {

class OrdersFieldsTest : public FieldsTest {
 protected:
  // ORDERS without a file: PRICE, then the second field of the given name; a second table T2.
  void SetUpOrders(const char* second) {
    FieldsTest::SetUp();
    ASSERT_TRUE(folder_.Create());
    ASSERT_NE(formulatest::StartFormulaLibrary(), nullptr);
    Tables({2});
    doc_->tables[0].openTable = nullptr;
    std::strcpy(doc_->tables[0].name, "ORDERS");
    std::strcpy(doc_->tables[0].fields[0].name, "PRICE");
    std::strcpy(doc_->tables[0].fields[1].name, second);
  }
  void TearDown() override {
    FieldsTest::TearDown();
    folder_.Remove();
  }
  ProgramFolder folder_;
};

}  // namespace fieldtest
