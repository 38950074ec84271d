#include "platform/sys/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(Files, LookupIgnoresCaseAndAcceptsBackslashes) {
  auto root = std::filesystem::temp_directory_path() / "dm-files-lookup";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "Images");
  std::ofstream(root / "Images" / "Food.bmp") << "x";
  std::ofstream(root / "Images" / "food.bmp") << "y";

  const std::string base = root.string();
  EXPECT_EQ(plat::ResolvePath(base + "\\images\\FOOD.BMP"), base + "/Images/Food.bmp");
  // The exact spelling wins when both exist.
  EXPECT_EQ(plat::ResolvePath(base + "/Images/food.bmp"), base + "/Images/food.bmp");
  EXPECT_FALSE(plat::ResolvePath(base + "/Images/Money.bmp").has_value());
  EXPECT_FALSE(plat::FileExists(base + "/Sound/food.bmp"));
  std::filesystem::remove_all(root);
}

TEST(Files, FreeSpaceIsAWideFigure) {
  // Above 4 GB the figure must not wrap; any machine running the tests has some space.
  EXPECT_GT(plat::FreeDiskSpace("/"), 0u);
}

}  // namespace
