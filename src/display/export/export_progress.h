#pragma once

#include <cstdint>
#include <functional>

namespace ardeno {

// How far a threaded export has come, in the writer's own units; called on the worker thread.
using ExportProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

}  // namespace ardeno
