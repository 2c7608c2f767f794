#include "viewer/PagePrinter.h"

#include <QCoreApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <exception>
#include <vector>

#include "layout/DocumentPaint.h"
#include "layout/PageBreaks.h"
#include "layout/SectionList.h"
#include "platform/QtPictures.h"
#include "platform/QtSurface.h"
#include "viewer/DocViewer.h"

namespace kniga {

namespace {

// A viewer that reads the page again with the settings of the one that
// shows it, never seen on the screen.
void CopySettings(const TDocViewer& from, TDocViewer& to) {
  to.setAttribute(Qt::WA_DontShowOnScreen);
  to.SetBorderStyle(THTMLBorderStyle::htNone);
  to.SetScrollBars(TScrollStyle::ssNone);
  to.SetPixelsPerInch(TPagePrinter::PixelsPerInch);
  to.SetDefFontName(from.DefFontName());
  to.SetDefPreFontName(from.DefPreFontName());
  to.SetDefFontSize(from.DefFontSize());
  to.SetDefFontColor(from.DefFontColor());
  to.SetDefHotSpotColor(from.DefHotSpotColor());
  to.SetDefVisitedLinkColor(from.DefVisitedLinkColor());
  to.SetDefOverLinkColor(from.DefOverLinkColor());
  to.SetDefBackground(from.DefBackground());
  to.SetViewImages(from.ViewImages());
  to.SetMarginWidth(from.MarginWidth());
  to.SetMarginHeight(from.MarginHeight());
  to.SetCharSet(from.CharSet());
  to.SetServerRoot(from.ServerRoot());
  // Links on paper do not light up under a mouse.
  to.SetHtOptions(from.HtOptions() & ~unsigned(htOverLinksActive));
  to.SetFrameBase(from.FrameBase());
  to.SetNoSelect(true);
}

void Load(TDocViewer& viewer, const std::string& file, TDocKind kind) {
  switch (kind) {
    case TDocKind::dkHTML: viewer.OpenFile(file); break;
    case TDocKind::dkText: viewer.OpenTextFile(file); break;
    case TDocKind::dkImage: viewer.OpenImageFile(file); break;
  }
}

// The page's own background, tiled from the document's top as on screen.
void PaintPageBackground(QPainter& p, TSectionList& doc, int width, int top, int height) {
  const TQtSurface resolver(1, 1);
  const TColor c = resolver.ResolveColor(doc.Background);
  p.fillRect(0, 0, width, height, QColor(RedOf(c), GreenOf(c), BlueOf(c)));
  const auto& bmp = doc.BackgroundBitmap;
  if (!doc.ShowImages || !bmp || bmp->IsEmpty()) return;
  const QImage tile = doc.BackgroundMask ? ToMaskedQImage(*bmp, *doc.BackgroundMask) : ToQImage(*bmp);
  const int tw = tile.width(), th = tile.height();
  if (tw <= 0 || th <= 0) return;
  for (int y = -(top % th); y < height; y += th)
    for (int x = 0; x < width; x += tw) p.drawImage(x, y, tile);
}

}  // namespace

QPageLayout TPagePrinter::DefaultLayout(const QPageSize& size) {
  // Two centimetres all round, the margins pages of the period were
  // printed with.
  return QPageLayout(size, QPageLayout::Portrait, QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
}

TPagePrinter::TPagePrinter(QPagedPaintDevice& device, const TPrintOptions& options)
    : device_(device), options_(options) {}

TPagePrinter::~TPagePrinter() {
  if (painter_ && painter_->isActive()) painter_->end();
}

bool TPagePrinter::Begin() {
  if (painter_) return true;
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(&device_)) {
    error_ = QCoreApplication::translate("Kniga", "Не удалось начать печать.");
    return false;
  }
  painter_ = std::move(painter);
  return true;
}

bool TPagePrinter::Print(const TDocViewer& source) {
  if (source.CurrentFile().empty()) return NothingToPrint();
  // The device's printable area in its own pixels, and the same on paper
  // at the layout's resolution.
  const QRect area = device_.pageLayout().paintRectPixels(device_.logicalDpiX());
  const double scale = double(device_.logicalDpiX()) / PixelsPerInch;
  const double scaleY = double(device_.logicalDpiY()) / PixelsPerInch;
  const int width = int(area.width() / scale);
  const int pageHeight = int(area.height() / scaleY);
  if (width < 50 || pageHeight < 50) {
    error_ = QCoreApplication::translate("Kniga", "Поля страницы не оставляют места для текста.");
    return false;
  }

  TDocViewer copy;
  CopySettings(source, copy);
  // A viewer without border or bars lays out one pixel narrower than it is.
  copy.resize(width + 1, pageHeight);
  copy.show();
  try {
    Load(copy, source.CurrentFile(), source.DocKind());
    copy.PutFormData(source.TakeFormData());
  } catch (const std::exception& e) {
    error_ = QString::fromUtf8(e.what());
    return false;
  }
  TSectionList& doc = copy.Document();
  doc.PaintBackgrounds = options_.Backgrounds;
  const int docHeight = std::max(1, copy.DocHeight());
  std::vector<int> tops{0};
  for (int b : PageBreaks(doc, docHeight, pageHeight)) tops.push_back(b);
  tops.push_back(docHeight);

  if (!Begin()) return false;
  QPainter& p = *painter_;
  for (size_t i = 0; i + 1 < tops.size(); ++i) {
    if (pages_ > 0 && !device_.newPage()) {
      error_ = QCoreApplication::translate("Kniga", "Не удалось начать новую страницу.");
      return false;
    }
    const int top = tops[i], height = std::min(tops[i + 1] - top, pageHeight);
    p.save();
    p.scale(scale, scaleY);
    // The page's background covers the sheet's printable area, however
    // little of the document is left for it.
    p.setClipRect(0, 0, width, pageHeight);
    if (options_.Backgrounds) PaintPageBackground(p, doc, width, top, pageHeight);
    p.setClipRect(0, 0, width, height);
    doc.SetScrollOffset(top);
    {
      TQtSurface surface(&p, width, height);
      PaintDocument(doc, surface, TRect{0, 0, width, height}, 0, 0, copy.LayoutWidth(), copy.LayoutWidth());
    }
    // Form controls are widgets that the paint has just put in place.
    for (QWidget* w : copy.PaintPanel()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (!w->isHidden() && w->geometry().intersects(QRect(0, 0, width, height)))
        w->render(&p, w->pos(), QRegion(), QWidget::DrawChildren);
    p.restore();
    ++pages_;
  }
  return true;
}

bool TPagePrinter::NothingToPrint() {
  error_ = QCoreApplication::translate("Kniga", "Нет страницы для печати.");
  return false;
}

bool TPagePrinter::Finish() {
  if (!painter_ || !painter_->isActive()) return error_.isEmpty();
  return painter_->end();
}

}  // namespace kniga
