#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ardeno {

// The settings the GSM, GPRS and GPRS print service dialogs read and write; the family reply
// handlers fill them from the logger's answers. Texts are code-page bytes up to their first zero.
struct ServiceFields {
  std::array<std::string, 3> gsmPhone;     // administrator phone numbers one to three
  std::uint16_t gsmInterval = 0;           // alarm interval, seconds
  std::array<std::string, 3> gprsAddress;  // remote IP, remote port, APN
  bool gprsLongForm = false;               // the last GPRS address reply was the 85-byte form
  std::array<std::string, 2> gprsPrint;    // the two GPRS print texts
};

}  // namespace ardeno
