/*
 * Looks machine names up in one table that serves both directions, matching case exactly, and
 * checks the form of BIOS dates.
 */
#include "pc/machine_model.h"

#include <array>
#include <cctype>
#include <utility>

namespace pc {

namespace {

constexpr std::array<std::pair<std::string_view, Model>, 4> Names = {
    {{"pc", Model::Pc}, {"xt", Model::Xt}, {"pcjr", Model::PcJr}, {"at", Model::At}}};

}  // namespace

std::optional<Model> ModelFromName(std::string_view name) {
  for (const auto& [text, model] : Names)
    if (text == name) return model;
  return std::nullopt;
}

std::string_view ModelName(Model model) {
  for (const auto& [text, named] : Names)
    if (named == model) return text;
  // A value outside the table gives an empty name.
  return {};
}

bool IsBiosDate(std::string_view text) {
  // The length is tested first, so that the fixed positions read below exist.
  if (text.size() != 8 || text[2] != '/' || text[5] != '/') return false;
  // The cast matters: isdigit is undefined for a negative char.
  for (std::size_t i : {0U, 1U, 3U, 4U, 6U, 7U})
    if (std::isdigit(static_cast<unsigned char>(text[i])) == 0) return false;
  const int month = (text[0] - '0') * 10 + (text[1] - '0');
  const int day = (text[3] - '0') * 10 + (text[4] - '0');
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

}  // namespace pc
