/*
 * Selects the samples of a log that lie between two date-time bounds and cuts the data set down to
 * them. The first eight characters of each time stamp are read as a YYYYMMDD number and the next
 * six as hhmmss, so comparing those numbers orders the stamps in time. runTimeQuery rereads the
 * current file first, then scans for the range and hands it to takeSubset.
 */
#include "logdata/time_query.h"

#include "logdata/log_file.h"

namespace ardeno {

namespace {

constexpr int kLowestDate = 10000001;

// The number the leading digits of a text spell, as atoi reads them (a sign is allowed).
int leadingNumber(const char* text, std::size_t length) {
  std::size_t i = 0;
  bool negative = false;
  if (i < length && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  // Reading stops once the value reaches 10^11, so a long run of digits cannot overflow the long
  // long.
  for (; i < length && text[i] >= '0' && text[i] <= '9' && value < 100000000000LL; ++i)
    value = value * 10 + (text[i] - '0');
  return static_cast<int>(negative ? -value : value);
}

int stampDate(const TimeStamp& stamp) {
  return leadingNumber(stamp.data(), 8);
}

int stampTime(const TimeStamp& stamp) {
  return leadingNumber(stamp.data() + 8, 6);
}

bool atOrAfter(const TimeStamp& stamp, int date, int time) {
  const int d = stampDate(stamp);
  // The times are compared only when the dates are equal.
  return d > date || (d == date && stampTime(stamp) >= time);
}

}  // namespace

int dateBoxValue(const std::string& text) {
  return text.size() == 8 ? leadingNumber(text.data(), text.size()) : 0;
}

int timeValue(int hour, int minute, int second) {
  return hour * 10000 + minute * 100 + second;
}

bool queryBoundsValid(const QueryBounds& b) {
  // A date box that is not eight characters long gives 0, which fails this check.
  return b.fromDate >= kLowestDate && b.toDate >= kLowestDate && b.toDate >= b.fromDate;
}

std::optional<SampleRange> selectTimeRange(const LogDataSet& data, const QueryBounds& b) {
  std::uint32_t first = 0;
  while (first < data.sampleCount && !atOrAfter(data.timeStamps[first], b.fromDate, b.fromTime)) ++first;
  if (first == data.sampleCount) return std::nullopt;
  std::uint32_t last = first;
  while (last < data.sampleCount && !atOrAfter(data.timeStamps[last], b.toDate, b.toTime)) ++last;
  if (last == first) return std::nullopt;
  return SampleRange{first, last};
}

QueryResult runTimeQuery(LogDataSet& data, const AppSettings& settings, const QueryBounds& bounds) {
  if (!queryBoundsValid(bounds)) return {QueryOutcome::boundsMissing, kQueryBoundsMissing};
  // A copy: the reader replaces the data set, path included.
  const std::string path = data.currentFilePath;
  // Rereading restores the whole log, so a new query is not limited by an earlier cut.
  const LogFileResult read = readLogFile(data, settings, path);
  if (!read.ok()) return {QueryOutcome::readFailed, read.message};
  const std::optional<SampleRange> range = selectTimeRange(data, bounds);
  if (!range) return {QueryOutcome::noMatch, kQueryNoMatch};
  takeSubset(data, range->first, range->last);
  return {QueryOutcome::selected, {}};
}

}  // namespace ardeno
