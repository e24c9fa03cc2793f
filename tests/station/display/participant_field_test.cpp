/*
 * Types, erases and submits in one ParticipantField, each step starting from what the last one
 * left.
 */
#include <gtest/gtest.h>

#include <string>

#include "station/display/participant_field.h"

namespace {

// An empty result accepts the code; other text is the reason that Question() shows.
std::string NoSpaces(std::string_view code) { return code.find(' ') == std::string_view::npos ? "" : "no spaces"; }

TEST(ParticipantField, ErasesWholeCharactersAndAsksAgainForACodeRefused) {
  station::ParticipantField field;
  field.Type("P");
  field.Type("\xD0\xAF");  // Я, two bytes
  field.EraseLast();
  EXPECT_EQ(field.Code(), "P");
  field.EraseLast();
  field.EraseLast();  // nothing left to erase
  // NoSpaces would pass an empty code, so this refusal is the field's own.
  EXPECT_EQ(field.Accept(NoSpaces), std::nullopt);
  EXPECT_EQ(field.Question(), "Participant code (a code is expected): ");
  field.Type("A 1");
  EXPECT_EQ(field.Accept(NoSpaces), std::nullopt);
  EXPECT_EQ(field.Question(), "Participant code (no spaces): ");
  EXPECT_EQ(field.Code(), "A 1");  // kept for mending
  field.EraseLast();
  field.EraseLast();
  field.Type("-1");
  EXPECT_EQ(field.Accept(NoSpaces), "A-1");
}

}  // namespace
