/*
 * Checks the ini-file store for settings: defaults, writing, reading back and where the file lies.
 * Each test gets its own path in a temporary folder that is removed before and after. Stores share
 * nothing but the file, so a second store on the same path shows what was really written.
 */
#include "platform/sys/ProfileStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

class ProfileStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder name, which keeps the tests of this fixture out of
    // each other's files.
    m_dir = std::filesystem::temp_directory_path() /
            ("dm-profile-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(m_dir);
    // Neither folder exists yet, so the first write also has to create them.
    m_path = (m_dir / "Belvo" / "Driftmantle.ini").string();
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  std::filesystem::path m_dir;
  std::string m_path;
};

TEST_F(ProfileStoreTest, DefaultsWhenNothingIsStored) {
  plat::ProfileStore store(m_path);
  EXPECT_EQ(store.GetString("Init", "HostName", "localhost"), "localhost");
  EXPECT_EQ(store.GetInt("Init", "HostPort", 1965), 1965);
}

TEST_F(ProfileStoreTest, WritesAreSeenByAnotherStoreOnTheSameFile) {
  plat::ProfileStore writer(m_path);
  ASSERT_TRUE(writer.WriteString("Init", "HostName", "game.example.org"));
  ASSERT_TRUE(writer.WriteInt("Init", "HostPort", 2001));
  ASSERT_TRUE(writer.WriteInt("Options", "SfxVolume", 0));
  ASSERT_TRUE(writer.WriteString("Init", "RootDir", "\\Driftmantle\\"));
  ASSERT_TRUE(writer.WriteString("Init", "HostName", "other.example.org"));  // replaces

  plat::ProfileStore reader(m_path);
  EXPECT_EQ(reader.GetString("init", "hostname", ""), "other.example.org");  // names ignore case
  EXPECT_EQ(reader.GetInt("Init", "HostPort", 0), 2001);
  // The default differs from the stored 0, so a zero that was taken for a missing value would show
  // up as 1.
  EXPECT_EQ(reader.GetInt("Options", "SfxVolume", 1), 0);
  EXPECT_EQ(reader.GetString("Init", "RootDir", ""), "\\Driftmantle\\");
  EXPECT_EQ(reader.GetString("Options", "HostName", "none"), "none");  // other section
}

TEST_F(ProfileStoreTest, NonNumbersAndLineBreaksAreRefused) {
  plat::ProfileStore store(m_path);
  // Stored as text without complaint; only GetInt rejects it, and as a whole, giving the default
  // and not the leading 19.
  ASSERT_TRUE(store.WriteString("Init", "HostPort", "19x65"));
  EXPECT_EQ(store.GetInt("Init", "HostPort", 1965), 1965);
  // Written as is, this value would spill into lines of its own and forge an [Options] section.
  // The next check shows that no such setting appeared.
  EXPECT_FALSE(store.WriteString("Init", "HostName", "evil\n[Options]\nSfxVolume=0"));
  EXPECT_EQ(store.GetInt("Options", "SfxVolume", 1), 1);
}

TEST_F(ProfileStoreTest, PathFollowsXdgConfigHome) {
  ::setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
  EXPECT_EQ(plat::ProfileStore::PathFor("Belvo", "Driftmantle"), m_path);
}

}  // namespace
