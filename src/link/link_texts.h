/*
 * Holds the message texts the link controller shows in message boxes and the download dialog; two
 * of them are printf formats filled where they are used.
 */
#pragma once

// Texts the link shows. They are compared byte for byte by users' scripts and by the tests, so
// their wording (and spelling) is fixed.
namespace ardeno::text {

inline constexpr const char* kNoDevices =
    "Did not find any devices connected to a USB port. \r\nPlease check all the connections and cables, "
    "and try again. \r\nIf a logger is connected, you may have to restart Ardeno software or your computer "
    "for the device to be recognized.";
inline constexpr const char* kNoPortToSearch =
    "Connect failed: can not search the logger,please check drive instal or logger connect states.";
// kPortsNotOpenedStart and kPortsNotOpenedEnd enclose a port name; the leading line break starts
// that sentence on a line of its own.
inline constexpr const char* kPortsNotOpenedStart = "\r\n Connect failed: port ";
inline constexpr const char* kPortsNotOpenedEnd = " can not be opened.";
inline constexpr const char* kLoggerNotFound =
    "Connect failed: not search the logger,please check drive instal or logger connect state.";
// A printf format: %s takes a port text and %d the rate being tried, one of kSearchRates.
inline constexpr const char* kConnecting = "Connect to the logger. COM:%s, Baud:%d";
inline constexpr const char* kCrcInvalid = "CRC is invalid!";
inline constexpr const char* kConnectFailed = "Failed to connect to the logger.";
inline constexpr const char* kCableUnplugged = "The USB cable was unplugged and the connection was broken!";
inline constexpr const char* kUnknownLoggerType = "Unknown logger type!";
inline constexpr const char* kReadProperties = "Read properties...";
inline constexpr const char* kNoLogsFound = "No logs were found.";
// onPortLost shows this when a download was running but receivedTotal was still 0, so a pulled
// cable is not reported as "No logs were found."
inline constexpr const char* kDownloadLinkLost =
    "\r\nThe connection to the logger was lost before any data arrived. Nothing was downloaded.";
// finishDownloadByType fills this through printfText with receivedTotal, so %d has to stay its
// only conversion.
inline constexpr const char* kReceivedTotal = "Received total data: %d bytes!";
inline constexpr const char* kDeleteAllQuestion = "Do you want to Delete all logs from memory?";
inline constexpr const char* kDeleteCaption = "Delete";

}  // namespace ardeno::text
