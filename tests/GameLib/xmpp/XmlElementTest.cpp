/*
 * Tests the element tree: walking it, changing it, copying it and parsing it from text. Most tests
 * are tables whose rows start from a new element, apply one change and compare the printed result,
 * so rows don't affect each other. Many rows append something after a removal or insertion,
 * because the element has to keep track of its last child and last attribute, and a wrong end
 * shows up only at the next append. The last table repeats such changes for attributes and texts
 * that may lie inside the element or in nodes of their own.
 */
#include "GameLib/xmpp/XmlElement.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "GameLib/xmpp/XmlConstants.h"
#include "GameLib/xmpp/XmppConstants.h"

namespace buzz {
namespace {

const QName kA(false, "", "a");
const QName kB(false, "", "b");
const QName kC(false, "", "c");
const QName kX(false, "", "x");
const QName kY(false, "", "y");

// <r><a/>t<b x="1"/><a y="2"/></r>, in no namespace so Str() stays short.
std::unique_ptr<XmlElement> Sample() {
  // This helper returns a value, so it can't use ASSERT_TRUE, which needs a void function; a
  // failed parse is recorded and null is returned.
  std::unique_ptr<XmlElement> root(XmlElement::ForStr("<r><a/>t<b x='1'/><a y='2'/></r>"));
  EXPECT_TRUE(root);
  return root;
}

// Names of the elements a walk visits, as text.
std::string Walk(const XmlElement* first, const std::function<const XmlElement*(const XmlElement*)>& next) {
  // Each element adds its name, its first attribute's value if it has one, and a semicolon, so <b
  // x="1"/> reads "b1;". Rows that expect no element pass a null next: the loop ends before
  // calling it, and if an element did turn up, the empty function would throw.
  std::string seen;
  for (const XmlElement* e = first; e; e = next(e)) {
    seen += e->Name().LocalPart();
    seen += e->FirstAttr() ? e->FirstAttr()->Value() : "";
    seen += ';';
  }
  return seen;
}

TEST(XmlElementTest, NavigationTable) {
  std::unique_ptr<XmlElement> root = Sample();
  const XmlElement* r = root.get();
  XmlElement empty(kA);
  // The actual values are worked out while the table is being built, before the loop runs. That is
  // harmless to the other rows because r is const and nothing here changes the tree.
  struct Case {
    const char* what;
    std::string actual;
    std::string expected;
  } cases[] = {
      {"FirstElement/NextElement", Walk(r->FirstElement(), [](const XmlElement* e) { return e->NextElement(); }),
       "a;b1;a2;"},
      {"FirstNamed/NextNamed", Walk(r->FirstNamed(kA), [](const XmlElement* e) { return e->NextNamed(kA); }),
       "a;a2;"},
      {"FirstNamed none", Walk(r->FirstNamed(kC), nullptr), ""},
      {"FirstNamed on empty", Walk(empty.FirstNamed(kA), nullptr), ""},
      {"NextNamed past last", Walk(r->FirstNamed(kB)->NextNamed(kB), nullptr), ""},
      {"FirstWithNamespace", Walk(r->FirstWithNamespace(""), [](const XmlElement* e) { return e->NextWithNamespace(""); }),
       "a;b1;a2;"},
      {"FirstWithNamespace other", Walk(r->FirstWithNamespace("urn:x"), nullptr), ""},
      {"FirstElementName", r->FirstElementName().LocalPart(), "a"},
      {"FirstElementName none", empty.FirstElementName() == QN_EMPTY ? "empty" : "set", "empty"},
      {"FirstChild is element", r->FirstChild()->IsText() ? "text" : "element", "element"},
      {"second child is text", r->FirstChild()->NextChild()->AsText()->Text(), "t"},
      {"Attr present", r->FirstNamed(kB)->Attr(kX), "1"},
      {"Attr absent", r->FirstNamed(kB)->Attr(kY), ""},
      {"HasAttr absent", r->FirstNamed(kB)->HasAttr(kY) ? "yes" : "no", "no"},
      {"TextNamed of childless", r->TextNamed(kA), ""},
      {"TextNamed missing", r->TextNamed(kC), ""},
      {"BodyText with mixed children", r->BodyText(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.expected, c.actual);
  }
  // Absent attributes and texts are the one shared empty string.
  EXPECT_EQ(&XmlConstants::str_empty(), &r->FirstNamed(kB)->Attr(kY));
  EXPECT_EQ(&XmlConstants::str_empty(), &r->BodyText());
}

TEST(XmlElementTest, ChangeTable) {
  struct Case {
    const char* what;
    std::function<void(XmlElement*)> change;
    std::string expected;
  } cases[] = {
      {"SetAttr replaces the first only",
       [](XmlElement* r) {
         // AddAttr doesn't look for an existing name, so x is there twice. SetAttr then changes
         // the first to 3 and leaves the second at 2.
         r->AddAttr(kX, "1");
         r->AddAttr(kX, "2");
         r->SetAttr(kX, "3");
       },
       "<r x=\"3\" x=\"2\"><a/>t<b x=\"1\"/><a y=\"2\"/></r>"},
      {"SetAttr appends when absent", [](XmlElement* r) { r->SetAttr(kY, "v"); },
       "<r y=\"v\"><a/>t<b x=\"1\"/><a y=\"2\"/></r>"},
      {"AddAttr at depth", [](XmlElement* r) { r->AddAttr(kX, "9", 1); },
       "<r><a/>t<b x=\"1\"/><a y=\"2\" x=\"9\"/></r>"},
      {"ClearAttr keeps the tail right",
       [](XmlElement* r) {
         // Clearing y removes the last attribute, so the end must move back to x before c is added
         // behind it.
         r->AddAttr(kX, "1");
         r->AddAttr(kY, "2");
         r->ClearAttr(kY);
         r->AddAttr(kC, "3");
         r->ClearAttr(kC);  // absent now: nothing happens
         r->ClearAttr(kC);
       },
       "<r x=\"1\"><a/>t<b x=\"1\"/><a y=\"2\"/></r>"},
      {"ClearAttributes", [](XmlElement* r) {
         // The end of the attribute list must be reset too, or y would be linked behind an
         // attribute that is gone.
         r->AddAttr(kX, "1");
         r->ClearAttributes();
         r->AddAttr(kY, "2");
       },
       "<r y=\"2\"><a/>t<b x=\"1\"/><a y=\"2\"/></r>"},
      {"AddElement ignores null", [](XmlElement* r) { r->AddElement(nullptr); },
       "<r><a/>t<b x=\"1\"/><a y=\"2\"/></r>"},
      {"AddElement at depth", [](XmlElement* r) { r->AddElement(new XmlElement(kC), 1); },
       "<r><a/>t<b x=\"1\"/><a y=\"2\"><c/></a></r>"},
      {"AddText joins and skips empty",
       [](XmlElement* r) {
         // Depth 0 is the element itself, so w lands beside u and v. Depth 1, used in other rows,
         // means the last child element, here <a y="2"/>.
         r->AddText("u");
         r->AddText("");
         r->AddText("v");
         r->AddText("w", 0);
       },
       "<r><a/>t<b x=\"1\"/><a y=\"2\"/>uvw</r>"},
      {"AddText at depth", [](XmlElement* r) { r->AddText("in", 1); },
       "<r><a/>t<b x=\"1\"/><a y=\"2\">in</a></r>"},
      {"SetBodyText empty clears", [](XmlElement* r) { r->SetBodyText(""); }, "<r/>"},
      {"SetBodyText replaces children", [](XmlElement* r) { r->SetBodyText("only"); }, "<r>only</r>"},
      {"ClearChildren then append", [](XmlElement* r) {
         // With no children left, the next one added must become the first child as well as the
         // last.
         r->ClearChildren();
         r->AddElement(new XmlElement(kC));
       },
       "<r><c/></r>"},
      {"ClearNamedChildren", [](XmlElement* r) {
         // Takes away the first and the last child in one call, leaving t and b.
         r->ClearNamedChildren(kA);
         r->AddElement(new XmlElement(kC));  // the tail must be b now
       },
       "<r>t<b x=\"1\"/><c/></r>"},
      {"ClearNamedChildren of consecutive tail", [](XmlElement* r) {
         // The children now end in two a elements in a row, so the removal has to pass over both
         // before it finds that b is the new last child.
         r->AddElement(new XmlElement(kA));
         r->ClearNamedChildren(kA);
         r->AddText("z");
       },
       "<r>t<b x=\"1\"/>z</r>"},
      {"FindOrAddNamedChild finds", [](XmlElement* r) { r->FindOrAddNamedChild(kB)->AddAttr(kY, "f"); },
       "<r><a/>t<b x=\"1\" y=\"f\"/><a y=\"2\"/></r>"},
      {"FindOrAddNamedChild adds", [](XmlElement* r) { r->FindOrAddNamedChild(kC)->AddText("n"); },
       "<r><a/>t<b x=\"1\"/><a y=\"2\"/><c>n</c></r>"},
      {"InsertChildAfter null goes first", [](XmlElement* r) { r->InsertChildAfter(nullptr, new XmlElement(kC)); },
       "<r><c/><a/>t<b x=\"1\"/><a y=\"2\"/></r>"},
      {"InsertChildAfter the last becomes last",
       [](XmlElement* r) {
         // The child after b is the second a, which is the last one. If the insertion did not make
         // c the last child, z would be linked behind a and c would be lost.
         XmlChild* last = r->FirstNamed(kB)->NextChild();
         r->InsertChildAfter(last, new XmlElement(kC));
         r->AddText("z");
       },
       "<r><a/>t<b x=\"1\"/><a y=\"2\"/><c/>z</r>"},
      {"RemoveChildAfter the first", [](XmlElement* r) { r->RemoveChildAfter(nullptr); },
       "<r>t<b x=\"1\"/><a y=\"2\"/></r>"},
      {"RemoveChildAfter moves the tail back",
       [](XmlElement* r) {
         // The first call removes the closing a and makes b the last child; the second finds
         // nothing after b and must leave the tree alone.
         XmlChild* b = r->FirstNamed(kB);
         r->RemoveChildAfter(b);
         r->RemoveChildAfter(b);  // nothing follows now
         r->AddText("z");
       },
       "<r><a/>t<b x=\"1\"/>z</r>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new tree per row, so each expected text starts from the same children.
    std::unique_ptr<XmlElement> root = Sample();
    c.change(root.get());
    EXPECT_EQ(c.expected, root->Str());
  }
}

TEST(XmlElementTest, BodyTextReadsOnlyALoneTextChild) {
  XmlElement onlyText(kA);
  onlyText.AddText("hello");
  EXPECT_EQ("hello", onlyText.BodyText());

  XmlElement none(kA);
  EXPECT_EQ("", none.BodyText());

  XmlElement onlyElement(kA);
  onlyElement.AddElement(new XmlElement(kB));
  EXPECT_EQ("", onlyElement.BodyText());

  // Two texts around an element are neither joined nor is the first one returned: the result is
  // empty, not "onetwo" or "one".
  XmlElement split(kA);
  split.AddText("one");
  split.AddElement(new XmlElement(kB));
  split.AddText("two");
  EXPECT_EQ("", split.BodyText());

  // Replacing a lone text node keeps the node.
  const XmlChild* node = onlyText.FirstChild();
  // A pointer to the text node taken before the call therefore stays usable after it.
  onlyText.SetBodyText("again");
  EXPECT_EQ(node, onlyText.FirstChild());
  EXPECT_EQ("again", onlyText.BodyText());
}

TEST(XmlElementTest, DeepCopyIsIndependent) {
  std::unique_ptr<XmlElement> original = Sample();
  // The length counts the five characters of <raw>. It also sets the mark that IsCDATA reads,
  // which the copy has to carry over.
  original->AddCDATAText("<raw>", 5);
  XmlElement copy(*original);
  EXPECT_EQ(original->Str(), copy.Str());
  EXPECT_TRUE(copy.IsCDATA());

  // Changes a value and removes nodes in the original. The copy must still show x as 1 and a as
  // its first element, which a copy sharing nodes with the original would not.
  original->FirstNamed(kB)->SetAttr(kX, "changed");
  original->ClearNamedChildren(kA);
  EXPECT_EQ("1", copy.FirstNamed(kB)->Attr(kX));
  EXPECT_EQ(kA, copy.FirstElement()->Name());
  EXPECT_NE(original->FirstNamed(kB), copy.FirstNamed(kB));
}

TEST(XmlElementTest, DefaultNamespaceFlagAddsXmlnsAndSurvivesCopy) {
  QName query(false, "mcg:iq:cardthrown", "query");
  // The flag makes the constructor write the element's namespace as a real xmlns attribute, which
  // is then copied like any other. Without the flag, as in plain below, there is no attribute at
  // all.
  XmlElement flagged(query, true);
  ASSERT_NE(nullptr, flagged.FirstAttr());
  EXPECT_EQ(QN_XMLNS, flagged.FirstAttr()->Name());
  EXPECT_EQ("mcg:iq:cardthrown", flagged.Attr(QN_XMLNS));
  XmlElement copy(flagged);
  EXPECT_EQ("mcg:iq:cardthrown", copy.Attr(QN_XMLNS));

  XmlElement plain(query, false);
  EXPECT_EQ(nullptr, plain.FirstAttr());
}

TEST(XmlElementTest, ForStrRefusesBadTexts) {
  // In turn: an element left open, a prefix that was never declared, a repeated attribute, no root
  // element, and two roots. Each must give null, not a partial tree.
  for (const char* text : {"<a>", "<p:a/>", "<a x='1' x='2'/>", "", "<a/><b/>"}) {
    SCOPED_TRACE(text);
    std::unique_ptr<XmlElement> element(XmlElement::ForStr(text));
    EXPECT_EQ(nullptr, element);
  }
}

// An element keeps its first few attributes and its first text run inside
// itself and makes nodes for the rest; a slot freed by a removal is taken
// again by a later addition. Order, values and copies must not show which is
// which. Values are long enough to live on the heap, so a missed destructor
// is a leak.
TEST(XmlElementTest, AttributesAndTextsKeepTheirOrderWhereverTheyLie) {
  const std::string v(40, 'v');
  const QName kD(false, "", "d");
  const QName kE(false, "urn:e", "e");
  // Numbers the values from 0 again on each call, so a second call in the same row also starts at
  // 0.
  auto added = [&v](XmlElement* r, std::initializer_list<const QName*> names) {
    int i = 0;
    for (const QName* name : names) r->AddAttr(*name, v + std::to_string(i++));
  };
  struct Case {
    const char* what;
    std::function<void(XmlElement*)> change;
    std::string expected;  // attributes of r, in order, and its text children
  } cases[] = {
      {"many spill past the inline ones", [&](XmlElement* r) { added(r, {&kA, &kB, &kC, &kX, &kY, &kD}); },
       "a0 b1 c2 x3 y4 d5"},
      {"an inline one removed, its slot taken by the newest",
       [&](XmlElement* r) {
         // Whichever place y is stored in, it must be listed after x, since the order is that of
         // adding and not of storage.
         added(r, {&kA, &kB, &kC, &kX});
         r->ClearAttr(kB);
         r->AddAttr(kY, v + "n");
         r->AddAttr(kD, v + "m");
       },
       "a0 c2 x3 yn dm"},
      {"the first and the last removed", [&](XmlElement* r) {
         // Removes both ends, so the start must move on to b and the end back to x before d is
         // added.
         added(r, {&kA, &kB, &kC, &kX, &kY});
         r->ClearAttr(kA);
         r->ClearAttr(kY);
         r->AddAttr(kD, v + "n");
       },
       "b1 c2 x3 dn"},
      {"all removed one by one, then new ones", [&](XmlElement* r) {
         // The order of removal meets each position once: c from the middle, a from the front, x
         // from the end and b as the only one left. The additions then start from an empty list.
         added(r, {&kA, &kB, &kC, &kX});
         for (const QName* name : {&kC, &kA, &kX, &kB}) r->ClearAttr(*name);
         added(r, {&kY, &kD, &kE, &kA});
       },
       "y0 d1 e2 a3"},
      {"SetAttr on an inline one and on a node", [&](XmlElement* r) {
         // Replaces a long value with a short one and a long one with another long one; neither
         // may move the attribute.
         added(r, {&kA, &kB, &kC, &kX});
         r->SetAttr(kB, "short");
         r->SetAttr(kX, v + "s");
       },
       "a0 bshort c2 xs"},
      {"ClearAttributes, then more than before", [&](XmlElement* r) {
         added(r, {&kA, &kB, &kC, &kX});
         r->ClearAttributes();
         added(r, {&kY, &kD, &kE, &kA, &kB});
       },
       "y0 d1 e2 a3 b4"},
      {"the inline text removed and made again",
       [&](XmlElement* r) {
         // The b elements keep the texts apart, since neighbouring texts added by AddText would
         // join. Removing the first child drops text 1, and text 3 must still be listed after text
         // 2.
         r->AddText(v + "1");
         r->AddElement(new XmlElement(kB));
         r->AddText(v + "2");
         r->RemoveChildAfter(nullptr);
         r->AddElement(new XmlElement(kB));
         r->AddText(v + "3");
       },
       "| 2 3"},
      {"texts cleared and set again", [&](XmlElement* r) {
         // Removing b leaves two text nodes side by side, so SetBodyText has to replace both with
         // the single text 4.
         r->AddText(v + "1");
         r->AddElement(new XmlElement(kB));
         r->AddText(v + "2");
         r->ClearNamedChildren(kB);
         r->SetBodyText(v + "4");
         r->AddElement(new XmlElement(kB));
         r->AddText(v + "5");
       },
       "| 4 5"},
  };
  // Attribute names and the values' last character (or what follows the
  // long prefix), then the texts the same way.
  auto shape = [&v](const XmlElement& r) {
    // Writes a value without its 40-character prefix, so a followed by v and 0 reads "a0". A bar
    // separates attributes from texts, and a row with texts alone starts with the bar.
    std::string out;
    for (const XmlAttr* attr = r.FirstAttr(); attr; attr = attr->NextAttr()) {
      // A value must be short, as "short" with its five characters is, or start with the whole
      // prefix, so damaged text is noticed and not just cut off.
      EXPECT_TRUE(attr->Value().size() <= 5 || attr->Value().compare(0, v.size(), v) == 0);
      out += (out.empty() ? "" : " ") + attr->Name().LocalPart() +
             (attr->Value().size() > v.size() ? attr->Value().substr(v.size()) : attr->Value());
    }
    bool texts = false;
    for (const XmlChild* child = r.FirstChild(); child; child = child->NextChild()) {
      if (!child->IsText()) continue;
      out += texts || !out.empty() ? (texts ? " " : " | ") : "| ";
      texts = true;
      // Needs texts of at least the prefix's length, as substr throws when the start lies past the
      // end.
      out += child->AsText()->Text().substr(v.size());
    }
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XmlElement onStack(kC);
    c.change(&onStack);
    EXPECT_EQ(c.expected, shape(onStack));
    std::unique_ptr<XmlElement> onHeap(new XmlElement(kC));
    c.change(onHeap.get());
    EXPECT_EQ(c.expected, shape(*onHeap));
    // A copy lays its attributes out afresh; it outlives the original.
    std::unique_ptr<XmlElement> copy(new XmlElement(*onHeap));
    // Destroying the original first means that a copy still pointing into it would be reading
    // freed memory.
    onHeap.reset();
    EXPECT_EQ(c.expected, shape(*copy));
    // Appending to the copy uses its own list ends, which must not point at nodes of the destroyed
    // original.
    copy->AddAttr(kC, v + "z");
    copy->AddText(v + "z");
    EXPECT_EQ(kC, copy->Name());
  }
}

}  // namespace
}  // namespace buzz
