// Helpers every screen uses: font sizes that follow the device's screen, the
// layout factor, the current UTC time on the engine clock, text shortening to
// a number of characters or to a width, the overlay host layers, and the
// finding and removal of the modal message dialog and of open popups. The
// hub's methods of the same names forward here.
#pragma once

#include <optional>
#include <string>

namespace plat {
class Node;
}

class LoadingDialog;

class ScreenHelpers {
 public:
  // Base x device font scale / the view's vertical scale x layout factor,
  // computed once and cached until resetFontSizes().
  static float GET_FONT_SIZE_VERY_VERY_SMALL();
  static float GET_FONT_SIZE_TINY();
  static float GET_FONT_SIZE_SMALLEST();
  static float GET_FONT_SIZE_SMALLER();
  static float GET_FONT_SIZE_SMALL();
  static float GET_FONT_SIZE_REGULAR();
  static float GET_FONT_SIZE_HEADING();
  static float GET_FONT_SIZE_LARGE();
  static float GET_FONT_SIZE_LARGER();
  static float GET_FONT_SIZE_VERY_VERY_LARGE();
  // The launch sequence forgets the cached sizes.
  static void resetFontSizes();

  // 1.7 for layout type 4, 1.4 for type 3, else 1.0; any non-zero result
  // counts as "large" for the callers.
  static float isDeviceLayoutTypeLarge();

  // Seconds since 1970 UTC, on the engine clock.
  static double GetUTCTimeIntervalSince1970();
  // Seconds from now until `t`.
  static double GetUTCTimeIntervalSinceCurrent(double t);
  // Seconds from now until the next bonus, given its time (the hub keeps it).
  static double getNextBonuxTimeoutTime(double nextBonusTime);

  // Text is cut by characters, never inside one; text that is not valid
  // UTF-8 comes back unchanged.
  static std::string getTrimmedStringWithRange(const std::string& text, float count);
  // At most `size` bytes, cut between characters, its end "..." when cut
  // (only cut when too small for that).
  static std::string getTrimmedStringOfGivenSize(const std::string& text, int size);
  // ASCII letters upper-cased; other bytes kept.
  static std::string convertStringToUpperCase(const std::string& text);
  // n characters shorter than the text, its end replaced by "...".
  static std::string getTrimmedStringDiff(const std::string& text, int n);
  // Short enough that a label of it fits in width - 10 at the size (the
  // font argument is not used: the label is always "fonts/Gudea-Bold.ttf").
  static std::string getTrimmedStringToFitIn(const std::string& text, float width,
                                             const std::string& font, float size);

  // The running scene's main layer (its child at index 1), or null.
  static plat::Node* getMainLayer();
  // Where dialogs and notices go: the main layer, or the table layer while
  // a table is shown; null without a main layer.
  static plat::Node* getDialogHostLayer();

  // The loading dialog tagged 6001 on the main layer, or null.
  static LoadingDialog* getMessageDialog();
  static void removeMessageDialog();
  // Closes the open shared dialogs and special-feature popups on the table
  // layer, or the shared dialogs, special-feature popups and money notices
  // on the lobby.
  static void removePopUpDialogifAny();
};

// The longest start of the text of at most `bytes` bytes that ends between
// two UTF-8 characters.
std::string utf8Head(const std::string& text, size_t bytes);

// Without the space characters at both ends (other blanks stay).
std::string stripSpaces(const std::string& text);

// One wide character per code point, up to U+10FFFF; none for text that is
// not valid UTF-8 (overlong forms, surrogates and cut sequences included).
std::optional<std::wstring> utf8_to_wstring(const std::string& text);
// None when a character is not a Unicode scalar value.
std::optional<std::string> wstring_to_utf8(const std::wstring& text);
