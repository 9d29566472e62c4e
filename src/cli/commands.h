#pragma once

#include <string>
#include <vector>

// Entry points of the sub-commands, one per file in this folder.
namespace ardeno::cli {}
