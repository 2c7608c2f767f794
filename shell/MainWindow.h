// The main window: the skinned compact mode with its image buttons and the
// framed full-window mode with its tool bar, both around one page view.
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/PrintModule.h"
#include "shell/ShellState.h"

class QLabel;
class QTimer;
class QSplitter;
class QToolButton;
class QLineEdit;
class QMenu;
class QAction;

namespace kniga {

// A page named on the command line: the file, and "#name" when an anchor
// follows it (a name that exists as a file is taken whole).
struct TPageArgument {
  QString File;
  QString Anchor;
};
TPageArgument SplitPageArgument(const QString& argument);

class TEzRgnBtn;
class TPlasmaForm;
class TViewBox;
class TFullToolBar;
class TPageView;
class TForm2;
class TCollectionSearch;
class TSearchResults;
class TIndexBuilder;
class TContentsPanel;
class TBookmarkStore;
class TBookmarksWindow;
class TBookFiles;
struct TLinkRoute;

class TForm1 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm1(const QString& appFolder, QWidget* parent = nullptr);
  ~TForm1() override;

  // Runs the start-up sequence up to showing the window. An error ends it at
  // the failing step; the message is shown and the window keeps whatever
  // was set so far. The start page is opened by OpenStartPage once the
  // window is on the screen, so a slow disk does not keep it blank.
  void FormCreate();
  // Opens the first section's start page; errors are reported.
  void OpenStartPage();
  // The page to open at start instead of the first section's (a full file
  // name, "#anchor" allowed).
  void SetStartPage(const QString& page) { startPage_ = page; }
  // Before FormCreate: the window shows this page alone, its folder as the
  // collection, without name.ini, skin or sections; a note says so where
  // the skin would be.
  // A book file (.chm, .zip) without a name.ini is shown so too, titled by
  // the book, with its contents beside the page.
  void SetLoosePage(const QString& page, bool book = false);
  bool LoosePage() const { return loose_; }
  // The error of the last start-up, empty when it went through.
  const QString& StartupError() const { return startupError_; }

  // --- Actions a user triggers; public for the tests.
  void buttonsclick(TEzRgnBtn* sender);
  void UpdateSectionButtons();
  void back_butClick();
  void forw_butClick();
  void wbHistoryChange();
  void FormActivate();
  void flag_butClick();
  void CheckBox1Click();
  void max_butClick();
  void SpeedButton3Click();
  void min_butClick();
  void close_butClick();
  // Sections (Alt+1 to Alt+4), the case flag (Alt+C), the window mode
  // (F11), the contents (F9), the window's parts in turn (F6), minimise
  // (Ctrl+M) and close (Ctrl+Q); false for any other key.
  bool HandleWindowKey(Qt::KeyboardModifiers mods, int key);
  void N1Click();
  void N2Click();
  // Copies the page's selection, reporting one too long to copy.
  void CopyPage();
  void find_butClick();
  // Shift+F3: the hit-by-hit search backwards.
  void FindPreviousHit();
  // Takes the marks of the last search's hits off the pages (Escape, or the
  // search field emptied).
  void ClearHitMarks();
  void Edit1Change();
  void wbHotSpotTargetClick(const std::string& target, const std::string& url, bool& handled);
  void Edit2KeyPress();
  void SpeedButton4Click();
  // The results window for the text of the search field of the mode shown
  // (or the given text): every page that holds it, all at once.
  void ShowSearchResults();
  void ShowSearchResults(const QString& text);
  // Opens a page in the view at its n-th hit (from 0), selected and
  // scrolled into view, as the hit-by-hit search would show it.
  void OpenSearchHit(const std::string& file, int hit, const std::string& text, bool matchCase);

  // --- The place left and the bookmarks (MainWindowPlaces.cpp).
  // Before the window is shown: the window mode, place and size kept from
  // the last run of this collection, and, with restorePage, its page and
  // scroll position (a page that is gone leaves the start page as it is).
  void RestoreLastPlace(bool restorePage);
  // Keeps the page shown, its scroll position, the mode and the window's
  // place for the next start; false when it could not be written.
  bool SaveLastPlace();
  // Adds the page shown as a bookmark and shows the list with it chosen.
  void AddBookmark();
  // The bookmarks list (Ctrl+B), made when first asked for.
  void ShowBookmarks();
  // Opens a bookmark in the view; answers what went wrong, empty when it
  // opened.
  QString OpenBookmark(int index);
  TBookmarkStore& Bookmarks();
  TBookmarksWindow* BookmarksWindow = nullptr;
  // The user's configuration and data folders, where the place left and the
  // bookmarks are kept; empty: not kept.
  QString SettingsFolder;
  QString DataFolder;

  // --- Paper copies (MainWindowPrint.cpp).
  // The print dialog for the page shown (the active frame of a frame set).
  void PrintPage();
  // What Ctrl+P asks the print module to do: the page shown, on the
  // paper of the user's country, backgrounds as the menu says.
  TPrintRequest PrintRequest();
  // Asks where to save the page shown as PDF, then writes it there.
  void SavePagePdf();
  // Writes the page shown to a PDF file; answers what went wrong, empty
  // when it was written.
  QString WritePagePdf(const QString& file);
  QAction* PrintAction = nullptr;
  QAction* PdfAction = nullptr;
  QAction* BackgroundsAction = nullptr;  // checked: backgrounds go on paper
  // --- The page zoom (MainWindowZoom.cpp): Ctrl+= or Ctrl++, Ctrl+-, Ctrl+0
  // and Ctrl with the wheel over the page, a step at a time.
  void ZoomIn();
  void ZoomOut();
  void ZoomReset();
  // The zoom level, shown for a moment over the top of the page after it
  // changes (and when a collection reopens zoomed); null until first shown.
  QLabel* ZoomBadge() const { return zoomBadge_; }

  bool FullWindowMode() const { return fullMode_; }
  const TShellState& State() const { return state_; }
  const TIniSettings& Settings() const { return settings_; }
  QString StartPage() const { return startPage_; }

  // Components, named as in the window's design.
  TPlasmaForm* PlasmaForm1 = nullptr;
  TEzRgnBtn* close_but = nullptr;
  TEzRgnBtn* max_but = nullptr;
  TEzRgnBtn* min_but = nullptr;
  std::array<TEzRgnBtn*, 4> but{};
  TEzRgnBtn* back_but = nullptr;
  TEzRgnBtn* forw_but = nullptr;
  TEzRgnBtn* find_but = nullptr;
  TEzRgnBtn* flag_but = nullptr;
  TViewBox* ScrollBox1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  TFullToolBar* ToolBar1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* N1 = nullptr;
  QAction* N2 = nullptr;
  QAction* N3 = nullptr;  // add a bookmark
  QAction* N4 = nullptr;  // the bookmarks list
  TForm2* Form2 = nullptr;
  QLabel* LooseNote = nullptr;  // shown for a loose page
  // A book's contents and index beside the page, with the button that
  // hides and shows them; null for collections without them.
  TContentsPanel* Contents = nullptr;
  QSplitter* Split = nullptr;
  QToolButton* ContentsButton = nullptr;
  TSearchResults* SearchResults = nullptr;  // made when first asked for
  // Where the search indexes live (the user's cache folder); empty: the
  // search goes without one.
  QString IndexFolder;
  // The index database of the collection shown; empty without one.
  std::string IndexFile() const;
  // Starts bringing the index up to date, unless that is under way.
  void UpdateIndex();
  TIndexBuilder* IndexBuilder() const { return indexBuilder_; }
  std::unique_ptr<TPageView> wb;
  std::unique_ptr<TPageView> wb2;
  // The name.ini lines at start-up, later the page files of the search.
  std::vector<std::string> List;
  TCollectionSearch& Search() { return *search_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QString pdfFolder_;  // where the last PDF went
  QLabel* zoomBadge_ = nullptr;
  QTimer* zoomBadgeTimer_ = nullptr;
  void BuildComponents();
  void RunStartup();
  void RunLooseStartup();
  void MakeLooseNote();
  void MakeContentsPanel();
  void LoadSkin();
  void LoadFlagPicture();
  std::string SkinPath(const std::string& name) const;
  std::vector<TEzRgnBtn*> CompactButtons() const;
  bool HandleKey(QWidget* receiver, QKeyEvent* key);
  // A step of the hit-by-hit search; the page it shows gets every hit
  // marked.
  void FindHit(bool backward);
  bool HandleZoomKey(const QKeyEvent* key);
  void ZoomWheel(int notches);
  void SetZoom(int percent);
  void ShowZoomLevel();
  void FocusSearchField();
  void KeepPageFocus(const std::function<void()>& step);
  void RestoreFramePages();
  void LayOutFullMode();
  void OpenBookFile(const TLinkRoute& route);

  QString appFolder_;
  TShellState state_;
  TIniSettings settings_;
  QString startPage_;
  QString startupError_;
  bool skinLoaded_ = false;
  bool fullMode_ = false;
  bool loose_ = false;
  bool book_ = false;
  QPoint compactPos_;
  std::unique_ptr<TCollectionSearch> search_;
  std::unique_ptr<TBookmarkStore> bookmarks_;
  std::unique_ptr<TBookFiles> bookFiles_;  // files of a book copied out for the desktop
  int startScroll_ = 0;  // for the start page, from the place left
  std::vector<std::pair<std::string, std::string>> startFrames_;  // its frames' pages
  std::vector<std::pair<std::string, int>> startFrameScrolls_;     // and how far down
  TIndexBuilder* indexBuilder_ = nullptr;
};

}  // namespace kniga
