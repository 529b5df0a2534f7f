/*
 * Gives the current language from one atomic setting or, while that holds kFromLocale, from the
 * environment, which is read anew on each call.
 */
#include "platform/Language.h"

#include <atomic>
#include <cstdlib>
#include <string>

namespace plat {
namespace {

std::atomic<int> g_language{kFromLocale};

int fromLocale() {
  const char* text = nullptr;
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    text = std::getenv(name);
    // An empty variable is passed over like an unset one.
    if (text && *text) break;
  }
  if (!text) return LANGUAGE_ENGLISH;
  // "de_DE.UTF-8", "pt_BR", "nb:en": the first two or three letters.
  std::string code;
  // "pt_BR" is cut to "pt", which the table turns into Portuguese; "C" matches no entry and ends
  // as English.
  for (const char* c = text; *c && *c != '_' && *c != '.' && *c != ':' && *c != '@'; ++c) code += *c;
  static const struct {
    const char* code;
    int language;
  } kCodes[] = {
      {"zh", LANGUAGE_CHINESE},    {"fr", LANGUAGE_FRENCH},   {"it", LANGUAGE_ITALIAN},
      {"de", LANGUAGE_GERMAN},     {"es", LANGUAGE_SPANISH},  {"nl", LANGUAGE_DUTCH},
      {"ru", LANGUAGE_RUSSIAN},    {"ko", LANGUAGE_KOREAN},   {"ja", LANGUAGE_JAPANESE},
      {"hu", LANGUAGE_HUNGARIAN},  {"pt", LANGUAGE_PORTUGUESE}, {"ar", LANGUAGE_ARABIC},
      {"nb", LANGUAGE_NORWEGIAN},  {"nn", LANGUAGE_NORWEGIAN}, {"no", LANGUAGE_NORWEGIAN},
      {"pl", LANGUAGE_POLISH},     {"tr", LANGUAGE_TURKISH},  {"uk", LANGUAGE_UKRAINIAN},
      {"ro", LANGUAGE_ROMANIAN},   {"bg", LANGUAGE_BULGARIAN},
  };
  for (const auto& entry : kCodes)
    if (code == entry.code) return entry.language;
  return LANGUAGE_ENGLISH;
}

}  // namespace

int getCurrentLanguage() {
  // Loaded once, so the test and the returned value agree even if another thread sets the language
  // in between.
  const int set = g_language.load();
  return set == kFromLocale ? fromLocale() : set;
}

void setCurrentLanguage(int language) { g_language.store(language); }

}  // namespace plat
