#include <gtest/gtest.h>

#include <span>

#include "station/script/key_names.h"
#include "station/script/key_places.h"
#include "station/script/key_script.h"

namespace {

using station::KeyPlace;

// A row that repeats another's name, browser code or USB usage would be shadowed
// by it; a key missing from the table would have no place at all.
TEST(KeyPlaces, EveryPlaceLeadsBackToItsOwnKey) {
  for (std::size_t i = 0; i < station::KeyPlaces.size(); ++i) EXPECT_EQ(station::KeyPlaces[i].scan, i + 1) << i;
  const std::span<const KeyPlace> tables[] = {station::KeyPlaces, station::KeyAliases};
  for (std::span<const KeyPlace> table : tables) {
    for (const KeyPlace& place : table) {
      if (!place.name.empty()) {
        const auto items = station::ParseKeyScript(place.name);
        ASSERT_EQ(items.size(), 1U) << place.name;
        EXPECT_EQ(items[0].bytes, station::Chord({place.scan})) << place.name;
      }
      if (!place.code.empty()) {
        EXPECT_EQ(station::KeyOfBrowserCode(place.code), place.scan) << place.code;
      }
      if (place.usage != 0) {
        EXPECT_EQ(station::KeyOfUsbUsage(place.usage), place.scan) << place.usage;
      }
    }
  }
  for (const KeyPlace& key : station::KeyPlaces)
    EXPECT_EQ(station::ScanCodeOfKey(station::NameOfKey(key.scan).value_or("")), key.scan) << key.name;
}

}  // namespace
