/*
 * Turns the unit symbols of channels 1 and 2 into the 11 bytes of segment flags that the
 * channel-setup write carries. Each symbol is cut or space-padded to three cells, giving six
 * cells. Each cell's character is looked up in kShapes for its flag pattern. kPacking then says
 * which cell and segment each of the 88 bits takes. A character without a shape, space included,
 * lights no segment.
 */
#include "families/rowan/rowan_segments.h"

#include <string>

namespace ardeno::rowan {

namespace {

// `characters` lists every character that shares one pattern. `pattern` has 14 '0'/'1' characters
// indexed by segment number 0..13.
struct Shape {
  const char* characters;
  const char* pattern;
};

// Every letter and digit has a shape; of the other characters only '%' and '/'.
constexpr Shape kShapes[] = {
    {"%", "00100111011101"},  {"/", "00000000010001"}, {"0DO", "11111100000000"}, {"1i", "00000000100010"},
    {"2", "11011010001000"},  {"3", "11110010001000"}, {"4", "01100110001000"},   {"5Ss", "10110110001000"},
    {"6", "10111110001000"},  {"7", "11100000000000"}, {"8B", "11111110001000"},  {"9g", "11110110001000"},
    {"A", "11101110001000"},  {"C", "10011100000000"}, {"EG", "10011110001000"},  {"F", "10001110001000"},
    {"H", "01101110001000"},  {"I", "10010000100010"}, {"Jj", "11110000000000"},  {"Kk", "00000000110110"},
    {"Ll", "00011100000000"}, {"M", "01101101010000"}, {"N", "01101100001001"},   {"Pp", "11001110001000"},
    {"Q", "11111100000100"},  {"R", "11001110001100"}, {"T", "10000000100010"},   {"U", "01111100000000"},
    {"V", "01100001000100"},  {"W", "01101100000101"}, {"Xx", "00000001010101"},  {"Y", "00000001010010"},
    {"Z", "10010000010001"},  {"a", "00011010000010"}, {"b", "00111110001000"},   {"c", "00011010001000"},
    {"d", "01111010001000"},  {"e", "11011110001000"}, {"f", "00000010011010"},   {"h", "00101110001000"},
    {"m", "00101010001010"},  {"n", "00100000001010"}, {"o", "01000000011000"},   {"q", "11100110001000"},
    {"r", "00001010000000"},  {"t", "00000001010110"}, {"u", "00000011010000"},   {"v", "00000001010000"},
    {"w", "01000110101000"},  {"y", "01110000101000"}, {"z", "10010000001001"},
};
// Returned for any character missing from kShapes, so padding spaces and unknown characters stay
// dark.
constexpr const char* kUnlit = "00000000000000";

// Where each segment flag goes in the 11 bytes, bit 7 first: cell 1..6 and its segment; cell 0
// is a bit the logger keeps at 0.
struct Flag {
  std::uint8_t cell;
  std::uint8_t segment;
};

// Byte b, bit index i sets mask 0x80 >> i. For example, kPacking[0][0] = {1, 12} sets 0x80 of byte
// 0 when cell 1's pattern has '1' at index 12.
constexpr Flag kPacking[11][8] = {
    {{1, 12}, {1, 13}, {1, 8}, {1, 0}, {1, 4}, {1, 6}, {1, 7}, {1, 5}},
    {{2, 4}, {1, 2}, {1, 1}, {2, 5}, {1, 3}, {1, 11}, {1, 10}, {1, 9}},
    {{2, 3}, {2, 12}, {2, 8}, {2, 9}, {2, 13}, {2, 6}, {2, 7}, {2, 0}},
    {{3, 4}, {3, 6}, {3, 7}, {3, 5}, {2, 2}, {2, 11}, {2, 10}, {2, 1}},
    {{0, 0}, {3, 11}, {3, 10}, {3, 9}, {3, 12}, {3, 13}, {3, 8}, {3, 0}},
    {{4, 4}, {4, 6}, {4, 7}, {4, 5}, {0, 0}, {3, 3}, {3, 2}, {3, 1}},
    {{4, 3}, {4, 11}, {4, 10}, {4, 9}, {4, 12}, {4, 13}, {4, 8}, {4, 0}},
    {{5, 13}, {5, 6}, {5, 7}, {5, 0}, {5, 4}, {4, 2}, {4, 1}, {5, 5}},
    {{5, 2}, {5, 11}, {5, 10}, {5, 1}, {5, 3}, {5, 12}, {5, 8}, {5, 9}},
    {{6, 12}, {6, 13}, {6, 8}, {6, 0}, {6, 4}, {6, 6}, {6, 7}, {6, 5}},
    {{0, 0}, {6, 3}, {6, 2}, {6, 1}, {0, 0}, {6, 11}, {6, 10}, {6, 9}},
};

// "ab" becomes "ab " and "abcd" becomes "abc", so each channel always fills exactly three cells.
std::string paddedToThree(std::string_view symbol) {
  std::string cells(symbol.substr(0, 3));
  cells.resize(3, ' ');
  return cells;
}

}  // namespace

// The table is searched in order and the first listed character that matches wins. The '\0'
// terminators are never compared, so a NUL falls through to kUnlit.
const char* segmentPattern(char c) {
  for (const Shape& shape : kShapes)
    for (const char* k = shape.characters; *k != '\0'; ++k)
      if (*k == c) return shape.pattern;
  return kUnlit;
}

std::array<std::uint8_t, 11> packSegments(std::string_view channel1, std::string_view channel2) {
  // Channel 1 fills cells 1..3 and channel 2 fills cells 4..6, matching flag.cell − 1 as the index
  // into this 6-character string.
  const std::string cells = paddedToThree(channel1) + paddedToThree(channel2);
  std::array<std::uint8_t, 11> bytes{};
  for (std::size_t b = 0; b < bytes.size(); ++b) {
    for (int bit = 0; bit < 8; ++bit) {
      const Flag flag = kPacking[b][bit];
      // Cell-0 slots stand for bits the logger keeps at 0, so they are left clear.
      if (flag.cell == 0) continue;
      if (segmentPattern(cells[flag.cell - 1u])[flag.segment] == '1')
        bytes[b] = static_cast<std::uint8_t>(bytes[b] | (0x80u >> bit));
    }
  }
  return bytes;
}

}  // namespace ardeno::rowan
