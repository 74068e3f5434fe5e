// The Sort dialog run headless over the ORDERS view: what it shows when it opens, adding and removing
// keys, the direction of the next key, summary keys on one or two panels and moved to another
// panel, keys that cannot be sorted on, and the list it builds ordering the records as SQLite's
// ORDER BY does (through the view's Sort command too).
#include "resource/finds/tests/sortdialog_fixture.h"

#include "datamgr/fields/summarykeys.h"
#include "resource/fielddefinition/express.h"
#include "resource/finds/sortcommand.h"

using namespace sorttest;

namespace {

TEST_F(SortDialogTest, OpensWithNoSortEmptyAndItsDirectionsAndAddDisabled) {
  SortDialogRequest request = Request(kSortViewRecords, kOrders);
  ASSERT_NE(Open(&request), nullptr);
  EXPECT_TRUE(Items(IDC_SORT_KEYS).empty());
  for (int id : {IDC_SORT_ASCENDING, IDC_SORT_DESCENDING}) {
    EXPECT_FALSE(Checked(id)) << id;
    EXPECT_FALSE(Enabled(id)) << id;
  }
  EXPECT_FALSE(Enabled(IDC_SORT_ADD));
  EXPECT_FALSE(Enabled(IDC_SORT_REMOVE));
  // The tables, the first one's fields (and the non-summary calculated field), the summary fields.
  EXPECT_EQ(Items(IDC_SORT_TABLES).size(), 3u);
  EXPECT_EQ(Items(IDC_SORT_FIELDS),
            (std::vector<DWORD>{MakeFieldId(kCustomer, 1), MakeFieldId(kCustomer, 2), kBuyer}));
  EXPECT_TRUE(Lists(IDC_SORT_SUMMARY_FIELDS, kTotal));
  // Summaries>> opens the summary controls and closes them again, keeping the width.
  const RECT closed = Rect(dialog_);
  Click(IDC_SORT_SUMMARIES);
  EXPECT_EQ(Rect(dialog_).bottom, Rect(Control(IDC_SORT_SUMMARY_FIELDS)).bottom + 10);
  Click(IDC_SORT_SUMMARIES);
  const RECT again = Rect(dialog_);
  EXPECT_EQ(again.bottom, Rect(Control(IDC_SORT_SUMMARIES)).bottom + 6);
  EXPECT_EQ(again.right - again.left, closed.right - closed.left);
}

TEST_F(SortDialogTest, AnAddedFieldLeavesTheFieldListAndComesBackSelectedWhenRemoved) {
  SortDialogRequest request = Request(kSortOneTable, kOrders);
  ASSERT_NE(Open(&request), nullptr);
  ASSERT_TRUE(Lists(IDC_SORT_FIELDS, Orders(kAmount)));
  Pick(IDC_SORT_FIELDS, Orders(kAmount));
  EXPECT_TRUE(Enabled(IDC_SORT_ADD));
  EXPECT_TRUE(Checked(IDC_SORT_ASCENDING));
  Click(IDC_SORT_ADD);
  EXPECT_EQ(Items(IDC_SORT_KEYS), std::vector<DWORD>{Orders(kAmount)});
  EXPECT_EQ(ListText(IDC_SORT_KEYS, 0), "ORDERS.AMOUNT");
  EXPECT_FALSE(Lists(IDC_SORT_FIELDS, Orders(kAmount)));
  EXPECT_EQ(Selection(IDC_SORT_KEYS), 0);
  EXPECT_TRUE(Enabled(IDC_SORT_REMOVE));
  EXPECT_TRUE(Enabled(IDC_SORT_CLEAR));
  // Another table's fields and back: the key stays out of the list.
  PickTable(kCustomer);
  PickTable(kOrders);
  EXPECT_FALSE(Lists(IDC_SORT_FIELDS, Orders(kAmount)));

  Pick(IDC_SORT_KEYS, Orders(kAmount));
  Click(IDC_SORT_REMOVE);
  EXPECT_TRUE(Items(IDC_SORT_KEYS).empty());
  ASSERT_TRUE(Lists(IDC_SORT_FIELDS, Orders(kAmount)));
  EXPECT_EQ(Items(IDC_SORT_FIELDS)[static_cast<size_t>(Selection(IDC_SORT_FIELDS))], Orders(kAmount));
  EXPECT_EQ(GetFocus(), Control(IDC_SORT_FIELDS));

  // Clear All gives every key back.
  AddField(Orders(kCity));
  AddField(Orders(kPaid));
  Click(IDC_SORT_CLEAR);
  EXPECT_TRUE(Items(IDC_SORT_KEYS).empty());
  EXPECT_TRUE(Lists(IDC_SORT_FIELDS, Orders(kCity)));
  EXPECT_TRUE(Lists(IDC_SORT_FIELDS, Orders(kPaid)));
  EXPECT_EQ(GetFocus(), Control(IDC_SORT_FIELDS));
  for (int id : {IDC_SORT_ADD, IDC_SORT_REMOVE, IDC_SORT_ASCENDING, IDC_SORT_DESCENDING})
    EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_FALSE(Checked(IDC_SORT_ASCENDING));

  // A double click adds a field and takes a key out again.
  Pick(IDC_SORT_FIELDS, Orders(kShipped));
  Notify(IDC_SORT_FIELDS, LBN_DBLCLK);
  EXPECT_EQ(Items(IDC_SORT_KEYS), std::vector<DWORD>{Orders(kShipped)});
  Pick(IDC_SORT_KEYS, Orders(kShipped));
  Notify(IDC_SORT_KEYS, LBN_DBLCLK);
  EXPECT_TRUE(Items(IDC_SORT_KEYS).empty());
  EXPECT_TRUE(Lists(IDC_SORT_FIELDS, Orders(kShipped)));

  // The in-use marks go with the dialog, so that other field pickers list the fields again.
  AddField(Orders(kCity));
  ASSERT_NE(GetLinkedField(doc_, Orders(kCity)), 0u);
  Close();
  EXPECT_EQ(GetLinkedField(doc_, Orders(kCity)), 0u);
}

TEST_F(SortDialogTest, DescendingWithNoKeySelectedOnlySetsTheDirectionOfTheNextAdd) {
  SortDialogRequest request = Request(kSortOneTable, kOrders);
  ASSERT_NE(Open(&request), nullptr);
  AddField(Orders(kCity));
  Pick(IDC_SORT_FIELDS, Orders(kAmount));
  ASSERT_EQ(Selection(IDC_SORT_KEYS), -1);
  Direction(IDC_SORT_DESCENDING);
  EXPECT_EQ(Items(IDC_SORT_KEYS), std::vector<DWORD>{Orders(kCity)});
  Click(IDC_SORT_ADD);
  EXPECT_EQ(Items(IDC_SORT_KEYS), (std::vector<DWORD>{Orders(kCity), Orders(kAmount) | kDescendingBit}));
  // With a key selected the buttons turn it over.
  Pick(IDC_SORT_KEYS, Orders(kCity));
  EXPECT_TRUE(Checked(IDC_SORT_ASCENDING));
  Direction(IDC_SORT_DESCENDING);
  Pick(IDC_SORT_KEYS, Orders(kAmount) | kDescendingBit);
  Direction(IDC_SORT_ASCENDING);
  EXPECT_EQ(Items(IDC_SORT_KEYS), (std::vector<DWORD>{Orders(kCity) | kDescendingBit, Orders(kAmount)}));
  Click(IDOK);
  const std::vector<Key> keys = KeysOf(lists_[0]);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].field, Orders(kCity));
  EXPECT_FALSE(keys[0].ascending);
  EXPECT_EQ(keys[1].field, Orders(kAmount));
  EXPECT_TRUE(keys[1].ascending);
  EXPECT_EQ(GetSortSpecTable(lists_[0]), kOrders);
}

TEST_F(SortDialogTest, OneSummaryOnOnePanelIsOneKeyAndOnTwoPanelsTwo) {
  SortDialogRequest request = Request(kSortViewRecords, kOrders);
  ASSERT_NE(Open(&request), nullptr);
  Pick(IDC_SORT_SUMMARY_FIELDS, kTotal);
  ASSERT_EQ(Items(IDC_SORT_SUMMARIZED_ON).size(), 2u);
  EXPECT_EQ(ComboText(IDC_SORT_SUMMARIZED_ON, 0), "Panel 256");
  EXPECT_EQ(ComboText(IDC_SORT_SUMMARIZED_ON, 1), "Panel 300");
  Click(IDC_SORT_ADD);
  // The summary field stays in its list; the same panel again adds nothing.
  Pick(IDC_SORT_SUMMARY_FIELDS, kTotal);
  Click(IDC_SORT_ADD);
  EXPECT_EQ(Items(IDC_SORT_KEYS), std::vector<DWORD>{SummaryKeyId(1)});
  EXPECT_EQ(ListText(IDC_SORT_KEYS, 0), "TOTAL");
  Pick(IDC_SORT_SUMMARY_FIELDS, kTotal);
  PickPanel(1);
  Click(IDC_SORT_ADD);
  EXPECT_EQ(Items(IDC_SORT_KEYS), (std::vector<DWORD>{SummaryKeyId(1), SummaryKeyId(2)}));
  ASSERT_NE(doc_->variables, nullptr);
  ASSERT_EQ(doc_->variables->count, 2);
  const VariableEntry& second = doc_->variables->entries[1];
  EXPECT_EQ(second.fieldId, kTotal);
  EXPECT_EQ(second.view, sortParts_.view);
  EXPECT_EQ(second.panel, kSecondPanel);
  EXPECT_EQ(second.objectId, kPanelTable);
  // A key selected shows its own panel.
  Pick(IDC_SORT_KEYS, SummaryKeyId(2));
  EXPECT_EQ(SendMessage(Control(IDC_SORT_SUMMARIZED_ON), CB_GETCURSEL, 0, 0), 1);

  // Cancel leaves the keys in the document, found again next time; a freed slot is taken first.
  Click(IDCANCEL);
  EXPECT_EQ(lists_[0], nullptr);
  EXPECT_EQ(doc_->variables->count, 2);
  EXPECT_EQ(AddSummaryKey(doc_, kTotal, sortParts_.view, kFirstPanel, kPanelTable), SummaryKeyId(1));
  doc_->variables->entries[0].fieldId = kNoField;
  EXPECT_EQ(AddSummaryKey(doc_, kTotal, sortParts_.view, 400, kPanelTable), SummaryKeyId(1));
  EXPECT_EQ(doc_->variables->count, 2);
}

TEST_F(SortDialogTest, AnotherPanelForADescendingSummaryKeyKeepsItDescending) {
  SortDialogRequest request = Request(kSortViewRecords, kOrders);
  ASSERT_NE(Open(&request), nullptr);
  Pick(IDC_SORT_SUMMARY_FIELDS, kTotal);
  Direction(IDC_SORT_DESCENDING);
  Click(IDC_SORT_ADD);
  ASSERT_EQ(Items(IDC_SORT_KEYS), std::vector<DWORD>{SummaryKeyId(1) | kDescendingBit});
  PickPanel(1);
  EXPECT_EQ(Items(IDC_SORT_KEYS), std::vector<DWORD>{SummaryKeyId(2) | kDescendingBit});
  EXPECT_EQ(doc_->variables->entries[1].panel, kSecondPanel);
  // The key sorts, descending.
  Click(IDOK);
  const std::vector<Key> keys = KeysOf(lists_[0]);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].field, SummaryKeyId(2));
  EXPECT_FALSE(keys[0].ascending);
  EXPECT_TRUE(GetShownMessageIds().empty());
}

TEST_F(SortDialogTest, ASummaryDefinitionGivesItsOneChoice) {
  SortDialogRequest request = Request(kSortViewRecords, kOrders);
  ASSERT_NE(Open(&request), nullptr);
  FieldDescriptor* total = GetFieldDescriptor(doc_, kTotal);
  struct Case {
    const char* name;
    HANDLE view;
    WORD table;
    const char* text;
  };
  const Case cases[] = {
      {"all records of a table", nullptr, kOrders, "Summary of all records in ORDERS"},
      {"all records", nullptr, 0, "Summary of all records in all databases"},
      {"a panel of a view", sortParts_.view, 0, "Panel 300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    total->blockChain = MakeSummaryDefinition(c.view, kSecondPanel, kPanelTable, c.table, doc_);
    ASSERT_NE(total->blockChain, nullptr);
    GrowBuffer** block = SharedSummarizedOnBlock();
    EXPECT_EQ(FillSummarizedOnList(dialog_, IDC_SORT_SUMMARIZED_ON, kTotal, block), 1);
    EXPECT_EQ(ComboText(IDC_SORT_SUMMARIZED_ON, 0), c.text);
    const SummarizedOnEntry* entry = SummarizedOnAt(*block, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->view, c.view);
    EXPECT_EQ(entry->table, c.table);
    EXPECT_EQ(entry->panel, c.view ? kSecondPanel : 0);
    FreeSubmem(total->blockChain);
    total->blockChain = nullptr;
  }
  // A field that is no summary has no choices.
  EXPECT_EQ(FillSummarizedOnList(dialog_, IDC_SORT_SUMMARIZED_ON, kBuyer, SharedSummarizedOnBlock()), 0);
  EXPECT_TRUE(Items(IDC_SORT_SUMMARIZED_ON).empty());
}

// The keys a list held when the dialog opened, with the ones that cannot be sorted on.
struct DropCase {
  const char* name;
  std::vector<DWORD> keys;
  std::set<DWORD> offPanel;  // summary keys no panel shows any more
  size_t reported;
  std::vector<DWORD> kept;
};

TEST_F(SortDialogTest, KeysThatCannotBeSortedOnAreReportedAndLeftOut) {
  const DropCase cases[] = {
      {"all fail", {kTotal, SummaryKeyId(1)}, {SummaryKeyId(1)}, 2, {}},
      {"one fails", {Orders(kCity), kTotal, Orders(kAmount)}, {}, 1, {Orders(kCity), Orders(kAmount)}},
      {"none fails", {kBuyer, Orders(kPaid)}, {}, 0, {kBuyer, Orders(kPaid)}},
  };
  ASSERT_EQ(AddSummaryKey(doc_, kTotal, sortParts_.view, kFirstPanel, kPanelTable), SummaryKeyId(1));
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.name);
    sortParts_.offPanel = c.offPanel;
    ExprList* seed = nullptr;
    ASSERT_EQ(EXPRCREATES(&seed), 0);
    for (DWORD f : c.keys) ASSERT_EQ(AppendFieldKey(doc_, &seed, f, kDocumentReferences, 1), 0);
    lists_[0] = seed;
    SortDialogRequest request = Request(kSortViewRecords, kOrders);
    ASSERT_NE(Open(&request), nullptr);
    EXPECT_EQ(Items(IDC_SORT_KEYS), c.keys);
    ResetShownMessages();
    Click(IDOK);
    EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>(c.reported, IDS_CANNOT_SORT_ON));
    if (c.reported) {
      EXPECT_NE(std::string(GetShownMessageText(0)).find("TOTAL"), std::string::npos);
    }
    std::vector<DWORD> kept;
    for (const Key& k : KeysOf(lists_[0])) kept.push_back(k.field);
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(lists_[0] == nullptr, c.kept.empty());
    EXPECT_FALSE(IsWindowVisible(dialog_)) << "OK ends the dialog";
    Close();
    if (lists_[0]) EXPRDELS(lists_[0]);
    lists_[0] = nullptr;
  }
}

TEST_F(SortDialogTest, ABuiltListWithoutADialogSkipsDuplicatesAndTakesTheViewsTable) {
  const DWORD fields[] = {Orders(kCity), Orders(kCity), kTotal, Orders(kAmount)};
  ExprList* list = BuildSortSpecification(nullptr, fields, 4, 0, nullptr);
  ASSERT_NE(list, nullptr);
  const std::vector<Key> keys = KeysOf(list);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].field, Orders(kCity));
  EXPECT_EQ(keys[1].field, Orders(kAmount));
  EXPECT_FALSE(keys[1].ascending);
  EXPECT_EQ(GetSortSpecTable(list), kOrders);
  // Appended to an existing list (which may move as it grows).
  const DWORD more[] = {Orders(kPaid), Orders(kCity)};
  list = BuildSortSpecification(nullptr, more, 2, 1, list);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(KeysOf(list).size(), 3u);
  EXPRDELS(list);
  EXPECT_EQ(BuildSortSpecification(nullptr, fields + 2, 1, 1, nullptr), nullptr);
  EXPECT_TRUE(GetShownMessageIds().empty()) << "without a dialog nothing is shown";
}

// Sorts chosen in the dialog, the view then stepping through the records as SQLite orders them.
TEST_F(SortDialogTest, TheBuiltListOrdersTheRecordsAsSqliteOrderBy) {
  const std::vector<std::vector<Key>> cases = {
      {{Orders(kAmount), true}},
      {{Orders(kCity), false}},
      {{Orders(kPaid), true}, {Orders(kShipped), false}},
      {{Orders(kCity), true}, {Orders(kPaid), false}, {Orders(kAmount), true}},
      {{MakeFieldId(kCustomer, kCustomerName), false}, {Orders(kShipped), true}},
  };
  for (const std::vector<Key>& keys : cases) {
    SCOPED_TRACE(keys.size());
    ASSERT_EQ(ApplyFindAndSort({kRequestNoFind, nullptr, 0, nullptr}), 0);
    SortDialogRequest request = Request(kSortViewRecords, kOrders);
    ASSERT_NE(Open(&request), nullptr);
    for (const Key& k : keys) AddField(k.field, k.ascending);
    Click(IDOK);
    Close();
    ASSERT_NE(lists_[0], nullptr);
    ASSERT_EQ(ApplyFindAndSort({kRequestCurrentFind, lists_[0], kRequestKeepRows, nullptr}), 0);
    EXPECT_EQ(Shown(), Sqlite("", keys));
    EXPRDELS(lists_[0]);
    lists_[0] = nullptr;
  }
}

TEST_F(SortDialogTest, TheViewsSortCommandStartsFromTheSortInForceAndSortsByOk) {
  ExprList* first = Keys({{Orders(kCity), true}});
  ASSERT_EQ(ApplyFindAndSort({kRequestNoFind, first, 0, nullptr}), 0);
  EXPRDELS(first);
  std::vector<DWORD> shownKeys;
  dialogtest::g_onIdle = [&](HWND dialog) {
    dialog_ = dialog;
    shownKeys = Items(IDC_SORT_KEYS);
    Pick(IDC_SORT_KEYS, Orders(kCity));
    Direction(IDC_SORT_DESCENDING);
    AddField(Orders(kAmount));
    Click(IDOK);
    dialog_ = nullptr;
  };
  EXPECT_EQ(RunSortCommand(), 0);
  EXPECT_EQ(shownKeys, std::vector<DWORD>{Orders(kCity)});
  EXPECT_EQ(Shown(), Sqlite("", {{Orders(kCity), false}, {Orders(kAmount), true}}));

  // Cancel leaves the order as it was.
  const std::vector<long> before = Shown();
  dialogtest::g_onIdle = [&](HWND dialog) {
    dialog_ = dialog;
    Click(IDC_SORT_CLEAR);
    Click(IDCANCEL);
    dialog_ = nullptr;
  };
  EXPECT_EQ(RunSortCommand(), 0);
  EXPECT_EQ(Shown(), before);
}

// The worksheet's Define: the dialog's answer tells a sort applied from one cancelled.
TEST_F(SortDialogTest, TheViewSortDialogAnswersOneOnlyForAnAppliedSort) {
  dialogtest::g_onIdle = [&](HWND dialog) {
    dialog_ = dialog;
    AddField(Orders(kAmount));
    Click(IDOK);
    dialog_ = nullptr;
  };
  EXPECT_EQ(RunViewSortDialog(), 1);
  EXPECT_EQ(Shown(), Sqlite("", {{Orders(kAmount), true}}));
  const std::vector<long> before = Shown();
  dialogtest::g_onIdle = [&](HWND dialog) {
    dialog_ = dialog;
    AddField(Orders(kCity));
    Click(IDCANCEL);
    dialog_ = nullptr;
  };
  EXPECT_EQ(RunViewSortDialog(), 0);
  EXPECT_EQ(Shown(), before);
}

}  // namespace
