#pragma once

#include <QString>

namespace ardeno {

// The user guide's first page: help/index.html beside the program (the build tree), else the
// installed copy under share/ardeno/help. Empty when neither exists.
QString findUserGuide(const QString& programFolder);

// The place the guide is looked for first, for the message that says it is missing.
QString expectedUserGuide(const QString& programFolder);

inline constexpr const char* kUserGuideMissing =
    "The user guide was not found.\nIt is installed with the program as %1";

}  // namespace ardeno
