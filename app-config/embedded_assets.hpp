#pragma once

// The page files the build compressed into the executable. Defined by the
// source the build generates (scripts/embed-assets); only the executable and
// the window test host link it.

#include <memory>

#include "app-config/asset_table.hpp"

namespace quorvel {

std::shared_ptr<const AssetTable> embedded_asset_table();

}  // namespace quorvel
