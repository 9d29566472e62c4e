#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "logdata/app_settings.h"
#include "logdata/log_data_set.h"

namespace ardeno {

inline constexpr const char* kQueryBoundsMissing = "Please select date and time first.";
inline constexpr const char* kQueryNoMatch = "No matched logs.";
inline constexpr const char* kNoDateText = "Please select date";

// The query's bounds as the pane gives them: dates as YYYYMMDD, times as hhmmss.
struct QueryBounds {
  int fromDate = 0;
  int fromTime = 0;
  int toDate = 0;
  int toTime = 0;
};

// The value of a date box: its text as a number when the text is exactly 8 characters long
// (leading digits only, as a C conversion reads them), else 0 ("Please select date").
int dateBoxValue(const std::string& text);
// Hours, minutes and seconds as one hhmmss number.
int timeValue(int hour, int minute, int second);

// Both dates must be given and the "To" date must not be before the "From" date; the times are
// not compared here.
bool queryBoundsValid(const QueryBounds& bounds);

// Samples [first, last) of the query: from the first sample at or after "From" up to, not
// including, the first one at or after "To". Nothing when no sample is at or after "From" or the
// range is empty.
struct SampleRange {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
};
std::optional<SampleRange> selectTimeRange(const LogDataSet& data, const QueryBounds& bounds);

enum class QueryOutcome { boundsMissing, readFailed, noMatch, selected };

struct QueryResult {
  QueryOutcome outcome = QueryOutcome::boundsMissing;
  std::string message;  // what to show; empty for `selected`
};

// The Query button: checks the bounds, reads the current log file again so that the query always
// works on the whole log, and cuts the data set to the selected samples. The statistics are not run
// again, so the header keeps the whole log's figures. On `noMatch` the whole log is left in place;
// on `boundsMissing` and `readFailed` the data set is untouched.
QueryResult runTimeQuery(LogDataSet& data, const AppSettings& settings, const QueryBounds& bounds);

}  // namespace ardeno
