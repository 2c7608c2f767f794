// The interface in Russian (the texts as written) and in English (the
// translation built into the program), chosen by the system's language or
// by name; and that the English translation leaves no text untranslated.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QToolButton>
#include <QTranslator>

#include "platform/UiLanguage.h"
#include "shell/BookmarkStore.h"
#include "shell/BookmarksWindow.h"
#include "shell/FullToolBar.h"
#include "shell/SearchResults.h"
#include "support/OffscreenApp.h"
#include "support/TestPaths.h"

namespace kniga::test {
namespace {

// Puts Russian back whatever a test installed.
struct TLanguage {
  explicit TLanguage(TUiLanguage language) {
    EnsureApp();
    // The result is kept rather than asserted, because gtest's fatal assertions cannot be used in
    // a constructor; a test that depends on it checks ok itself.
    ok = InstallUiLanguage(language);
  }
  ~TLanguage() { InstallUiLanguage(TUiLanguage::Russian); }
  bool ok;
};

struct TCaptions {
  QString back, forward, compact, find, matchCase, bookmarksTitle, hits21, hits2, hits5, hits1;
};

// Builds the tool bar, the bookmarks window and the results model afresh on each call and reads
// their texts, so the caller must have its TLanguage in place first.
TCaptions Captions() {
  TCaptions c;
  TFullToolBar bar(nullptr);
  c.back = bar.SpeedButton1->text();
  c.forward = bar.SpeedButton2->text();
  c.compact = bar.SpeedButton3->text();
  c.find = bar.SpeedButton4->text();
  c.matchCase = bar.CheckBox1->text();
  TBookmarkStore store(QString(), "language-test");
  TBookmarksWindow bookmarks(store, nullptr);
  c.bookmarksTitle = bookmarks.windowTitle();
  TSearchResultsModel model;
  // Adds a page with the given number of hits and returns the count text shown for it. Pages pile
  // up in the one model, so the row is found by its count, not its position; each call therefore
  // needs a different number.
  auto page = [&model](int hits) {
    TPageResult p;
    p.File = "/c/p" + std::to_string(hits) + ".htm";
    p.Path = QString::fromStdString("p" + std::to_string(hits) + ".htm");
    p.Hits = hits;
    model.AddPage(p);
    for (int r = 0; r < model.rowCount(); ++r)
      if (model.item(r)->data(TSearchResultsModel::CountRole).toInt() == hits) {
        const QString html = model.item(r)->data(TSearchResultsModel::HtmlRole).toString();
        // Takes the number and the words after it from the span that closes the HTML: "21
        // matches</span>" at the end gives "21 matches". The end anchor keeps digits elsewhere,
        // such as those in "p21.htm", from being taken.
        const QRegularExpressionMatch m = QRegularExpression("(\\d+ [^<]+)</span>$").match(html);
        return m.captured(1);
      }
    // With no row found the text is empty, which equals none of the expected wordings, so the
    // comparison fails.
    return QString();
  };
  c.hits21 = page(21);
  c.hits2 = page(2);
  c.hits5 = page(5);
  c.hits1 = page(1);
  return c;
}

TEST(InterfaceLanguage, RussianKeepsTheExactWording) {
  TLanguage ru(TUiLanguage::Russian);
  const TCaptions c = Captions();
  EXPECT_EQ(c.back, QString::fromUtf8("назад"));
  EXPECT_EQ(c.forward, QString::fromUtf8("вперед"));
  EXPECT_EQ(c.compact, QString::fromUtf8("свернуть"));
  EXPECT_EQ(c.find, QString::fromUtf8("искать"));
  EXPECT_EQ(c.matchCase, QString::fromUtf8("с учетом регистра"));
  EXPECT_EQ(c.bookmarksTitle, QString::fromUtf8("Закладки"));
  // Russian counts take one of three forms.
  EXPECT_EQ(c.hits21, QString::fromUtf8("21 совпадение"));
  // 2 takes the second form and 5 the third, while 21 goes with the singular because it ends in 1
  // but not in 11.
  EXPECT_EQ(c.hits2, QString::fromUtf8("2 совпадения"));
  EXPECT_EQ(c.hits5, QString::fromUtf8("5 совпадений"));
}

TEST(InterfaceLanguage, EnglishShowsTheTranslation) {
  TLanguage en(TUiLanguage::English);
  ASSERT_TRUE(en.ok);
  EXPECT_EQ(InstalledUiLanguage(), TUiLanguage::English);
  const TCaptions c = Captions();
  EXPECT_EQ(c.back, "back");
  EXPECT_EQ(c.forward, "forward");
  EXPECT_EQ(c.matchCase, "match case");
  EXPECT_EQ(c.bookmarksTitle, "Bookmarks");
  // 21 is plural here though singular in Russian, so it shows that the plural rule changes along
  // with the words.
  EXPECT_EQ(c.hits21, "21 matches");
  EXPECT_EQ(c.hits1, "1 match");
}

TEST(InterfaceLanguage, ChosenByTheSystemOrByName) {
  EXPECT_EQ(UiLanguageOf(QLocale(QLocale::Russian, QLocale::Russia)), TUiLanguage::Russian);
  // The language decides, not the country.
  EXPECT_EQ(UiLanguageOf(QLocale(QLocale::Russian, QLocale::Ukraine)), TUiLanguage::Russian);
  EXPECT_EQ(UiLanguageOf(QLocale(QLocale::English, QLocale::UnitedStates)), TUiLanguage::English);
  EXPECT_EQ(UiLanguageOf(QLocale(QLocale::German, QLocale::Germany)), TUiLanguage::English);
  EXPECT_EQ(UiLanguageOf(QLocale::c()), TUiLanguage::English);
  // Case and surrounding spaces do not matter, but a full word, an unknown code or an empty name
  // gives no language instead of a default.
  const struct {
    const char* name;
    std::optional<TUiLanguage> language;
  } cases[] = {{"ru", TUiLanguage::Russian}, {"EN", TUiLanguage::English}, {" en ", TUiLanguage::English},
               {"de", std::nullopt},         {"", std::nullopt},            {"russian", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(UiLanguageNamed(c.name), c.language) << c.name;
}

// Every text of the sources has its English form: a text added without one
// would show in Russian in the English interface.
TEST(InterfaceLanguage, EveryTextIsTranslated) {
  QFile ts(QString::fromStdString(SourceDir() + "/translations/kniga_en.ts"));
  ASSERT_TRUE(ts.open(QIODevice::ReadOnly));
  const QString xml = QString::fromUtf8(ts.readAll());
  // The lazy match ends at the nearest closing tag; a greedy one would swallow all messages as
  // one. The option lets a message span several lines.
  const QRegularExpression message("<message[^>]*>(.*?)</message>", QRegularExpression::DotMatchesEverythingOption);
  int count = 0;
  for (auto it = message.globalMatch(xml); it.hasNext();) {
    const QString m = it.next().captured(1);
    ++count;
    // A plural text keeps its translations in numerusform elements, hence the third check. A
    // non-fatal check lets one run list every untranslated message.
    EXPECT_FALSE(m.contains("type=\"unfinished\"") || m.contains("<translation></translation>") ||
                 m.contains("<numerusform></numerusform>"))
        << m.toStdString();
  }
  // Without this, a pattern that matched nothing would let the test pass with no message checked.
  EXPECT_GT(count, 0);
}

}  // namespace
}  // namespace kniga::test
