/*
 * Joins the program name with the ARDENO_VERSION text.
 */
#include "display/export/program_version.h"

namespace ardeno {

std::string programVersionText() { return std::string("Ardeno ") + ARDENO_VERSION; }

}  // namespace ardeno
