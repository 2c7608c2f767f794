#include "platform/QtFontSystem.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <bit>
#include <cmath>

#include "base/CodePage.h"

namespace kniga {
namespace {

// More distinct fonts than this means style values gone wild; start over
// rather than grow without end.
constexpr size_t kMaxCachedFonts = 1024;
constexpr int kMaxPixelSize = 2000;

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

QFontDatabase::WritingSystem WritingSystemOf(int codePage) {
  switch (codePage) {
    case 1251: case 866: case 20866: case 21866: case 28595: return QFontDatabase::Cyrillic;
    case 1253: return QFontDatabase::Greek;
    case 1255: return QFontDatabase::Hebrew;
    case 1256: return QFontDatabase::Arabic;
    case 874: return QFontDatabase::Thai;
    case 1258: return QFontDatabase::Vietnamese;
    default: return QFontDatabase::Latin;
  }
}

bool LooksLikeScript(const std::string& family) {
  const std::string f = Lower(family);
  for (const char* word : {"script", "handwriting", "chancery", "cursive", "calligraph", "brush"})
    if (f.find(word) != std::string::npos) return true;
  return false;
}

// Looks a character up in a raw font; 0 is the "missing glyph".
quint32 GlyphFor(const QRawFont& raw, char32_t c) {
  if (!raw.isValid()) return 0;
  QChar units[2];
  int n = 1;
  if (c > 0xFFFF) {
    units[0] = QChar::highSurrogate(c);
    units[1] = QChar::lowSurrogate(c);
    n = 2;
  } else {
    units[0] = QChar(char16_t(c));
  }
  quint32 glyphs[2] = {0, 0};
  int count = 2;
  if (!raw.glyphIndexesForChars(units, n, glyphs, &count) || count < 1) return 0;
  return glyphs[0];
}

// The glyphs of the shown characters in one call (a character the font
// lacks gets 0).
void GlyphsFor(const QRawFont& raw, const char32_t* chars, const bool* shown, quint32* glyphs) {
  if (!raw.isValid()) return;
  QChar units[256];
  int bytes[256];
  int n = 0;
  for (int b = 0; b < 256; ++b)
    if (shown[b] && chars[b] <= 0xFFFF) {
      units[n] = QChar(char16_t(chars[b]));
      bytes[n++] = b;
    }
  quint32 found[256] = {};
  int count = n;
  if (!raw.glyphIndexesForChars(units, n, found, &count) || count != n) {
    // Glyph by glyph, as a font that answers otherwise needs.
    for (int i = 0; i < n; ++i) glyphs[bytes[i]] = GlyphFor(raw, units[i].unicode());
    return;
  }
  for (int i = 0; i < n; ++i) glyphs[bytes[i]] = found[i];
  for (int b = 0; b < 256; ++b)
    if (shown[b] && chars[b] > 0xFFFF) glyphs[b] = GlyphFor(raw, chars[b]);
}

}  // namespace

// ---------------------------------------------------------------------------

TQtFontFace::TQtFontFace(const TFontDesc& desc, const QString& family, int pixelSize)
    : pixelSize_(pixelSize), codePage_(CodePageOfCharset(desc.Charset)) {
  desc_ = desc;
  font_.setFamily(family);
  font_.setPixelSize(pixelSize);
  font_.setWeight((desc.Style & fsBold) ? QFont::Bold : QFont::Normal);
  font_.setItalic((desc.Style & fsItalic) != 0);
  font_.setUnderline((desc.Style & fsUnderline) != 0);
  font_.setStrikeOut((desc.Style & fsStrikeOut) != 0);
  font_.setKerning(false);
  QFont fallbackQuery = font_;
  // The face's own metrics must be its own, not those of a font Qt would
  // merge in for missing characters.
  font_.setStyleStrategy(QFont::NoFontMerging);

  raw_[0] = QRawFont::fromFont(font_);
  const TCodePage& page = TCodePage::Get(codePage_);
  // The characters of the bytes that take room. Control codes (and DEL)
  // are the engine's markers or stray bytes and take none; code 5 is a
  // space that must not wrap.
  char32_t chars[256];
  bool shown[256];
  for (int b = 0; b < 256; ++b) {
    chars[b] = b == 5 ? U' ' : page.ToUnicode(uint8_t(b));
    shown[b] = b == 5 || (b >= 32 && b != 127);
  }
  // Each font is asked once for all its glyphs and once for all their
  // advances: every call into it locks the face, which cost as much as
  // the glyphs themselves.
  quint32 glyphs[2][256] = {};
  GlyphsFor(raw_[0], chars, shown, glyphs[0]);
  // Finding the fallback costs as much as the face itself, and the faces
  // pages use cover their script; ask only when a character is missing.
  // Bytes the page leaves undefined (U+FFFD) show the face's missing-glyph
  // box and need no other font.
  bool needFallback = !raw_[0].isValid();
  for (int b = 32; b < 256 && !needFallback; ++b)
    needFallback = b != 127 && chars[b] != 0xFFFD && glyphs[0][b] == 0;
  if (needFallback) {
    raw_[1] = QRawFont::fromFont(fallbackQuery, WritingSystemOf(codePage_));
    GlyphsFor(raw_[1], chars, shown, glyphs[1]);
  }

  for (int b = 0; b < 256; ++b) {
    fontIndex_[b] = -1;
    glyph_[b] = 0;
    if (!shown[b]) continue;
    int index = 0;
    quint32 glyph = glyphs[0][b];
    if (glyph == 0 && glyphs[1][b] != 0) {
      index = 1;
      glyph = glyphs[1][b];
    }
    // Still nothing: the face's missing-glyph box, as a user would expect.
    if (!raw_[index].isValid()) {
      if (!raw_[1].isValid()) continue;
      index = 1;
    }
    fontIndex_[b] = index;
    glyph_[b] = glyph;
  }
  // The advances load every glyph: about as much work as all the rest.
  MeasureOnFirstUse();

  // The raw font's own metrics, rounded as QFontMetrics rounds them (a
  // QFontMetrics would resolve the font a second time).
  const QRawFont& raw = raw_[0].isValid() ? raw_[0] : raw_[1];
  metrics_.Ascent = std::max(0, qRound(raw.ascent()));
  metrics_.Descent = std::max(0, qRound(raw.descent()));
  metrics_.Height = metrics_.Ascent + metrics_.Descent;
  // Windows counts the cell above the em square as internal leading.
  metrics_.InternalLeading = std::max(0, metrics_.Height - pixelSize);
  metrics_.ExternalLeading = std::max(0, qRound(raw.leading()));
  metrics_.Overhang = 0;
  metrics_.MaxCharWidth = qRound(raw.maxCharWidth());  // and at least the widest advance, once measured
  metrics_.AveCharWidth = std::max(1, qRound(raw.averageCharWidth()));
  lineThickness_ = std::max(1, qRound(raw.lineThickness()));
  underlineOffset_ = std::clamp(qRound(raw.underlinePosition()), 1, std::max(1, metrics_.Descent));
  strikeOutOffset_ = -std::max(1, (metrics_.Ascent + 1) / 3);
}

void TQtFontFace::Measure(int* advances, TFontMetrics& metrics) const {
  for (int index = 0; index < 2; ++index) {
    quint32 list[256];
    int bytes[256];
    int n = 0;
    for (int b = 0; b < 256; ++b)
      if (fontIndex_[b] == index) {
        list[n] = glyph_[b];
        bytes[n++] = b;
      }
    QPointF adv[256];
    // Design metrics: the advance must not depend on hinting settings, or
    // the same page would break lines differently from one machine to the
    // next.
    if (n == 0 || !raw_[index].advancesForGlyphIndexes(list, adv, n, QRawFont::UseDesignMetrics)) continue;
    for (int i = 0; i < n; ++i) advances[bytes[i]] = std::max(0, int(std::lround(adv[i].x())));
  }
  metrics.MaxCharWidth = std::max(metrics.MaxCharWidth, *std::max_element(advances, advances + 256));
}

int TQtFontFace::InkOverrun(uint8_t byte) const {
  const int index = fontIndex_[byte];
  if (index < 0) return 0;
  const QRectF box = raw_[index].boundingRect(glyph_[byte]);
  return std::max(0, int(std::ceil(box.right())) - Advance(byte));
}

// ---------------------------------------------------------------------------

std::vector<std::pair<std::string, std::string>> FontAliases(const std::vector<std::string>& installed,
                                                             const std::vector<std::string>& italicOnly) {
  auto has = [&](const std::string& name) {
    const std::string l = Lower(name);
    return std::any_of(installed.begin(), installed.end(), [&](const std::string& f) { return Lower(f) == l; });
  };
  static const std::pair<const char*, const char*> kTable[] = {
      {"Times New Roman", "Liberation Serif"}, {"Arial", "Liberation Sans"},
      {"Courier New", "Liberation Mono"},      {"MS Sans Serif", "Liberation Sans"},
      {"Verdana", "DejaVu Sans"},              {"Tahoma", "DejaVu Sans"},
      // Windows substitutes these names for the core faces, so Russian pages
      // ask for "Arial Cyr" or "Times New Roman Cyr" and get the plain face.
      {"Arial Cyr", "Liberation Sans"},        {"Times New Roman Cyr", "Liberation Serif"},
      {"Courier New Cyr", "Liberation Mono"},  {"Arial CE", "Liberation Sans"},
      {"Times New Roman CE", "Liberation Serif"}, {"Courier New CE", "Liberation Mono"},
      {"Arial Greek", "Liberation Sans"},      {"Times New Roman Greek", "Liberation Serif"},
      {"Courier New Greek", "Liberation Mono"}, {"Arial Baltic", "Liberation Sans"},
      {"Times New Roman Baltic", "Liberation Serif"}, {"Courier New Baltic", "Liberation Mono"},
      {"Arial Tur", "Liberation Sans"},        {"Times New Roman Tur", "Liberation Serif"},
      {"Courier New Tur", "Liberation Mono"},  {"Helvetica", "Liberation Sans"},
      {"Times", "Liberation Serif"},           {"Courier", "Liberation Mono"},
  };
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [alias, target] : kTable)
    if (has(target)) out.emplace_back(alias, target);
  for (const std::string& f : installed) {
    const bool italic = std::find(italicOnly.begin(), italicOnly.end(), f) != italicOnly.end();
    if (italic || LooksLikeScript(f)) {
      out.emplace_back("Lucida Handwriting", f);
      break;
    }
  }
  return out;
}

TQtFontSystem::TQtFontSystem(int pixelsPerInch) : ppi_(96) { SetPixelsPerInch(pixelsPerInch); }

void TQtFontSystem::SetPixelsPerInch(int pixelsPerInch) {
  int ppi = pixelsPerInch;
  if (ppi <= 0) {
    ppi = 96;
    if (QGuiApplication::instance())
      if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const int dpi = int(std::lround(s->logicalDotsPerInchY()));
        if (dpi >= 48 && dpi <= 480) ppi = dpi;
      }
  }
  if (ppi == ppi_) return;
  ppi_ = ppi;
  cache_.clear();
}

int TQtFontSystem::PixelSizeOf(double points) const {
  if (!std::isfinite(points)) return int(std::lround(12.0 * ppi_ / 72));
  const double px = std::fabs(points) * ppi_ / 72;
  if (px >= kMaxPixelSize) return kMaxPixelSize;
  return std::max(1, int(std::lround(px)));
}

void TQtFontSystem::LoadFamilies() {
  if (loaded_) return;
  loaded_ = true;
  std::vector<std::string> real, italicOnly;
  for (QString f : QFontDatabase::families()) {
    if (QFontDatabase::isPrivateFamily(f)) continue;
    // Qt tells apart one family from several foundries as "Name [foundry]";
    // pages name only the family, and Qt finds it by that name alone.
    if (const qsizetype bracket = f.indexOf(QLatin1String(" [")); bracket > 0 && f.endsWith(u']'))
      f.truncate(bracket);
    if (byLowerName_.count(Lower(f.toStdString()))) continue;
    real.push_back(f.toStdString());
    byLowerName_.emplace(Lower(real.back()), f);
    const QStringList styles = QFontDatabase::styles(f);
    const bool allItalic = !styles.isEmpty() && std::all_of(styles.begin(), styles.end(), [&](const QString& st) {
      return QFontDatabase::italic(f, st);
    });
    if (allItalic) italicOnly.push_back(real.back());
  }
  families_ = real;
  for (const auto& [alias, target] : FontAliases(real, italicOnly)) {
    // A real family of that name wins over the alias.
    if (byLowerName_.count(Lower(alias))) continue;
    byLowerName_.emplace(Lower(alias), QString::fromStdString(target));
    families_.push_back(alias);
  }
  auto arial = byLowerName_.find("arial");
  if (arial != byLowerName_.end())
    default_ = arial->second;
  else
    default_ = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

const std::vector<std::string>& TQtFontSystem::InstalledFamilies() {
  LoadFamilies();
  return families_;
}

QString TQtFontSystem::ResolveFamily(const std::string& name) {
  LoadFamilies();
  auto it = byLowerName_.find(Lower(name));
  return it == byLowerName_.end() ? QString() : it->second;
}

QString TQtFontSystem::DefaultFamily() {
  LoadFamilies();
  return default_;
}

FontRef TQtFontSystem::CreateFont(const TFontDesc& desc) {
  const uint64_t sizeBits = std::bit_cast<uint64_t>(desc.Size);
  for (const TRecent& r : recent_)
    if (r.Face && r.SizeBits == sizeBits && r.Desc.Style == desc.Style && r.Desc.Charset == desc.Charset &&
        r.Desc.Name == desc.Name)
      return r.Face;
  const Key key{desc.Name, sizeBits, desc.Style, desc.Charset};
  FontRef face;
  if (auto it = cache_.find(key); it != cache_.end()) {
    face = it->second;
  } else {
    QString family = ResolveFamily(desc.Name);
    if (family.isEmpty()) family = DefaultFamily();
    face = std::make_shared<const TQtFontFace>(desc, family, PixelSizeOf(desc.Size));
    if (cache_.size() >= kMaxCachedFonts) cache_.clear();
    cache_.emplace(key, face);
  }
  recent_[recentNext_++ % recent_.size()] = TRecent{desc, sizeBits, face};
  return face;
}

}  // namespace kniga
