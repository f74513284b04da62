#pragma once

// Clearing everything the store wrote on this device: the store's own files
// in the configured and the default library folder, then the library pointer
// file. Files of the writer's own that share those folders stay, and the
// report lists them.

#include <filesystem>
#include <string>
#include <vector>

#include "library/file_removal.hpp"
#include "library/json_io.hpp"
#include "library/location.hpp"
#include "library/result.hpp"
#include "library/storage_commands.hpp"

namespace quorvel {

struct ClearReport {
  std::string status;          // "complete", "partial" or "failed"
  RemovalReport items;         // removed (in the order of removal) and failed
  std::vector<std::string> kept;  // entries of the writer's own left in an "articles" folder
};

// The clearing itself; the caller holds the storage lock, and the clearing
// takes the library folder's lock. Fails (removing nothing) when the
// configuration is broken or a per-user folder cannot be resolved.
Result<ClearReport> clear_all_data(const PathResolver& folders, SystemCalls& sys = real_system_calls());

// ClearReport as the reply {status, removed, failed, kept}.
ordered_json clear_report_json(const ClearReport& report);

// The locked command body; see "library/storage_commands.hpp" for the error
// convention.
ordered_json quorvel_clear(const StoreContext& ctx);

}  // namespace quorvel
