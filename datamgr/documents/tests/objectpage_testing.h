// A view of one design page made in a test: its object entries with the test's handler, which of
// them are selected, and the drawing chain through them; made the current view while it is used.
#pragma once

#include <vector>

#include "datamgr/documents/viewrecord.h"

namespace viewtest {

// One message a test handler was sent.
struct SentMessage {
  WORD object;
  WORD message;
  DWORD flags;
  LPARAM parameter;
};

class ObjectPage {
 public:
  // The messages the test's handler logged (Log) since the page was built.
  std::vector<SentMessage> sent;
  void Log(const ViewObjectEntry* entry, WORD message, DWORD flags, LPARAM parameter) {
    sent.push_back({IndexOf(entry), message, flags, parameter});
  }

  // Entries 1 to selected.size(), chained in the order given (default: by index).
  void Build(ObjectHandler handler, const std::vector<bool>& selected, std::vector<WORD> chain = {}) {
    sent.clear();
    if (chain.empty())
      for (size_t i = 1; i <= selected.size(); ++i) chain.push_back(static_cast<WORD>(i));
    entries_.assign(selected.size(), ViewObjectEntry{});
    for (size_t i = 0; i < selected.size(); ++i) {
      entries_[i].handler = handler;
      entries_[i].selected = selected[i] ? 1 : 0;
    }
    for (size_t i = 0; i + 1 < chain.size(); ++i) entries_[chain[i] - 1].previous = chain[i + 1];
    page_ = ViewObjectTable{};
    page_.entries = entries_.data();
    page_.capacity = page_.count = static_cast<WORD>(entries_.size());
    page_.drawTail = chain.front();
    page_.drawHead = chain.back();
    view_ = ViewRecord{};
    view_.pages = &page_;
    view_.pageCount = 1;
    view_.currentPage = 1;
  }
  // The 1-based index of an entry of this page.
  WORD IndexOf(const ViewObjectEntry* entry) const { return static_cast<WORD>(entry - entries_.data() + 1); }
  ViewObjectEntry& Entry(WORD index) { return entries_[index - 1]; }
  ViewRecord* View() { return &view_; }

 private:
  std::vector<ViewObjectEntry> entries_;
  ViewObjectTable page_{};
  ViewRecord view_{};
};

}  // namespace viewtest
