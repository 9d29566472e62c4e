#pragma once

#include <string>

namespace ardeno {

// "Ardeno 0.9.0": the program and its version, as reports name their maker.
std::string programVersionText();

}  // namespace ardeno
