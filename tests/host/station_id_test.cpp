/*
 * Checks that station ids are lower-case random UUIDs and that a folder's id is made once and then
 * kept. Generation and validation are tested alone, then the stored file through its states:
 * missing, made, kept, malformed and unreadable.
 */
#include "host/station_id.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/temp_folder.h"

namespace {

using testing_support::TempFolder;

TEST(StationId, NewIdsAreRandomUuidsOfVersionFour) {
  std::set<std::string> ids;
  for (int n = 0; n < 100; ++n) {
    const std::string id = host::NewStationId();
    EXPECT_TRUE(host::IsStationId(id)) << id;
    ids.insert(id);
  }
  // The set drops duplicates, so a full count means that no two ids were equal.
  EXPECT_EQ(ids.size(), 100U);
}

// The third group must begin with 4 and the fourth with a digit from 8 to b, so 8e7f and bf7f pass
// and cf7f fails. The case with the misplaced hyphen still has 36 characters, which a check of
// length alone would accept.
TEST(StationId, OnlyALowerCaseRandomUuidIsAnId) {
  struct Case {
    const char* text;
    bool id;
  };
  for (const Case& c :
       {Case{"6f1c2d3e-4b5a-4c6d-8e7f-0a1b2c3d4e5f", true}, Case{"6f1c2d3e-4b5a-4c6d-bf7f-0a1b2c3d4e5f", true},
        Case{"6F1C2D3E-4B5A-4C6D-8E7F-0A1B2C3D4E5F", false},  // upper case
        Case{"6f1c2d3e-4b5a-1c6d-8e7f-0a1b2c3d4e5f", false},  // version 1
        Case{"6f1c2d3e-4b5a-4c6d-cf7f-0a1b2c3d4e5f", false},  // not RFC 4122's variant
        Case{"6f1c2d3e4b5a-4c6d-8e7f-0a1b2c3d4e5f0", false},  // a hyphen out of place
        Case{"6f1c2d3e-4b5a-4c6d-8e7f-0a1b2c3d4e5", false}, Case{"", false}})
    EXPECT_EQ(host::IsStationId(c.text), c.id) << c.text;
}

TEST(StationId, IsMadeOnceAndKept) {
  TempFolder folder;
  std::string problem;
  // A missing file is no failure: the result holds an empty string.
  EXPECT_EQ(host::ReadStationId(folder.Path(), problem), "");  // none yet
  const auto made = host::KeepStationId(folder.Path(), problem);
  ASSERT_TRUE(made) << problem;
  EXPECT_EQ(folder.Read("vizora-station-id"), *made + "\n");
  EXPECT_EQ(host::KeepStationId(folder.Path(), problem), made);
  EXPECT_EQ(host::ReadStationId(folder.Path(), problem), made);
}

// A file that holds no id is refused, not replaced: the testings logged under
// the station's id would lose their station.
TEST(StationId, AMalformedIdIsRefusedWithTheReason) {
  // The second text is a valid id with one newline too many, and the last is an empty file, which
  // is not treated like a missing one.
  for (const char* text : {"not an id\n", "6f1c2d3e-4b5a-4c6d-8e7f-0a1b2c3d4e5f\n\n", ""}) {
    TempFolder folder;
    folder.Write("vizora-station-id", text);
    std::string problem;
    EXPECT_FALSE(host::KeepStationId(folder.Path(), problem)) << text;
    EXPECT_NE(problem.find("not one line of a random UUID"), std::string::npos) << problem;
    EXPECT_EQ(folder.Read("vizora-station-id"), text);
  }
  TempFolder folder;
  // A directory under the id's name makes the read fail instead of reporting that there is no id
  // yet.
  std::filesystem::create_directory(folder.Path() / "vizora-station-id");
  std::string problem;
  EXPECT_FALSE(host::ReadStationId(folder.Path(), problem));
  EXPECT_NE(problem, "");
}

}  // namespace
