// A small collection on disk for the shell's tests: name.ini, an icon, a
// skin whose every picture is one flat colour (so a test can tell by a pixel
// which picture shows) and a page or two in each of four sections.
#pragma once

#include "support/OffscreenApp.h"

#include <QImage>
#include <QRgb>

#include <filesystem>
#include <string>
#include <vector>

namespace kniga {
class TForm1;
}

namespace kniga::test {

// The colour of the skin file "interface/<name>.bmp" of MakeCollection.
QRgb SkinColour(const std::string& name);
// The key colour in the corners of the pictures of crop-mode buttons.
inline constexpr QRgb SkinKey = 0xFFFF00FF;

class TCollection {
 public:
  TCollection();
  ~TCollection();
  TCollection(const TCollection&) = delete;
  TCollection& operator=(const TCollection&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  std::string Path(const std::string& relative) const { return (root_ / relative).string(); }
  // Writes a file below the root, making its folders; the text is taken as
  // Windows-1251 bytes.
  void Write(const std::string& relative, const std::string& bytes) const;
  void WritePicture(const std::string& name, const QImage& picture) const;

 private:
  std::filesystem::path root_;
};

// A picture of one colour, with key-coloured corners when cropped.
QImage FlatPicture(int width, int height, QRgb colour, bool keyCorners);

// Where the hit-by-hit search stands: the page shown and the selection in
// its active viewer (-1 without one).
struct TSearchStop {
  std::string file;
  int start, end;
  bool operator==(const TSearchStop&) const = default;
};
TSearchStop ShownStop(TForm1& f);
// Every stop of the window's hit-by-hit search for text (system code page
// bytes), in order, until it asks whether to search again (answered no).
std::vector<TSearchStop> HitByHitStops(TForm1& f, const std::string& text, bool matchCase = false);

}  // namespace kniga::test
