#pragma once

// What the loggers that stream their whole memory have in common (types 7 and 21, and type 19's
// model codes 70, 71 and 72): the answer to the download request 0x59, the stream of packages that
// the send-stream request 0x5D 0x01 starts, cut into reads, and the samples a complete download of
// it must give. Each logger brings its own record layout and readings.

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sim/stream_device.h"

namespace ardeno::sim {

// A record as the program must save it: its time and the readings the logger took, one per
// measured channel (a dew-point channel is the program's to compute and is not listed).
struct StreamedSample {
  std::string stamp;
  std::vector<double> values;
};

// What the memory holds and how the stream goes out.
struct RawStreamContent {
  int samples = 0;               // records stored
  int perPackage = 100;          // records per package (1..255)
  int limit = -1;                // the stream ends after this many bytes; -1: it is whole
  std::vector<int> readSizes;    // the stream cut into reads of these sizes, in turn
  bool silentDownload = false;   // the download request gets no answer
  std::uint8_t holdsStatus = 1;  // status of the download answer while records are stored
};

using RecordMaker = std::function<std::vector<std::uint8_t>(int index)>;
using ReplyMaker = DeviceModel::ReplyMaker;

// The content of a logger timed and sized by the stream settings (--set logs, per-group, reads,
// silent-download), with the stream cut after `limit` bytes when it is not negative.
RawStreamContent rawStreamContent(const StreamOptions& stream, int limit);

// The whole stream: packages of at most perPackage records, each a reply to the send-stream
// request (status, package total and number, record count, records), cut after `limit` bytes.
std::vector<std::uint8_t> rawStreamBytes(const RawStreamContent& content, const RecordMaker& record,
                                         const ReplyMaker& reply);

// The time of sample `index` of a logger timed by the stream settings (first-time, interval).
std::tm streamSampleTime(const StreamOptions& stream, int index);

// The samples a complete download gives, from each sample's time and readings.
std::vector<StreamedSample> streamedSamples(int samples, const std::function<std::tm(int index)>& timeOf,
                                            const std::function<std::vector<double>(int index)>& readings);

// Answers the two requests of the raw-stream download and keeps the reads of the stream that are
// still to go out.
class RawStreamSender {
 public:
  // 0x59: status holdsStatus when the logger holds records, 0 when it holds none, nothing at all
  // when it is silent. 0x5D 0x01: the first read of the stream; the others wait for takeFollowUps(). A
  // logger without records, or a malformed send-stream request, gets no answer (an empty reply).
  // Nullopt for every other request.
  std::optional<std::vector<std::uint8_t>> answer(std::span<const std::uint8_t> request,
                                                  const RawStreamContent& content, const RecordMaker& record,
                                                  const ReplyMaker& reply);
  std::vector<std::vector<std::uint8_t>> takeFollowUps();

 private:
  std::vector<std::vector<std::uint8_t>> followUps_;
};

}  // namespace ardeno::sim
