// The status bar on its own: a field refreshed alone is painted alone, its neighbours neither asked
// for their texts again nor drawn over; a refresh of the whole bar asks every field.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "platform/components/statusbar/orxsb04.h"
#include "user.h"
#include "user/testing.h"

namespace {

std::map<SbField, int>& Asked() {
  static std::map<SbField, int> asked;
  return asked;
}

int CALLBACK FieldText(SbBar, SbField field, LPSTR buffer, int size) {
  ++Asked()[field];
  return std::snprintf(buffer, static_cast<size_t>(size), "Record 40000");
}

TEST(StatusBarPaint, AFieldRefreshedAloneIsPaintedAlone) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "VelqSbHost";
  RegisterClass(&wc);
  HWND host = CreateWindow("VelqSbHost", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 200, nullptr,
                           nullptr, nullptr, nullptr);
  ASSERT_NE(host, nullptr);
  SbCallbacks callbacks{};
  callbacks.text = FieldText;
  const SbBar bar = reinterpret_cast<SbCreateProc>(OrxSb04Entry(2))(0, host, 1, &callbacks);
  ASSERT_NE(bar, 0u);
  const auto add = reinterpret_cast<SbAddFieldProc>(OrxSb04Entry(11));
  const SbField first = add(bar, 150, kSbStyleInset | kSbStyleText, 0);
  const SbField second = add(bar, 150, kSbStyleInset | kSbStyleText, first);
  const SbField third = add(bar, 150, kSbStyleInset | kSbStyleText, second);
  reinterpret_cast<SbPlaceProc>(OrxSb04Entry(3))(bar, 0, 150, 600);
  reinterpret_cast<SbShowProc>(OrxSb04Entry(4))(bar);
  UserPumpUntilIdle();
  for (SbField f : {first, second, third}) EXPECT_GE(Asked()[f], 1) << "every field painted once shown";

  const auto refresh = reinterpret_cast<SbRefreshProc>(OrxSb04Entry(7));
  Asked().clear();
  refresh(bar, second);
  UserPumpUntilIdle();
  EXPECT_EQ(Asked()[first], 0);
  EXPECT_EQ(Asked()[second], 1);
  EXPECT_EQ(Asked()[third], 0);

  Asked().clear();
  refresh(bar, 0);
  UserPumpUntilIdle();
  for (SbField f : {first, second, third}) EXPECT_EQ(Asked()[f], 1);

  reinterpret_cast<SbDestroyProc>(OrxSb04Entry(5))(bar);
  DestroyWindow(host);
}

}  // namespace
