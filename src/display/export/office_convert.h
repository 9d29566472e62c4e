#pragma once

#include <string>

namespace ardeno {

// LibreOffice's program, found on PATH; empty when it is not installed.
std::string findOfficeProgram();

// Converts the workbook `xlsxPath` into the legacy Excel 97 format with LibreOffice running
// headless. The result is written into `outputFolder` under the workbook's name with ".xls"; a
// fresh LibreOffice profile in `profileFolder` keeps a LibreOffice the user has open out of it.
// Returns the path of the result, or an empty string with `error` set.
std::string convertToXls(const std::string& xlsxPath, const std::string& outputFolder,
                         const std::string& profileFolder, std::string& error);

}  // namespace ardeno
