#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../logdata/test_files.h"
#include "logdata/log_data_set.h"

extern char** environ;

// Exported files are read back by the readers a user would have: openpyxl for workbooks, the
// poppler tools for PDF files, LibreOffice for the legacy .xls.
namespace ardeno::test_support {

struct ToolRun {
  int status = -1;
  std::string out;
};

inline ToolRun runTool(std::vector<std::string> argv) {
  TempFolder capture;
  const std::string outPath = capture.file("stdout");
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  ToolRun run;
  pid_t pid = 0;
  if (posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ) == 0) {
    int wait = 0;
    ::waitpid(pid, &wait, 0);
    run.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = readBytes(outPath);
  return run;
}

// Every sheet of an .xlsx file as openpyxl sees it: {"sheets": [{"name", "rows": [[cell...]...]}]},
// a cell being {"v": value, "t": data type ("n", "s"), "f": number format, "red": font colour is red}. Debian's python3
// (with python3-openpyxl) is called by its path: another python3 may come first on PATH.
inline nlohmann::json readWorkbook(const std::string& path) {
  static const char* kScript = R"(
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheets = []
for sheet in book.worksheets:
    rows = []
    for row in sheet.iter_rows():
        cells = []
        for c in row:
            rgb = c.font.color.rgb if c.font is not None and c.font.color is not None else None
            cells.append({"v": c.value, "t": c.data_type, "f": c.number_format,
                          "red": isinstance(rgb, str) and rgb.upper().endswith("FF0000")})
        rows.append(cells)
    sheets.append({"name": sheet.title, "rows": rows})
print(json.dumps({"sheets": sheets}))
)";
  const ToolRun run = runTool({"/usr/bin/python3", "-c", kScript, path});
  if (run.status != 0) return nullptr;
  return nlohmann::json::parse(run.out);
}

// The sheets of a workbook after its first, "Summary": the log's samples.
inline nlohmann::json dataSheets(const nlohmann::json& book) {
  nlohmann::json sheets = nlohmann::json::array();
  if (!book.is_object() || book["sheets"].empty() || book["sheets"][0]["name"] != "Summary") return sheets;
  for (std::size_t s = 1; s < book["sheets"].size(); ++s) sheets.push_back(book["sheets"][s]);
  return sheets;
}

// A legacy .xls workbook read with python3-xlrd, in the same shape as readWorkbook; a number cell
// has "t" "n", a text cell "s".
inline nlohmann::json readLegacyWorkbook(const std::string& path) {
  static const char* kScript = R"(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheets = []
for sheet in book.sheets():
    rows = []
    for r in range(sheet.nrows):
        cells = []
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            font = book.font_list[book.xf_list[cell.xf_index].font_index]
            rgb = book.colour_map.get(font.colour_index)
            value = cell.value
            if cell.ctype == xlrd.XL_CELL_NUMBER and value == int(value):
                value = int(value)
            cells.append({"v": value, "t": "n" if cell.ctype == xlrd.XL_CELL_NUMBER else "s",
                          "red": rgb == (255, 0, 0)})
        rows.append(cells)
    sheets.append({"name": sheet.name, "rows": rows})
print(json.dumps({"sheets": sheets}))
)";
  const ToolRun run = runTool({"/usr/bin/python3", "-c", kScript, path});
  if (run.status != 0) return nullptr;
  return nlohmann::json::parse(run.out);
}

inline std::string pdfText(const std::string& path, int page) {
  const std::string number = std::to_string(page);
  return runTool({"pdftotext", "-layout", "-f", number, "-l", number, path, "-"}).out;
}

inline int pdfPageCount(const std::string& path) {
  const std::string info = runTool({"pdfinfo", path}).out;
  const std::size_t at = info.find("Pages:");
  return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
}

// A log of `samples` samples over `channels` channels, one per minute, with values that step
// through negative and positive numbers and a few decimals.
inline LogDataSet makeLog(std::uint32_t samples, std::uint32_t channels, const char* name = "Cold Room 1") {
  LogDataSet data;
  std::strncpy(data.loggerName.data(), name, data.loggerName.size() - 1);
  std::memcpy(data.serialNumber.data(), "1234567890", 10);
  data.channelCount = data.shownChannelCount = channels;
  for (std::uint32_t j = 0; j < channels; ++j) {
    data.channelShown[j] = 1;
    data.channelUnit[j] = j % 2 == 0 ? "oC" : "%RH";
    data.channelLabel[j] = j % 2 == 0 ? "Temp(oC)" : "Humi(%RH)";
    data.channelName[j] = "CH" + std::to_string(j + 1);
    data.channelDecimals[j] = 1;
  }
  data.sampleCount = samples;
  for (std::uint32_t i = 0; i < samples; ++i) {
    const std::uint32_t minutes = i % (24 * 60);
    const std::uint32_t day = 1 + i / (24 * 60) % 28;
    const std::uint32_t month = 1 + i / (24 * 60 * 28) % 12;
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "2024%02u%02u%02u%02u00", month, day, minutes / 60, minutes % 60);
    std::memcpy(data.timeStamps[i].data(), stamp, kStampLength);
    for (std::uint32_t j = 0; j < channels; ++j)
      data.sampleValues[i][j] = static_cast<float>(static_cast<int>((i * 7 + j * 13) % 600) - 200) / 10.0f;
  }
  return data;
}

}  // namespace ardeno::test_support
