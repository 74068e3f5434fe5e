// Where the picture format filters come from: the program's folder and its ../lib/velquist, and
// never the current folder or a folder on PATH, whatever libraries lie there; with none found the
// start-up says "No DILs were found during initialization." once and goes on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/components/imaging/imagingkit.h"
#include "utils/message.h"
#include "winmgr/frame/startup.h"
#include "winmgr/program/winmgr_ids.h"
#include "winmgr/views/picturefilters.h"

namespace {

// Lays out a small installation under /tmp, with bin, lib/velquist, a current folder and a folder
// for PATH, and checks which filter files get loaded from it. Tests copy filters in with Place,
// name bin as the program's folder and then call LoadPictureFilters. The current folder and PATH
// belong to the whole process, so SetUp records them and TearDown restores them for later tests.
class FilterFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/velq-filters-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root_ = name;
    ASSERT_EQ(std::system(("mkdir -p " + root_ + "/bin " + root_ + "/lib/velquist " + root_ + "/here " +
                           root_ + "/onpath")
                              .c_str()),
              0);
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    previous_ = here;
    const char* path = std::getenv("PATH");
    path_ = path ? path : "";
    ResetShownMessages();
  }
  void TearDown() override {
    DeletePicturePalette();
    SetPictureFilterFolderForTests(nullptr);
    // Leaving the folder comes before its removal, so the process is not left in a current folder
    // that no longer exists.
    EXPECT_EQ(chdir(previous_.c_str()), 0);
    setenv("PATH", path_.c_str(), 1);
    std::system(("rm -r " + root_).c_str());
  }
  void Place(const char* filter, const std::string& folder) {
    ASSERT_EQ(std::system(("cp " + std::string(VELQ_PICTURE_FILTER_DIR) + "/" + filter + " " + root_ + "/" +
                           folder + "/")
                              .c_str()),
              0);
  }
  std::string root_;
  std::string previous_;
  std::string path_;
};

TEST_F(FilterFolders, LibrariesInTheCurrentFolderOrOnPathAreNeverLoaded) {
  Place("IMGBMP.DIL", "here");
  Place("IMGTIF.DIL", "onpath");
  ASSERT_EQ(chdir((root_ + "/here").c_str()), 0);
  setenv("PATH", (root_ + "/onpath:" + path_).c_str(), 1);
  // bin and lib/velquist are both empty here, so a format served afterwards could only have come
  // from the current folder or PATH.
  SetPictureFilterFolderForTests((root_ + "/bin").c_str());
  EXPECT_FALSE(LoadPictureFilters());
  EXPECT_FALSE(ImgServesExtension("BMP"));
  EXPECT_FALSE(ImgServesExtension("TIF"));
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_NO_PICTURE_FILTERS});
  EXPECT_EQ(GetPicturePalette(), nullptr);
}

TEST_F(FilterFolders, TheProgramsFolderAndItsLibraryFolderAreSearchedTheFirstCopyWinning) {
  Place("IMGBMP.DIL", "bin");
  Place("IMGTIF.DIL", "lib/velquist");
  // This second copy of IMGBMP competes with the one in bin; the loop below expects the bin path
  // for any IMGBMP entry.
  Place("IMGBMP.DIL", "lib/velquist");
  SetPictureFilterFolderForTests((root_ + "/bin").c_str());
  EXPECT_TRUE(LoadPictureFilters());
  EXPECT_TRUE(ImgServesExtension("BMP"));
  EXPECT_TRUE(ImgServesExtension("TIF"));
  EXPECT_FALSE(ImgServesExtension("GIF"));
  EXPECT_TRUE(GetShownMessageIds().empty());
  EXPECT_NE(GetPicturePalette(), nullptr);
  char path[512];
  // The loop ends at the first index for which ImgGetFilter returns zero.
  for (int i = 0; ImgGetFilter(i, nullptr, 0, nullptr, 0, path, sizeof path); ++i) {
    if (std::string(path).find("IMGBMP") != std::string::npos) {
      EXPECT_EQ(std::string(path), root_ + "/bin/IMGBMP.DIL");
    }
  }
}

TEST_F(FilterFolders, AFileNamedLikeAFilterThatIsNoLibraryAddsNothing) {
  ASSERT_EQ(std::system(("echo junk > " + root_ + "/bin/IMGJUNK.DIL").c_str()), 0);
  SetPictureFilterFolderForTests((root_ + "/bin").c_str());
  EXPECT_FALSE(LoadPictureFilters());
  // The name fits a filter but the contents cannot be loaded, so no entry is counted and the
  // message is the one for an empty folder.
  EXPECT_EQ(ImgFilterCount(), 0);
  EXPECT_EQ(GetShownMessageIds(), std::vector<UINT>{IDS_NO_PICTURE_FILTERS});
}

}  // namespace
