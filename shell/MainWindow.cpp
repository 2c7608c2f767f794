/*
 * Builds the main window and brings it up in one of two modes. The constructor makes and wires all
 * controls without reading the collection. SetLoosePage, when used, must come before FormCreate,
 * which then runs either the skinned start from name.ini or the plain framed start for a single
 * page or a book. Both starts fill state_ with the folder and the search settings, and neither
 * opens a page: OpenStartPage does that afterwards from startPage_ and the kept scroll positions.
 */
#include "shell/MainWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QToolButton>
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>

#include <cstdio>
#include <stdexcept>

#include "base/CodePage.h"
#include "base/FileLookup.h"
#include "shell/BookFiles.h"
#include "shell/BookmarkStore.h"
#include "shell/CollectionSearch.h"
#include "shell/ContentsPanel.h"
#include "shell/EzRgnBtn.h"
#include "shell/FullToolBar.h"
#include "shell/PlasmaForm.h"
#include "shell/ProgressForm.h"
#include "shell/FramePageView.h"
#include "shell/IndexBuilder.h"
#include "shell/Skin.h"
#include "shell/ViewBox.h"

namespace kniga {
namespace {

// Decodes text kept in the system's code page, such as the title from name.ini, by way of UTF-16.
QString FromSystemBytes(const std::string& bytes) {
  const std::u16string u = TCodePage::Get(SystemCodePage()).ToUtf16(bytes);
  return QString::fromUtf16(u.data(), qsizetype(u.size()));
}

TEzRgnBtn* MakeButton(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* b = new TEzRgnBtn(parent, name);
  b->setGeometry(left, top, width, height);
  return b;
}

// An icon file read through the collection's storage (it may lie in a
// book file, where Qt cannot reach it by name).
QIcon IconFromFile(const std::string& file) {
  QPixmap picture;
  // No format is named, so Qt recognises the picture by its contents and not by the file's
  // extension.
  if (auto data = ReadWholeFile(file, size_t(16) << 20))
    picture.loadFromData(reinterpret_cast<const uchar*>(data->data()), uint(data->size()));
  // When the data could not be read or decoded, Qt gets the name and may still open the file
  // itself.
  return picture.isNull() ? QIcon(QString::fromStdString(file)) : QIcon(picture);
}

}  // namespace

// Splits a page argument into the file and its anchor, and the anchor keeps its "#": "/a/b.htm#c2"
// gives "/a/b.htm" and "#c2". In "/a#1/b.htm" the last "#" stands before the last slash, so it
// belongs to a folder name and nothing is split off.
TPageArgument SplitPageArgument(const QString& argument) {
  // An existing file is taken whole, so a file that has "#" in its own name can still be opened.
  if (QFileInfo::exists(argument)) return {argument, {}};
  const qsizetype hash = argument.lastIndexOf('#');
  if (hash < 0 || hash < argument.lastIndexOf('/')) return {argument, {}};
  return {argument.left(hash), argument.mid(hash)};
}

TForm1::TForm1(const QString& appFolder, QWidget* parent) : QWidget(parent), appFolder_(appFolder) {
  setObjectName("Form1");
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  // An empty cache location must not turn into "/index" at the root of the disk, so IndexFolder is
  // then left as it was.
  if (!cache.isEmpty()) IndexFolder = cache + "/index";
  SettingsFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  DataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  BuildComponents();
  // Installed on the application, the filter sees events for all of its widgets, not just this
  // window. The destructor has to take it off again.
  qApp->installEventFilter(this);
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { SaveLastPlace(); });
}

TForm1::~TForm1() {
  qApp->removeEventFilter(this);
  // The index is left as far as it got; the next run goes on from there.
  if (indexBuilder_) {
    // Cancel only sets a flag that the worker looks at as it goes; Join then waits for it to stop.
    // Without the flag, Join would wait for the whole index to be finished.
    indexBuilder_->Cancel();
    indexBuilder_->Join();
  }
  // The page views' widgets are children of the view box; let the views go
  // first while their widgets still exist.
  wb.reset();
  wb2.reset();
}

// The order of creation matters: the view box comes before the page view whose widget lives in it,
// and both views and the progress form come before the search, which is given references to them.
void TForm1::BuildComponents() {
  // Design size and position; start-up sizes the window from the skin and
  // centres it.
  setGeometry(151, 169, 765, 549);
  QFont font("MS Sans Serif");
  // A size in pixels keeps the text in step with the fixed pixel positions of the controls.
  font.setPixelSize(11);
  setFont(font);

  PlasmaForm1 = new TPlasmaForm(this);
  PlasmaForm1->setGeometry(0, 0, 765, 549);

  ScrollBox1 = new TViewBox(this);
  ScrollBox1->setGeometry(45, 107, 612, 382);
  wb = std::make_unique<TFramePageView>(ScrollBox1, true);
  ScrollBox1->SetView(wb->Widget());
  // The search's test viewer: never shown, same settings, no events.
  wb2 = std::make_unique<TFramePageView>(this, false);
  wb2->Widget()->setGeometry(584, 104, 89, 97);
  wb2->Widget()->hide();

  close_but = MakeButton(this, "close_but", 660, 26, 18, 18);
  max_but = MakeButton(this, "max_but", 635, 26, 18, 18);
  min_but = MakeButton(this, "min_but", 611, 26, 18, 18);
  const int sectionLeft[4] = {205, 317, 429, 540};
  // Sections count from 0 in the array but from 1 in names, keys and skin files: but[0] is "but1",
  // Alt+1 and but1_up.bmp.
  for (int i = 0; i < 4; ++i) {
    const std::string name = "but" + std::to_string(i + 1);
    but[i] = MakeButton(this, name.c_str(), sectionLeft[i], 80, 111, 18);
    but[i]->SetPaintMode(TPaintMode::pmCrop);
  }
  back_but = MakeButton(this, "back_but", 488, 497, 36, 25);
  back_but->SetPaintMode(TPaintMode::pmCrop);
  forw_but = MakeButton(this, "forw_but", 536, 497, 36, 25);
  find_but = MakeButton(this, "find_but", 129, 500, 62, 18);
  flag_but = MakeButton(this, "flag_but", 320, 504, 11, 11);
  // The skin's pictures say nothing to a screen reader: their names and
  // keys do.
  close_but->setAccessibleName(tr("Закрыть (Ctrl+Q)"));
  max_but->setAccessibleName(tr("Во весь экран (F11)"));
  min_but->setAccessibleName(tr("Свернуть окно (Ctrl+M)"));
  // The number fills both places marked %1, so the first button reads "Раздел 1 (Alt+1)".
  for (int i = 0; i < 4; ++i) but[i]->setAccessibleName(tr("Раздел %1 (Alt+%1)").arg(i + 1));
  back_but->setAccessibleName(tr("Назад (Alt+Влево)"));
  forw_but->setAccessibleName(tr("Вперед (Alt+Вправо)"));
  find_but->setAccessibleName(tr("Искать (Enter, F3)"));
  flag_but->setAccessibleName(tr("С учетом регистра (Alt+C)"));

  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->setGeometry(200, 498, 113, 24);
  Edit1->setAccessibleName(tr("Текст для поиска (Ctrl+F)"));

  ToolBar1 = new TFullToolBar(this);
  ToolBar1->hide();

  Form2 = new TForm2(this);
  // Both views are dereferenced here, so they must already exist.
  search_ = std::make_unique<TCollectionSearch>(state_, List, *wb, *wb2, *Form2);
  search_->OnHitOpened = [this] { UpdateSectionButtons(); };
  Form2->OnCancel = [this] { search_->Cancel(); };
  Form2->OnShowAll = [this] { ShowSearchResults(Edit1->text()); };

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  N1 = PopupMenu1->addAction(tr("Выделить все"));
  N1->setObjectName("N1");
  N2 = PopupMenu1->addAction(tr("Копировать"));
  N2->setObjectName("N2");
  PopupMenu1->addSeparator();
  // Text after the tab is shown in the menu's shortcut column. It is only a label: no shortcut is
  // set on the action here.
  N3 = PopupMenu1->addAction(tr("Добавить закладку\tCtrl+D"));
  N3->setObjectName("N3");
  N4 = PopupMenu1->addAction(tr("Закладки…\tCtrl+B"));
  N4->setObjectName("N4");
  PopupMenu1->addSeparator();
  PrintAction = PopupMenu1->addAction(tr("Печать…") + "\tCtrl+P");
  PrintAction->setObjectName("PrintAction");
  PdfAction = PopupMenu1->addAction(tr("Сохранить как PDF…"));
  PdfAction->setObjectName("PdfAction");
  BackgroundsAction = PopupMenu1->addAction(tr("Печатать фон страницы"));
  BackgroundsAction->setObjectName("BackgroundsAction");
  BackgroundsAction->setCheckable(true);

  // Wiring.
  for (TEzRgnBtn* b : but) b->OnClick = [this](TEzRgnBtn* s) { buttonsclick(s); };
  back_but->OnClick = [this](TEzRgnBtn*) { back_butClick(); };
  forw_but->OnClick = [this](TEzRgnBtn*) { forw_butClick(); };
  close_but->OnClick = [this](TEzRgnBtn*) { close_butClick(); };
  min_but->OnClick = [this](TEzRgnBtn*) { min_butClick(); };
  max_but->OnClick = [this](TEzRgnBtn*) { max_butClick(); };
  find_but->OnClick = [this](TEzRgnBtn*) { find_butClick(); };
  flag_but->OnClick = [this](TEzRgnBtn*) { flag_butClick(); };
  // The tool bar's back and forward buttons share their handlers with the skinned ones, so both
  // modes move through the same history.
  connect(ToolBar1->SpeedButton1, &QAbstractButton::clicked, this, [this] { back_butClick(); });
  connect(ToolBar1->SpeedButton2, &QAbstractButton::clicked, this, [this] { forw_butClick(); });
  connect(ToolBar1->SpeedButton3, &QAbstractButton::clicked, this, [this] { SpeedButton3Click(); });
  connect(ToolBar1->SpeedButton4, &QAbstractButton::clicked, this, [this] { SpeedButton4Click(); });
  connect(ToolBar1->SpeedButton5, &QAbstractButton::clicked, this, [this] { ShowSearchResults(); });
  connect(ToolBar1->CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
  // Both search fields lead to the same handler, which is not told which of them changed.
  connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
  connect(ToolBar1->Edit2, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
  connect(N1, &QAction::triggered, this, [this] { N1Click(); });
  connect(N2, &QAction::triggered, this, [this] { N2Click(); });
  connect(N3, &QAction::triggered, this, [this] { AddBookmark(); });
  connect(N4, &QAction::triggered, this, [this] { ShowBookmarks(); });
  connect(ToolBar1->SpeedButton6, &QAbstractButton::clicked, this, [this] { ShowBookmarks(); });
  connect(PrintAction, &QAction::triggered, this, [this] { PrintPage(); });
  connect(PdfAction, &QAction::triggered, this, [this] { SavePagePdf(); });
  connect(ToolBar1->SpeedButton7, &QAbstractButton::clicked, this, [this] { SavePagePdf(); });
  ScrollBox1->OnContextMenu = [this](const QPoint& at) { PopupMenu1->popup(at); };
  wb->OnHistoryChange = [this] { wbHistoryChange(); };
  wb->OnZoomWheel = [this](int notches) { ZoomWheel(notches); };
  // The flag handled is handed on by reference, so the window can tell the viewer to do nothing
  // more with a link.
  wb->OnHotSpotTargetClick = [this](const std::string& target, const std::string& url, bool& handled) {
    wbHotSpotTargetClick(target, url, handled);
  };

  // The background covers the whole window, so it has to lie beneath its siblings or it would hide
  // them.
  PlasmaForm1->lower();
}

// An exception derived from std::exception ends the start-up but not the program: its text is kept
// in startupError_ and written to stderr. Whatever was set before the throw stays in effect.
void TForm1::FormCreate() {
  startupError_.clear();
  try {
    if (loose_) RunLooseStartup();
    else RunStartup();
  } catch (const std::exception& e) {
    startupError_ = QString::fromUtf8(e.what());
    std::fprintf(stderr, "kniga: %s\n", e.what());
  }
}

// Reads state_.AppFolder, so the start-up must have set the folder before any skin file is asked
// for.
std::string TForm1::SkinPath(const std::string& name) const { return state_.AppFolder + "/interface/" + name; }

// The steps depend on their order: the folder comes before every path built from it, and the
// settings come before the skin and the start page that use them. A throw leaves the later steps
// undone, and startPage_ is then not set here.
void TForm1::RunStartup() {
  // 1. The folder of the collection.
  state_.AppFolder = appFolder_.toStdString();
  // 2. name.ini into the list.
  const std::string iniPath = state_.AppFolder + "/name.ini";
  auto ini = ReadWholeFile(iniPath);
  // The skinned mode cannot do without name.ini, so a missing file ends the start-up.
  if (!ini) throw std::runtime_error("Cannot open file \"" + iniPath + "\". No such file or directory");
  List = SplitIniLines(*ini);
  // 3. Each line: the icon, then the setting.
  bool iconLoaded = false;
  // The icon is looked for on every line but loaded only once. If it is missing, the start-up
  // fails before the first setting is applied; a list without lines never asks for it.
  for (const std::string& line : List) {
    const std::string iconPath = state_.AppFolder + "/icon.ico";
    auto icon = FindFile(iconPath);
    if (!icon) throw std::runtime_error("Cannot open file \"" + iconPath + "\". No such file or directory");
    if (!iconLoaded) {
      QIcon qicon = IconFromFile(*icon);
      setWindowIcon(qicon);
      QApplication::setWindowIcon(qicon);
      iconLoaded = true;
    }
    ApplyIniLine(line, state_, settings_);
    // settings_ gathers values from line to line, so once a name has been given, each later line
    // sets the same title again.
    if (settings_.AppName) {
      setWindowTitle(FromSystemBytes(*settings_.AppName));
      QApplication::setApplicationDisplayName(windowTitle());
    }
  }
  // The modes from the settings replace the crop mode chosen in BuildComponents. Set before the
  // pictures load, they let SetPicture prepare each picture for its final mode at once.
  for (int i = 0; i < 4; ++i) but[i]->SetPaintMode(settings_.Modes.Section[i]);
  back_but->SetPaintMode(settings_.Modes.Back);
  forw_but->SetPaintMode(settings_.Modes.Forward);
  // 4. The skin.
  LoadSkin();
  // 5. The state.
  state_.MatchCase = false;
  state_.SearchListBuilt = false;
  state_.SearchResumeIndex = 0;
  // 6. The first section is the one shown.
  but[0]->setEnabled(false);
  // 7. The start page follows once the window is up (OpenStartPage).
  startPage_ = QString::fromStdString(state_.AppFolder + "/" + state_.SectionFile[0]);
  // 8. Centre on the screen.
  QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  // With no screen to measure, the window keeps the position it has.
  if (screen) {
    const QRect s = screen->geometry();
    const TCentre c = CentreOnScreen(s.width(), s.height(), width(), height());
    // The centre is counted from the screen's own corner. On a screen that starts at x = 1920, a
    // Left of 500 moves the window to 2420.
    move(s.left() + c.Left, s.top() + c.Top);
  }
}

// Call it before FormCreate, which reads loose_ to choose the kind of start. The page may carry an
// "#anchor", which is kept for opening; for a book, appFolder_ names the book itself.
void TForm1::SetLoosePage(const QString& page, bool book) {
  loose_ = true;
  book_ = book;
  startPage_ = page;
}

void TForm1::RunLooseStartup() {
  // No name.ini, so no title, skin or sections: the plain framed window of
  // the full-window mode, with its tool bar, at a size that leaves the
  // desktop visible.
  state_.AppFolder = appFolder_.toStdString();
  // The anchor is cut off for the title only: "/books/a.htm#p2" shows as "a.htm".
  QString name = QFileInfo(book_ ? appFolder_ : SplitPageArgument(startPage_).File).fileName();
  if (book_) {
    const std::shared_ptr<TCollectionStorage> storage = OpenCollection(state_.AppFolder);
    const std::string title = storage->Title();
    // A book without a title keeps its file name. Otherwise the title's bytes are decoded with the
    // book's own code page, or with the system's when the book gives 0.
    if (!title.empty()) {
      const std::u16string u =
          TCodePage::Get(storage->CodePage() ? storage->CodePage() : SystemCodePage()).ToUtf16(title);
      name = QString::fromUtf16(u.data(), qsizetype(u.size()));
    }
  }
  setWindowTitle(tr("%1 — Книга").arg(name));
  QApplication::setApplicationDisplayName(windowTitle());
  // The folder's own icon when it has one, else the program's.
  if (auto icon = FindFile(state_.AppFolder + "/icon.ico"))
    setWindowIcon(IconFromFile(*icon));
  else
    setWindowIcon(QIcon::fromTheme("kniga"));
  state_.MatchCase = false;
  state_.SearchListBuilt = false;
  state_.SearchResumeIndex = 0;
  fullMode_ = true;
  PlasmaForm1->hide();
  for (TEzRgnBtn* b : CompactButtons()) b->hide();
  Edit1->hide();
  flag_but->hide();
  ToolBar1->show();
  ToolBar1->raise();
  // There is no skinned mode to go back to.
  ToolBar1->SpeedButton3->setEnabled(false);
  // The note speaks of a single page and its folder, so a book does not get one.
  if (!book_) MakeLooseNote();
  // A book's contents, or a folder's own contents page, beside the page.
  MakeContentsPanel();
  // Used as it is only when no screen is known.
  QRect area(0, 0, 1000, 740);
  if (QScreen* s = screen()) area = s->availableGeometry();
  // The window is at most 1000 by 740 and is centred in the free area. An area of 1920 by 1080
  // leaves margins of 460 and 170; one of 800 by 600 is filled completely.
  const int w = std::min(1000, area.width()), h = std::min(740, area.height());
  setGeometry(area.left() + (area.width() - w) / 2, area.top() + (area.height() - h) / 2, w, h);
  // Comes last, when the note, the contents and the window's size are settled.
  LayOutFullMode();
}

// Contents, Split and ContentsButton are made together or not at all, so a collection without
// contents or an index leaves the view box where it was.
void TForm1::MakeContentsPanel() {
  auto* panel = new TContentsPanel(this);
  if (!panel->Load(state_.AppFolder)) {
    // The panel is already a child of the window and would otherwise stay with it, empty, until
    // the window goes.
    delete panel;
    return;
  }
  Contents = panel;
  // Adding the panel and the view box makes them children of the splitter, which from then on sets
  // their geometry. The order of adding puts the contents on the left.
  Split = new QSplitter(Qt::Horizontal, this);
  Split->setObjectName("ContentsSplit");
  Split->setChildrenCollapsible(false);
  Split->addWidget(Contents);
  Split->addWidget(ScrollBox1);
  // Index 1 is the page: it takes the extra width when the window grows, while the contents keep
  // theirs.
  Split->setStretchFactor(1, 1);
  // The two widths add up to 1000, the widest the plain window starts at.
  Split->setSizes({260, 740});
  Split->show();
  Contents->OnOpen = [this](const std::string& page) { wb->OpenFile(page); };
  ContentsButton = new QToolButton(ToolBar1);
  ContentsButton->setObjectName("ContentsButton");
  ContentsButton->setText(tr("содержание"));
  ContentsButton->setCheckable(true);
  ContentsButton->setChecked(true);
  ContentsButton->setAutoRaise(true);
  // A child added to a parent that is already visible stays hidden until it is shown.
  ContentsButton->show();
  // Connected after setChecked, so the first check mark does not run the handler.
  connect(ContentsButton, &QToolButton::toggled, this, [this](bool on) { Contents->setVisible(on); });
}

void TForm1::MakeLooseNote() {
  LooseNote = new QLabel(this);
  LooseNote->setObjectName("LooseNote");
  LooseNote->setText(tr("Отдельная страница: рядом с ней нет name.ini, поэтому нет оформления "
                        "и разделов. Поиск идет по папке %1.")
                         .arg(QString::fromStdString(state_.AppFolder)));
  LooseNote->setStyleSheet("QLabel { background: #FFF6C8; color: #403000; padding: 2px 6px; }");
  LooseNote->show();
}

// The background comes first because its size is the limit for every button picture.
// state_.AppFolder must be set by then, as all the paths start from it.
void TForm1::LoadSkin() {
  const QSize screenMax(MaxSkinSide, MaxSkinSide);
  const QImage background = LoadSkinPicture(SkinPath("back.bmp"), screenMax);
  PlasmaForm1->SetBitmap(background);
  // No button may be larger than the window it sits in.
  const QSize buttonMax = background.size();
  // Loads a button's rest, hover and pressed pictures by the endings _up, _mv and _dn. With
  // downIsDisabled the pressed picture also serves the disabled state, so the button of the
  // section being shown, which is disabled, looks pushed in. The others fall back to their rest
  // picture when disabled.
  auto load = [&](TEzRgnBtn* b, const std::string& stem, bool downIsDisabled) {
    b->SetPicture(TEzRgnBtn::PicIdle, LoadSkinPicture(SkinPath(stem + "_up.bmp"), buttonMax));
    b->SetPicture(TEzRgnBtn::PicUp, LoadSkinPicture(SkinPath(stem + "_mv.bmp"), buttonMax));
    const QImage down = LoadSkinPicture(SkinPath(stem + "_dn.bmp"), buttonMax);
    b->SetPicture(TEzRgnBtn::PicDown, down);
    if (downIsDisabled) b->SetPicture(TEzRgnBtn::PicDsbld, down);
  };
  for (int i = 0; i < 4; ++i) load(but[i], "but" + std::to_string(i + 1), true);
  load(close_but, "close", false);
  load(min_but, "min", false);
  load(max_but, "max", false);
  load(find_but, "find", false);
  load(back_but, "back", false);
  load(forw_but, "forw", false);
  // No hover picture is set for this button, so ShownSlot falls back to the rest picture under the
  // mouse.
  flag_but->SetPicture(TEzRgnBtn::PicIdle, LoadSkinPicture(SkinPath("fl_up.bmp"), buttonMax));
  const QImage flagDown = LoadSkinPicture(SkinPath("fl_dn.bmp"), buttonMax);
  flag_but->SetPicture(TEzRgnBtn::PicDown, flagDown);
  flag_but->SetPicture(TEzRgnBtn::PicDsbld, flagDown);
  // With the whole skin in place the window drops its frame.
  skinLoaded_ = true;
  // Qt hides a visible window when its flags change, so the window has to be shown after this
  // call.
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
}

// The order is page, frames, scroll: the frames can be filled only once the start page has brought
// its frame set, and a position set before a frame's page is loaded would not belong to that page.
void TForm1::OpenStartPage() {
  // Nothing is opened when the start-up failed before it chose a page and none was given.
  if (startPage_.isEmpty()) return;
  wb->OpenFile(startPage_.toStdString());
  if (!startFrames_.empty()) RestoreFramePages();
  // Every frame goes back to where it was read; a place kept before
  // frames had their own scroll has only the active frame's.
  for (const auto& [frame, y] : startFrameScrolls_) wb->SetFrameScroll(frame, y);
  if (startScroll_ > 0 && startFrameScrolls_.empty()) wb->SetScrollPosition(startScroll_);
  // The kept positions serve one opening only; a later call starts without them.
  startScroll_ = 0;
  startFrameScrolls_.clear();
}

}  // namespace kniga
