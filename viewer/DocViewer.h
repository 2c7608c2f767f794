// The control that shows one document: loads a page, lays it out for its
// width, keeps its scroll bars in step with the document and paints the
// visible part through an off-screen bitmap.
#pragma once

#include <QPointer>
#include <QScrollBar>
#include <QWidget>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "base/Surface.h"
#include "layout/DocHost.h"
#include "layout/PageItems.h"
#include "platform/TimeSource.h"
#include "viewer/PaintPanel.h"
#include "viewer/ScrollBar32.h"
#include "base/Zoom.h"

class QFrame;

namespace kniga {

class TSectionList;
class TQtFontSystem;
class TStringBitmapList;
class TImageFetcher;
class TDocViewer;
struct TBuilderHooks;
class TBitmap;
struct TMemoryStream;
class TPanelObj;
struct TPalette;
class TPaletteMapper;
class TFloatingObj;
class TSectionBase;
class TFormWidgetFactory;
class TQtFormWidgetFactory;
class TFormControlObj;

enum class TDocKind { dkHTML, dkText, dkImage };
enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum class THTMLBorderStyle { htFocused, htNone, htSingle };

// What a right click found under the mouse; made for one OnRightClick.
struct TRightClickParameters {
  TFloatingObj* Image = nullptr;  // the picture under the mouse, or null
  int ImageX = 0, ImageY = 0;     // the mouse inside that picture
  std::string URL, Target;        // the link under the mouse, or empty
  std::string ClickWord;          // the word under the mouse, or empty
};

// The numbered cursors of the viewer (0 is the platform's arrow).
enum TViewerCursor : int {
  crArrow = 0,
  crLinkHand = 1,
  crText = 2,
  crScrollBoth = 3,
  crScrollUp = 4,
  crScrollDown = 5,
};

enum THtOption : unsigned {
  htOverLinksActive = 1,
  htNoLinkUnderline = 2,
  htPrintTableBackground = 4,
  htShowDummyCaret = 8,
  htShowVScroll = 16,
};

// The viewer is its document's host: pictures come from its fetcher, the
// timer and clock from its time source, and the document's page, panel and
// form events become its own events and repaints.
class TDocViewer : public QWidget, public TDocHost {
  Q_OBJECT
 public:
  // The viewer's timers and its clock come from `time`, the platform's when
  // none is given; it must outlive the viewer.
  explicit TDocViewer(QWidget* parent = nullptr, TTimeSource* time = nullptr);
  ~TDocViewer() override;

  // --- Loading. Every load is ignored while Processing.
  void OpenFile(const std::string& name);
  void OpenTextFile(const std::string& name);
  void OpenImageFile(const std::string& name);
  void OpenStrings(const std::vector<std::string>& lines);
  void OpenBuffer(const char* buffer, int count);
  void OpenStream(std::istream& stream);
  void ClearView();

  // --- Layout and scrolling.
  void Relayout();
  void ArrangeScrollBars();
  void ScrollTo(int y);
  int ScrollTop() const;
  void SetScrollTop(int y);
  int HScrollPos() const;
  void SetHScrollPos(int x);
  int SavedPosition() const;
  void RestorePosition(int value);
  bool ScrollToAnchor(const std::string& name);
  std::string ExpandLinkName(const std::string& name) const;
  void HandleMeta(const std::string& httpEq, const std::string& name, const std::string& content);
  // The page zoom in percent (TZoom::Min to TZoom::Max): the page is laid
  // out for the width divided by it and painted enlarged. A change lays the
  // page out again with the text that was at the top of the view kept there.
  int Zoom() const { return zoom_.Percent(); }
  void SetZoom(int percent);
  // A form control of the page took the focus: keep it in view.
  void ControlEnter(int controlTop) override;
  void Repaint();
  // Draws the document's rectangle r (paint-panel coordinates) on painter.
  void DrawDocument(QPainter& painter, const QRect& r);
  // The colours the screen can show: the engine palette on an 8-bit display,
  // the 16 standard colours on a 4-bit one; null when every colour shows (a
  // display of more than 8 bits). Painting maps its pixels to these.
  const TPalette* ScreenPalette() const;

  // Shows an error that escaped an event handler; the viewer goes on.
  void Report(const std::exception& e);
  // Whether a person can see, and close, a message box over the viewer:
  // not in the headless runs nor on the offscreen platform.
  bool OnScreen() const;

  // --- Mouse on the paint panel (panel coordinates).
  void PanelMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void PanelMouseMove(Qt::KeyboardModifiers shift, int x, int y);
  void PanelMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void PanelDoubleClick(Qt::KeyboardModifiers shift, int x, int y);
  // The word under a point of the panel as the range [start, end) of
  // character positions; false when the point is not on a word.
  bool WordAt(int x, int y, int& start, int& end);
  // How far one step of the automatic scrolling moves the view: while
  // selecting with the mouse at panel height y of a panel `height` high, or
  // in the middle-button mode with the mouse at y and the mode begun at
  // dragStartY.
  static int AutoScrollStep(bool dragMode, int y, int height, int dragStartY);
  bool LeftDown() const { return leftDown_; }
  bool Selecting() const { return selecting_; }
  bool AutoScrolling() const { return autoScrolling_; }
  bool DragScrollMode() const { return dragScrollMode_; }
  int DragStartY() const { return dragStartY_; }
  bool LinkFollowed() const { return linkFollowed_; }
  // The cursor the paint panel shows, by number.
  int PanelCursor() const { return panelCursor_; }
  // Time (ms, of the viewers' clock) of the last automatic scroll step,
  // shared by all viewers.
  static int64_t LastScrollTick;

  // --- Selection and the clipboard.
  // Selects the whole document (not with NoSelect); the caret stays.
  void SelectEverything();
  // Puts the selected text on the clipboard as Unicode, whole.
  void CopySelected();
  // The selection's length: positive when the caret is at its start,
  // negative when it is at its end.
  int SelectionLength() const;
  // The selected text in the page's code page, lines ending in CR LF.
  std::string SelectedText();

  // --- Keyboard, wheel and find.
  // Finds text from the caret on, selects it and scrolls it into view;
  // false for an empty text, a text longer than MaxSearchText, or no match
  // (then selection and view stay).
  bool SearchText(const std::string& text, bool matchCase);
  // The same backwards: selects the hit before the selected one (or before
  // the caret), or with fromEnd the page's last hit. The hits are the ones
  // SearchText steps through, met in the reverse order.
  bool SearchTextBack(const std::string& text, bool matchCase, bool fromEnd);
  static constexpr size_t MaxSearchText = 255;
  // Marks every hit of text (empty: none) with a soft background under the
  // text, in this page and in each page the viewer shows after it, until
  // the marks are set again.
  void SetHitMarks(const std::string& text, bool matchCase);
  int HitMarkCount() const;
  // Moves the view by dy pixels (clamped); a move of one line scrolls the
  // pixels already painted, anything else repaints.
  void ScrollBy(int dy);

  // --- The keyboard's way through the page (ViewerFocus.cpp): Tab and
  // Shift+Tab step through the links and form controls in document order,
  // a ring marks the link stepped to, Enter follows it.
  // The page's links, controls, headings and pictures, as of its last layout.
  const std::vector<TPageItem>& Items();
  // Counts the pages shown and the layouts made: items and their places
  // from an earlier count are stale.
  int PageGeneration() const { return pageGeneration_; }
  // The item the ring marks, or the control with the focus; -1 for none.
  int FocusedItem();
  // Takes the focus from outside, at the page's first item (or last, going
  // backwards) when it has one; false when the viewer cannot take it.
  bool EnterFocus(bool fromStart);
  // Steps to the next (previous) link or control; false past the last.
  bool StepFocus(bool next);
  // Marks item `index` (a link or control), scrolling it into view.
  void FocusItem(int index);
  // Follows the link of item `index` as a click on it does.
  void ActivateItem(int index);
  // Where the keyboard goes past the page's last (or before its first)
  // item; true when a handler moved the focus on. Without one, the focus
  // goes to the window's next widget outside the viewer.
  std::function<bool(TDocViewer*, bool next)> OnFocusLeave;
  // Scrolls the document box r (document coordinates) into view.
  void ScrollIntoView(const TRect& r);

  // --- Panels. The widget that stands in the page for a panel; a host puts
  // its own widget into it in OnPanelCreate (it is sized to PanelWidth x
  // PanelHeight after the handler ran and on every layout). Null when the
  // panel has none (no OnPanelCreate handler was set when it was read).
  static QWidget* PanelWidget(const TPanelObj& panel);

  // --- Published properties.
  std::string DefFontName() const { return defFontName_; }
  void SetDefFontName(const std::string& v) { defFontName_ = v; }
  std::string DefPreFontName() const { return defPreFontName_; }
  void SetDefPreFontName(const std::string& v);
  int DefFontSize() const { return defFontSize_; }
  void SetDefFontSize(int v) { defFontSize_ = v < 6 ? 6 : v; }
  // The resolution pages are laid out at, in logical pixels per inch: what
  // a point or a centimetre of a page is worth. 0 takes the primary
  // screen's (the default). Holds from the next page loaded.
  int PixelsPerInch() const;
  void SetPixelsPerInch(int v);
  TColor DefFontColor() const { return defFontColor_; }
  void SetDefFontColor(TColor v) { defFontColor_ = v; }
  TColor DefHotSpotColor() const { return defHotSpotColor_; }
  void SetDefHotSpotColor(TColor v);
  TColor DefVisitedLinkColor() const { return defVisitedLinkColor_; }
  void SetDefVisitedLinkColor(TColor v);
  TColor DefOverLinkColor() const { return defOverLinkColor_; }
  void SetDefOverLinkColor(TColor v);
  TColor DefBackground() const { return defBackground_; }
  void SetDefBackground(TColor v);
  bool ViewImages() const;
  void SetViewImages(bool v);
  int ImageCacheCount() const { return imageCacheCount_; }
  void SetImageCacheCount(int v);
  bool NoSelect() const { return noSelect_; }
  void SetNoSelect(bool v);
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle v);
  THTMLBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(THTMLBorderStyle v);
  int MarginWidth() const { return marginWidth_; }
  void SetMarginWidth(int v) { marginWidth_ = v; }
  int MarginHeight() const { return marginHeight_; }
  void SetMarginHeight(int v) { marginHeight_ = v; }
  int CharSet() const { return charSet_; }
  void SetCharSet(int v) { charSet_ = v; }
  std::string ServerRoot() const { return serverRoot_; }
  void SetServerRoot(const std::string& v);
  unsigned HtOptions() const { return htOptions_; }
  void SetHtOptions(unsigned v);
  double PrintMarginLeft = 2, PrintMarginRight = 2, PrintMarginTop = 2, PrintMarginBottom = 2;

  // --- State.
  const std::string& CurrentFile() const { return currentFile_; }
  TDocKind DocKind() const { return docKind_; }
  const std::string& DocTitle() const { return docTitle_; }
  const std::string& Base() const { return base_; }
  const std::string& FrameBase() const { return frameBase_; }
  void SetFrameBase(const std::string& base);
  const std::string& BaseTarget() const { return baseTarget_; }
  std::string LinkURL, LinkTarget;
  int DocHeight() const { return docHeight_; }
  int DocWidth() const { return docWidth_; }
  bool Processing() const { return processing_; }
  bool LayoutBusy() const { return layoutBusy_; }
  int CaretPos = 0;
  int SelAnchor = -1;
  int RefreshDelay() const { return refreshDelay_; }
  const std::string& RefreshURL() const { return refreshURL_; }
  // The frame that holds the viewer; null for a free-standing viewer, and
  // once the frame has let it go or is gone.
  QPointer<QWidget> OwnerFrame;
  bool OwnsImageCache() const { return ownsImageCache_; }
  void UseImageCache(TStringBitmapList* cache);
  int BarWidth() const { return barWidth_; }
  int LayoutWidth() const { return layoutWidth_; }

  TSectionList& Document() { return *doc_; }
  TPaintPanel* PaintPanel() const { return paintPanel_; }
  QFrame* BorderPanel() const { return borderPanel_; }
  T32ScrollBar* VScrollBar() const { return vScroll_; }
  QScrollBar* HScrollBar() const { return hScroll_; }
  // Notices the mouse leaving the panel while over a link or picture.
  TTicker* Timer() const { return timer_.get(); }
  TTimeSource& Time() const { return *time_; }
  std::vector<std::vector<std::string>> TakeFormData() const;
  void PutFormData(const std::vector<std::vector<std::string>>& data);

  // --- Events. Handlers run inside the viewer's event handling; an
  // exception from one is reported and does not leave the event loop.
  std::function<void(TDocViewer*, bool)> OnProcessing;
  std::function<void(TDocViewer*, const std::string& src, int loop, bool terminate)> OnSoundRequest;
  std::function<void(TDocViewer*, const std::string& httpEq, const std::string& name,
                     const std::string& content)>
      OnMeta;
  std::function<void(TDocViewer*, int delay, const std::string& url)> OnMetaRefresh;
  // Server-side include comments: params holds one NAME="value" line per
  // attribute; buffer receives the text read in place of the comment.
  std::function<void(TDocViewer*, const std::string& command, const std::vector<std::string>& params,
                     std::string& buffer)>
      OnInclude;
  std::function<void(TDocViewer*, const std::string& src)> OnHotSpotCovered;
  std::function<void(TDocViewer*, const std::string& src, bool& handled)> OnHotSpotClick;
  std::function<void(TDocViewer*)> OnHistoryChange;
  std::function<bool(TDocViewer*, const std::string& src, std::string& bytes)> OnhtStreamRequest;
  // Pictures from the host instead of files (the first one set wins).
  std::function<void(TDocViewer*, const std::string& src, std::unique_ptr<TBitmap>& bitmap, TColor& color)>
      OnBitmapRequest;
  std::function<void(TDocViewer*, const std::string& src, TMemoryStream*& stream)> OnImageRequest;
  std::function<void(TDocViewer*, const std::string& name, const std::string& language, const std::string& script)>
      OnScript;
  std::function<void(TDocViewer*, const std::string& name, const std::string& type, const std::string& src,
                     TPanelObj& panel)>
      OnPanelCreate;
  std::function<void(TDocViewer*, TPanelObj& panel)> OnPanelDestroy;
  // Raised after the click or key that submitted a form has been handled;
  // results are the name=value lines in the page's code page.
  std::function<void(TDocViewer*, const std::string& action, const std::string& target, const std::string& encType,
                     const std::string& method, const std::vector<std::string>& results)>
      OnFormSubmit;
  // The platform's mouse events, raised first in each panel handler.
  std::function<void(TDocViewer*, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)> OnMouseDown;
  std::function<void(TDocViewer*, Qt::KeyboardModifiers, int x, int y)> OnMouseMove;
  std::function<void(TDocViewer*, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)> OnMouseUp;
  // The mouse over a picture (x, y inside the picture).
  std::function<void(TDocViewer*, TFloatingObj* image, Qt::KeyboardModifiers, int x, int y)> OnImageOver;
  // A button released over a picture (x, y in panel coordinates).
  std::function<void(TDocViewer*, TFloatingObj* image, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)>
      OnImageClick;
  std::function<void(TDocViewer*, const TRightClickParameters&)> OnRightClick;
  std::function<void(TDocViewer*, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)> OnMouseDouble;
  // A form control was clicked, with its ONCLICK text; raised after the click
  // has been handled, and only while the control's page is still shown.
  std::function<void(TDocViewer*, TFormControlObj* control, const std::string& onClick)> OnObjectClick;
  // The wheel turned with Ctrl held, by whole notches (positive: away from
  // the user, to zoom in). The viewer does not zoom itself: its host
  // decides, so that every frame of a set zooms together.
  std::function<void(TDocViewer*, int notches)> OnZoomWheel;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  // Mouse and selection helpers (panel coordinates).
  int CursorAt(int x, int y, bool* inText = nullptr, int* caretX = nullptr);
  int CursorNear(int x, int y);
  void ExtendSelection(int x, int y);
  void SetPanelCursor(int number);
  void FollowLink();
  void HoverTimerTick();
  void StartAutoScroll();
  void AutoScrollPass();
  bool IsWordChar(int curs, TSectionBase*& owner, TSectionBase* within);
  friend class TPaintPanel;
  void SetProcessing(bool on);
  void PrepareDocument();
  TBuilderHooks MakeHooks();
  void CoreLoad(const std::string& name, TDocKind kind);
  void FinishLoad();
  void ApplyHitMarks();
  // Selects [at, at + length) and scrolls it into view when it is not.
  void ShowFound(int at, int length);
  template <class Parse>
  void LoadHtml(Parse parse);
  void ApplyDefaults();
  void UpdateBorder();
  void VScrolled(int action);
  void HScrolled(int value);
  void PaintBackground(QPainter& p, const QRect& r);
  int MaxScroll() const;
  // A scroll position as the position anchor above it (-1: none) and the
  // distance below it; exact for any page, unlike the packed SavedPosition.
  struct TKeptPlace {
    int anchor = -1;
    int offset = 0;
  };
  TKeptPlace KeepPlace() const;
  void ReturnToPlace(const TKeptPlace& place);
  void SizePanels();
  void SizePanelWidget(const TPanelObj& panel) const;
  // The part of the page the panel shows, in page pixels.
  int ViewHeight() const;
  int ViewWidth() const;
  // A point of the panel in page pixels (not yet scrolled).
  int PageX(int x) const { return zoom_.ToPage(x); }
  int PageY(int y) const { return zoom_.ToPage(y); }
  // The view moved from page row oldPos to newPos: the pixels already
  // painted are moved when they land on whole pixels, else all is painted.
  void MovePainted(int oldPos, int newPos);
  // A place on the page as a character of the text at the top of the view
  // and the distance of the view's top below that character's line; -1
  // when no text is near the top.
  struct TTextPlace {
    int cursor = -1;
    int offset = 0;
  };
  TTextPlace TextAtTop();
  // Paints the panel's rectangle band into offscreen (band-sized) at the
  // zoom.
  void DrawZoomed(QImage& offscreen, const QRect& band);

  // As the document's host (ControlEnter is public above).
  std::unique_ptr<TFloatingObj> MakeImage(TSection& section, const TAttributeList& attrs,
                                          TCellBasic* cell) override;
  bool FetchPicture(const std::string& name, std::shared_ptr<const TPixelImage>& image,
                    std::shared_ptr<const TPixelImage>& mask) override;
  std::string ExpandName(const std::string& name) override { return ExpandLinkName(name); }
  std::function<int64_t()> Clock() override;
  void Invalidate() override;
  void BackgroundChanged() override;
  void ReportError(const std::string& message) override;
  std::unique_ptr<TDocTimer> CreateTimer(std::function<void()> onTimer) override;
  std::unique_ptr<TPlacedControl> CreatePanelControl() override;
  void PanelCreated(const std::string& name, const std::string& type, const std::string& src,
                    TPanelObj& panel) override;
  void PanelDestroyed(TPanelObj& panel) noexcept override;
  void SubmitForm(const std::string& action, const std::string& target, const std::string& encType,
                  const std::string& method, std::vector<std::string> results) override;
  void ObjectClick(TInlineControl& control, const std::string& onClick) override;

  static constexpr int MaxDocWidth = 6000;
  static constexpr int LineStep = 16;   // one line of the vertical bar and the arrow keys
  static constexpr int HLineStep = 15;  // the same for the horizontal bar
  // Maps a painted bitmap to the screen's palette, if it has one.
  void MapToScreenPalette(QImage& image);

  std::unique_ptr<TQtFontSystem> fonts_;
  std::unique_ptr<TSectionList> doc_;
  std::unique_ptr<TStringBitmapList> ownCache_;
  std::unique_ptr<TImageFetcher> fetcher_;
  std::unique_ptr<TQtFormWidgetFactory> formWidgets_;
  TStringBitmapList* cache_ = nullptr;
  QFrame* borderPanel_ = nullptr;
  TPaintPanel* paintPanel_ = nullptr;
  T32ScrollBar* vScroll_ = nullptr;
  QScrollBar* hScroll_ = nullptr;
  TTimeSource* time_;
  std::unique_ptr<TTicker> timer_;

  std::string defFontName_ = "Times New Roman";
  std::string defPreFontName_ = "Courier New";
  int defFontSize_ = 12;
  TColor defFontColor_;
  TColor defHotSpotColor_ = 0x00FF0000;
  TColor defVisitedLinkColor_ = 0x00800080;
  TColor defOverLinkColor_ = 0x00FF0000;
  TColor defBackground_;
  int imageCacheCount_ = 5;
  bool noSelect_ = false;
  TScrollStyle scrollBars_ = TScrollStyle::ssBoth;
  THTMLBorderStyle borderStyle_ = THTMLBorderStyle::htFocused;
  int marginWidth_ = 10;
  int marginHeight_ = 5;
  int charSet_ = 1;
  std::string serverRoot_;
  unsigned htOptions_ = htPrintTableBackground;

  std::string currentFile_;
  TDocKind docKind_ = TDocKind::dkHTML;
  std::string docTitle_, base_, frameBase_, baseTarget_;
  int docHeight_ = 0;
  int docWidth_ = 0;
  int layoutWidth_ = 0;
  bool processing_ = false;
  bool layoutBusy_ = false;
  int refreshDelay_ = 0;
  std::string refreshURL_;
  bool ownsImageCache_ = false;
  int barWidth_ = 16;
  // Maps painted pixels to the screen's palette.
  std::unique_ptr<TPaletteMapper> screenMapper_;
  bool leftDown_ = false;
  bool selecting_ = false;
  bool autoScrolling_ = false;
  bool dragScrollMode_ = false;
  int dragStartY_ = 0;
  bool linkFollowed_ = false;
  int panelCursor_ = crText;
  QPoint lastMouse_;
  // Runs the passes of the automatic scrolling while it lasts.
  std::unique_ptr<TTicker> autoScrollTimer_;
  // Remainder of wheel turns too small to move a whole pixel.
  int wheelRest_ = 0;
  // The text whose hits each page shown is marked with (SetHitMarks).
  std::string markText_;
  bool markCase_ = false;
  // Remainder of Ctrl+wheel turns smaller than a notch.
  int zoomWheelRest_ = 0;
  TZoom zoom_;
  // Collects the widgets of panels that went since the last event loop turn.
  QPointer<QObject> panelGraveyard_;
  // The keyboard's place (ViewerFocus.cpp).
  void PageReplaced();
  void PaintFocusRing(QPainter& painter);
  std::vector<TPageItem> items_;
  int itemsGeneration_ = -1;
  int pageGeneration_ = 0;
  int focusItem_ = -1;
};

}  // namespace kniga
