// The defaults of new objects read from settings files the test writes: absent keys take their
// defaults, a font size out of 1..400 is reset, written back (read back with crudini) and reported
// once, a style word gets its weight, and the grid follows the measure of [intl].
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "datamgr/documents/fonttable.h"
#include "kernel/profile.h"
#include "resource/preferences/objectdefaults.h"
#include "testing/outsidetools.h"
#include "utils/intl.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "utils/settings.h"
#include "utils/tests/strings_testhome.h"

namespace {

constexpr FontFace kFaces[] = {
    {"Courier New", 0, FF_MODERN | FIXED_PITCH},
    {"Arial", 0, FF_SWISS | VARIABLE_PITCH},
};

std::string IniPath(const char* file) {
  return GetSettingsDirectory() + "/" + file;
}

// The program section with the lines given, and [intl] with the measure.
void WriteSettings(const std::string& lines, int measure) {
  std::ofstream(IniPath(kProgramIniFile), std::ios::trunc) << "[Velquist]\n" << lines;
  std::ofstream(IniPath("WIN.INI"), std::ios::trunc) << "[intl]\niMeasure=" << measure << "\n";
  LoadIntlSettings();
}

std::string StoredKey(const char* key) {
  return velqtest::ShellLine("crudini --get '" + IniPath(kProgramIniFile) + "' Velquist " + key +
                             " 2>/dev/null || echo absent");
}

class ObjectDefaultsKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    SetProgramFontTable(kFaces, 2);
    ResetShownMessages();
  }
  void TearDown() override { SetProgramFontTable(nullptr, 0); }
};

TEST_F(ObjectDefaultsKeys, AbsentKeysGiveTheDefaultsAndTheGridFollowsTheMeasure) {
  WriteSettings("", 1);
  ObjectDefaults d{};
  LoadObjectDefaults(&d);
  EXPECT_EQ(d.fillColor, 0x00FFFFFFu);
  EXPECT_EQ(d.penColor, 0u);
  EXPECT_EQ(d.textColor, 0u);
  EXPECT_EQ(d.shadowColor, kNoShadow);
  EXPECT_EQ(d.penWidth, 320);
  EXPECT_EQ(d.fontSize, 240u);
  EXPECT_EQ(d.labelFontSize, 200u);
  EXPECT_EQ(d.fontFace, GetDefaultFontIndex());
  EXPECT_EQ(d.fontFace, 1) << "no Helvetica: Arial";
  EXPECT_EQ(d.labelFontFace, 1);
  EXPECT_EQ(d.borders, 2) << "the defaults' own key says 2";
  EXPECT_EQ(d.labelPosition, 32);
  EXPECT_EQ(d.grid, kGridInches | 12);
  EXPECT_TRUE(GetShownMessageIds().empty());

  WriteSettings("lDefaultPenColor=255\n", 0);
  LoadObjectDefaults(&d);
  EXPECT_EQ(d.textColor, 255u) << "the text takes the pen colour read before";
  EXPECT_EQ(d.grid, 10) << "metric: ten divisions of a centimetre";
}

TEST_F(ObjectDefaultsKeys, SizesOutOfRangeAreResetWrittenBackAndReported) {
  VELQ_REQUIRE_TOOL(velqtest::ShellLine("command -v crudini") != "", "crudini");
  struct Case {
    const char* lines;
    DWORD fontSize;
    DWORD labelFontSize;
    const char* storedFont;   // "iDefaultFontSize" afterwards
    const char* storedLabel;  // "iDefaultLabelFontSize" afterwards
    std::vector<UINT> shown;
  } cases[] = {
      {"iDefaultFontSize=0\n", 240, 200, "12", "absent", {IDS_NOTE_1_TO_400_FIRST}},
      {"iDefaultFontSize=401\niDefaultLabelFontSize=400\n",
       240,
       8000,
       "12",
       "400",
       {IDS_NOTE_1_TO_400_FIRST}},
      {"iDefaultFontSize=400\niDefaultLabelFontSize=-3\n",
       8000,
       200,
       "400",
       "10",
       {IDS_NOTE_1_TO_400_SECOND}},
      {"iDefaultFontSize=1\niDefaultLabelFontSize=9\n", 20, 180, "1", "9", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    WriteSettings(c.lines, 1);
    ResetShownMessages();
    ObjectDefaults d{};
    LoadObjectDefaults(&d);
    EXPECT_EQ(d.fontSize, c.fontSize);
    EXPECT_EQ(d.labelFontSize, c.labelFontSize);
    EXPECT_EQ(StoredKey("iDefaultFontSize"), c.storedFont);
    EXPECT_EQ(StoredKey("iDefaultLabelFontSize"), c.storedLabel);
    EXPECT_EQ(GetShownMessageIds(), c.shown);
  }
  WriteSettings("iDefaultLabelFontSize=0\n", 1);
  ResetShownMessages();
  ObjectDefaults d{};
  LoadObjectDefaults(&d);
  ASSERT_EQ(GetShownMessageCount(), 1);
  EXPECT_STREQ(GetShownMessageText(0),
               "Default label font size is a not a number from 1 to 400.\n\nDefault label font size was "
               "reset to 10.");
}

TEST_F(ObjectDefaultsKeys, StyleWordsTakeTheirWeight) {
  struct Case {
    const char* lines;
    WORD fontStyle;
  } cases[] = {
      {"iDefaultFontStyle=1\n", 0x0381},     // bold without weight bits: 700
      {"iDefaultFontStyle=1282\n", 0x0502},  // 0x0502: weight 500 and italic kept
      {"", 0x0210},                          // 16, left aligned: 400
  };
  for (const Case& c : cases) {
    WriteSettings(c.lines, 1);
    ObjectDefaults d{};
    LoadObjectDefaults(&d);
    EXPECT_EQ(d.fontStyle, c.fontStyle) << c.lines;
  }
}

}  // namespace
