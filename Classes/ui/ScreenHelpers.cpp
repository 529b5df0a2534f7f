/*
 * Computes screen font sizes, shortens text and finds the layer that overlays go on. The font
 * getters share one cache, filled on first use, so a change of view scale or device factor shows
 * only after resetFontSizes(). The character-based trimmers decode UTF-8 to wide characters, cut
 * there and encode again, while the byte-based one backs up to a character boundary. Fitting to a
 * width repeats the character cut against a measured label.
 */
#include "Classes/ui/ScreenHelpers.h"

#include <array>
#include <cctype>

#include "Classes/ui/UiHub.h"
#include "GameLib/services/device/GameHelper.h"
#include "platform/Scheduler.h"
#include "platform/engine/Director.h"
#include "platform/engine/GLView.h"
#include "platform/engine/Label.h"
#include "platform/engine/ScreenQuery.h"

namespace {

// The order must match kFontBase, and kFontSizeCount must stay last because it sizes both arrays.
enum FontSize {
  kVeryVerySmall,
  kTiny,
  kSmallest,
  kSmaller,
  kSmall,
  kRegular,
  kHeading,
  kLarge,
  kLarger,
  kVeryVeryLarge,
  kFontSizeCount
};

constexpr std::array<float, kFontSizeCount> kFontBase = {6, 8, 10, 12, 14, 16, 17, 17, 19, 25};

// 0 means not yet computed.
std::array<float, kFontSizeCount> g_fontSizes{};

float fontSize(FontSize which) {
  float& cached = g_fontSizes[which];
  if (cached == 0.0f) {
    float viewScaleY = 1.0f;
    // Without a view the scale stays 1, and the size worked out from it is cached until the next
    // reset.
    if (plat::GLView* view = plat::Director::getInstance()->getOpenGLView())
      viewScaleY = view->getScaleY();
    // A view that has not been sized yet must not give infinite fonts.
    if (viewScaleY == 0.0f) viewScaleY = 1.0f;
    // For kRegular with a font factor of 1, a view scale of 2 and layout type 4, this gives 16 * 1
    // / 2 * 1.7 = 13.6.
    cached = kFontBase[which] * GameHelper::getInstance()->getDeviceScaleFactorForFont() /
             viewScaleY * ScreenHelpers::isDeviceLayoutTypeLarge();
  }
  return cached;
}

constexpr const char* kFitFont = "fonts/Gudea-Bold.ttf";

}  // namespace

float ScreenHelpers::GET_FONT_SIZE_VERY_VERY_SMALL() { return fontSize(kVeryVerySmall); }
float ScreenHelpers::GET_FONT_SIZE_TINY() { return fontSize(kTiny); }
float ScreenHelpers::GET_FONT_SIZE_SMALLEST() { return fontSize(kSmallest); }
float ScreenHelpers::GET_FONT_SIZE_SMALLER() { return fontSize(kSmaller); }
float ScreenHelpers::GET_FONT_SIZE_SMALL() { return fontSize(kSmall); }
float ScreenHelpers::GET_FONT_SIZE_REGULAR() { return fontSize(kRegular); }
float ScreenHelpers::GET_FONT_SIZE_HEADING() { return fontSize(kHeading); }
float ScreenHelpers::GET_FONT_SIZE_LARGE() { return fontSize(kLarge); }
float ScreenHelpers::GET_FONT_SIZE_LARGER() { return fontSize(kLarger); }
float ScreenHelpers::GET_FONT_SIZE_VERY_VERY_LARGE() { return fontSize(kVeryVeryLarge); }

void ScreenHelpers::resetFontSizes() { g_fontSizes.fill(0.0f); }

float ScreenHelpers::isDeviceLayoutTypeLarge() {
  switch (GameHelper::getInstance()->getDeviceLayoutSizeType()) {
    case 4:
      return 1.7f;
    case 3:
      return 1.4f;
    default:
      return 1.0f;
  }
}

double ScreenHelpers::GetUTCTimeIntervalSince1970() {
  return static_cast<double>(plat::EngineClock::nowMs()) / 1000.0;
}

double ScreenHelpers::GetUTCTimeIntervalSinceCurrent(double t) {
  // Negative once `t` has passed.
  return t - GetUTCTimeIntervalSince1970();
}

double ScreenHelpers::getNextBonuxTimeoutTime(double nextBonusTime) {
  return GetUTCTimeIntervalSinceCurrent(nextBonusTime);
}

// ---------------------------------------------------------------- text

std::string stripSpaces(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  // A text of spaces alone ends here; past this test find_last_not_of() is sure to find a
  // character.
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string utf8Head(const std::string& text, size_t bytes) {
  // The loop below steps back while the first byte left out is a continuation byte, so a character
  // that would be split is dropped whole: "aé" is 3 bytes, and cut to 2 it gives "a".
  if (bytes >= text.size()) return text;
  while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
  return text.substr(0, bytes);
}

std::optional<std::wstring> utf8_to_wstring(const std::string& text) {
  std::wstring out;
  out.reserve(text.size());
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char lead = p[i];
    size_t length;
    char32_t cp;
    if (lead < 0x80) {
      length = 1;
      cp = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      cp = lead & 0x07;
    } else {
      // Stray continuation bytes, 0xC0 and 0xC1 (which could only begin overlong forms) and leads
      // above 0xF4 end up here.
      return std::nullopt;
    }
    // Compares with what is left, so the reads below stay inside the text.
    if (n - i < length) return std::nullopt;
    for (size_t k = 1; k < length; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return std::nullopt;
      // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 0x29 = 0xE9.
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF.
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    // kMinimum is indexed by the sequence length: E0 80 AF decodes to 0x2F, below the 0x800 that
    // three bytes must reach, and is refused.
    if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      return std::nullopt;
    out.push_back(static_cast<wchar_t>(cp));
    i += length;
  }
  return out;
}

std::optional<std::string> wstring_to_utf8(const std::wstring& text) {
  // A 16-bit wchar_t could not hold a code point above U+FFFF in one element, and the loop below
  // encodes each element on its own.
  static_assert(sizeof(wchar_t) == 4, "one wide character per code point");
  std::string out;
  out.reserve(text.size());
  for (wchar_t wc : text) {
    const auto cp = static_cast<char32_t>(wc);
    // A negative wchar_t turns into a huge unsigned value and is refused here too.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

namespace {

// The first `keep` characters (none when negative) followed by "...".
std::string cutWithEllipsis(const std::wstring& wide, double keep, const std::string& original) {
  // Tested before the cast, since converting a negative double to size_t is undefined. A count
  // past the end is no problem: substr() stops at the end.
  const size_t count = keep <= 0 ? 0 : static_cast<size_t>(keep);
  std::optional<std::string> cut = wstring_to_utf8(wide.substr(0, count) + L"...");
  return cut ? *cut : original;
}

}  // namespace

std::string ScreenHelpers::getTrimmedStringWithRange(const std::string& text, float count) {
  std::optional<std::wstring> wide = utf8_to_wstring(text);
  if (!wide) return text;
  if (static_cast<float>(wide->size()) <= count) return text;
  // The three dots count towards the limit: 12 characters with a count of 10 keep 7 and add "...".
  // A longer text with a count of 3 or less becomes just "...".
  return cutWithEllipsis(*wide, static_cast<double>(count) - 3.0, text);
}

std::string ScreenHelpers::getTrimmedStringOfGivenSize(const std::string& text, int size) {
  // A negative size counts as 0, which gives an empty string.
  const size_t limit = size > 0 ? static_cast<size_t>(size) : 0;
  if (text.size() <= limit) return text;
  // Too small for "...": the text is only cut.
  if (limit < 3) return utf8Head(text, limit);
  return utf8Head(text, limit - 3) + "...";
}

std::string ScreenHelpers::convertStringToUpperCase(const std::string& text) {
  std::string upper = text;
  // The cast keeps bytes above 0x7F from reaching toupper() as negative numbers, for which it is
  // undefined.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

std::string ScreenHelpers::getTrimmedStringDiff(const std::string& text, int n) {
  std::optional<std::wstring> wide = utf8_to_wstring(text);
  if (!wide || n <= 0) return text;
  // Worked out in double because an unsigned subtraction would wrap for short texts. With 20
  // characters and n = 4, 13 are kept and the dots bring the result to 16.
  const double keep = static_cast<double>(wide->size()) - n - 3.0;
  return cutWithEllipsis(*wide, keep, text);
}

std::string ScreenHelpers::getTrimmedStringToFitIn(const std::string& text, float width,
                                                   const std::string& /*font*/, float size) {
  if (text.empty()) return std::string();
  plat::Label* label = plat::Label::createWithSystemFont(
      text, kFitFont, size, plat::Size::ZERO, plat::TextHAlignment::LEFT, plat::TextVAlignment::TOP);
  if (!label) return text;
  const float limit = width - 10.0f;
  const float fullWidth = label->getBoundingBox().size.width;
  // A label that measures zero wide gives nothing to compare, so the text is returned whole.
  if (fullWidth == 0.0f || fullWidth <= limit) return text;
  std::string result = text;
  for (int n = 1;; ++n) {
    const size_t before = result.size();
    // Cuts from the full text each time, with n growing by one, so the dots are never cut into or
    // doubled.
    result = getTrimmedStringDiff(text, n);
    // The result stops shrinking once only "..." is left, or at once when invalid UTF-8 comes back
    // unchanged. Without this test the loop would not end when even "..." is too wide.
    if (result.size() >= before) break;
    label->setString(result);
    if (label->getBoundingBox().size.width <= limit) break;
  }
  return result;
}

// ---------------------------------------------------------------- host layers

plat::Node* ScreenHelpers::getMainLayer() { return plat::screen::mainLayer(); }

plat::Node* ScreenHelpers::getDialogHostLayer() {
  plat::Node* main = getMainLayer();
  if (!main) return nullptr;
  // The shared pointer keeps the hub alive during the call. With no hub, or no table layer, the
  // main layer serves.
  if (std::shared_ptr<UiHub> hub = UiHub::installed()) {
    if (plat::Node* table = hub->tableLayerOf(main)) return table;
  }
  return main;
}
