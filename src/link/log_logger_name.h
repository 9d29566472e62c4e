#pragma once

#include <string>

#include "link/logger_config.h"
#include "logdata/log_data_set.h"

namespace ardeno {

// A log carries the logger's name in the site's text code page, the one every reader of log files
// decodes it with. A name the logger keeps as UTF-16LE is held as GBK in the configuration; this
// puts it into the log in the site's code page. Returns the warning to show when that code page
// cannot hold some of its characters (they are kept as '?'), empty otherwise.
std::string takeLoggerNameIntoLog(LogDataSet& data, const LoggerConfig& config);

}  // namespace ardeno
