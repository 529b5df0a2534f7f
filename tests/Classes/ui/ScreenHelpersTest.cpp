// Font sizes, the layout factor, the UTC helpers, text trimming and the
// overlay host layers.
#include "Classes/ui/ScreenHelpers.h"

#include <gtest/gtest.h>

#include "platform/Scheduler.h"
#include "platform/engine/Director.h"
#include "platform/engine/GLView.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Scene.h"
#include "platform/jni/Java.h"
#include "tests/Classes/ui/UiTestSupport.h"

namespace {

using uitest::answerDeviceJava;

// Each test gets a fresh fixture. The base supplies the engine and hub members that the time and
// host layer tests drive directly.
class ScreenHelpersTest : public ::testing::Test, public uitest::UiFixtureBase {};

// The three expected sizes are base 16, 17 and 14, times the layout factor, times the font scale,
// divided by the view's scale. Layout type 4 has factor 1.7, so regular is 16 x 1.7 = 27.2; a view
// scale of 2 halves it instead, to 8.
struct FontCase {
  const char* name;
  int layoutType;
  float fontScale;
  plat::Size frame;
  float regular;
  float large;
  float small;
};

TEST_F(ScreenHelpersTest, FontSizesFollowScaleViewAndLayout) {
  const FontCase cases[] = {
      {"normal phone", 0, 1.0f, {960, 640}, 16.0f, 17.0f, 14.0f},
      {"layout type 4", 4, 1.0f, {960, 640}, 27.2f, 28.9f, 23.8f},
      {"layout type 3", 3, 1.0f, {960, 640}, 22.4f, 23.8f, 19.6f},
      {"other layout types count as normal", 2, 1.0f, {960, 640}, 16.0f, 17.0f, 14.0f},
      {"font scale 1.5", 0, 1.5f, {960, 640}, 24.0f, 25.5f, 21.0f},
      {"view scale 2", 0, 1.0f, {1920, 1280}, 8.0f, 8.5f, 7.0f},
  };
  for (const FontCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Device answers and frame size must both be in place before the first getter runs, because a
    // computed size is kept. The loop calls no resetFontSizes itself, so a case sees fresh sizes
    // only if this setup drops the earlier ones.
    answerDeviceJava(c.fontScale, c.layoutType);
    plat::Director::getInstance()->getOpenGLView()->setFrameSize(c.frame.width, c.frame.height);
    EXPECT_FLOAT_EQ(c.regular, ScreenHelpers::GET_FONT_SIZE_REGULAR());
    EXPECT_FLOAT_EQ(c.large, ScreenHelpers::GET_FONT_SIZE_LARGE());
    EXPECT_FLOAT_EQ(c.small, ScreenHelpers::GET_FONT_SIZE_SMALL());
  }
}

TEST_F(ScreenHelpersTest, EverySizeHasItsBase) {
  // Paired with the calls below by position. Heading and large share base 17, so swapping those
  // two would go unnoticed.
  const float expected[] = {6, 8, 10, 12, 14, 16, 17, 17, 19, 25};
  const float actual[] = {
      ScreenHelpers::GET_FONT_SIZE_VERY_VERY_SMALL(), ScreenHelpers::GET_FONT_SIZE_TINY(),
      ScreenHelpers::GET_FONT_SIZE_SMALLEST(),        ScreenHelpers::GET_FONT_SIZE_SMALLER(),
      ScreenHelpers::GET_FONT_SIZE_SMALL(),           ScreenHelpers::GET_FONT_SIZE_REGULAR(),
      ScreenHelpers::GET_FONT_SIZE_HEADING(),         ScreenHelpers::GET_FONT_SIZE_LARGE(),
      ScreenHelpers::GET_FONT_SIZE_LARGER(),          ScreenHelpers::GET_FONT_SIZE_VERY_VERY_LARGE(),
  };
  // The bound is a literal: a size added to both arrays is not checked until it is raised too. The
  // index is printed to tell which getter failed.
  for (size_t i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(expected[i], actual[i]) << i;
}

TEST_F(ScreenHelpersTest, SizesAreComputedOnceUntilReset) {
  answerDeviceJava(1.0f, 4);
  EXPECT_FLOAT_EQ(27.2f, ScreenHelpers::GET_FONT_SIZE_REGULAR());
  // Forgets the Java calls made by the first computation, so that the empty list checked below
  // speaks for the second read alone.
  plat::jni::JavaRegistry::getInstance()->clearCalls();
  // The device's answers change, the cached size does not, and Java is not asked again.
  plat::jni::JavaRegistry::getInstance()->registerStaticMethod(
      "org/appshell/cpp/DeviceHelper", "getLayOutSizeType", "()I", [](const auto&) { return 0; });
  EXPECT_FLOAT_EQ(27.2f, ScreenHelpers::GET_FONT_SIZE_REGULAR());
  EXPECT_TRUE(plat::jni::JavaRegistry::getInstance()->calls().empty());
  // Only now is the new layout type 0 read, which brings the factor from 1.7 back to 1.0 and the
  // size to 16.
  ScreenHelpers::resetFontSizes();
  EXPECT_FLOAT_EQ(16.0f, ScreenHelpers::GET_FONT_SIZE_REGULAR());
}

TEST_F(ScreenHelpersTest, AZeroViewScaleCountsAsOne) {
  plat::Director::getInstance()->getOpenGLView()->setFrameSize(0, 0);
  // Asserts the precondition: with a nonzero scale the next check would pass without reaching the
  // zero case, where a plain division would give infinity.
  ASSERT_EQ(0.0f, plat::Director::getInstance()->getOpenGLView()->getScaleY());
  EXPECT_FLOAT_EQ(16.0f, ScreenHelpers::GET_FONT_SIZE_REGULAR());
}

TEST_F(ScreenHelpersTest, LayoutFactor) {
  // Despite its name the function returns a multiplier, not a yes or no. Type 5 shows that the
  // types are matched exactly and that larger numbers do not count as large.
  const std::pair<int, float> cases[] = {{4, 1.7f}, {3, 1.4f}, {0, 1.0f}, {1, 1.0f}, {5, 1.0f}};
  for (auto [type, factor] : cases) {
    answerDeviceJava(1.0f, type);
    EXPECT_EQ(factor, ScreenHelpers::isDeviceLayoutTypeLarge()) << type;
  }
}

TEST_F(ScreenHelpersTest, UtcTimeRunsOnTheEngineClock) {
  // The engine clock is in milliseconds and the helpers answer in seconds, fraction included:
  // 1700000060 - 1700000000.123 = 59.877.
  plat::EngineClock::setMs(1700000000123);
  EXPECT_DOUBLE_EQ(1700000000.123, ScreenHelpers::GetUTCTimeIntervalSince1970());
  EXPECT_NEAR(59.877, ScreenHelpers::GetUTCTimeIntervalSinceCurrent(1700000060.0), 1e-6);
  engine.advanceMs(1000);
  EXPECT_NEAR(58.877, ScreenHelpers::getNextBonuxTimeoutTime(1700000060.0), 1e-6);
  // A moment already past gives a negative interval, here about -1.123 after the advance, and is
  // not clamped to zero.
  EXPECT_LT(ScreenHelpers::GetUTCTimeIntervalSinceCurrent(1700000000.0), 0.0);
}

// The count is a float whose fraction is dropped: 5.9 trims just as 5 does.
struct TrimCase {
  const char* text;
  float count;
  const char* expected;
};

TEST_F(ScreenHelpersTest, TrimmedToACountOfCharacters) {
  // The three dots are part of the count: six characters at count 5 keep 5 - 3 = 2. Text that
  // already fits is returned whole, and at count 2 the bare dots come out longer than the count.
  const TrimCase cases[] = {
      {"abcdef", 5, "ab..."},
      {"abcde", 5, "abcde"},
      {"", 5, ""},
      {"abcdef", 2, "..."},  // fewer than three kept: none
      {"abcdef", 5.9f, "ab..."},
      // Cut by characters: two-, three- and four-byte ones.
      {"\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC3\xA9\xC3\xA8", 5, "\xC3\xA4\xC3\xB6..."},
      {"\xE0\xA4\x95\xE0\xA4\x96\xE0\xA4\x97\xE0\xA4\x98\xE0\xA4\x99\xE0\xA4\x9A", 4,
       "\xE0\xA4\x95..."},
      {"\xF0\x9F\x82\xA1\xF0\x9F\x82\xA2\xF0\x9F\x82\xA3\xF0\x9F\x82\xA4", 4,
       "\xF0\x9F\x82\xA1\xF0\x9F\x82\xA2\xF0\x9F\x82\xA3\xF0\x9F\x82\xA4"},
      {"\xF0\x9F\x82\xA1\xF0\x9F\x82\xA2\xF0\x9F\x82\xA3\xF0\x9F\x82\xA4x", 4, "\xF0\x9F\x82\xA1..."},
      // Not UTF-8: unchanged.
      {"abc\xFF" "defgh", 5, "abc\xFF" "defgh"},
  };
  for (const TrimCase& c : cases) {
    EXPECT_EQ(c.expected, ScreenHelpers::getTrimmedStringWithRange(c.text, c.count)) << c.text;
  }
}

TEST_F(ScreenHelpersTest, TrimmedByADifference) {
  // Here n is how many characters to take off, and the dots cost three more: 8 - 2 - 3 = 3 kept.
  // Zero or a negative n leaves the text alone, and an n that uses up the whole text leaves only
  // the dots.
  const struct {
    const char* text;
    int n;
    const char* expected;
  } cases[] = {
      {"abcdefgh", 2, "abc..."},
      {"abcdefgh", 0, "abcdefgh"},
      {"abcdefgh", -3, "abcdefgh"},
      {"abcdefgh", 5, "..."},
      {"abcdefgh", 50, "..."},
      {"\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC3\xA9\xC3\xA8", 1, "\xC3\xA4\xC3\xB6..."},
      {"\xED\xA0\x80xyzabc", 1, "\xED\xA0\x80xyzabc"},  // a surrogate: not UTF-8
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, ScreenHelpers::getTrimmedStringDiff(c.text, c.n)) << c.text << " " << c.n;
  }
}

TEST_F(ScreenHelpersTest, Utf8ConversionIsStrict) {
  // Some literals are split in two because a hex escape swallows every hex digit after it: an "a"
  // directly behind \xC3 would become part of the escape.
  const char* invalid[] = {
      "\x80",              // a lone continuation byte
      "\xC0\xAF",          // overlong "/"
      "\xE0\x80\xAF",      // overlong, three bytes
      "\xED\xA0\x80",      // a surrogate
      "\xF4\x90\x80\x80",  // past U+10FFFF
      "\xE2\x82",          // cut short
      "\xC3" "a",          // continuation missing
      "\xFE",
  };
  for (const char* text : invalid) EXPECT_FALSE(utf8_to_wstring(text).has_value()) << text;

  // One character each of one, two, three and four bytes, ending at the highest code point.
  // Comparing it with a single element needs a wchar_t of 32 bits.
  std::optional<std::wstring> wide = utf8_to_wstring("a\xC3\xA4\xE2\x82\xAC\xF4\x8F\xBF\xBF");
  ASSERT_TRUE(wide.has_value());
  EXPECT_EQ((std::wstring{L'a', 0xE4, 0x20AC, 0x10FFFF}), *wide);
  EXPECT_EQ("a\xC3\xA4\xE2\x82\xAC\xF4\x8F\xBF\xBF", wstring_to_utf8(*wide).value());
  // The way back is equally strict: a surrogate or a value past the last code point gives no
  // string.
  EXPECT_FALSE(wstring_to_utf8(std::wstring(1, static_cast<wchar_t>(0xD800))).has_value());
  EXPECT_FALSE(wstring_to_utf8(std::wstring(1, static_cast<wchar_t>(0x110000))).has_value());
}

// Ten points of the width are held back, and the dots must fit too. Width 100 leaves 90, room for
// seven characters of 12, so four letters and three dots.
TEST_F(ScreenHelpersTest, TrimmedToFitAWidth) {
  // The label metrics advance 0.6 x the size per character: 12 points at 20.
  const struct {
    const char* text;
    float width;
    const char* expected;
  } cases[] = {
      {"Hello World", 200, "Hello World"},  // 132 fits in 190
      {"Hello World", 142, "Hello World"},  // exactly width - 10
      {"Hello World", 100, "Hell..."},      // 84 fits in 90
      {"Hello World", 5, "..."},            // nothing fits
      {"", 100, ""},
      {"\xC3\x84\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4", 94,
       "\xC3\x84\xC3\xA4\xC3\xA4\xC3\xA4..."},  // 7 characters in 84
      {"abc\xFF" "defghijklmno", 50, "abc\xFF" "defghijklmno"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, ScreenHelpers::getTrimmedStringToFitIn(c.text, c.width, "unused.ttf", 20))
        << c.text << " in " << c.width;
  }
}

TEST_F(ScreenHelpersTest, HostLayers) {
  EXPECT_EQ(nullptr, ScreenHelpers::getMainLayer());
  EXPECT_EQ(nullptr, ScreenHelpers::getDialogHostLayer());

  // A running scene is not enough: its camera child must not be taken for the main layer.
  engine.run(plat::Scene::create());  // a camera and nothing else
  EXPECT_EQ(nullptr, ScreenHelpers::getMainLayer());
  EXPECT_EQ(nullptr, ScreenHelpers::getDialogHostLayer());

  engine.run(uitest::plainScreen());
  EXPECT_EQ(engine.mainLayer(), ScreenHelpers::getMainLayer());
  EXPECT_EQ(engine.mainLayer(), ScreenHelpers::getDialogHostLayer());

  // A table screen without its table layer yet, then with one.
  hub.tableScene = engine.mainLayer();
  // With a table scene but no table layer, dialogs fall back to the main layer and not to null.
  EXPECT_EQ(engine.mainLayer(), ScreenHelpers::getDialogHostLayer());
  plat::Layer* table = plat::Layer::create();
  engine.mainLayer()->addChild(table);
  hub.tableLayer = table;
  // The table layer takes over as host for dialogs only; the main layer stays what it was.
  EXPECT_EQ(engine.mainLayer(), ScreenHelpers::getMainLayer());
  EXPECT_EQ(table, ScreenHelpers::getDialogHostLayer());
}

}  // namespace
