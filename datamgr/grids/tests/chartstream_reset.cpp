// The chart engine's memory stream: a reset puts it back to its start keeping count-only, and reads,
// writes and seeks stay inside the stream and its block.
#include <gtest/gtest.h>

#include <cstring>

#include "datamgr/grids/chartstream.h"

namespace {

ChartStream Over(BYTE* block, DWORD size) {
  ChartStream s{};
  s.start = block;
  s.current = block;
  s.capacity = size;
  return s;
}

TEST(ChartStreams, AResetReadsFromTheFirstByteAgainAndKeepsCountOnly) {
  BYTE block[16] = {};
  ChartStream s = Over(block, sizeof block);
  const char text[] = "CHART";
  ASSERT_EQ(WriteChartStream(0, &s, text, 5), 5u);
  EXPECT_EQ(s.length, 5u);
  EXPECT_EQ(ResetChartStream(7, &s, 3), 1);
  EXPECT_EQ(s.current, block);
  EXPECT_EQ(s.length, 0u);
  EXPECT_EQ(s.position, 0u);
  EXPECT_EQ(s.written, 0u);
  // The bytes are the block's: written again, they read back from the first.
  ASSERT_EQ(WriteChartStream(0, &s, text, 5), 5u);
  SeekChartStream(0, &s, 0, 0);
  char back[6] = {};
  ASSERT_EQ(ReadChartStream(0, &s, back, 5), 5u);
  EXPECT_STREQ(back, "CHART");

  s.countOnly = 1;
  EXPECT_EQ(ResetChartStream(0, &s, 0), 1);
  EXPECT_EQ(s.countOnly, 1);
  EXPECT_EQ(WriteChartStream(0, &s, text, 500), 500u);  // counted, not copied
  EXPECT_EQ(s.length, 500u);
  EXPECT_EQ(s.written, 500u);
}

TEST(ChartStreams, AStreamWithoutABlockStaysWithoutOne) {
  ChartStream s{};
  s.current = reinterpret_cast<BYTE*>(&s);  // whatever was left there
  s.length = 9;
  EXPECT_EQ(ResetChartStream(0, &s, 0), 1);
  EXPECT_EQ(s.current, nullptr);
  char byte = 0;
  EXPECT_EQ(ReadChartStream(0, &s, &byte, 1), 0u);
  EXPECT_EQ(WriteChartStream(0, &s, &byte, 1), 0u);
}

TEST(ChartStreams, ReadsAndWritesStayInsideTheStream) {
  BYTE block[8] = {};
  ChartStream s = Over(block, sizeof block);
  const char text[] = "0123456789";
  EXPECT_EQ(WriteChartStream(0, &s, text, 9), 0u);  // no room: nothing counted
  EXPECT_EQ(s.position, 0u);
  EXPECT_EQ(WriteChartStream(0, &s, text, 8), 8u);
  EXPECT_EQ(WriteChartStream(0, &s, text, 1), 0u);
  struct Case {
    LONG offset;
    WORD origin;
    DWORD at;
  } seeks[] = {{2, 0, 2}, {3, 1, 5}, {-1, 2, 7}, {-20, 1, 7}, {9, 0, 7}};
  for (const Case& c : seeks) EXPECT_EQ(SeekChartStream(0, &s, c.offset, c.origin), c.at) << c.offset;
  char back[4] = {};
  EXPECT_EQ(ReadChartStream(0, &s, back, 2), 0u);  // past the length
  EXPECT_EQ(ReadChartStream(0, &s, back, 1), 1u);
  EXPECT_EQ(back[0], '7');
}

TEST(ChartStreams, SeeksByOriginAndPlacesOutsideTheStreamStayPut) {
  BYTE block[128] = {};
  const BYTE bytes[100] = {};
  struct Case {
    WORD countOnly;
    LONG offset;
    WORD origin;
    DWORD answer;  // after 100 bytes written, from position 100
  };
  const Case cases[] = {{1, 0, 2, 100},    {0, 0, 2, 100},  {0, -10, 1, 90},  {0, 5, 0, 5},   {0, -1, 0, 100},
                        {0, -101, 1, 100}, {0, 29, 2, 100}, {1, 500, 2, 600}, {0, 3, 3, 100}, {1, 3, 7, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << " from " << c.origin << " counting " << c.countOnly);
    ChartStream s = Over(block, 120);
    s.countOnly = c.countOnly;
    ASSERT_EQ(WriteChartStream(0, &s, bytes, 100), 100u);
    EXPECT_EQ(SeekChartStream(0, &s, c.offset, c.origin), c.answer);
    EXPECT_EQ(s.position, c.answer);
  }
  ChartStream s = Over(block, 16);
  EXPECT_EQ(FlushChartStream(0, &s), 1);
}

}  // namespace
