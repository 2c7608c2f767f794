// Fonts on Qt: the installed families with their Windows aliases, and
// realised faces whose 256-entry advance tables come from the glyphs.
#pragma once

#include <QFont>
#include <QRawFont>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "base/Surface.h"

namespace kniga {

// A realised Qt font. Each byte of its code page maps to one glyph of one of
// at most two raw fonts (the face itself, then a fallback that covers the
// page's script), so drawing can place every glyph at the table's advance.
class TQtFontFace : public TFontFace {
 public:
  TQtFontFace(const TFontDesc& desc, const QString& family, int pixelSize);

  const QFont& QtFont() const { return font_; }
  int PixelSize() const { return pixelSize_; }
  int CodePage() const { return codePage_; }
  // The raw font that draws a byte (0 face, 1 fallback) and its glyph; -1
  // for bytes that draw nothing (control codes, glyphs no font has).
  int FontIndexOf(uint8_t byte) const { return fontIndex_[byte]; }
  quint32 GlyphOf(uint8_t byte) const { return glyph_[byte]; }
  const QRawFont& RawFont(int index) const { return raw_[index]; }
  // Lines across the text, relative to the baseline (positive is down).
  int UnderlineOffset() const { return underlineOffset_; }
  int StrikeOutOffset() const { return strikeOutOffset_; }
  int LineThickness() const { return lineThickness_; }
  // How far a byte's ink reaches past its advance (italic tails); 0 when
  // it stays inside.
  int InkOverrun(uint8_t byte) const;

 protected:
  void Measure(int* advances, TFontMetrics& metrics) const override;

 private:
  QFont font_;
  int pixelSize_;
  int codePage_;
  QRawFont raw_[2];
  int fontIndex_[256];
  quint32 glyph_[256];
  int underlineOffset_ = 0, strikeOutOffset_ = 0, lineThickness_ = 1;
};

class TQtFontSystem : public TFontSystem {
 public:
  // pixelsPerInch 0 asks the primary screen (96 when there is none).
  explicit TQtFontSystem(int pixelsPerInch = 0);

  FontRef CreateFont(const TFontDesc& desc) override;
  const std::vector<std::string>& InstalledFamilies() override;
  int PixelsPerInch() const override { return ppi_; }
  // Fonts made from here on are for this resolution (0: the primary
  // screen's); the ones already handed out keep theirs.
  void SetPixelsPerInch(int pixelsPerInch);

  // The Qt family a face name stands for: an installed family (any letter
  // case), an alias whose target is installed, else an empty string.
  QString ResolveFamily(const std::string& name);
  // The family used for names nothing resolves.
  QString DefaultFamily();

  // Em height in pixels of a size in points; sizes out of any sane range are
  // pulled into 1..2000 pixels so bad style values cannot ask for a huge font.
  int PixelSizeOf(double points) const;

 private:
  void LoadFamilies();

  int ppi_;
  bool loaded_ = false;
  std::vector<std::string> families_;  // real families, then aliases
  std::map<std::string, QString> byLowerName_;
  QString default_;
  // Name, the bits of the size (exact, and safe for NaN), style, charset.
  using Key = std::tuple<std::string, uint64_t, uint8_t, int>;
  std::map<Key, FontRef> cache_;
  // The faces asked for last: a page asks again for the same few with every
  // run, and comparing these is cheaper than building a key and searching.
  struct TRecent {
    TFontDesc Desc;
    uint64_t SizeBits = 0;
    FontRef Face;
  };
  std::array<TRecent, 8> recent_;
  unsigned recentNext_ = 0;
};

// The alias table for Windows face names, applied against a list of
// installed families: alias name to target family, only for targets present.
std::vector<std::pair<std::string, std::string>> FontAliases(const std::vector<std::string>& installed,
                                                             const std::vector<std::string>& italicOnly);

}  // namespace kniga
