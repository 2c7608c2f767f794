#include "platform/UiLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace kniga {

namespace {

// The installed translators, children of the application, which frees
// them when it goes.
struct TInstalled {
  QPointer<QTranslator> Own, Qt;
  TUiLanguage Language = TUiLanguage::Russian;
};

TInstalled& Installed() {
  static TInstalled installed;
  return installed;
}

void Remove(QPointer<QTranslator>& t) {
  if (!t) return;
  QCoreApplication::removeTranslator(t);
  delete t.data();
}

// A translator from `file` in `folder`, installed; null when there is none.
QTranslator* Load(const QString& file, const QString& folder) {
  auto* t = new QTranslator(QCoreApplication::instance());
  if (t->load(file, folder) && QCoreApplication::installTranslator(t)) return t;
  delete t;
  return nullptr;
}

}  // namespace

std::optional<TUiLanguage> UiLanguageNamed(const QString& name) {
  const QString n = name.trimmed().toLower();
  if (n == "ru") return TUiLanguage::Russian;
  if (n == "en") return TUiLanguage::English;
  return std::nullopt;
}

TUiLanguage UiLanguageOf(const QLocale& system) {
  // The user's languages in order of preference (for the system's locale,
  // LANGUAGE first, as every desktop program reads it, then the locale
  // itself): the first the program speaks decides.
  for (const QString& name : system.uiLanguages()) {
    const QLocale::Language language = QLocale(name).language();
    if (language == QLocale::Russian) return TUiLanguage::Russian;
    if (language == QLocale::English) return TUiLanguage::English;
  }
  return TUiLanguage::English;
}

bool InstallUiLanguage(TUiLanguage language) {
  TInstalled& in = Installed();
  Remove(in.Own);
  Remove(in.Qt);
  in.Language = TUiLanguage::Russian;
  if (language == TUiLanguage::Russian) {
    // Qt's own texts (the buttons of message boxes, edit menus) in Russian
    // too, when the system has them.
    in.Qt = Load("qtbase_ru", QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return true;
  }
  // Compiled into the program from translations/kniga_en.ts.
  in.Own = Load("kniga_en.qm", ":/i18n");
  if (!in.Own) return false;
  in.Language = language;
  return true;
}

TUiLanguage InstalledUiLanguage() { return Installed().Language; }

}  // namespace kniga
