#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "display/export/csv_export.h"
#include "display/export/export_job.h"
#include "display/export/export_limits.h"
#include "display/export/pdf_report.h"
#include "display/export/workbook_export.h"
#include "fuzz_log_samples.h"
#include "fuzz_support.h"
#include "logdata/app_settings.h"
#include "logdata/derived.h"
#include "logdata/log_data_set.h"

// Exports a log built from the input as CSV, workbooks (sheets of a chosen length) and the PDF
// report into a scratch folder; the first bytes choose the formats. The log has what a log file
// can hold: any identity bytes, 1..8 channels of any kind, unit, name and decimals, a chosen
// selection of shown channels, stamps of any 14 bytes and values of any float bit pattern, plus
// alarm limits. The legacy .xls is left out: LibreOffice makes it from the workbook, a program of
// its own that takes seconds a run.
namespace {

using namespace ardeno;
using fuzz::Input;

constexpr std::uint32_t kMaxFuzzSamples = 300;  // enough for several report pages and sheets
constexpr std::size_t kMaxTextBytes = 48;

const std::string& scratchFolder() {
  static const std::string folder = fuzz::makeScratchFolder("ardeno-export-fuzz");
  return folder;
}

template <std::size_t N>
void fillField(std::array<char, N>& field, std::size_t width, const std::string& text) {
  field.fill(0);
  std::memcpy(field.data(), text.data(), std::min(width, text.size()));
}

void buildLog(Input& in, LogDataSet& data) {
  fillField(data.loggerName, data.loggerName.size() - 1, in.text(kMaxTextBytes));
  fillField(data.firmwareText, data.firmwareText.size(), in.text(kMaxTextBytes));
  fillField(data.serialNumber, data.serialNumber.size() - 1, in.text(kMaxTextBytes));
  data.modelCode = in.word();
  data.channelCount = 1 + in.byte() % kMaxChannels;
  data.shownChannelCount = data.channelCount;
  const std::uint8_t shown = in.byte();
  for (std::size_t j = 0; j < kMaxChannels; ++j) {
    const bool present = j < data.channelCount;
    data.channelShown[j] = present && !(shown & (1u << j));
    data.channelKind[j] = present ? static_cast<std::int8_t>(in.byte()) : 0;
    data.channelDecimals[j] = present ? static_cast<std::int32_t>(in.dword()) : 0;
    data.channelUnit[j] = data.channelLabel[j] = present ? in.text(kMaxTextBytes) : std::string();
    data.channelName[j] = present ? in.text(kMaxTextBytes) : std::string();
  }
  fuzz::readFuzzSamples(in, data, kMaxFuzzSamples);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  Input in({bytes, size});
  const std::uint8_t formats = in.byte();
  const std::uint8_t options = in.byte();
  AppSettings settings;
  settings.showDewPoint = options & 4 ? 1 : 0;
  settings.showTHCombined = options & 8 ? 1 : 0;
  ChannelLimits limits;
  for (AlarmLimits& l : limits) {
    const std::uint8_t known = in.byte();
    l = {(known & 1) != 0, static_cast<std::int32_t>(in.dword()), static_cast<std::int32_t>(in.dword())};
  }
  const std::uint32_t samplesPerSheet = 1 + in.byte();

  // Kept storage for the log, copied over from a pristine one: allocating its sample arrays anew
  // would take most of the run.
  static const auto pristine = std::make_unique<const LogDataSet>();
  static const auto data = std::make_unique<LogDataSet>();
  *data = *pristine;
  buildLog(in, *data);
  // What reading a log file does before anything shows or exports it.
  computeStatistics(*data, settings);

  const std::string& folder = scratchFolder();
  const bool excelComma = options & 2;
  std::ostringstream csv;
  writeCsv(csv, *data, excelComma, options & 1 ? ';' : ',');
  if (formats & 1) writeCsvFile(folder + "log.csv", *data, excelComma);
  if (formats & 2) runExportJob(folder + "log.xlsx", *data, limits, {});
  if (formats & 4)
    writeWorkbook(folder + "sheets.xlsx", *data, {.limits = limits, .samplesPerSheet = samplesPerSheet},
                  [](std::uint64_t done, std::uint64_t total) {
      if (done > total) std::abort();
    });
  std::ostringstream pdf;
  if (formats & 0x10) writePdfReport(pdf, *data, limits, {});
  fuzz::emptyFolder(folder);
  return 0;
}
