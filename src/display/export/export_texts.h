#pragma once

#include <cstddef>
#include <string>

#include "logdata/log_data_set.h"

namespace ardeno {

// One exported value: the separator followed by the value with the channel's decimals (0..3,
// anything else as 0). Normally padded to width 3; with the decimal comma option unpadded and with
// its first '.' turned into ',' unless the separator is itself ','. Independent of the C locale.
std::string formatExportValue(float value, int decimals, bool excelComma, char separator);
void appendExportValue(std::string& out, float value, int decimals, bool excelComma, char separator);

// The number an exported value text stands for: the value rounded to the channel's decimals.
double exportedNumber(float value, int decimals);

// Logs of eight channels and of the model with named channels head each column with the channel's
// name before its unit or label.
bool namedChannelHeaders(const LogDataSet& data);
// "<name>-<unitOrLabel>" or the unit or label alone, by the rule above.
std::string channelHeaderText(const LogDataSet& data, std::size_t channel, const std::string& unitOrLabel);

// "YYYY-MM-DD" and "hh:mm:ss" of a time stamp.
void appendDate(std::string& out, const TimeStamp& stamp);
void appendTime(std::string& out, const TimeStamp& stamp);

// Logger and file texts are bytes of the logger's code page: converted once where they leave the
// program, to UTF-8 for workbooks and to Windows-1252 for the PDF's WinAnsi font.
std::string utf8Text(const std::string& raw);
std::string winAnsiText(const std::string& raw);

}  // namespace ardeno
