#pragma once

#include <QIcon>

namespace ardeno {

// The pictures of the tool bar and the pane buttons, drawn here so that the program needs no image
// files and looks the same on every desktop theme. Returns a null icon for ids without a picture.
QIcon commandIcon(int commandId);

}  // namespace ardeno
