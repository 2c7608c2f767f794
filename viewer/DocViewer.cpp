/*
 * Loads pages from files or memory into one laid-out document and shows them in a widget with its
 * own scroll bars. Each load takes the same path: PrepareDocument empties the document and readies
 * the picture cache, a THtmlBuilder fills the document through the hooks of MakeHooks, FinishLoad
 * lays it out, and the view is scrolled. While processing_ is set, further loads and several
 * setters return at once. The viewer is also the document's host and answers its calls for
 * pictures, timers, repaints and error messages.
 */
#include "viewer/DocViewer.h"
#include "viewer/ViewerAccessible.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QMessageBox>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "base/BookLinks.h"
#include "base/FileLookup.h"
#include "base/StringHelpers.h"
#include "builder/HtmlBuilder.h"
#include "images/EngineImages.h"
#include "images/ImageCache.h"
#include "images/ImageFetcher.h"
#include "images/ImageObj.h"  // imageobj: IMG objects and background pictures
#include "layout/SectionList.h"
#include "platform/QtDocTimer.h"
#include "platform/QtFontSystem.h"
#include "platform/QtFormWidgets.h"
#include "platform/QtPictures.h"
#include "platform/ReaderApplication.h"
#include "viewer/Cursors.h"

namespace kniga {

namespace {

constexpr TColor clBtnText = 0x80000012;

// The cast to uint8_t matters: toupper is undefined for negative values, which bytes above 127
// would be where char is signed.
std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(uint8_t(c)));
  return s;
}

// Works on the text of the path alone, so the file need not exist: "/books/a/../b.htm" becomes
// "/books/b.htm". If the working directory can't be had, the name comes back unchanged.
std::string AbsoluteName(const std::string& name) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(name), ec);
  if (ec) return name;
  return p.lexically_normal().string();
}

// Restores the cursor and the processing state however a load ends.
class LoadScope {
 public:
  // Qt stacks override cursors, so this push needs exactly the one pop in the destructor.
  explicit LoadScope(std::function<void()> done) : done_(std::move(done)) {
    if (QGuiApplication::instance()) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  }
  // Runs during unwinding too, so done_ must not throw: an exception leaving a destructor ends the
  // program.
  ~LoadScope() {
    if (QGuiApplication::instance()) QGuiApplication::restoreOverrideCursor();
    done_();
  }

 private:
  std::function<void()> done_;
};

}  // namespace

// --- Viewer -----------------------------------------------------------------

TDocViewer::TDocViewer(QWidget* parent, TTimeSource* time) : QWidget(parent), time_(time ? time : &SystemTime()) {
  // Made first because the form widget factory and the document below both take a reference to it.
  fonts_ = std::make_unique<TQtFontSystem>();
  screenMapper_ = std::make_unique<TPaletteMapper>();
  defFontColor_ = clBtnText;
  defBackground_ = clBtnFace;
  InstallViewerAccessibility();

  // Sibling widgets stack in the order they are made, so the border lies beneath the paint panel
  // and the scroll bars.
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

  fetcher_ = std::make_unique<TImageFetcher>();
  formWidgets_ = std::make_unique<TQtFormWidgetFactory>(paintPanel_, *fonts_);
  doc_ = std::make_unique<TSectionList>(*fonts_, this);

  // actionTriggered comes from the user's scrolling, not from setValue, so the viewer's own moves
  // don't come back through here. Exceptions are caught because they must not pass through Qt's
  // event loop.
  connect(vScroll_, &QScrollBar::actionTriggered, this, [this](int action) {
    try {
      VScrolled(action);
    } catch (const std::exception& e) {
      Report(e);
    }
  });
  // Unlike the vertical bar this listens to valueChanged, so the viewer's own
  // hScroll_->setValue(0) also arrives in HScrolled when it changes the value.
  connect(hScroll_, &QScrollBar::valueChanged, this, [this](int v) { HScrolled(v); });
  timer_ = time_->NewTicker([this] {
    try {
      HoverTimerTick();
    } catch (const std::exception& e) {
      Report(e);
    }
  });
  timer_->SetInterval(200);
  autoScrollTimer_ = time_->NewTicker([this] {
    try {
      AutoScrollPass();
    } catch (const std::exception& e) {
      Report(e);
    }
  });

  // Tells Qt not to erase the widget before a paint.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  paintPanel_->setCursor(TextCursor());
  ApplyDefaults();
  resize(150, 150);
  ArrangeScrollBars();
}

// The tickers call back into this object, so they are stopped before anything they use goes away.
TDocViewer::~TDocViewer() {
  timer_->Stop();
  autoScrollTimer_->Stop();
  doc_.reset();  // before the cache its pictures came from
}

// --- The document's host -------------------------------------------------------

std::unique_ptr<TFloatingObj> TDocViewer::MakeImage(TSection& section, const TAttributeList& attrs, TCellBasic*) {
  return std::make_unique<TImageObj>(section.Doc, fetcher_.get(), attrs, section.Length());
}

bool TDocViewer::FetchPicture(const std::string& name, std::shared_ptr<const TPixelImage>& image,
                              std::shared_ptr<const TPixelImage>& mask) {
  return FetchDisplayPicture(*fetcher_, *this, name, image, mask);
}

// The time source, not the viewer: a picture in the shared cache may keep
// the clock after this viewer is gone.
std::function<int64_t()> TDocViewer::Clock() {
  return [time = time_] { return time->NowMs(); };
}

void TDocViewer::Invalidate() { paintPanel_->update(); }

// The background is painted from the document's colour at every paint.
void TDocViewer::BackgroundChanged() { paintPanel_->update(); }

// A layout error is shown and layout goes on. Headless runs have their own
// reporter (standard error): a modal box there would wait forever.
void TDocViewer::ReportError(const std::string& m) {
  const QString message = QString::fromStdString(m);
  // The cast gives null when the application is of another class or there is none; the message
  // then goes to a box or to standard error.
  auto* app = dynamic_cast<TReaderApplication*>(QCoreApplication::instance());
  if (app && app->ReportError)
    app->ReportError(message);
  else if (OnScreen())
    QMessageBox::warning(this, QApplication::applicationName(), message);
  else
    std::fprintf(stderr, "kniga: %s\n", m.c_str());
}

std::unique_ptr<TDocTimer> TDocViewer::CreateTimer(std::function<void()> onTimer) {
  return std::make_unique<TQtDocTimer>(*time_, std::move(onTimer));
}

// Guards the modal boxes: a hidden window, one marked as not shown on screen, or the offscreen
// platform has nobody to close them.
bool TDocViewer::OnScreen() const {
  return isVisible() && !window()->testAttribute(Qt::WA_DontShowOnScreen) &&
         QGuiApplication::platformName() != QLatin1String("offscreen");
}

// For exceptions caught in timer and scroll callbacks. Standard error gets the text in every case,
// the box is extra.
void TDocViewer::Report(const std::exception& e) {
  std::fprintf(stderr, "kniga: %s\n", e.what());
  if (OnScreen()) QMessageBox::critical(this, QApplication::applicationName(), QString::fromUtf8(e.what()));
}

// The handler hears only real changes, and the flag is already set when it is called, so it sees
// the new state.
void TDocViewer::SetProcessing(bool on) {
  if (processing_ == on) return;
  processing_ = on;
  if (OnProcessing) OnProcessing(this, on);
}

// Copies the viewer's settings into the document. It runs at construction, before each load and in
// ClearView, after the document was cleared. The underline option is negated because the option
// switches underlining off while the document is told whether to underline.
void TDocViewer::ApplyDefaults() {
  doc_->SetDefaults(defFontName_, defPreFontName_, marginWidth_, marginHeight_, charSet_,
                    !(htOptions_ & htNoLinkUnderline), (htOptions_ & htOverLinksActive) != 0, defBackground_,
                    defOverLinkColor_, defVisitedLinkColor_, defHotSpotColor_, defFontColor_, defFontSize_);
  doc_->PrintTableBackground = (htOptions_ & htPrintTableBackground) != 0;
  doc_->ShowDummyCaret = (htOptions_ & htShowDummyCaret) != 0;
}

// The viewer makes a cache of its own only at the first load, so a host that calls UseImageCache
// earlier never causes one to be made. The age limit may have been set before that and is handed
// over here.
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
  // Both handlers are emptied first, so one the host has removed since the last load is not called
  // again. If the host sets both, OnBitmapRequest wins.
  fetcher_->OnImageRequest = nullptr;
  if (OnBitmapRequest)
    fetcher_->OnBitmapRequest = [this](const std::string& src, std::unique_ptr<TBitmap>& bitmap, TColor& color) {
      OnBitmapRequest(this, src, bitmap, color);
    };
  else if (OnImageRequest)
    fetcher_->OnImageRequest = [this](const std::string& src, TMemoryStream*& stream) {
      OnImageRequest(this, src, stream);
    };
  // Clearing comes before AgeAndPurge, so the old page's pictures no longer use the cache when its
  // entries age.
  doc_->Clear();
  PageReplaced();
  doc_->BitmapList = cache_;
  cache_->AgeAndPurge();
  ApplyDefaults();
}

// The stream, script and include hooks stay empty unless the host has a handler, so the builder
// can tell that nobody answers. The sound hook is always set and tests for its handler at each
// call.
TBuilderHooks TDocViewer::MakeHooks() {
  TBuilderHooks hooks;
  hooks.FormWidgets = formWidgets_.get();
  hooks.OnMeta = [this](TDocHost*, const std::string& h, const std::string& n, const std::string& c) {
    HandleMeta(h, n, c);
  };
  hooks.OnSoundRequest = [this](TDocHost*, const std::string& src, int loop, bool terminate) {
    if (OnSoundRequest) OnSoundRequest(this, src, loop, terminate);
  };
  hooks.ExpandLinkName = [this](const std::string& n) { return ExpandLinkName(n); };
  if (OnhtStreamRequest)
    hooks.OnStreamRequest = [this](const std::string& n, std::string& bytes) {
      return OnhtStreamRequest(this, n, bytes);
    };
  if (OnScript)
    hooks.OnScript = [this](TDocHost*, const std::string& name, const std::string& language, std::string text) {
      OnScript(this, name, language, text);
    };
  if (OnInclude)
    hooks.OnInclude = [this](const std::string& command, std::vector<std::string> params) {
      // Turns the host's output parameter into a return value; a handler that leaves the buffer
      // alone inserts empty text.
      std::string buffer;
      OnInclude(this, command, params, buffer);
      return buffer;
    };
  return hooks;
}

// A call made during a load, for instance from a handler, is dropped without notice. Errors of the
// load itself reach the caller as exceptions.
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
    // The block ends before OnMetaRefresh is called, so processing_ is off by then and the handler
    // can open the next page.
    LoadScope scope([this] { SetProcessing(false); });
    // "a.htm#ch2" gives the file "a.htm" and the anchor "ch2". Without a "#" the position is npos,
    // and substr takes the whole name.
    const size_t hash = name.find('#');
    const std::string file = name.substr(0, hash);
    const std::string anchor = hash == std::string::npos ? "" : name.substr(hash + 1, 255);
    // HandleMeta sets the delay only when the page asks for a refresh, so the last page's value
    // must go first.
    refreshDelay_ = 0;
    SetProcessing(true);
    // Looked up before PrepareDocument clears anything, so a missing file leaves the shown page
    // and currentFile_ as they were.
    const std::optional<std::string> found = FindFile(file);
    if (!found) throw std::runtime_error("Can't locate file: " + file);
    PrepareDocument();
    CaretPos = 0;
    SelAnchor = -1;
    const std::string previous = currentFile_;
    // Set before parsing because ExpandLinkName, called by the builder's hooks, resolves names
    // against it.
    currentFile_ = AbsoluteName(*found);
    docKind_ = kind;
    fetcher_->BasePath = std::filesystem::path(currentFile_).parent_path().string();

    THtmlBuilder builder(*doc_, MakeHooks());
    try {
      switch (kind) {
        case TDocKind::dkHTML:
          // Sent before parsing, so that the request to end sounds comes ahead of any sound the
          // new page asks for.
          if (OnSoundRequest) OnSoundRequest(this, "", 0, true);
          builder.ParseHtmlFile(currentFile_);
          break;
        case TDocKind::dkText:
          builder.ParseTextFile(currentFile_);
          break;
        case TDocKind::dkImage: {
          // A picture is shown as a page of a single IMG tag and so goes through the same building
          // and layout as HTML.
          const std::string html = ("<img src=\"" + currentFile_ + "\">").substr(0, 255);
          builder.ParseHtmlString(html.data(), html.size());
          break;
        }
      }
    } catch (...) {
      // What was parsed before the error is still laid out and shown, with its title and base. The
      // rethrow skips the scrolling and the refresh.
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
    // Without a usable anchor a different file starts at the top. Opening the same file again
    // keeps the position, and after a found anchor ScrollToAnchor has already moved the view; both
    // take the else branch.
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

// The background picture is fetched only while pictures are on; SetViewImages fetches it later if
// they are switched on.
void TDocViewer::FinishLoad() {
  if (doc_->ShowImages) doc_->GetBackgroundImage();
  Relayout();
  ApplyHitMarks();
}

// The common body of OpenStrings, OpenBuffer and OpenStream. Unlike CoreLoad it knows no anchor
// and always starts at the top. If parsing throws, the rest is skipped and the scope still ends
// the processing state.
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
    // With no file name, the next CoreLoad sees a different previous file and starts at the top.
    currentFile_.clear();
  }
  if (refreshDelay_ > 0 && OnMetaRefresh) OnMetaRefresh(this, refreshDelay_, refreshURL_);
}

void TDocViewer::OpenStrings(const std::vector<std::string>& lines) {
  LoadHtml([&](THtmlBuilder& b) { b.ParseHtmlStrings(lines); });
}

void TDocViewer::OpenBuffer(const char* buffer, int count) {
  // A null buffer or a negative count is parsed as an empty page.
  LoadHtml([&](THtmlBuilder& b) { b.ParseHtmlString(buffer, buffer ? size_t(std::max(0, count)) : 0); });
}

void TDocViewer::OpenStream(std::istream& stream) {
  LoadHtml([&](THtmlBuilder& b) { b.ParseHtmlStream(stream); });
}

// "5; URL=next.htm" stores the delay 5 and the address "next.htm". OnMeta is told of every tag,
// but a refresh is noted only if the host handles OnMetaRefresh.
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
    // "5s" leaves the rest "s" and is ignored. The upper limit keeps a number too big for int from
    // being cut to a wrong delay; stol throws when there are no digits, which also ends as -1.
    if (rest.empty() && v <= 0x7FFFFFFF) delay = int(v);
  } catch (const std::exception&) {
    delay = -1;
  }
  if (delay < 0) return;
  // Upper keeps the length, so a position found in the upper-case copy fits the original text,
  // whose case is kept in the address.
  const size_t at = Upper(content).find("URL=");
  refreshURL_ = at == std::string::npos ? "" : content.substr(at + 4);
  // Zero means no refresh to CoreLoad and LoadHtml, so an immediate refresh is stored as 1.
  refreshDelay_ = delay == 0 ? 1 : delay;
}
void TDocViewer::SetViewImages(bool v) {
  if (v == doc_->ShowImages || processing_) return;
  LoadScope scope([this] { SetProcessing(false); });
  SetProcessing(true);
  doc_->ShowImages = v;
  if (doc_->Count() > 0) {
    if (v) doc_->GetBackgroundImage();
    // The new layout moves the lines, so the place is noted before it and sought again after it.
    const TKeptPlace saved = KeepPlace();
    Relayout();
    ReturnToPlace(saved);
  }
  paintPanel_->update();
}

bool TDocViewer::ViewImages() const { return doc_->ShowImages; }

// --- Properties ----------------------------------------------------------------

int TDocViewer::PixelsPerInch() const { return fonts_->PixelsPerInch(); }

// The document's style metrics take the font system's resolution when the
// next page sets its defaults, so its lengths and its fonts agree.
void TDocViewer::SetPixelsPerInch(int v) { fonts_->SetPixelsPerInch(v); }

// The full name is stored, but the document gets at most 32 characters, and nothing at all if the
// names differ only in case.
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

// Ignored during a load, unlike the link colours above.
void TDocViewer::SetDefBackground(TColor v) {
  if (processing_) return;
  defBackground_ = v;
  doc_->SetBackground(v);
  paintPanel_->update();
}

// Held within 0 to 20: 50 becomes 20 and -1 becomes 0. Before the first load there may be no cache
// yet; PrepareDocument then passes the value on.
void TDocViewer::SetImageCacheCount(int v) {
  imageCacheCount_ = std::max(0, std::min(v, 20));
  if (cache_) cache_->SetAgeLimit(imageCacheCount_);
}

// Switching selection off also drops what is selected now.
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
  // Only one separator is taken off: "/books/" becomes "/books", and "/" alone becomes empty.
  if (!serverRoot_.empty() && (serverRoot_.back() == '\\' || serverRoot_.back() == '/')) serverRoot_.pop_back();
}

// Three of the options reach the document at once; the link underline is passed on by
// ApplyDefaults.
void TDocViewer::SetHtOptions(unsigned v) {
  htOptions_ = v;
  doc_->LinksActive = (v & htOverLinksActive) != 0;
  doc_->PrintTableBackground = (v & htPrintTableBackground) != 0;
  doc_->ShowDummyCaret = (v & htShowDummyCaret) != 0;
  ArrangeScrollBars();
}

// Kept apart from base_ because each load falls back to it when the page names no base of its own.
void TDocViewer::SetFrameBase(const std::string& base) {
  frameBase_ = base;
  base_ = base;
}

void TDocViewer::UseImageCache(TStringBitmapList* cache) {
  if (!cache || cache == cache_) return;
  // The shown pictures are users of the old cache; let them go before that
  // cache is freed or forgotten.
  doc_->Clear();
  PageReplaced();
  // The host keeps ownership of this cache. With ownsImageCache_ false, ClearView leaves its
  // pictures alone.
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
  // Links within a book are tried first. Otherwise, with no base and "/books/a/one.htm" open,
  // "../b/two.htm" becomes "/books/a/../b/two.htm" and then "/books/b/two.htm".
  if (auto inBook = BookLinkPath(name, currentFile_)) return AbsoluteName(*inBook);
  const std::string s = UrlToFileNameBase(TrimCtl(name), serverRoot_);
  if (!s.empty() && s[0] == '/') return AbsoluteName(s);
  // A colon in second place, as in "C:\x", marks a drive path, which is returned as it is; so is
  // any name left here when the base is DOSPATH.
  const size_t colon = s.find(':');
  if (colon != 1 && s.rfind("//", 0) != 0 && Upper(base_) != "DOSPATH") {
    std::string prefix;
    // The base is joined just as UrlToFileName gives it, while the file's directory gets its slash
    // here. With neither, the name counts from the working directory.
    if (!base_.empty())
      prefix = UrlToFileName(base_);
    else if (!currentFile_.empty())
      prefix = std::filesystem::path(currentFile_).parent_path().string() + "/";
    return AbsoluteName(prefix + s);
  }
  return s;
}

// The key is put in upper case, so "#Ch2" and "ch2" find the same entry. On false the view has not
// moved, and CoreLoad then decides where to scroll.
bool TDocViewer::ScrollToAnchor(const std::string& name) {
  std::string key = name;
  if (!key.empty() && key[0] == '#') key.erase(0, 1);
  TIDObject* obj = doc_->IDNameList.Find(Upper(key));
  if (!obj) return false;
  ScrollTo(obj->AnchorY());
  hScroll_->setValue(0);
  return true;
}

void TDocViewer::ClearView() {
  if (processing_) return;
  timer_->Stop();
  doc_->Clear();
  PageReplaced();
  // Emptied only after the document let go of its pictures, and only if the cache is the viewer's
  // own, since other viewers may use a shared one.
  if (ownsImageCache_ && cache_) cache_->Clear();
  ApplyDefaults();
  base_.clear();
  // The frame's base goes too, so a host that needs it must call SetFrameBase again before the
  // next load.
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

}  // namespace kniga
