// The defaults of new objects from the settings over a pinned face table: faces by name in the
// program font table (one not installed takes the default face), style words given a weight, the
// pen width from its own key.
#include <gtest/gtest.h>

#include "datamgr/documents/fonttable.h"
#include "datamgr/styles/styles_ids.h"
#include "resource/preferences/objectdefaults.h"
#include "resource/preferences/objectdefaults_ids.h"
#include "utils/settings.h"
#include "utils/tests/strings_testhome.h"

namespace {

constexpr FontFace kFaces[] = {
    {"Courier New", 0, FF_MODERN | FIXED_PITCH},
    {"Times New Roman", 0, FF_ROMAN | VARIABLE_PITCH},
    {"Arial", 0, FF_SWISS | VARIABLE_PITCH},
};
constexpr UINT kKeys[] = {IDS_KEY_DEFAULT_FONT_NAME, IDS_KEY_DEFAULT_FONT_STYLE,
                          IDS_KEY_DEFAULT_LABEL_FONT_NAME, IDS_KEY_DEFAULT_LABEL_FONT_STYLE,
                          IDS_KEY_DEFAULT_PEN_WIDTH};

class ObjectDefaultsFaces : public ::testing::Test {
 protected:
  void SetUp() override {
    SetProgramFontTable(kFaces, 3);
    for (UINT key : kKeys) WriteIniString(key, nullptr);
  }
  void TearDown() override {
    for (UINT key : kKeys) WriteIniString(key, nullptr);
    SetProgramFontTable(nullptr, 0);
  }
};

TEST_F(ObjectDefaultsFaces, FacesAreTheProgramFontTablesByName) {
  WriteIniString(IDS_KEY_DEFAULT_FONT_NAME, "times new roman");
  WriteIniString(IDS_KEY_DEFAULT_LABEL_FONT_NAME, "Frutiger");
  ObjectDefaults d{};
  LoadObjectDefaults(&d);
  EXPECT_EQ(d.fontFace, 1);
  EXPECT_EQ(d.labelFontFace, 2) << "a face not installed takes the default face";
  EXPECT_STREQ(GetFontFaceName(d.fontFace), "Times New Roman");

  WriteIniString(IDS_KEY_DEFAULT_FONT_NAME, nullptr);
  LoadObjectDefaults(&d);
  EXPECT_EQ(d.fontFace, GetDefaultFontIndex()) << "no name: the default face";
  EXPECT_EQ(d.fontFace, 2);
}

TEST_F(ObjectDefaultsFaces, StyleWordsGetAWeightAndThePenWidthItsKey) {
  WriteIniInt(IDS_KEY_DEFAULT_FONT_STYLE, 0x0001);
  WriteIniInt(IDS_KEY_DEFAULT_PEN_WIDTH, 160);
  ObjectDefaults d{};
  LoadObjectDefaults(&d);
  EXPECT_EQ(d.fontStyle, 0x0381) << "bold without weight bits: 700";
  EXPECT_EQ(d.labelFontStyle, 0x0210) << "left-aligned by default, weight 400";
  EXPECT_EQ(d.penWidth, 160);
  WriteIniInt(IDS_KEY_DEFAULT_FONT_STYLE, 0x0282);
  WriteIniString(IDS_KEY_DEFAULT_PEN_WIDTH, nullptr);
  LoadObjectDefaults(&d);
  EXPECT_EQ(d.fontStyle, 0x0282) << "weight bits kept";
  EXPECT_EQ(d.penWidth, 320);
}

}  // namespace
