#pragma once

// Command, pane and status-bar ids. They are visible in saved layouts and in the family code that
// writes status texts, so they keep the numbers the loggers' tools have always used.
namespace ardeno::cmd {

// File
inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileSaveAccel = 57603;
inline constexpr int kFileSave = 57604;
inline constexpr int kFilePrintSetup = 57606;
inline constexpr int kFilePrint = 57607;
inline constexpr int kFilePrintPreview = 57609;
inline constexpr int kFileRecent = 57616;
inline constexpr int kAppExit = 57665;
inline constexpr int kSaveToExcel = 32819;
inline constexpr int kSaveToPdf = 32820;
inline constexpr int kSaveToBmp = 32826;

// Edit keys (no menu; they act on the pane that has the keyboard focus) and pane switching
inline constexpr int kEditUndo = 57643;
inline constexpr int kEditCut = 57635;
inline constexpr int kEditCopy = 57634;
inline constexpr int kEditPaste = 57637;
inline constexpr int kNextPane = 57680;
inline constexpr int kPreviousPane = 57681;

// Comm
inline constexpr int kConnect = 32771;
inline constexpr int kDisconnect = 32772;
inline constexpr int kDownloadMenu = 32773;
inline constexpr int kPort = 32783;
inline constexpr int kChannelsSetup = 32894;
inline constexpr int kDownload = 32842;
inline constexpr int kDelete = 32843;
inline constexpr int kDownloadManual = 32844;
inline constexpr int kDeleteManual = 32845;
inline constexpr int kProperty = 32849;
inline constexpr int kRealtime = 32841;
inline constexpr int kRealtimeStop = 32847;

// Operation (types 7 and 8)
inline constexpr int kLog = 32779;
inline constexpr int kStop = 32776;
inline constexpr int kStandby = 32804;
inline constexpr int kReset = 32831;

// Data
inline constexpr int kFileList = 32807;
inline constexpr int kDataList = 32782;
inline constexpr int kQuery = 32833;
inline constexpr int kOriginal = 32827;
inline constexpr int kSummary = 32899;

// Options and help
inline constexpr int kOptions = 32798;
inline constexpr int kConversion = 32887;
inline constexpr int kSerialTrace = 32888;
inline constexpr int kDatabase = 32898;  // the Database dialog that edits ODBC.INI
inline constexpr int kAutoOffload = 32900;  // download automatically when a logger is plugged in
inline constexpr int kHelp = 32832;
inline constexpr int kHelpKey = 32872;
inline constexpr int kAbout = 57664;

// Service commands without a menu item
inline constexpr int kCalibration = 32878;
inline constexpr int kVaSetup = 32880;
inline constexpr int kGsmSetup = 32883;
inline constexpr int kGprsSetup = 32884;
inline constexpr int kGprsPrint = 32897;
inline constexpr int kWriteDatabase = 32896;
// Commands that have no action; shown disabled.
inline constexpr int kRealtimeInterval = 32835;
inline constexpr int kGsmAlarm = 32838;

// File list context menu
inline constexpr int kRenameLog = 32859;
inline constexpr int kDeleteLog = 32860;

}  // namespace ardeno::cmd

namespace ardeno::pane {

inline constexpr int kQuery = 144;
inline constexpr int kDataList = 4000;
inline constexpr int kSerialTrace = 185;
inline constexpr int kFileList = 132;
inline constexpr int kAlder = 4001;
inline constexpr int kHazel = 164;
inline constexpr int kBirch = 243;
inline constexpr int kYew = 166;
inline constexpr int kMaple = 167;
inline constexpr int kLarch = 173;
inline constexpr int kSpruceT2 = 197;
inline constexpr int kSpruceT8 = 205;
inline constexpr int kAspen = 4002;
inline constexpr int kRowan = 244;
inline constexpr int kRowanChannels = 245;
inline constexpr int kSummary = 4003;

}  // namespace ardeno::pane

namespace ardeno::status {

inline constexpr int kIcon = 139;
inline constexpr int kTime = 136;
inline constexpr int kMaker = 131;

}  // namespace ardeno::status
