#include "shell/Skin.h"

#include <QBuffer>
#include <QImageReader>

#include <cstdint>
#include <cstdlib>
#include <climits>
#include <optional>
#include <algorithm>

#include "base/FileLookup.h"

namespace kniga {
namespace {

// Larger than any picture a skin of at most MaxSkinSide pixels a side holds.
constexpr size_t MaxSkinFileBytes = size_t(256) << 20;

std::string SizeText(QSize s) { return std::to_string(s.width()) + "x" + std::to_string(s.height()); }

// The size a BMP file declares, read from its header; invalid when the file
// is no BMP or too short to say. Qt reads the whole picture to learn it.
std::optional<QSize> DeclaredBmpSize(const QByteArray& bytes) {
  const QByteArray h = bytes.left(26);
  if (h.size() < 26 || h[0] != 'B' || h[1] != 'M') return std::nullopt;
  auto u = [&](int at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | uint8_t(h[at + i]);
    return v;
  };
  if (u(14, 4) == 12) return QSize(int(u(18, 2)), int(u(20, 2)));  // the old OS/2 header
  const int width = int(int32_t(u(18, 4)));
  const int height = int(int32_t(u(22, 4)));
  // A negative height means rows stored top to bottom.
  return QSize(std::max(width, 0), height == INT32_MIN ? INT32_MAX : std::abs(height));
}

}  // namespace

QImage LoadSkinPicture(const std::string& path, QSize maxSize) {
  // Read through the collection's storage, so that a skin inside a book
  // file loads as one in a folder.
  const std::optional<std::string> data = ReadWholeFile(path, MaxSkinFileBytes);
  if (!data) throw TSkinError("Cannot open file \"" + path + "\". No such file or directory");
  QByteArray bytes = QByteArray::fromStdString(*data);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setDecideFormatFromContent(true);
  // The header is read first, so a declared size is refused before any
  // memory is taken for it.
  const QSize declared = DeclaredBmpSize(bytes).value_or(reader.size());
  if (declared.isValid()) {
    if (declared.width() < 1 || declared.height() < 1)
      throw TSkinError("The skin picture \"" + path + "\" is empty (" + SizeText(declared) + " pixels)");
    if (declared.width() > maxSize.width() || declared.height() > maxSize.height())
      throw TSkinError("The skin picture \"" + path + "\" is " + SizeText(declared) +
                       " pixels, larger than the " + SizeText(maxSize) + " it may have");
  }
  QImage picture = reader.read();
  if (picture.isNull())
    throw TSkinError("The skin picture \"" + path + "\" cannot be read: " + reader.errorString().toStdString());
  if (picture.width() < 1 || picture.height() < 1 || picture.width() > maxSize.width() ||
      picture.height() > maxSize.height())
    throw TSkinError("The skin picture \"" + path + "\" is " + SizeText(picture.size()) +
                     " pixels, which does not fit the skin");
  return picture.convertToFormat(QImage::Format_RGB32);
}

}  // namespace kniga
