// What the panel and band tests share: a view record of their own with a letter page, its page
// areas and a main layout, current while a test runs, and bands written straight into a layout.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datamgr/documents/viewrecord.h"
#include "heap.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/panels.h"

namespace paneltest {

// The letter page and its body, in view units.
inline constexpr LongRect kPage{960, 0, 196800, 253440};
inline constexpr LongRect kBody{14400, 14400, 183360, 239040};
inline constexpr LONG kHeaderHeight = 7200;
inline constexpr LONG kFooterHeight = 5760;
inline constexpr LONG kTitleHeight = 11520;

// A band of the layout's next slot, as a document holds it: nothing else of the layout changes.
inline BandEntry& PutBand(BandLayout* layout, WORD id, DWORD size, WORD flags, DWORD groupValue = 0) {
  BandEntry& band = layout->bands[layout->bandCount++];
  band = BandEntry{};
  band.bandId = id;
  band.size = size;
  band.summaryFlags = flags;
  band.groupValue = groupValue;
  band.namedStyle = kNoNamedStyle;
  return band;
}

// A band as the summary dialog makes one: a grand summary trailing below unless told otherwise.
inline BandEntry NewBand(DWORD size, WORD flags = kBandNewSummary) {
  BandEntry band{};
  band.size = size;
  band.summaryFlags = flags;
  band.attributes = PanelAttributes{kNoColour, kNoColour, 0, kNoColour, kOnePointLine, 0};
  band.namedStyle = kNoNamedStyle;
  return band;
}

// A rectangle as "left,top,right,bottom", for messages that show where it lies.
inline std::string RectText(const LongRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

inline std::vector<WORD> BandIds(const BandLayout* layout) {
  std::vector<WORD> ids;
  for (WORD i = 0; i < layout->bandCount; ++i) ids.push_back(layout->bands[i].bandId);
  return ids;
}

// A view record of the tests' own, current for the fixture's life: a report on a letter page with
// a page header and footer, a title page's header and footer, and a main layout over the content.
class PanelView : public testing::Test {
 protected:
  void SetUp() override {
    liveBlocks_ = MemDebugLiveBlocks();
    handle_ = NewViewRecord(&view_);
    ASSERT_NE(view_, nullptr);
    view_->kindFlags = kViewReport;
    view_->pageRect = kPage;
    view_->bodyRect = kBody;
    view_->pageAreas[kPlacementPageHeader - 1] = {kBody.left, kBody.top, kBody.right,
                                                  kBody.top + kHeaderHeight};
    view_->pageAreas[kPlacementPageFooter - 1] = {kBody.left, kBody.bottom - kFooterHeight, kBody.right,
                                                  kBody.bottom};
    view_->pageAreas[kPlacementTitleHeader - 1] = {kBody.left, kBody.top, kBody.right,
                                                   kBody.top + kTitleHeight};
    view_->pageAreas[kPlacementTitleFooter - 1] = {kBody.left, kBody.bottom, kBody.right, kBody.bottom};
    view_->defaults.font = FontSpec{240, 0, 0};
    view_->openFlag = 1;
    const LongRect content = ContentRect();
    view_->mainLayout = CreateBandLayout(1, kLayoutMain << 8, nullptr, &content);
    ASSERT_NE(view_->mainLayout, nullptr);
    previous_ = SetCurrentViewRecord(view_);
  }
  void TearDown() override {
    SetCurrentViewRecord(previous_);
    FreeViewRecordData(handle_);
    EXPECT_EQ(MemDebugLiveBlocks(), liveBlocks_) << "the view's layouts and table went with it";
  }

  // Between the page header and footer.
  static LongRect ContentRect() {
    return LongRect{kBody.left, kBody.top + kHeaderHeight, kBody.right, kBody.bottom - kFooterHeight};
  }
  BandLayout* Main() const { return view_->mainLayout; }
  // Entry by entry: GCC's optimiser takes a range of a table that may be null for a copy past it.
  std::vector<PanelEntry> Table() const {
    std::vector<PanelEntry> table;
    for (WORD i = 0; view_->panelTable && i < view_->panelCount; ++i) table.push_back(view_->panelTable[i]);
    return table;
  }

  HANDLE handle_ = nullptr;
  ViewRecord* view_ = nullptr;
  ViewRecord* previous_ = nullptr;
  size_t liveBlocks_ = 0;
};

}  // namespace paneltest
