// Clicked links reach the right place, and the search over the collection
// finds each hit in turn.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

#include <filesystem>

#include "ShellFixture.h"
#include "base/FileLookup.h"
#include "support/ZipWriter.h"
#include "layout/SectionList.h"
#include "shell/CollectionSearch.h"
#include "shell/LinkRoute.h"
#include "shell/MainWindow.h"
#include "shell/PageView.h"
#include "shell/ProgressForm.h"

namespace kniga::test {

// Receives what the program hands to the desktop.
class TUrlCatcher : public QObject {
  Q_OBJECT
 public:
  std::vector<QUrl> Urls;
 public slots:
  void Open(const QUrl& url) { Urls.push_back(url); }
};

namespace {

TEST(LinkRoute, EveryKindOfLinkGoesItsWay) {
  // A page in /c/dir; these files exist (case-blind); everything else not.
  const std::set<std::string> files = {"/c/dir/page.htm", "/c/dir/pic.JPG", "/c/dir/pic.bmp", "/c/dir/doc.pdf",
                                       "/c/dir/sub/", "/c/other.shtml"};
  auto find = [&](const std::string& name) -> std::optional<std::string> {
    for (const std::string& f : files)
      if (UpperAscii(f) == UpperAscii(name) || UpperAscii(f) == UpperAscii(name + "/")) return f;
    return std::nullopt;
  };
  auto expand = [](const std::string& link) {
    if (!link.empty() && link[0] == '/') return link;
    std::string l = link;
    if (UpperAscii(l).rfind("FILE:", 0) == 0) l = l.substr(5);
    return "/c/dir/" + l;
  };
  using R = TLinkRoute;
  struct Case {
    const char* url;
    R::TKind kind;
    const char* path;
    bool address, handled;
  } cases[] = {
      {"page.htm", R::lkPage, "/c/dir/page.htm", false, true},
      {"PAGE.HTM", R::lkPage, "/c/dir/page.htm", false, true},
      {"../other.shtml", R::lkNone, "", false, true},  // the expander here does not fold ".."
      {"missing.htm", R::lkNone, "", false, true},
      {"page.htm#part", R::lkNone, "", false, false},    // the frame viewer opens it at the anchor
      {"missing.htm#part", R::lkNone, "", false, true},  // nothing happens
      {"#part", R::lkNone, "", false, false},
      {"pic.jpg", R::lkImage, "/c/dir/pic.JPG", false, true},
      {"pic.bmp", R::lkFile, "/c/dir/pic.bmp", false, true},  // not a picture the view shows
      {"doc.pdf", R::lkFile, "/c/dir/doc.pdf", false, true},
      {"nothing.pdf", R::lkNone, "", false, true},
      {"sub/", R::lkFolder, "/c/dir/sub/", false, true},
      {"noext", R::lkNone, "", false, false},
      {"c:page.htm", R::lkNone, "", false, true},  // a drive letter is local
      {"file:page.htm", R::lkPage, "/c/dir/page.htm", false, true},
      {"http://example.com/a.htm", R::lkNone, "", true, true},
      {"HtTp://example.com/", R::lkNone, "", true, true},
      {"https://example.com/", R::lkNone, "", true, true},
      {"ftp://example.com/f", R::lkNone, "", true, true},
      {"MailTo:someone@example.com", R::lkNone, "", true, true},
      {"news:comp.lang", R::lkNone, "", false, false},  // the frame viewer reports it cannot load it
      {"", R::lkNone, "", false, true},
  };
  for (const Case& c : cases) {
    const TLinkRoute r = RouteLink(c.url, expand, find);
    EXPECT_EQ(r.Kind, c.kind) << c.url;
    EXPECT_EQ(r.Path, c.path) << c.url;
    EXPECT_EQ(r.Address, c.address) << c.url;
    EXPECT_EQ(r.Handled, c.handled) << c.url;
  }
  EXPECT_EQ(RouteLink("doc.pdf", expand, find).Folder, "/c/dir/");
}

class ShellRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApp();
    for (const char* scheme : {"file", "http", "https", "mailto", "ftp"})
      QDesktopServices::setUrlHandler(scheme, &catcher_, "Open");
  }
  void TearDown() override {
    for (const char* scheme : {"file", "http", "https", "mailto", "ftp"}) QDesktopServices::unsetUrlHandler(scheme);
  }
  TForm1& Start() {
    form_ = std::make_unique<TForm1>(QString::fromStdString(c_.Root().string()));
    form_->FormCreate();
    form_->OpenStartPage();
    return *form_;
  }
  std::string Shown() const {
    const std::string f = form_->wb->CurrentFileName();
    return f.substr(std::min(f.size(), c_.Root().string().size() + 1));
  }
  TCollection c_;
  TUrlCatcher catcher_;
  std::unique_ptr<TForm1> form_;
};

TEST_F(ShellRunTest, LinksOpenPagesOrGoToTheDesktopAsOneArgument) {
  const std::string odd = "a \"quoted\" name; $(touch x) `y`.pdf";
  c_.Write("one/" + odd, "pdf");
  c_.Write("one/-starts-with-dash.txt", "text");
  TForm1& f = Start();
  bool handled = false;
  f.wbHotSpotTargetClick("", "../three/OTHER.HTM", handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(Shown(), "three/other.htm");
  EXPECT_EQ(f.wb->HistoryCount(), 2);

  f.wb->OpenFile(c_.Path("one/index.htm"));
  for (const std::string& name : {odd, std::string("-starts-with-dash.txt")}) {
    catcher_.Urls.clear();
    f.wbHotSpotTargetClick("", name, handled);
    EXPECT_TRUE(handled);
    ASSERT_EQ(catcher_.Urls.size(), 1u) << name;
    EXPECT_EQ(catcher_.Urls[0].toLocalFile().toStdString(), c_.Path("one/" + name));
  }
  catcher_.Urls.clear();
  f.wbHotSpotTargetClick("", "https://example.com/a?b=c", handled);
  ASSERT_EQ(catcher_.Urls.size(), 1u);
  EXPECT_EQ(catcher_.Urls[0].toString().toStdString(), "https://example.com/a?b=c");
  EXPECT_EQ(Shown(), "one/index.htm");
}

TEST_F(ShellRunTest, FilesInsideABookReachTheDesktopAsCopies) {
  // Two entries of one name in two folders, and a folder link.
  const std::string zip = c_.Root().string() + "-book.zip";
  WriteZip(zip, {{"index.htm", "<P><A HREF=\"Docs/Read Me.TXT\">a</A>"},
                 {"docs/read me.txt", "first"},
                 {"other/read me.txt", std::string("second\0with a zero", 18)},
                 {"other/more.htm", "<P>more"}});
  ClearFileLookupCache();
  TForm1 f(QString::fromStdString(zip));
  f.SetLoosePage(QString::fromStdString(zip + "/index.htm"), true);
  f.FormCreate();
  f.OpenStartPage();
  ASSERT_EQ(f.wb->CurrentFileName(), zip + "/index.htm");
  bool handled = false;
  std::vector<QString> copies;
  for (const char* link : {"Docs/Read Me.TXT", "other/read me.txt", "docs/read me.txt"}) {
    catcher_.Urls.clear();
    f.wbHotSpotTargetClick("", link, handled);
    EXPECT_TRUE(handled) << link;
    ASSERT_EQ(catcher_.Urls.size(), 1u) << link;
    copies.push_back(catcher_.Urls[0].toLocalFile());
  }
  EXPECT_EQ(QFileInfo(copies[0]).fileName(), "read me.txt");  // the desktop picks the program by it
  EXPECT_NE(copies[0], copies[1]);
  EXPECT_EQ(copies[2], copies[0]);  // the same entry is copied once
  EXPECT_FALSE(copies[0].startsWith(QString::fromStdString(zip)));
  QFile first(copies[0]), second(copies[1]);
  ASSERT_TRUE(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
  EXPECT_EQ(first.readAll(), QByteArray("first"));
  EXPECT_EQ(second.readAll(), QByteArray("second\0with a zero", 18));
  // Read only, and nothing to run (root may write whatever the bits say).
  EXPECT_EQ(QFileInfo(copies[0]).permissions() & (QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther),
            QFile::Permissions());
  // A folder inside the book is nothing the desktop could show.
  catcher_.Urls.clear();
  f.wbHotSpotTargetClick("", "other/", handled);
  EXPECT_TRUE(catcher_.Urls.empty());
  EXPECT_EQ(f.wb->CurrentFileName(), zip + "/index.htm");
  std::filesystem::remove(zip);
}

TEST_F(ShellRunTest, SearchFindsEachHitInTurnThenSaysItIsOver) {
  // "cat" twice in one page, once in another in capitals.
  c_.Write("two/cats.htm", "<HTML><BODY><P>The cat sat.<P>Another cat here.</BODY></HTML>");
  c_.Write("four/cat.htm", "<HTML><BODY><P>One CAT only.</BODY></HTML>");
  TForm1& f = Start();
  f.Edit1->setText("");
  f.find_butClick();
  EXPECT_FALSE(f.State().SearchListBuilt);  // an empty text does nothing
  EXPECT_FALSE(f.Form2->isVisible());

  f.Edit1->setText("cat");
  std::vector<std::pair<std::string, int>> hits;
  for (int n = 0; n < 8; ++n) {
    f.find_butClick();
    if (f.Form2->Button1->isVisible()) break;
    hits.emplace_back(Shown(), f.State().SearchResumeIndex);
  }
  std::vector<std::string> files;
  for (const auto& h : hits) files.push_back(h.first);
  // The two hits in two/cats.htm come one after the other; the list order
  // between folders is the file system's, so only membership is fixed.
  ASSERT_EQ(files.size(), 3u);
  const auto first = std::find(files.begin(), files.end(), "two/cats.htm");
  ASSERT_NE(first, files.end());
  ASSERT_NE(first + 1, files.end());
  EXPECT_EQ(*(first + 1), "two/cats.htm");
  EXPECT_NE(std::find(files.begin(), files.end(), "four/cat.htm"), files.end());
  EXPECT_EQ(f.Form2->Label1->text(), QString::fromUtf8("Поиск завершен"));
  EXPECT_EQ(f.State().SearchResumeIndex, 0);
  f.Form2->Button1->click();
  EXPECT_FALSE(f.Form2->isVisible());

  // With the case flag, "cat" misses "CAT".
  f.flag_butClick();
  std::vector<std::string> withCase;
  for (int n = 0; n < 8; ++n) {
    f.find_butClick();
    if (f.Form2->Button1->isVisible()) break;
    withCase.push_back(Shown());
  }
  EXPECT_EQ(withCase, (std::vector<std::string>{"two/cats.htm", "two/cats.htm"}));

  // A changed text starts at the first file again.
  f.Form2->Button1->click();
  f.find_butClick();
  ASSERT_EQ(Shown(), "two/cats.htm");
  const int after = f.State().SearchResumeIndex;
  f.Edit1->setText("sat");
  EXPECT_EQ(f.State().SearchResumeIndex, 0);
  f.find_butClick();
  EXPECT_EQ(f.State().SearchResumeIndex, after);
  EXPECT_EQ(Shown(), "two/cats.htm");
}

TEST_F(ShellRunTest, FindAgainGoesOnFromThePageTheReaderMovedTo) {
  for (const char* section : {"one", "two", "three"})
    c_.Write(std::string(section) + "/cat.htm", "<HTML><BODY><P>A cat in " + std::string(section) + ".</BODY></HTML>");
  TForm1& f = Start();
  f.Edit1->setText("cat");
  f.find_butClick();
  ASSERT_TRUE(f.State().SearchListBuilt);
  // The pages with the text, in the order the search goes through them
  // (the file system's).
  std::vector<std::string> cats;
  for (const std::string& file : f.List)
    if (file.size() > 8 && file.substr(file.size() - 8) == "/cat.htm")
      cats.push_back(file.substr(c_.Root().string().size() + 1));
  ASSERT_EQ(cats.size(), 3u);
  ASSERT_EQ(Shown(), cats[0]);

  // The reader goes to the last of them by a link: the search goes on
  // there, and after it there is nothing more (not the pages after the
  // first hit).
  f.wb->OpenFile(c_.Path("one/index.htm"));
  bool handled = false;
  f.wbHotSpotTargetClick("", "../" + cats[2], handled);
  ASSERT_EQ(Shown(), cats[2]);
  f.find_butClick();
  EXPECT_EQ(Shown(), cats[2]);
  EXPECT_FALSE(f.Form2->isVisible());
  f.find_butClick();
  EXPECT_TRUE(f.Form2->Button1->isVisible());
  EXPECT_EQ(f.Form2->Label1->text(), QString::fromUtf8("Поиск завершен"));
  f.Form2->Button1->click();

  // Back to the first hit's page by the history: it is searched from its
  // start again, then the page after it.
  f.find_butClick();
  ASSERT_EQ(Shown(), cats[0]);
  f.wb->OpenFile(c_.Path(cats[2]));
  f.back_butClick();
  ASSERT_EQ(Shown(), cats[0]);
  f.find_butClick();
  EXPECT_EQ(Shown(), cats[0]);
  f.find_butClick();
  EXPECT_EQ(Shown(), cats[1]);

  // A page that is not one of the collection's leaves no place to go on
  // from: the next search starts at the first file.
  c_.Write("loose.txt", "cat");
  f.wb->OpenFile(c_.Path("loose.txt"));
  f.find_butClick();
  EXPECT_EQ(Shown(), cats[0]);
}

TEST_F(ShellRunTest, VanishedAndOddPagesAreSkippedAndOddTextsEndCleanly) {
  c_.Write("three/late.htm", "<P>needle</P>");
  TForm1& f = Start();
  f.Edit1->setText("zzz-not-there");
  f.find_butClick();  // builds the list
  ASSERT_TRUE(f.State().SearchListBuilt);
  std::filesystem::remove(c_.Root() / "one" / "other.htm");
  f.Edit1->setText("needle");
  f.find_butClick();
  EXPECT_EQ(Shown(), "three/late.htm");
  for (const std::string& text : {std::string(10000, 'x'), std::string("    ")}) {
    f.Edit1->setText(QString::fromStdString(text));
    f.find_butClick();
    EXPECT_FALSE(f.Search().Running());
  }
}

}  // namespace
}  // namespace kniga::test

#include "LinkAndSearchTest.moc"
