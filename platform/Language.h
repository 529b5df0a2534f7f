// Stand-in for the engine's current-language query. The engine numbers its
// languages as below; here the language comes from the process locale
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, first set wins) unless a test or the
// host sets one.
#pragma once

namespace plat {

enum LanguageType {
  LANGUAGE_ENGLISH = 0,
  LANGUAGE_CHINESE,
  LANGUAGE_FRENCH,
  LANGUAGE_ITALIAN,
  LANGUAGE_GERMAN,
  LANGUAGE_SPANISH,
  LANGUAGE_DUTCH,
  LANGUAGE_RUSSIAN,
  LANGUAGE_KOREAN,
  LANGUAGE_JAPANESE,
  LANGUAGE_HUNGARIAN,
  LANGUAGE_PORTUGUESE,
  LANGUAGE_ARABIC,
  LANGUAGE_NORWEGIAN,
  LANGUAGE_POLISH,
  LANGUAGE_TURKISH,
  LANGUAGE_UKRAINIAN,
  LANGUAGE_ROMANIAN,
  LANGUAGE_BULGARIAN,
};

// The engine's number of the current language; a locale it does not know
// reads as English.
int getCurrentLanguage();
// Any number, as the engine might report it; kFromLocale goes back to the
// locale. Any thread.
constexpr int kFromLocale = -1000;
void setCurrentLanguage(int language);

}  // namespace plat
