/*
 * Builds the raw-stream download: rawStreamBytes packs records from the caller's RecordMaker into
 * packages, and each package is framed by the caller's ReplyMaker as a reply to the log-data
 * request. RawStreamSender::answer cuts that stream into reads, returns the first one and holds
 * the rest in followUps_ until takeFollowUps hands them over. The stream is rebuilt on every
 * send-stream request, and that replaces any follow-ups not yet taken. Sample times come from the
 * stream settings' first time and interval. streamedSamples pairs them with readings to give the
 * records a complete download must yield.
 */
#include "sim/raw_stream_memory.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "link/frame_codec.h"
#include "sim/sim_bytes.h"
#include "sim/sim_time.h"

namespace ardeno::sim {

namespace {

// A send-stream request of any other length gets an empty reply.
constexpr std::size_t kSendStreamLength = 21;

}  // namespace

RawStreamContent rawStreamContent(const StreamOptions& stream, int limit) {
  // perGroup becomes perPackage. holdsStatus is set to 1 here.
  return {stream.samples, stream.perGroup, limit, stream.readSizes, stream.silentDownload, 1};
}

std::vector<std::uint8_t> rawStreamBytes(const RawStreamContent& content, const RecordMaker& record,
                                         const ReplyMaker& reply) {
  std::vector<std::uint8_t> bytes;
  const int perPackage = content.perPackage;
  // Ceiling division: 250 records at 100 per package make 3 packages, of 100, 100 and 50 records.
  // No records make no packages and an empty stream.
  const int packages = (content.samples + perPackage - 1) / perPackage;
  for (int g = 0; g < packages; ++g) {
    const int first = g * perPackage;
    const int count = std::min(perPackage, content.samples - first);
    // Status 1, then the package total and the 1-based package number in two bytes each, then the
    // record count in one byte, which is why perPackage stops at 255.
    std::vector<std::uint8_t> payload = {1};
    append(payload, packages, 2);
    append(payload, g + 1, 2);
    payload.push_back(static_cast<std::uint8_t>(count));
    for (int i = first; i < first + count; ++i) {
      const std::vector<std::uint8_t> r = record(i);
      payload.insert(payload.end(), r.begin(), r.end());
    }
    const std::vector<std::uint8_t> package = reply(replyCodeOf(cmd::kRequestLogData), payload);
    bytes.insert(bytes.end(), package.begin(), package.end());
  }
  // The cut is made after framing, so the last package can end mid-frame.
  if (content.limit >= 0 && static_cast<std::size_t>(content.limit) < bytes.size())
    bytes.resize(static_cast<std::size_t>(content.limit));
  return bytes;
}

std::tm streamSampleTime(const StreamOptions& stream, int index) {
  std::tm first = stream.firstTime;
  // With tm_isdst at -1, mktime settles daylight saving itself. The offset is added in real
  // seconds and converted back to local time, so a clock change shifts the printed hour while the
  // spacing stays the same.
  first.tm_isdst = -1;
  return localAt(std::mktime(&first) + static_cast<std::time_t>(index) * stream.interval);
}

std::vector<StreamedSample> streamedSamples(int samples, const std::function<std::tm(int index)>& timeOf,
                                            const std::function<std::vector<double>(int index)>& readings) {
  std::vector<StreamedSample> stored;
  for (int i = 0; i < samples; ++i) stored.push_back({stampOf(timeOf(i)), readings(i)});
  return stored;
}

std::optional<std::vector<std::uint8_t>> RawStreamSender::answer(std::span<const std::uint8_t> r,
                                                                 const RawStreamContent& content,
                                                                 const RecordMaker& record,
                                                                 const ReplyMaker& reply) {
  const std::uint8_t code = r[kCommandOffset];
  if (code == cmd::kStartDownload) {
    if (content.silentDownload) return std::vector<std::uint8_t>{};
    const std::uint8_t status[] = {content.samples > 0 ? content.holdsStatus : std::uint8_t{0}};
    return reply(replyCodeOf(code), status);
  }
  if (code != cmd::kRequestLogData) return std::nullopt;
  // An empty reply means no answer at all. Nullopt, in contrast, leaves the request to the
  // device's own handling.
  if (r.size() != kSendStreamLength || r[kParameterOffset] != 1 || content.samples == 0)
    return std::vector<std::uint8_t>{};
  auto reads = cutIntoReads(rawStreamBytes(content, record, reply), content.readSizes);
  // Reads can be empty, for example when limit is 0.
  if (reads.empty()) return std::vector<std::uint8_t>{};
  std::vector<std::uint8_t> first = std::move(reads.front());
  followUps_.assign(std::make_move_iterator(reads.begin() + 1), std::make_move_iterator(reads.end()));
  return first;
}

std::vector<std::vector<std::uint8_t>> RawStreamSender::takeFollowUps() {
  // Emptying the queue hands each read over only once.
  return std::exchange(followUps_, {});
}

}  // namespace ardeno::sim
