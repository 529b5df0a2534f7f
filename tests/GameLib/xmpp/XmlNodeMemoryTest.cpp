#include "GameLib/xmpp/XmlNodeMemory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GameLib/xmpp/XmlElement.h"
#include "tests/GameLib/xmpp/XmlTestSupport.h"

namespace buzz {
namespace {

using testing_support::Describe;

XmlElement* MakeNode(int i) {
  XmlElement* element = new XmlElement(QName(false, "urn:tivoka:test", "e" + std::to_string(i % 7)));
  element->AddAttr(QName(false, "", "n"), std::to_string(i));
  element->AddText(std::string(static_cast<size_t>(i % 40), 'x'));
  element->AddElement(new XmlElement(QName(false, "urn:tivoka:test", "child")));
  return element;
}

// Nodes made on one thread die on another, which meanwhile makes and drops
// nodes of its own from what it freed; both threads then go on building.
// (The sanitizer build reports any block that is lost or reused wrongly.)
TEST(XmlNodeMemoryTest, NodesMayDieOnAnotherThreadThanTheOneThatMadeThem) {
  std::vector<XmlElement*> made;
  for (int i = 0; i < 2000; ++i) made.push_back(MakeNode(i));
  std::thread other([&made] {
    for (XmlElement* element : made) delete element;
    for (int i = 0; i < 2000; ++i) {
      std::unique_ptr<XmlElement> element(MakeNode(i));
      std::unique_ptr<XmlElement> copy(new XmlElement(*element));
      ASSERT_EQ(Describe(*element), Describe(*copy));
    }
  });
  other.join();
  for (int i = 0; i < 2000; ++i) {
    std::unique_ptr<XmlElement> element(MakeNode(i));
    ASSERT_EQ(std::to_string(i), element->Attr(QName(false, "", "n")));
    const XmlChild* first = element->FirstChild();
    ASSERT_EQ(static_cast<size_t>(i % 40), first->IsText() ? first->AsText()->Text().size() : 0u);
  }
}

// Classes derived from the node types may be of any size, larger than any
// block class included; each goes back where it came from.
TEST(XmlNodeMemoryTest, DerivedNodesOfAnySizeAreFreedByTheirOwnSize) {
  struct Wider : XmlElement {
    Wider() : XmlElement(QName(false, "", "wider")) {}
    char extra[24] = {};
  };
  struct Huge : XmlElement {
    Huge() : XmlElement(QName(false, "", "huge")) {}
    char extra[400] = {};
  };
  for (int round = 0; round < 3; ++round) {
    std::unique_ptr<XmlElement> parent(new XmlElement(QName(false, "", "p")));
    for (int i = 0; i < 50; ++i) {
      parent->AddElement(new Wider());
      parent->AddElement(new Huge());
      parent->AddText("t");
    }
    std::unique_ptr<XmlChild> alone(new Huge());
    EXPECT_EQ("huge", alone->AsElement()->Name().LocalPart());
  }
}

#if defined(TIVOKA_XML_ASAN)
using XmlNodeMemoryDeathTest = ::testing::Test;

TEST_F(XmlNodeMemoryDeathTest, ANodeUsedOrDeletedAfterItsDeleteIsReported) {
  EXPECT_DEATH(
      {
        XmlText* text = new XmlText("abc", 3);
        delete text;
        volatile size_t size = text->Text().size();
        (void)size;
      },
      "use-after-poison");
  EXPECT_DEATH(
      {
        XmlAttr* attr = new XmlAttr(QName(false, "", "a"), "v");
        delete attr;
        delete attr;
      },
      "use-after-poison");
}

// Attributes and the first text run kept inside an element are reported
// the same way once removed.
TEST_F(XmlNodeMemoryDeathTest, AnInlineAttributeOrTextUsedAfterItsRemovalIsReported) {
  EXPECT_DEATH(
      {
        XmlElement element(QName(false, "", "e"));
        element.AddAttr(QName(false, "", "a"), "v");
        const XmlAttr* attr = element.FirstAttr();
        element.ClearAttr(QName(false, "", "a"));
        const XmlAttr* volatile next = attr->NextAttr();
        (void)next;
      },
      "use-after-poison");
  EXPECT_DEATH(
      {
        XmlElement element(QName(false, "", "e"));
        element.AddText("t");
        const XmlChild* text = element.FirstChild();
        element.ClearChildren();
        const XmlChild* volatile next = text->NextChild();
        (void)next;
      },
      "use-after-poison");
}
#endif

}  // namespace
}  // namespace buzz
