#pragma once

#include <QString>
#include <QWidget>

namespace ardeno {

inline constexpr const char* kReplaceQuestionName = "replaceQuestion";

// The save dialogs ask before replacing the name the user picked, but the program then adds the
// extension (".ardx", ".bmp") to a name typed without it. Asks before that longer name replaces an
// existing file; true when the file may be written.
bool mayReplace(QWidget* parent, const QString& chosenName, const QString& finalPath);

// Asks before `path` replaces an existing file (for dialogs that do not ask themselves); true when
// the file may be written.
bool askBeforeReplacing(QWidget* parent, const QString& path);

}  // namespace ardeno
