#include "viewer/DocViewer.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "images/ColorReduction.h"
#include "images/EngineImages.h"
#include "images/ImageCache.h"
#include "images/ImageFetcher.h"
#include "images/ImageObj.h"  // imageobj: IMG objects and background pictures
#include "layout/DocumentPaint.h"
#include "layout/Panel.h"
#include "layout/SectionList.h"
#include "platform/QtFontSystem.h"
#include "platform/QtSurface.h"
#include "base/FileLookup.h"
#include "builder/HtmlBuilder.h"
#include "base/StringHelpers.h"
#include "viewer/Cursors.h"

namespace kniga {

namespace {

constexpr TColor clBtnText = 0x80000012;
constexpr int MaxDocWidth = 6000;
constexpr int LineStep = 16;   // one line of the vertical bar and the arrow keys
constexpr int HLineStep = 15;  // the same for the horizontal bar

std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(uint8_t(c)));
  return s;
}

std::string AbsoluteName(const std::string& name) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(name), ec);
  if (ec) return name;
  return p.lexically_normal().string();
}

// The document's animation timer on the platform's timer.
class QtDocTimer : public TDocTimer {
 public:
  QtDocTimer(QObject* parent, std::function<void()> onTimer) : timer_(new QTimer(parent)) {
    QObject::connect(timer_, &QTimer::timeout, [f = std::move(onTimer)] {
      try {
        f();
      } catch (const std::exception&) {
      }
    });
  }
  ~QtDocTimer() override { delete timer_; }
  void SetInterval(int ms) override { timer_->setInterval(ms); }
  void SetEnabled(bool on) override {
    if (on)
      timer_->start();
    else
      timer_->stop();
  }
  bool Enabled() const override { return timer_->isActive(); }

 private:
  QTimer* timer_;
};

QImage ToQImage(const TPixelImage& img) {
  QImage q(img.Width, img.Height, QImage::Format_RGB32);
  for (int y = 0; y < img.Height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(q.scanLine(y));
    for (int x = 0; x < img.Width; ++x) row[x] = 0xFF000000u | img.At(x, y);
  }
  return q;
}

// The picture with its transparent pixels (white in the mask) cleared.
QImage ToMaskedQImage(const TPixelImage& img, const TPixelImage& mask) {
  QImage q(img.Width, img.Height, QImage::Format_ARGB32);
  for (int y = 0; y < img.Height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(q.scanLine(y));
    for (int x = 0; x < img.Width; ++x) {
      const bool clear = x < mask.Width && y < mask.Height && (mask.At(x, y) & 0xFFFFFF) == 0xFFFFFF;
      row[x] = clear ? 0u : (0xFF000000u | img.At(x, y));
    }
  }
  return q;
}

// Panel widgets whose panels are gone, deleted together once the event that
// let them go is over (a host button inside a panel may open another page).
// One deferred deletion for all of them: a page of many panels must not cost
// one trip through the posted-event queue per widget.
class TPanelGraveyard : public QObject {
 public:
  explicit TPanelGraveyard(QObject* parent) : QObject(parent) {}
  ~TPanelGraveyard() override {
    for (QPointer<QWidget>& w : widgets_) delete w.data();
  }
  void Add(QWidget* w) { widgets_.emplace_back(w); }

 private:
  std::vector<QPointer<QWidget>> widgets_;
};

// The widget behind a panel of the page. It is handed to the document, which
// places it on every paint; the host fills it in OnPanelCreate.
class TPanelWidget : public TPlacedControl {
 public:
  TPanelWidget(QWidget* parent, std::function<void(QWidget*)> bury)
      : widget_(new QWidget(parent)), bury_(std::move(bury)) {
    widget_->setObjectName("kniga-panel");
    widget_->hide();
  }
  ~TPanelWidget() override {
    if (widget_) {
      widget_->hide();
      bury_(widget_);
    }
  }
  void MoveTo(int x, int y) override {
    if (widget_) widget_->move(x, y);
  }
  void SetVisible(bool visible) override {
    if (widget_) widget_->setVisible(visible);
  }
  bool HasFocus() const override {
    const QWidget* f = QApplication::focusWidget();
    return widget_ && f && (f == widget_ || widget_->isAncestorOf(f));
  }
  QWidget* Widget() const { return widget_; }

 private:
  QPointer<QWidget> widget_;
  std::function<void(QWidget*)> bury_;
};

// Restores the cursor and the processing state however a load ends.
class LoadScope {
 public:
  explicit LoadScope(std::function<void()> done) : done_(std::move(done)) {
    if (QGuiApplication::instance()) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~LoadScope() {
    if (QGuiApplication::instance()) QGuiApplication::restoreOverrideCursor();
    done_();
  }

 private:
  std::function<void()> done_;
};

}  // namespace

// --- Paint panel ------------------------------------------------------------

TPaintPanel::TPaintPanel(TDocViewer* viewer) : QWidget(viewer), viewer_(viewer) {
  setAttribute(Qt::WA_OpaquePaintEvent);  // the off-screen copy covers everything
  setMouseTracking(true);
}

void TPaintPanel::paintEvent(QPaintEvent* event) {
  try {
    QPainter painter(this);
    viewer_->DrawDocument(painter, event->rect());
  } catch (const std::exception& e) {
    viewer_->Report(e);
  }
}

// --- 32-bit scroll bar ------------------------------------------------------

T32ScrollBar::T32ScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {}

void T32ScrollBar::SetParams(int position, int minimum, int maximum, int page) {
  if (position == pos_ && minimum == min_ && maximum == max_ && page == page_) return;
  pos_ = position;
  min_ = minimum;
  max_ = maximum;
  page_ = page;
  const QSignalBlocker block(this);
  // The platform's range excludes the last page; ours includes it.
  setRange(min_, std::max(min_, max_ - page_ + 1));
  setPageStep(std::max(1, page_));
  setValue(pos_);
}

// --- Viewer -----------------------------------------------------------------

TDocViewer::TDocViewer(QWidget* parent) : QWidget(parent) {
  fonts_ = std::make_unique<TQtFontSystem>();
  defFontColor_ = clBtnText;
  defBackground_ = clBtnFace;

  borderPanel_ = new QFrame(this);
  borderPanel_->setFrameShape(QFrame::NoFrame);
  borderPanel_->setAutoFillBackground(true);
  paintPanel_ = new TPaintPanel(this);
  vScroll_ = new T32ScrollBar(this);
  vScroll_->setSingleStep(LineStep);
  vScroll_->setFocusPolicy(Qt::NoFocus);
  vScroll_->hide();
  barWidth_ = std::max(1, vScroll_->sizeHint().width());
  hScroll_ = new QScrollBar(Qt::Horizontal, this);
  hScroll_->setSingleStep(HLineStep);
  hScroll_->setFocusPolicy(Qt::NoFocus);
  hScroll_->hide();
  timer_ = new QTimer(this);
  timer_->setInterval(200);

  doc_ = std::make_unique<TSectionList>(*fonts_, this);
  doc_->PPanel = paintPanel_;
  doc_->Invalidate = [this] { paintPanel_->update(); };
  doc_->ExpandName = [this](const std::string& n) { return ExpandLinkName(n); };
  doc_->FetchPicture = [this](const std::string& n, std::shared_ptr<const TPixelImage>& image,
                              std::shared_ptr<const TPixelImage>& mask) { return FetchPicture(n, image, mask); };
  doc_->CreateTimer = [this](std::function<void()> f) -> std::unique_ptr<TDocTimer> {
    return std::make_unique<QtDocTimer>(this, std::move(f));
  };
  doc_->ReportError = [this](const std::string& m) {
    if (isVisible()) QMessageBox::warning(this, QApplication::applicationName(), QString::fromStdString(m));
  };
  fetcher_ = std::make_unique<TImageFetcher>();
  InstallImageObjects(*doc_, *fetcher_);  // imageobj: IMG objects; replaces FetchPicture above
  // Panels get a widget only when a host is there to fill it; an unfilled
  // panel is an empty place in the text either way.
  doc_->CreatePanelControl = [this]() -> std::unique_ptr<TPlacedControl> {
    if (!OnPanelCreate) return nullptr;
    return std::make_unique<TPanelWidget>(paintPanel_, [this](QWidget* w) {
      if (!panelGraveyard_) {
        auto* graveyard = new TPanelGraveyard(this);
        graveyard->deleteLater();
        panelGraveyard_ = graveyard;
      }
      static_cast<TPanelGraveyard*>(panelGraveyard_.data())->Add(w);
    });
  };
  doc_->PanelCreateEvent = [this](void*, const std::string& name, const std::string& type, const std::string& src,
                                  TPanelObj& panel) {
    if (OnPanelCreate) OnPanelCreate(this, name, type, src, panel);
    SizePanelWidget(panel);
  };
  // Raised while the document lets the panel go (inside a destructor): a
  // failing handler is reported here, it cannot be allowed to leave.
  doc_->PanelDestroyEvent = [this](void*, TPanelObj& panel) {
    try {
      if (OnPanelDestroy) OnPanelDestroy(this, panel);
    } catch (const std::exception& e) {
      Report(e);
    } catch (...) {
      Report(std::runtime_error("OnPanelDestroy failed"));
    }
  };
  // A submission is raised once the click that caused it is fully handled.
  doc_->SubmitForm = [this](const std::string& action, const std::string& target) {
    if (!OnFormSubmit) return;
    QTimer::singleShot(0, this, [this, action, target] {
      try {
        if (OnFormSubmit) OnFormSubmit(this, action, target, "", "", {});
      } catch (const std::exception& e) {
        Report(e);
      }
    });
  };

  connect(vScroll_, &QScrollBar::actionTriggered, this, [this](int action) {
    try {
      VScrolled(action);
    } catch (const std::exception& e) {
      Report(e);
    }
  });
  connect(hScroll_, &QScrollBar::valueChanged, this, [this](int v) { HScrolled(v); });

  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  paintPanel_->setCursor(TextCursor());
  ApplyDefaults();
  resize(150, 150);
  ArrangeScrollBars();
}

TDocViewer::~TDocViewer() {
  timer_->stop();
  doc_.reset();  // before the cache its pictures came from
}

void TDocViewer::Report(const std::exception& e) {
  std::fprintf(stderr, "kniga: %s\n", e.what());
  if (isVisible()) QMessageBox::critical(this, QApplication::applicationName(), QString::fromUtf8(e.what()));
}

void TDocViewer::SetProcessing(bool on) {
  if (processing_ == on) return;
  processing_ = on;
  if (OnProcessing) OnProcessing(this, on);
}

void TDocViewer::ApplyDefaults() {
  doc_->SetDefaults(defFontName_, defPreFontName_, marginWidth_, marginHeight_, charSet_,
                    !(htOptions_ & htNoLinkUnderline), (htOptions_ & htOverLinksActive) != 0, defBackground_,
                    defOverLinkColor_, defVisitedLinkColor_, defHotSpotColor_, defFontColor_, defFontSize_);
  doc_->PrintTableBackground = (htOptions_ & htPrintTableBackground) != 0;
  doc_->ShowDummyCaret = (htOptions_ & htShowDummyCaret) != 0;
}

void TDocViewer::PrepareDocument() {
  if (!cache_) {
    ownCache_ = std::make_unique<TStringBitmapList>();
    ownCache_->SetAgeLimit(imageCacheCount_);
    cache_ = ownCache_.get();
    ownsImageCache_ = true;
  }
  fetcher_->SetCache(cache_);
  // Host-supplied pictures: handlers are read when the load starts.
  fetcher_->OnBitmapRequest = nullptr;
  fetcher_->OnImageRequest = nullptr;
  if (OnBitmapRequest)
    fetcher_->OnBitmapRequest = [this](const std::string& src, std::unique_ptr<TBitmap>& bitmap, TColor& color) {
      OnBitmapRequest(this, src, bitmap, color);
    };
  else if (OnImageRequest)
    fetcher_->OnImageRequest = [this](const std::string& src, TMemoryStream*& stream) {
      OnImageRequest(this, src, stream);
    };
  doc_->Clear();
  doc_->BitmapList = cache_;
  cache_->AgeAndPurge();
  ApplyDefaults();
}

TBuilderHooks TDocViewer::MakeHooks() {
  TBuilderHooks hooks;
  hooks.OnMeta = [this](void*, const std::string& h, const std::string& n, const std::string& c) {
    HandleMeta(h, n, c);
  };
  hooks.OnSoundRequest = [this](void*, const std::string& src, int loop, bool terminate) {
    if (OnSoundRequest) OnSoundRequest(this, src, loop, terminate);
  };
  hooks.ExpandLinkName = [this](const std::string& n) { return ExpandLinkName(n); };
  if (OnhtStreamRequest)
    hooks.OnStreamRequest = [this](const std::string& n, std::string& bytes) {
      return OnhtStreamRequest(this, n, bytes);
    };
  if (OnScript)
    hooks.OnScript = [this](void*, const std::string& name, const std::string& language, std::string text) {
      OnScript(this, name, language, text);
    };
  if (OnInclude)
    hooks.OnInclude = [this](const std::string& command, std::vector<std::string> params) {
      std::string buffer;
      OnInclude(this, command, params, buffer);
      return buffer;
    };
  return hooks;
}

void TDocViewer::OpenFile(const std::string& name) {
  if (processing_ || name.empty()) return;
  CoreLoad(name, TDocKind::dkHTML);
}

void TDocViewer::OpenTextFile(const std::string& name) {
  if (processing_ || name.empty()) return;
  CoreLoad(name, TDocKind::dkText);
}

void TDocViewer::OpenImageFile(const std::string& name) {
  if (processing_ || name.empty()) return;
  CoreLoad(name, TDocKind::dkImage);
}

void TDocViewer::CoreLoad(const std::string& name, TDocKind kind) {
  bool metaRefresh = false;
  {
    LoadScope scope([this] { SetProcessing(false); });
    const size_t hash = name.find('#');
    const std::string file = name.substr(0, hash);
    const std::string anchor = hash == std::string::npos ? "" : name.substr(hash + 1, 255);
    refreshDelay_ = 0;
    SetProcessing(true);
    const std::optional<std::string> found = FindFile(file);
    if (!found) throw std::runtime_error("Can't locate file: " + file);
    PrepareDocument();
    CaretPos = 0;
    SelAnchor = -1;
    const std::string previous = currentFile_;
    currentFile_ = AbsoluteName(*found);
    docKind_ = kind;
    fetcher_->BasePath = std::filesystem::path(currentFile_).parent_path().string();

    THtmlBuilder builder(*doc_, MakeHooks());
    try {
      switch (kind) {
        case TDocKind::dkHTML:
          if (OnSoundRequest) OnSoundRequest(this, "", 0, true);
          builder.ParseHtmlFile(currentFile_);
          break;
        case TDocKind::dkText:
          builder.ParseTextFile(currentFile_);
          break;
        case TDocKind::dkImage: {
          const std::string html = ("<img src=\"" + currentFile_ + "\">").substr(0, 255);
          builder.ParseHtmlString(html.data(), html.size());
          break;
        }
      }
    } catch (...) {
      docTitle_ = builder.DocTitleText;
      base_ = builder.BaseUrl.empty() ? frameBase_ : builder.BaseUrl;
      baseTarget_ = builder.BaseTargetText;
      FinishLoad();
      throw;
    }
    docTitle_ = builder.DocTitleText;
    base_ = builder.BaseUrl.empty() ? frameBase_ : builder.BaseUrl;
    baseTarget_ = builder.BaseTargetText;
    FinishLoad();
    if ((anchor.empty() || !ScrollToAnchor(anchor)) && currentFile_ != previous) {
      ScrollTo(0);
      hScroll_->setValue(0);
    } else {
      ScrollTo(vScroll_->Position());  // the new document takes the kept position
    }
    paintPanel_->update();
    metaRefresh = refreshDelay_ > 0 && OnMetaRefresh;
  }
  if (metaRefresh) OnMetaRefresh(this, refreshDelay_, refreshURL_);
}

void TDocViewer::FinishLoad() {
  if (doc_->ShowImages) doc_->GetBackgroundImage();
  Relayout();
}

template <class Parse>
void TDocViewer::LoadHtml(Parse parse) {
  if (processing_) return;
  {
    LoadScope scope([this] { SetProcessing(false); });
    SetProcessing(true);
    refreshDelay_ = 0;
    PrepareDocument();
    CaretPos = 0;
    SelAnchor = -1;
    if (OnSoundRequest) OnSoundRequest(this, "", 0, true);
    THtmlBuilder builder(*doc_, MakeHooks());
    parse(builder);
    docTitle_ = builder.DocTitleText;
    base_ = builder.BaseUrl.empty() ? frameBase_ : builder.BaseUrl;
    baseTarget_ = builder.BaseTargetText;
    FinishLoad();
    ScrollTo(0);
    hScroll_->setValue(0);
    paintPanel_->update();
    currentFile_.clear();
  }
  if (refreshDelay_ > 0 && OnMetaRefresh) OnMetaRefresh(this, refreshDelay_, refreshURL_);
}

void TDocViewer::OpenStrings(const std::vector<std::string>& lines) {
  LoadHtml([&](THtmlBuilder& b) { b.ParseHtmlStrings(lines); });
}

void TDocViewer::OpenBuffer(const char* buffer, int count) {
  LoadHtml([&](THtmlBuilder& b) { b.ParseHtmlString(buffer, buffer ? size_t(std::max(0, count)) : 0); });
}

void TDocViewer::OpenStream(std::istream& stream) {
  LoadHtml([&](THtmlBuilder& b) { b.ParseHtmlStream(stream); });
}

void TDocViewer::HandleMeta(const std::string& httpEq, const std::string& name, const std::string& content) {
  if (OnMeta) OnMeta(this, httpEq, name, content);
  if (!OnMetaRefresh || Upper(httpEq) != "REFRESH") return;
  const std::string head = content.substr(0, content.find(';'));
  int delay = -1;
  try {
    size_t used = 0;
    const long v = std::stol(head, &used);
    // The whole part before the semicolon must be the number (blanks around it allowed).
    const std::string rest = TrimCtl(head.substr(used));
    if (rest.empty() && v <= 0x7FFFFFFF) delay = int(v);
  } catch (const std::exception&) {
    delay = -1;
  }
  if (delay < 0) return;
  const size_t at = Upper(content).find("URL=");
  refreshURL_ = at == std::string::npos ? "" : content.substr(at + 4);
  refreshDelay_ = delay == 0 ? 1 : delay;
}

// --- Layout and scroll bars -------------------------------------------------

void TDocViewer::Relayout() {
  docWidth_ = 0;
  layoutBusy_ = true;
  struct Busy {
    bool& flag;
    ~Busy() { flag = false; }
  } busy{layoutBusy_};
  const int e = borderStyle_ == THTMLBorderStyle::htNone ? 1 : 3;
  int width = this->width() - e;
  if (scrollBars_ == TScrollStyle::ssVertical || scrollBars_ == TScrollStyle::ssBoth) width -= barWidth_;
  layoutWidth_ = std::max(1, width);
  TQtSurface measure(1, 1);
  int maxWidth = 0, curs = 0;
  docHeight_ = doc_->LayOut(measure, 0, layoutWidth_, height(), maxWidth, curs);
  docWidth_ = maxWidth;
  SizePanels();
  ArrangeScrollBars();
}

void TDocViewer::ArrangeScrollBars() {
  docWidth_ = std::min(docWidth_, MaxDocWidth);
  const int w = width(), h = height();
  const bool bordered = borderStyle_ != THTMLBorderStyle::htNone;
  const int b = bordered ? 1 : 0;
  borderPanel_->setGeometry(0, 0, w, h);
  borderPanel_->setVisible(bordered);
  const bool vCapable = scrollBars_ == TScrollStyle::ssVertical || scrollBars_ == TScrollStyle::ssBoth;
  const bool showV = (htOptions_ & htShowVScroll) != 0;
  bool v = false, hz = false, needed = false;
  if (!vCapable) {
    hz = scrollBars_ == TScrollStyle::ssHorizontal && w < docWidth_;
  } else {
    needed = docHeight_ >= h - 2 || (scrollBars_ == TScrollStyle::ssBoth && docHeight_ >= h - barWidth_ - 2 &&
                                     w - barWidth_ < docWidth_);
    v = needed || showV;
    hz = scrollBars_ == TScrollStyle::ssBoth && (w < docWidth_ || (v && w - barWidth_ < docWidth_));
  }
  const int u = (v || (showV && vCapable)) ? w - barWidth_ : w;
  const int panelH = std::max(0, h - 2 * b - (hz ? barWidth_ : 0));
  paintPanel_->setGeometry(b, b, std::max(0, u - 2 * b), panelH);

  hScroll_->setVisible(hz);
  hScroll_->setPageStep(std::max(1, u));
  hScroll_->setGeometry(b, h - barWidth_ - b, std::max(0, u - b), barWidth_);
  {
    const QSignalBlocker block(hScroll_);
    const int range = std::max(docWidth_, u - 2 * b);
    hScroll_->setRange(0, std::max(0, range - paintPanel_->width()));
  }

  vScroll_->setGeometry(w - barWidth_ - b, b, barWidth_, std::max(0, h - 2 * b));
  vScroll_->SetParams(vScroll_->Position(), 0, docHeight_, panelH + 1);
  if (showV && vCapable) {
    vScroll_->setVisible(true);
    vScroll_->setEnabled(needed);
  } else {
    vScroll_->setEnabled(true);
    vScroll_->setVisible(v);
  }
  borderPanel_->lower();
  UpdateBorder();
}

int TDocViewer::MaxScroll() const { return std::max(0, docHeight_ - paintPanel_->height()); }

void TDocViewer::ScrollTo(int y) {
  y = std::max(0, std::min(y, docHeight_ - paintPanel_->height()));
  vScroll_->SetPosition(y);
  doc_->SetScrollOffset(y);
  paintPanel_->update();
}

int TDocViewer::ScrollTop() const { return vScroll_->Position(); }

void TDocViewer::SetScrollTop(int y) {
  const int v = std::min(std::max(y, 0), docHeight_ - paintPanel_->height());
  if (v != vScroll_->Position()) ScrollTo(v);
}

int TDocViewer::HScrollPos() const { return hScroll_->value(); }

void TDocViewer::SetHScrollPos(int x) { hScroll_->setValue(std::max(0, std::min(x, hScroll_->maximum()))); }

void TDocViewer::VScrolled(int action) {
  setFocus();
  const int old = vScroll_->Position();
  int pos = old;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
      pos = old + LineStep;
      break;
    case QAbstractSlider::SliderSingleStepSub:
      pos = old - LineStep;
      break;
    case QAbstractSlider::SliderPageStepAdd:
      pos = old + std::max(1, paintPanel_->height() - LineStep);
      break;
    case QAbstractSlider::SliderPageStepSub:
      pos = old - std::max(1, paintPanel_->height() - LineStep);
      break;
    case QAbstractSlider::SliderMove:
      pos = vScroll_->sliderPosition();
      break;
    case QAbstractSlider::SliderToMinimum:
      pos = 0;
      break;
    case QAbstractSlider::SliderToMaximum:
      pos = docHeight_ - paintPanel_->height();
      break;
    default:
      break;
  }
  pos = std::max(0, std::min(pos, MaxScroll()));
  vScroll_->SetPosition(pos);
  // The slider's own step would land elsewhere; keep ours.
  vScroll_->setSliderPosition(pos);
  if (pos == old) return;
  doc_->SetScrollOffset(pos);
  // Move the pixels already painted; only the uncovered strip is painted.
  paintPanel_->scroll(0, old - pos);
}

void TDocViewer::HScrolled(int) {
  setFocus();
  paintPanel_->update();
}

TDocViewer::TKeptPlace TDocViewer::KeepPlace() const {
  const int pos = vScroll_->Position();
  TSectionBase* sec = nullptr;
  int secY = 0, index = 0;
  if (doc_->SectionAtY(pos, sec, secY, index)) return {index, pos - secY};
  return {-1, pos};
}

void TDocViewer::ReturnToPlace(const TKeptPlace& place) {
  if (place.anchor < 0) {
    ScrollTo(place.offset);
  } else if (size_t(place.anchor) < doc_->PositionList.size()) {
    const int64_t y = int64_t(doc_->PositionList[size_t(place.anchor)]->AnchorY()) + place.offset;
    ScrollTo(int(std::clamp<int64_t>(y, 0, INT_MAX)));
  }
}

int TDocViewer::SavedPosition() const {
  // Packed as 16 bits of anchor number and 16 of distance: exact up to 65535
  // anchors and 65535 pixels below one (the viewer's own re-layouts keep
  // the place exactly, see KeepPlace).
  const TKeptPlace place = KeepPlace();
  if (place.anchor < 0) return place.offset;
  return int((uint32_t(place.anchor + 1) << 16) | (uint32_t(place.offset) & 0xFFFFu));
}

void TDocViewer::RestorePosition(int value) {
  const int upper = int(unsigned(value) >> 16);
  const int lower = value & 0xFFFF;
  if (upper != 0)
    ReturnToPlace({upper - 1, lower});
  else
    ScrollTo(lower);
}

void TDocViewer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  try {
    if (processing_) {
      ArrangeScrollBars();
    } else {
      const TKeptPlace saved = KeepPlace();
      SetProcessing(true);
      struct Done {
        TDocViewer* v;
        ~Done() { v->SetProcessing(false); }
      } done{this};
      Relayout();
      ReturnToPlace(saved);
    }
    if (docHeight_ < paintPanel_->height())
      RestorePosition(0);
    else
      ScrollTo(vScroll_->Position());
    SetHScrollPos(hScroll_->value());
  } catch (const std::exception& e) {
    Report(e);
  }
}

void TDocViewer::SetViewImages(bool v) {
  if (v == doc_->ShowImages || processing_) return;
  LoadScope scope([this] { SetProcessing(false); });
  SetProcessing(true);
  doc_->ShowImages = v;
  if (doc_->Count() > 0) {
    if (v) doc_->GetBackgroundImage();
    const TKeptPlace saved = KeepPlace();
    Relayout();
    ReturnToPlace(saved);
  }
  paintPanel_->update();
}

bool TDocViewer::ViewImages() const { return doc_->ShowImages; }

// --- Border, focus, properties ---------------------------------------------

void TDocViewer::UpdateBorder() {
  const bool line = borderStyle_ == THTMLBorderStyle::htSingle ||
                    (borderStyle_ == THTMLBorderStyle::htFocused && hasFocus());
  const QFrame::Shape shape = line ? QFrame::Box : QFrame::NoFrame;
  if (borderPanel_->frameShape() != shape) {
    borderPanel_->setFrameShape(shape);
    borderPanel_->setLineWidth(1);
  }
}

void TDocViewer::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  UpdateBorder();
}

void TDocViewer::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  UpdateBorder();
}

void TDocViewer::Repaint() {
  for (TPlacedControl* c : doc_->FormControlList) c->SetVisible(false);
  borderPanel_->setFrameShape(QFrame::NoFrame);
  update();
  paintPanel_->update();
}

void TDocViewer::SetDefPreFontName(const std::string& v) {
  defPreFontName_ = v;
  const std::string cut = v.substr(0, 32);
  if (Upper(cut) != Upper(doc_->PreFontName)) doc_->PreFontName = cut;
}

void TDocViewer::SetDefHotSpotColor(TColor v) {
  defHotSpotColor_ = v;
  doc_->HotSpotColor = v;
}

void TDocViewer::SetDefVisitedLinkColor(TColor v) {
  defVisitedLinkColor_ = v;
  doc_->LinkVisitedColor = v;
}

void TDocViewer::SetDefOverLinkColor(TColor v) {
  defOverLinkColor_ = v;
  doc_->OverLinkColor = v;
}

void TDocViewer::SetDefBackground(TColor v) {
  if (processing_) return;
  defBackground_ = v;
  doc_->SetBackground(v);
  paintPanel_->update();
}

void TDocViewer::SetImageCacheCount(int v) {
  imageCacheCount_ = std::max(0, std::min(v, 20));
  if (cache_) cache_->SetAgeLimit(imageCacheCount_);
}

void TDocViewer::SetNoSelect(bool v) {
  noSelect_ = v;
  if (v) {
    doc_->SelStart = doc_->SelEnd = -1;
    paintPanel_->update();
  }
}

void TDocViewer::SetScrollBars(TScrollStyle v) {
  scrollBars_ = v;
  Relayout();
}

void TDocViewer::SetBorderStyle(THTMLBorderStyle v) {
  borderStyle_ = v;
  ArrangeScrollBars();
}

void TDocViewer::SetServerRoot(const std::string& v) {
  serverRoot_ = TrimCtl(v);
  if (!serverRoot_.empty() && (serverRoot_.back() == '\\' || serverRoot_.back() == '/')) serverRoot_.pop_back();
}

void TDocViewer::SetHtOptions(unsigned v) {
  htOptions_ = v;
  doc_->LinksActive = (v & htOverLinksActive) != 0;
  doc_->PrintTableBackground = (v & htPrintTableBackground) != 0;
  doc_->ShowDummyCaret = (v & htShowDummyCaret) != 0;
  ArrangeScrollBars();
}

void TDocViewer::SetFrameBase(const std::string& base) {
  frameBase_ = base;
  base_ = base;
}

void TDocViewer::UseImageCache(TStringBitmapList* cache) {
  if (!cache || cache == cache_) return;
  // The shown pictures are users of the old cache; let them go before that
  // cache is freed or forgotten.
  doc_->Clear();
  cache_ = cache;
  ownCache_.reset();
  ownsImageCache_ = false;
  fetcher_->SetCache(cache_);
  doc_->BitmapList = cache_;
}

std::vector<std::vector<std::string>> TDocViewer::TakeFormData() const { return doc_->GetFormData(); }

void TDocViewer::PutFormData(const std::vector<std::vector<std::string>>& data) { doc_->SetFormData(data); }

// --- Names and anchors ------------------------------------------------------

std::string TDocViewer::ExpandLinkName(const std::string& name) const {
  const std::string s = UrlToFileNameBase(TrimCtl(name), serverRoot_);
  if (!s.empty() && s[0] == '/') return AbsoluteName(s);
  const size_t colon = s.find(':');
  if (colon != 1 && s.rfind("//", 0) != 0 && Upper(base_) != "DOSPATH") {
    std::string prefix;
    if (!base_.empty())
      prefix = UrlToFileName(base_);
    else if (!currentFile_.empty())
      prefix = std::filesystem::path(currentFile_).parent_path().string() + "/";
    return AbsoluteName(prefix + s);
  }
  return s;
}

bool TDocViewer::ScrollToAnchor(const std::string& name) {
  std::string key = name;
  if (!key.empty() && key[0] == '#') key.erase(0, 1);
  TIDObject* obj = doc_->IDNameList.Find(Upper(key));
  if (!obj) return false;
  ScrollTo(obj->AnchorY());
  hScroll_->setValue(0);
  return true;
}

void TDocViewer::ControlEnter(int controlTop) {
  const int pos = vScroll_->Position();
  if (controlTop >= pos && controlTop <= pos + paintPanel_->height() - 20) return;
  SetScrollTop(controlTop - paintPanel_->height() / 2);
  paintPanel_->update();
}

void TDocViewer::ClearView() {
  if (processing_) return;
  timer_->stop();
  doc_->Clear();
  if (ownsImageCache_ && cache_) cache_->Clear();
  ApplyDefaults();
  base_.clear();
  frameBase_.clear();
  baseTarget_.clear();
  docTitle_.clear();
  docHeight_ = 0;
  vScroll_->SetParams(0, 0, 0, paintPanel_->height());
  vScroll_->hide();
  hScroll_->hide();
  CaretPos = 0;
  SelAnchor = -1;
  if (OnSoundRequest) OnSoundRequest(this, "", 0, true);
  paintPanel_->update();
}

bool TDocViewer::FetchPicture(const std::string& name, std::shared_ptr<const TPixelImage>& image,
                              std::shared_ptr<const TPixelImage>& mask) {
  TTransparencyKind tr = tkNone;
  TBitmap* m = nullptr;
  bool delayed = false, fromCache = false;
  const std::string file = ExpandLinkName(name);
  TGraphic* g = fetcher_->FetchImage(file, tr, m, delayed, fromCache);
  if (!g) return false;
  bool ok = false;
  if (const TBitmap* b = g->AsBitmap()) {
    image = std::make_shared<TPixelImage>(b->Image);
    if (m) mask = std::make_shared<TPixelImage>(m->Image);
    ok = !image->IsEmpty();
  }
  fetcher_->Cache()->ReleaseUser(file);
  return ok;
}

// --- Painting ---------------------------------------------------------------

void TDocViewer::PaintBackground(QPainter& p, const QRect& r) {
  const TQtSurface resolver(1, 1);
  const TColor panel = resolver.ResolveColor(doc_->Background);
  const QColor panelColor(RedOf(panel), GreenOf(panel), BlueOf(panel));
  const auto& bmp = doc_->BackgroundBitmap;
  if (!doc_->ShowImages || !bmp || bmp->IsEmpty()) {
    p.fillRect(r, panelColor);
    return;
  }
  try {
    QImage tile;
    if (doc_->BackgroundMask) {
      p.fillRect(r, panelColor);
      tile = ToMaskedQImage(*bmp, *doc_->BackgroundMask);
    } else {
      tile = ToQImage(*bmp);
    }
    const int tw = tile.width(), th = tile.height();
    // Tiles stay fixed to the document: they move with both scroll positions.
    int x0 = -(hScroll_->value() % tw);
    while (x0 < r.left()) x0 += tw;
    int y0 = -(vScroll_->Position() % th);
    while (y0 < r.top()) y0 += th;
    for (int y = y0 - th; y < r.bottom() + 1; y += th)
      for (int x = x0 - tw; x < r.right() + 1; x += tw) p.drawImage(x, y, tile);
  } catch (const std::exception&) {
    p.fillRect(r, panelColor);
  }
}

void TDocViewer::DrawDocument(QPainter& painter, const QRect& r) {
  if (layoutBusy_) return;
  UpdateBorder();
  if (r.isEmpty()) return;
  // A very large area (a huge window painted at once) goes through the
  // off-screen bitmap in bands, so that the bitmap stays a bounded size.
  constexpr int64_t MaxOffscreenPixels = int64_t(1) << 22;
  const int bandHeight = int(std::clamp<int64_t>(MaxOffscreenPixels / std::max(1, r.width()), 1, r.height()));
  for (int top = r.top(); top <= r.bottom(); top += bandHeight) {
    const QRect band(r.left(), top, r.width(), std::min(bandHeight, r.bottom() + 1 - top));
    QImage offscreen(band.size(), QImage::Format_RGB32);
    if (offscreen.isNull()) throw std::runtime_error("Out of Resources");
    {
      QPainter p(&offscreen);
      p.translate(-band.left(), -band.top());
      PaintBackground(p, band);
      TQtSurface surface(&p, band.right() + 1, band.bottom() + 1);
      const TRect clip{band.left(), band.top(), band.right() + 1, band.bottom() + 1};
      PaintDocument(*doc_, surface, clip, -hScroll_->value(), 0, layoutWidth_, MaxDocWidth);
    }
    MapToScreenPalette(offscreen);
    painter.drawImage(band.topLeft(), offscreen);
  }
}

const TPalette* TDocViewer::ScreenPalette() const { return DisplayPalette(); }

void TDocViewer::MapToScreenPalette(QImage& image) {
  const TPalette* palette = ScreenPalette();
  if (!palette || palette->Count <= 0) return;
  // The lookup remembers its answers per colour cell; it is kept across
  // paints and made again only when the palette changes.
  if (!screenLookup_ || !screenLookupPalette_ || screenLookupPalette_->Count != palette->Count ||
      screenLookupPalette_->Entries != palette->Entries) {
    screenLookupPalette_ = std::make_unique<TPalette>(*palette);
    screenLookup_ = std::make_unique<TFastColorLookup>(*screenLookupPalette_);
  }
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
    uint32_t lastIn = 0, lastOut = 0;
    bool haveLast = false;
    for (int x = 0; x < image.width(); ++x) {
      const uint32_t px = row[x] & 0xFFFFFFu;
      if (!haveLast || px != lastIn) {
        int r = int(px >> 16), g = int((px >> 8) & 0xFF), b = int(px & 0xFF);
        screenLookup_->NearestIndex(r, g, b);
        lastIn = px;
        lastOut = (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
        haveLast = true;
      }
      row[x] = 0xFF000000u | lastOut;
    }
  }
}

// --- Keyboard, wheel and find ----------------------------------------------

void TDocViewer::ScrollBy(int dy) {
  const int old = vScroll_->Position();
  const int64_t wanted = int64_t(old) + dy;
  const int pos = int(std::clamp<int64_t>(wanted, 0, MaxScroll()));
  if (pos == old) return;
  vScroll_->SetPosition(pos);
  doc_->SetScrollOffset(pos);
  if (std::abs(pos - old) == LineStep)
    paintPanel_->scroll(0, old - pos);  // only the uncovered strip is painted
  else
    paintPanel_->update();
}

bool TDocViewer::event(QEvent* event) {
  // The navigation keys belong to the page: no shortcut of the window may
  // take them while the viewer has the focus.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
      switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
          event->accept();
          return true;
        default:
          break;
      }
    }
  } else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
    // System colours of the page come from the palette.
    paintPanel_->update();
  }
  return QWidget::event(event);
}

void TDocViewer::keyPressEvent(QKeyEvent* event) {
  try {
    switch (event->key()) {
      case Qt::Key_PageUp:
        ScrollBy(-std::max(1, paintPanel_->height() - LineStep));
        break;
      case Qt::Key_PageDown:
        ScrollBy(std::max(1, paintPanel_->height() - LineStep));
        break;
      case Qt::Key_Home:
        ScrollBy(-vScroll_->Position());
        break;
      case Qt::Key_End:
        ScrollBy(docHeight_ - vScroll_->Position());
        break;
      case Qt::Key_Up:
        ScrollBy(-LineStep);
        break;
      case Qt::Key_Down:
        ScrollBy(LineStep);
        break;
      case Qt::Key_Left:
      case Qt::Key_Right: {
        const int step = event->key() == Qt::Key_Left ? -HLineStep : HLineStep;
        SetHScrollPos(hScroll_->value() + step);
        paintPanel_->update();
        break;
      }
      default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
  } catch (const std::exception& e) {
    Report(e);
  }
}

void TDocViewer::wheelEvent(QWheelEvent* event) {
  try {
    const QPoint delta = event->angleDelta();
    if (delta.y() != 0) {
      // One notch (120) moves 60 pixels; turning forward moves up.
      SetScrollTop(int(std::clamp<int64_t>(int64_t(ScrollTop()) - delta.y() / 2, 0, MaxScroll())));
    } else if (delta.x() != 0) {
      SetHScrollPos(int(std::clamp<int64_t>(int64_t(hScroll_->value()) - delta.x() / 2, 0, hScroll_->maximum())));
      paintPanel_->update();
    }
    event->accept();
  } catch (const std::exception& e) {
    Report(e);
  }
}

bool TDocViewer::SearchText(const std::string& text, bool matchCase) {
  if (text.empty() || text.size() > MaxSearchText) return false;
  const int at = doc_->FindText(std::max(0, CaretPos), text, matchCase);
  if (at < 0) return false;
  doc_->SelStart = at;
  doc_->SelEnd = at + int(text.size());
  CaretPos = doc_->SelEnd;
  int y = 0, x = 0;
  if (doc_->CursorPoint(nullptr, at, y, x)) {
    const int top = vScroll_->Position();
    const int client = paintPanel_->height();
    if (y < top || y > top + client - 20) SetScrollTop(y - client / 2);
  }
  paintPanel_->update();
  return true;
}

// --- Panels -------------------------------------------------------------------

QWidget* TDocViewer::PanelWidget(const TPanelObj& panel) {
  const auto* placed = dynamic_cast<const TPanelWidget*>(panel.Panel.get());
  return placed ? placed->Widget() : nullptr;
}

void TDocViewer::SizePanels() {
  for (TPanelObj* panel : doc_->PanelList) SizePanelWidget(*panel);
}

void TDocViewer::SizePanelWidget(const TPanelObj& panel) {
  if (QWidget* w = PanelWidget(panel))
    w->resize(std::clamp(panel.PanelWidth, 0, TPanelObj::MaxSide),
              std::clamp(panel.PanelHeight, 0, TPanelObj::MaxSide));
}

}  // namespace kniga
