#pragma once

#include <span>
#include <string_view>

namespace server {

// A file of the dashboard, built into the server from src/server/dashboard/.
struct DashboardAsset {
  std::string_view name;
  std::string_view text;
};

std::span<const DashboardAsset> DashboardAssets();

}  // namespace server
