// The language of the program's own texts. They are written in Russian; an
// English translation is compiled into the program and used when the
// system's language is not Russian, or when asked for by name.
#pragma once

#include <QLocale>
#include <QString>
#include <optional>

namespace kniga {

enum class TUiLanguage { Russian, English };

// "ru" or "en" (any letter case); nothing for any other name.
std::optional<TUiLanguage> UiLanguageNamed(const QString& name);
// The first of the user's preferred languages (LANGUAGE, then the locale)
// that the program speaks; English when none is.
TUiLanguage UiLanguageOf(const QLocale& system);

// Puts the translation for `language` in place for the whole application,
// replacing the one installed before (Russian needs none of ours; Qt's own
// Russian texts are taken when the system has them). False when the
// English translation cannot be loaded: the texts then stay Russian.
bool InstallUiLanguage(TUiLanguage language);
// The language installed last (Russian before any).
TUiLanguage InstalledUiLanguage();

}  // namespace kniga
