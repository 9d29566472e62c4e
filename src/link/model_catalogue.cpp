/*
 * Maps a model code, and for some codes the identify reply's length or the dew-point option, to a
 * logger type, channel count, per-channel kinds and decimals. lookupModel settles four codes by
 * hand, otherwise takes the catalogue row listing the code, and falls back to a one-channel entry.
 * Type 0, named kByLength, leaves the type open; loggerTypeByLength gives a type for a reply
 * length.
 */
#include "link/model_catalogue.h"

#include <algorithm>
#include <initializer_list>

namespace ardeno {

namespace {

// loggerTypeByLength also returns 0 for a length it does not know.
constexpr int kByLength = 0;
// Short name that keeps the rows compact; it also fills every decimals slot past a model's
// channels.
constexpr std::int32_t K = kKeepDecimals;

// Up to three codes share a row; kinds and decimals are given only for the first channels slots,
// the rest stay zero here.
struct CatalogueRow {
  std::array<int, 3> codes;  // unused slots are -1
  int loggerType;
  std::uint32_t channels;
  std::array<std::int8_t, 8> kinds;
  std::array<std::int32_t, 8> decimals;
};

// One row per model; the models whose row depends on the reply length or on the dew-point
// option (1, 2, 6, 66) are resolved in lookupModel.
constexpr CatalogueRow kCatalogue[] = {
    {{3, -1, -1}, 7, 2, {0, 0}, {1, 1}},
    {{4, 67, -1}, 1, 4, {0, 0, 0, 0}, {1, 1, 1, 1}},
    {{5, -1, -1}, 1, 3, {0, 1, 7}, {1, 1, 1}},
    {{8, -1, -1}, 7, 3, {3, 0, 1}, {1, 1, 1}},
    {{10, -1, -1}, 7, 1, {11}, {1}},
    {{13, -1, -1}, kByLength, 3, {0, 1, 7}, {1, 1, 1}},
    {{21, -1, -1}, 21, 3, {17, 18, 19}, {1, 1, 0}},
    {{22, -1, -1}, 18, 1, {4}, {K}},
    {{23, -1, -1}, 4, 1, {0}, {1}},
    {{25, -1, -1}, 6, 1, {0}, {1}},
    {{32, -1, -1}, 6, 3, {0, 1, 7}, {1, 1, 1}},
    {{37, -1, -1}, 3, 3, {0, 1, 7}, {1, 1, 1}},
    {{38, -1, -1}, 3, 1, {0}, {1}},
    {{39, -1, -1}, 16, 2, {0, 0}, {1, 1}},
    {{40, -1, -1}, 10, 4, {0, 0, 0, 10}, {2, 2, 2, 2}},
    {{41, -1, -1}, 9, 4, {0, 0, 0, 0}, {2, 2, 2, 2}},
    {{50, 80, 81}, 17, 8, {0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1}},
    {{51, 53, -1}, 12, 4, {8, 8, 8, 8}, {1, 1, 1, 1}},
    {{54, -1, -1}, 12, 4, {8, 8, 8, 8}, {3, 3, 3, 3}},
    {{57, -1, -1}, 19, 4, {4, 9, 0, 1}, {1, 1, 1, 1}},
    {{64, -1, -1}, 19, 3, {2, 0, 1}, {0, 1, 1}},
    {{65, -1, -1}, 19, 3, {2, 0, 1}, {2, 1, 1}},
    {{69, -1, -1}, 7, 4, {0, 1, 0, 1}, {1, 1, 1, 1}},
    {{70, -1, -1}, 19, 3, {14, 14, 14}, {0, 0, 0}},
    {{71, -1, -1}, 19, 3, {15, 0, 1}, {3, 1, 1}},
    {{72, -1, -1}, 19, 3, {16, 0, 1}, {3, 1, 1}},
    {{73, 77, 99}, 7, 1, {0}, {1}},
    {{74, -1, -1}, 7, 2, {0, 1}, {1, K}},
    {{75, -1, -1}, 7, 2, {0, 0}, {1, K}},
    {{76, 100, -1}, 7, 2, {0, 1}, {1, 1}},
    {{96, -1, -1}, 7, 4, {0, 1, 12, 12}, {1, 1, 1, 1}},
    {{97, -1, -1}, 7, 8, {0, 1, 0, 1, 0, 1, 0, 1}, {1, 1, 1, 1, 1, 1, 1, 1}},
    {{98, -1, -1}, 19, 4, {0, 1, 0, 1}, {1, 1, 1, 1}},
    {{128, -1, -1}, 19, 1, {12}, {2}},
    {{129, -1, -1}, 19, 4, {13, 13, 0, 1}, {0, 0, 1, 1}},
};

// decimals start as K and the list overwrites from slot 0; for model 2's long reply two decimals
// are given for one channel, so slot 1 gets 1 and slots 2 to 7 stay K.
ModelEntry entry(int type, std::uint32_t channels, std::initializer_list<std::int8_t> kinds,
                 std::initializer_list<std::int32_t> decimals) {
  ModelEntry e;
  e.loggerType = type;
  e.channelCount = channels;
  e.decimals.fill(K);
  std::copy(kinds.begin(), kinds.end(), e.kinds.begin());
  std::copy(decimals.begin(), decimals.end(), e.decimals.begin());
  return e;
}

}  // namespace

// A 47-byte reply gives 5; any length not listed gives 0.
int loggerTypeByLength(std::size_t length) {
  switch (length) {
    case 22:
      return 19;
    case 23:
      return 7;
    case 47:
      return 5;
    case 51:
      return 2;
    default:
      return 0;
  }
}

ModelEntry lookupModel(int modelCode, std::size_t replyLength, bool showDewPoint) {
  // Only a 22-byte reply counts as short: model 66 then becomes type 19, with any other length
  // type 7.
  const bool shortReply = replyLength == 22;
  switch (modelCode) {
    case 1:
      if (replyLength == 23 || replyLength == 47) return entry(kByLength, 3, {0, 1, 7}, {1, 1, 1});
      return entry(shortReply ? 1 : kByLength, 1, {0}, {1});
    case 2:
      if (shortReply) return entry(1, 2, {0, 0}, {1, 1});
      return entry(kByLength, 1, {0}, {1, 1});
    case 6:
      // With dew point model 6 has six channels (kinds 0, 1, 7 twice), without it four.
      if (showDewPoint) return entry(1, 6, {0, 1, 7, 0, 1, 7}, {1, 1, 1, 1, 1, 1});
      return entry(1, 4, {0, 1, 0, 1}, {1, 1, 1, 1});
    case 66:
      if (shortReply) return entry(19, 3, {2, 0, 1}, {3, 1, 1});
      return entry(7, 3, {0, 0, 0}, {1, 1, 1});
    default:
      break;
  }
  // Each listed code appears in one row only, so the order of the rows does not decide the result.
  for (const CatalogueRow& row : kCatalogue) {
    if (std::find(row.codes.begin(), row.codes.end(), modelCode) == row.codes.end()) continue;
    ModelEntry e;
    e.loggerType = row.loggerType;
    e.channelCount = row.channels;
    e.kinds = row.kinds;
    e.decimals.fill(K);
    // Only the first channels decimals are copied: model 64's {0, 1, 1} fill slots 0 to 2, and
    // slots 3 to 7 become K although the row holds 0 there.
    std::copy(row.decimals.begin(), row.decimals.begin() + row.channels, e.decimals.begin());
    return e;
  }
  // An unknown code gives one channel of kind 0, decimals K and type 0.
  return entry(kByLength, 1, {0}, {K});
}

}  // namespace ardeno
