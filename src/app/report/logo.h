#pragma once

#include <QByteArray>

#include "report/document.h"

namespace corvane {

/// The built-in report logo: a JPEG drawn by the program itself (a sector
/// cell with a sedimenting boundary beside the name), shown 3.75 inches wide.
const report::Picture& DefaultLogo();

/// A logo picture from the bytes of an image file: JPEG files are kept as
/// they are, other formats Qt can read are turned into JPEG. False when the
/// bytes are no picture.
bool LogoFromFile(const QByteArray& bytes, report::Picture& logo);

}  // namespace corvane
