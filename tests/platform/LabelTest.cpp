/*
 * Checks that labels are measured by a fixed rule and not by a real font, and that alignment
 * places the measured lines in their box. A narrow code point is 0.6 of the font size wide, a wide
 * one 1.2, and a line is 1.25 high.
 */
#include <gtest/gtest.h>

#include "platform/engine/Label.h"
#include "tests/support/TestHome.h"

using namespace plat;
using testsupport::TestHome;

TEST(LabelTest, FixedRuleMetrics) {
  TestHome home;
  struct Case {
    const char* name;
    std::string text;
    float size;
    Size dimensions;
    Size expected;
    int lines;
  };
  // At size 10 a letter takes 6 points. "aaa bbb" needs 42 and breaks at a width of 40, while "aa
  // bb" needs exactly 30 and still fits 30. "a b c d" wraps to four lines, 50 points high, yet
  // keeps its given height of 20.
  const Case cases[] = {
      {"one line", "Cancel", 20, Size::ZERO, Size(6 * 12, 25), 1},
      {"empty", "", 20, Size::ZERO, Size(0, 0), 0},
      {"newline", "ab\nabcd", 10, Size::ZERO, Size(4 * 6, 2 * 12.5f), 2},
      {"wide code points count double", "\xE4\xB8\xAD\xE6\x96\x87", 10, Size::ZERO, Size(24, 12.5f), 1},
      {"multi-byte narrow", "\xC3\xA9t\xC3\xA9", 10, Size::ZERO, Size(18, 12.5f), 1},
      {"wraps at spaces", "aaa bbb ccc", 10, Size(40, 0), Size(40, 3 * 12.5f), 3},
      {"two words fit a line", "aa bb cc", 10, Size(30, 0), Size(30, 2 * 12.5f), 2},
      {"long word breaks", "abcdefghij", 10, Size(30, 0), Size(30, 2 * 12.5f), 2},
      {"fixed height stays", "a b c d", 10, Size(6, 20), Size(6, 20), 4},
      {"bad UTF-8 is one narrow mark per byte", std::string("a\xFF\xFE"), 10, Size::ZERO, Size(18, 12.5f), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Label* label = Label::createWithSystemFont(c.text, "helvetica.ttf", c.size, c.dimensions);
    EXPECT_NEAR(label->getContentSize().width, c.expected.width, 1e-3);
    EXPECT_NEAR(label->getContentSize().height, c.expected.height, 1e-3);
    EXPECT_EQ(label->getStringNumLines(), c.lines);
  }
}

TEST(LabelTest, AlignmentPlacesLinesInTheBox) {
  TestHome home;
  Label* label = Label::createWithSystemFont("ab\nabcd", "fonts/Gudea-Bold.ttf", 10, Size(100, 50),
                                             TextHAlignment::CENTER, TextVAlignment::CENTER);
  EXPECT_TRUE(label->isBold());
  const TextBlock& block = label->getTextBlock();
  ASSERT_EQ(block.lines.size(), 2u);
  // "ab" is 12 points wide and "abcd" 24, so the lines start at 44 and 38.
  EXPECT_FLOAT_EQ(block.lines[0].origin.x, (100 - 12) / 2.0f);
  EXPECT_FLOAT_EQ(block.lines[1].origin.x, (100 - 24) / 2.0f);
  // 25 points of text centred in 50: the first line's top at 37.5.
  EXPECT_FLOAT_EQ(block.lines[0].origin.y, 37.5f - 12.5f);
  label->setAlignment(TextHAlignment::RIGHT, TextVAlignment::TOP);
  // The new text is laid out with the new alignment: 100 - 12 = 88 from the left, and 50 - 12.5 =
  // 37.5 for the line's lower edge.
  label->setString("ab");
  EXPECT_FLOAT_EQ(label->getTextBlock().lines[0].origin.x, 88);
  EXPECT_FLOAT_EQ(label->getTextBlock().lines[0].origin.y, 37.5f);
}
