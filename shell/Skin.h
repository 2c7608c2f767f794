// Reading the skin pictures of the main window from the collection's
// "interface" folder. A skin comes with the collection, not with the
// program, so every picture is checked before it is used: a missing,
// unreadable or absurdly sized one stops the start-up with a message that
// names the file.
#pragma once

#include <QImage>
#include <QSize>

#include <stdexcept>
#include <string>

namespace kniga {

class TSkinError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The largest background a skin may have; a screen larger than this does
// not exist, and a declared size beyond it is a broken or hostile header.
inline constexpr int MaxSkinSide = 4096;

// Reads the picture at path (found without regard to letter case) and
// checks that it is at least 1x1 and at most maxSize. Throws TSkinError
// naming the file otherwise.
QImage LoadSkinPicture(const std::string& path, QSize maxSize);

}  // namespace kniga
