/*
 * Writes the log to an xlsx file with libxlsxwriter in constant-memory mode: a summary sheet
 * first, then sample sheets of samplesPerSheet rows, each starting with its own head rows.
 * WorkbookWriter owns the cell formats and keeps the first library error that check() sees while
 * writing goes on, so writeWorkbook tests error() only once, before closing. Constant-memory mode
 * writes rows out as they are finished, so each sheet is filled row by row in order. CellProgress
 * counts cells and reports about 137 times.
 */
#include "display/export/workbook_export.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <strings.h>
#include <memory>

#include "display/export/export_texts.h"
#include "logdata/summary/summary_table.h"

namespace ardeno {

namespace {

// The longest sheet name a workbook accepts.
constexpr std::size_t kSheetNameMax = 31;
// Every cell counts this many units; a progress report goes out each time done units / total
// cells grows by one, about 137 reports for a whole log.
constexpr std::uint64_t kUnitsPerCell = 137;

// Indexed by decimal count 0 to 3, as valueFormats_ is.
constexpr std::array<const char*, 4> kNumberFormats = {"0", "0.0", "0.00", "0.000"};

struct WorkbookCloser {
  // Any early return from writeWorkbook still closes the workbook, which also frees it.
  void operator()(lxw_workbook* workbook) const { workbook_close(workbook); }
};

// Cells done so far, reported when their share of the whole grows by one step.
class CellProgress {
 public:
  CellProgress(std::uint64_t total, const ExportProgress& report) : total_(total), report_(report) {}
  void add(std::uint64_t cells) {
    done_ += cells;
    // total_ is never 0 here, because writeSample runs only when there are samples and each sample
    // has at least 3 cells. With 2 channels and 1000 samples the total is 5000, and step becomes 1
    // at 37 cells (37 × 137 = 5069).
    const std::uint64_t step = done_ * kUnitsPerCell / total_;
    if (step != step_ && report_) report_(done_, total_);
    step_ = step;
  }
  void finish() {
    if (report_) report_(total_, total_);
  }

 private:
  std::uint64_t total_;
  std::uint64_t done_ = 0;
  std::uint64_t step_ = 0;
  const ExportProgress& report_;
};

// Number of UTF-8 characters in `text` up to byte `end`.
std::size_t characterCount(const std::string& text) {
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), that is, the first byte of
  // each character.
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Cuts `text` after `count` UTF-8 characters.
void keepCharacters(std::string& text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    // Cuts at the first byte of character number count, counted from 0, so a multi-byte character
    // is never split; text of count characters or fewer is left whole.
    if (seen++ == count) {
      text.resize(i);
      return;
    }
  }
}

class WorkbookWriter {
 public:
  WorkbookWriter(lxw_workbook* workbook, const LogDataSet& data, const WorkbookOptions& options)
      : workbook_(workbook), data_(data), options_(options) {
    // Eight formats, indexed as [decimals][red], are made once up front so that each value cell
    // only picks one.
    for (std::size_t d = 0; d < kNumberFormats.size(); ++d) {
      for (std::size_t red = 0; red < 2; ++red) {
        lxw_format* format = workbook_add_format(workbook_);
        format_set_num_format(format, kNumberFormats[d]);
        format_set_font_color(format, red != 0 ? LXW_COLOR_RED : LXW_COLOR_BLACK);
        valueFormats_[d][red] = format;
      }
    }
    redText_ = workbook_add_format(workbook_);
    format_set_font_color(redText_, LXW_COLOR_RED);
  }

  // The first sheet: the log's summary with its figures as number cells, red where a limit was
  // exceeded.
  lxw_worksheet* writeSummarySheet(const LogSummary& summary) {
    lxw_worksheet* sheet = workbook_add_worksheet(workbook_, kSummarySheetName);
    if (sheet == nullptr) return nullptr;
    const SummaryTable table = summaryTable(data_, summary);
    check(worksheet_set_column(sheet, 0, 0, 24, nullptr));
    // Column 0 holds labels; columns 1 up to the channel count, and at least column 1, hold the
    // values.
    check(worksheet_set_column(sheet, 1, static_cast<lxw_col_t>(std::max<std::size_t>(1, channels())), 19, nullptr));
    lxw_row_t row = 0;
    writeText(sheet, row, 0, "Logger Name:");
    writeText(sheet, row++, 1, utf8Text(loggerNameText(data_)));
    writeText(sheet, row, 0, "Serial Number:");
    writeText(sheet, row++, 1, utf8Text(serialNumberText(data_)));
    writeText(sheet, row, 0, "Model code:");
    check(worksheet_write_number(sheet, row++, 1, data_.modelCode, nullptr));
    for (const SummaryLine& line : table.recording) {
      writeText(sheet, row, 0, line.label + ":");
      writeSummaryCell(sheet, row++, 1, line.value);
    }
    if (!table.channelHeads.empty()) {
      // After a blank row, the channel heads go from column 1, and each table row has its label in
      // column 0.
      ++row;
      for (std::size_t j = 0; j < table.channelHeads.size(); ++j)
        writeText(sheet, row, static_cast<lxw_col_t>(1 + j), utf8Text(table.channelHeads[j]));
      ++row;
      for (const SummaryTable::Row& tableRow : table.rows) {
        writeText(sheet, row, 0, tableRow.label);
        for (std::size_t j = 0; j < tableRow.cells.size(); ++j)
          writeSummaryCell(sheet, row, static_cast<lxw_col_t>(1 + j), tableRow.cells[j]);
        ++row;
      }
    }
    // A blank row, then the notes, then the meaning of red written in red.
    ++row;
    for (const std::string& note : table.notes) writeText(sheet, row++, 0, note);
    writeText(sheet, row, 0, kRedMeaning, redText_);
    return sheet;
  }

  lxw_error check(lxw_error error) {
    // Only the first error is kept, and later calls go on writing.
    if (error != LXW_NO_ERROR && error_ == LXW_NO_ERROR) error_ = error;
    return error;
  }
  lxw_error error() const { return error_; }

  lxw_worksheet* startSheet(std::uint32_t sheetNumber) {
    std::string name = sheetName(utf8Text(loggerNameText(data_)), sheetNumber);
    // Sheet names are unique whatever their case; a logger may well be named "Summary".
    if (strcasecmp(name.c_str(), kSummarySheetName) == 0) name += " (log)";
    lxw_worksheet* sheet = workbook_add_worksheet(workbook_, name.c_str());
    if (sheet == nullptr) return nullptr;
    check(worksheet_set_column(sheet, 0, 0, 14, nullptr));
    check(worksheet_set_column(sheet, 1, 1, 11, nullptr));
    check(worksheet_write_string(sheet, 0, 0, "Logger Name:", nullptr));
    check(worksheet_write_string(sheet, 0, 1, utf8Text(loggerNameText(data_)).c_str(), nullptr));
    check(worksheet_write_string(sheet, 1, 0, "Serial Number:", nullptr));
    check(worksheet_write_string(sheet, 1, 1, utf8Text(serialNumberText(data_)).c_str(), nullptr));
    // Logs Amount is the whole log's sample count, the same on every sheet.
    check(worksheet_write_string(sheet, 2, 0, "Logs Amount:", nullptr));
    check(worksheet_write_number(sheet, 2, 1, data_.sampleCount, nullptr));
    // Row 3 holds the column heads; samples start below them at the row the caller passes.
    check(worksheet_write_string(sheet, 3, 0, "SN", nullptr));
    check(worksheet_write_string(sheet, 3, 1, "DATE", nullptr));
    check(worksheet_write_string(sheet, 3, 2, "TIME", nullptr));
    for (std::size_t j = 0; j < channels(); ++j) {
      const std::string head = utf8Text(channelHeaderText(data_, j, data_.channelUnit[j]));
      check(worksheet_write_string(sheet, 3, static_cast<lxw_col_t>(3 + j), head.c_str(), nullptr));
    }
    return sheet;
  }

  void writeSample(lxw_worksheet* sheet, lxw_row_t row, std::uint32_t i, CellProgress& progress) {
    check(worksheet_write_number(sheet, row, 0, i + 1, nullptr));
    // text_ is reused for the date and then for the time, each written before it is cleared.
    text_.clear();
    appendDate(text_, data_.timeStamps[i]);
    check(worksheet_write_string(sheet, row, 1, text_.c_str(), nullptr));
    text_.clear();
    appendTime(text_, data_.timeStamps[i]);
    check(worksheet_write_string(sheet, row, 2, text_.c_str(), nullptr));
    // The number, date and time count as 3 cells and each channel value as 1, matching the total
    // set up in writeWorkbook.
    progress.add(3);
    for (std::size_t j = 0; j < channels(); ++j) {
      writeValue(sheet, row, static_cast<lxw_col_t>(3 + j), j, data_.sampleValues[i][j]);
      progress.add(1);
    }
  }

  std::size_t channels() const { return std::min<std::size_t>(data_.channelCount, kMaxChannels); }

 private:
  void writeText(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const std::string& text,
                 lxw_format* format = nullptr) {
    check(worksheet_write_string(sheet, row, column, text.c_str(), format));
  }

  // A number keeps the decimals its text shows.
  void writeSummaryCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const SummaryCell& cell) {
    if (!cell.number) {
      writeText(sheet, row, column, cell.text, cell.red ? redText_ : nullptr);
      return;
    }
    const std::size_t point = cell.text.find('.');
    // Decimals are those the text shows after the point, at most 3: "12.50" gives 2 and format
    // "0.00", and text without a point gives 0.
    const std::size_t decimals = point == std::string::npos ? 0 : std::min<std::size_t>(3, cell.text.size() - point - 1);
    check(worksheet_write_number(sheet, row, column, *cell.number, valueFormats_[decimals][cell.red ? 1 : 0]));
  }

  void writeValue(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, std::size_t channel, float value) {
    const int decimals = data_.channelDecimals[channel];
    // A decimal count outside 1 to 3 falls back to format "0"; the limit test's bool picks the
    // black or the red column.
    lxw_format* format = valueFormats_[decimals >= 1 && decimals <= 3 ? decimals : 0]
                                      [beyondChannelLimits(options_.limits, channel, value)];
    if (std::isfinite(value)) {
      check(worksheet_write_number(sheet, row, column, exportedNumber(value, decimals), format));
    } else {
      // A workbook has no number for these; the cell shows the text the CSV file has.
      text_ = formatExportValue(value, decimals, false, ' ').substr(1);
      check(worksheet_write_string(sheet, row, column, text_.c_str(), format));
    }
  }

  lxw_workbook* workbook_;
  const LogDataSet& data_;
  const WorkbookOptions& options_;
  std::array<std::array<lxw_format*, 2>, kNumberFormats.size()> valueFormats_{};
  lxw_format* redText_ = nullptr;
  lxw_error error_ = LXW_NO_ERROR;
  std::string text_;
};

}  // namespace

std::string sheetName(const std::string& loggerName, std::uint32_t sheetNumber) {
  std::string name;
  for (char c : loggerName) {
    const bool control = static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    name += control || std::string_view("[]:*?/\\").find(c) != std::string_view::npos ? '_' : c;
  }
  // Sheet names may not begin or end with an apostrophe, so leading and trailing ones are trimmed;
  // a name made only of apostrophes becomes empty.
  const std::size_t first = name.find_first_not_of('\'');
  name = first == std::string::npos ? std::string()
                                    : name.substr(first, name.find_last_not_of('\'') - first + 1);
  if (name.empty()) name = "Sheet";
  const std::string suffix = sheetNumber > 1 ? " (" + std::to_string(sheetNumber) + ")" : std::string();
  // The suffix is ASCII, so its bytes are its characters: a 40-character name on sheet 3 is cut to
  // 31 − 4 = 27 characters before " (3)" is added.
  if (characterCount(name) + suffix.size() > kSheetNameMax)
    keepCharacters(name, kSheetNameMax - suffix.size());
  // Cutting may leave an apostrophe at the end again.
  while (!name.empty() && name.back() == '\'') name.pop_back();
  if (name.empty()) name = "Sheet";
  return name + suffix;
}

std::string writeWorkbook(const std::string& path, const LogDataSet& data, const WorkbookOptions& options,
                          const ExportProgress& progress) {
  lxw_workbook_options workbookOptions{};
  // Keeps memory small for long logs, at the price of writing each sheet's rows strictly in order.
  workbookOptions.constant_memory = LXW_TRUE;
  std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(workbook_new_opt(path.c_str(), &workbookOptions));
  if (!workbook) return "cannot start the workbook";
  WorkbookWriter writer(workbook.get(), data, options);
  const LogSummary summary =
      summarizeLog(data, summaryLimitsOf(options.limits, data.channelCount), options.activationEnergy);
  if (writer.writeSummarySheet(summary) == nullptr) return "cannot add a worksheet";

  // A samplesPerSheet of 0 is treated as 1.
  const std::uint32_t perSheet = std::max<std::uint32_t>(options.samplesPerSheet, 1);
  // Counts every cell: 3 plus one per channel for each sample.
  CellProgress cells(static_cast<std::uint64_t>(writer.channels() + 3) * data.sampleCount, progress);
  lxw_worksheet* sheet = nullptr;
  for (std::uint32_t i = 0; i < data.sampleCount; ++i) {
    // With 1000 samples per sheet, sample 2500 goes to sheet 3 at row kWorkbookHeadRows + 500.
    const std::uint32_t rowInSheet = i % perSheet;
    if (rowInSheet == 0) {
      sheet = writer.startSheet(i / perSheet + 1);
      if (sheet == nullptr) return "cannot add a worksheet";
    }
    writer.writeSample(sheet, kWorkbookHeadRows + rowInSheet, i, cells);
  }
  // An empty log still gets one sample sheet with its head rows.
  if (data.sampleCount == 0 && writer.startSheet(1) == nullptr) return "cannot add a worksheet";
  if (writer.error() != LXW_NO_ERROR) return lxw_strerror(writer.error());
  // errno is cleared so that a nonzero value afterwards comes from the close.
  errno = 0;
  // release() hands the workbook to this close call, so the deleter does not close it a second
  // time.
  const lxw_error closed = workbook_close(workbook.release());
  // A file that could not be created or written is told by the library's code alone; the
  // system's reason (a full disk, a read-only folder) is still in errno.
  const int reason = errno;
  if (closed != LXW_NO_ERROR) {
    return reason == 0 ? lxw_strerror(closed)
                       : std::string(lxw_strerror(closed)) + ": " + std::strerror(reason);
  }
  // The final progress report goes out only when the file was closed without error.
  cells.finish();
  return {};
}

}  // namespace ardeno
