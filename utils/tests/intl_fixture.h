// The fixture of the international-settings tests: WIN.INI [intl] emptied and the settings freed
// around every test, and a setter for one of its keys.
#pragma once

#include <gtest/gtest.h>

#include "kernel/profile.h"
#include "utils/intl.h"
#include "utils/tests/strings_testhome.h"

class IntlSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Set(LPCSTR key, LPCSTR value) { ASSERT_TRUE(WriteProfileString("intl", key, value)); }

 private:
  static void Reset() {
    WriteProfileString("intl", nullptr, nullptr);
    FreeIntlSettings();
  }
};
