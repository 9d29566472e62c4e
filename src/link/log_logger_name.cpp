/*
 * Recodes the logger's name from the code page it is held in to the site's code page, writes it
 * into the log's fixed name field, and returns a warning when characters were lost.
 */
#include "link/log_logger_name.h"

#include <algorithm>

#include "logdata/text_codepage.h"

namespace ardeno {

std::string takeLoggerNameIntoLog(LogDataSet& data, const LoggerConfig& config) {
  const TextCodePage site = textCodePage();
  const TextCodePage held = loggerNameCodePage(config);
  // Same code page: loggerName is left as it was.
  if (held == site) return {};
  const std::string name = loggerNameText(config.identity);
  std::string lost;
  // The size()-1 limit keeps a zero byte after the fill; lost collects what could not be recoded.
  const std::string recoded = recodeText(name, held, site, data.loggerName.size() - 1, lost);
  data.loggerName.fill('\0');
  std::copy(recoded.begin(), recoded.end(), data.loggerName.begin());
  if (lost.empty()) return {};
  return "The logger's name \"" + codePageToUtf8(name, held) + "\" holds characters that the text code page " +
         textCodePageName(site) + " cannot hold (" + lost + "); the log keeps each of them as \"?\". " +
         "Set CodePage=GBK in the [Text] section of config.ini to keep such names whole.";
}

}  // namespace ardeno
