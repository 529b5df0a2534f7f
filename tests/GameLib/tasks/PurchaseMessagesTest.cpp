// The chips catalogue and the receipt request: the readers as fixture tables
// through the real stanza parser, the requests as exact wire text, and the
// receipt's token decoding back to the purchase data byte for byte.
#include <gtest/gtest.h>

#include <ostream>
#include <tuple>

#include "GameLib/talk/base/base64.h"
#include "GameLib/tasks/lobby/PurchaseMessages.h"
#include "tests/GameLib/tasks/TasksTestSupport.h"
#include "tests/support/FakeXmppConnection.h"

namespace {

// Ties the fields by reference, so two records can be compared in one expression and the tuple
// must not outlive its record. A field missing from the list is not compared, so a new field has
// to be added here as well.
auto tieOf(const ProductInfoStruct& p) {
  return std::tie(p.productId, p.name, p.description, p.price, p.title, p.value, p.inApp,
                  p.isSubscription, p.isPopular, p.isBestBuy, p.isListed);
}
auto tieOf(const OfferStruct& o) { return std::tie(o.offerId, o.offerName, o.offerFlag, o.offerKind); }
auto tieOf(const PaymentReceiptResult& r) {
  return std::tie(r.signature, r.purchaseData, r.errorText, r.errorCode);
}

// The catalogue printed one product or offer a line, for readable failures.
std::string describe(const ProductAndOfferInfoStruct& c) {
  std::string out = "error '" + c.errorText + "'\n";
  // The order of printing is offers, then products. Title, price and the two extra texts are
  // compared but not printed, so a mismatch in one of them shows two equal listings.
  for (const auto& o : c.offers)
    out += "offer " + o->offerId + "/" + o->offerName + " flag " + o->offerFlag + " kind " +
           std::to_string(o->offerKind) + "\n";
  for (const auto& p : c.products)
    out += "product " + p->productId + " value '" + p->value + "'" + (p->isSubscription ? " sub" : "") +
           (p->isPopular ? " popular" : "") + (p->isBestBuy ? " best" : "") + (p->isListed ? " listed" : "") +
           "\n";
  return out;
}

// The lists hold pointers, so the records behind them are compared, not the addresses. Order
// counts: the same products in another order are not equal.
bool sameCatalogue(const ProductAndOfferInfoStruct& a, const ProductAndOfferInfoStruct& b) {
  // The sizes are compared first because the loops below index both lists by the length of the
  // first.
  if (a.errorText != b.errorText || a.text1 != b.text1 || a.text2 != b.text2 ||
      a.products.size() != b.products.size() || a.offers.size() != b.offers.size())
    return false;
  for (size_t i = 0; i < a.products.size(); ++i)
    if (tieOf(*a.products[i]) != tieOf(*b.products[i])) return false;
  for (size_t i = 0; i < a.offers.size(); ++i)
    if (tieOf(*a.offers[i]) != tieOf(*b.offers[i])) return false;
  return true;
}

// One expected product in short form. The defaults describe a plain listed product, so {"chips_1"}
// is enough for a row, and the flags follow by position: subscription, popular, bestBuy, listed.
struct P {
  const char* id;
  const char* value = "";
  bool subscription = false;
  bool popular = false;
  bool bestBuy = false;
  bool listed = true;
};

// Builds the record a row expects. Fields that P lacks, such as title and price, keep their
// creation values, so the reader is expected to leave them alone too.
std::unique_ptr<ProductAndOfferInfoStruct> catalogue(std::vector<P> products,
                                                     std::vector<std::pair<const char*, int>> offers = {},
                                                     const char* error = "") {
  auto c = std::make_unique<ProductAndOfferInfoStruct>();
  for (const P& p : products) {
    auto product = std::make_unique<ProductInfoStruct>();
    product->productId = p.id;
    product->value = p.value;
    product->isSubscription = p.subscription;
    product->isPopular = p.popular;
    product->isBestBuy = p.bestBuy;
    product->isListed = p.listed;
    c->products.push_back(std::move(product));
  }
  for (const auto& [text, kind] : offers) {
    auto offer = std::make_unique<OfferStruct>();
    // The stanza has a single text per offer, and it is expected as both id and name. offerFlag is
    // left at its creation value.
    offer->offerId = offer->offerName = text;
    offer->offerKind = kind;
    c->offers.push_back(std::move(offer));
  }
  c->errorText = error;
  return c;
}

// Wraps the body in a successful answer. Children without their own xmlns take over the query's
// namespace, which the reader asks for.
std::string result(const std::string& body) {
  return "<iq type='result' id='1'><query xmlns='game:iq:productlist'>" + body + "</query></iq>";
}

TEST(CatalogueReaderTest, Fixtures) {
  struct Row {
    const char* name;
    // Passed to the reader beside the stanza, so it has to agree with the type written in xml.
    bool ok;
    std::string xml;
    std::unique_ptr<ProductAndOfferInfoStruct> expected;
  };
  // A plain array, because a row owns its expected record and cannot be copied. The rows fix these
  // rules: marks are matched by exact id whatever the order in the stanza, and reach all products
  // with that id; a mark for an unknown id is ignored. The result lists products, then
  // subscriptions, then the first hproductid group, whose members take no marks. An error answer
  // gives a text and no products.
  Row rows[] = {
      {"value, popular and another id's best buy", true,
       result("<productid value='1000'>chips_1</productid><popular>chips_1</popular><bestbuy>chips_9</bestbuy>"),
       catalogue({{"chips_1", "1000", false, true}})},
      {"popular before the product it names", true,
       result("<popular>chips_2</popular><productid>chips_1</productid><productid value='5'>chips_2</productid>"),
       catalogue({{"chips_1"}, {"chips_2", "5", false, true}})},
      {"duplicate ids give two products, both marked", true,
       result("<productid value='1'>dup</productid><bestbuy>dup</bestbuy><productid value='2'>dup</productid>"),
       catalogue({{"dup", "1", false, false, true}, {"dup", "2", false, false, true}})},
      {"ids compare exactly", true, result("<productid>Chips</productid><popular>chips</popular><popular>Chips "
                                           "</popular>"),
       catalogue({{"Chips"}})},
      {"listed, then subscriptions, then hidden; hidden never marked", true,
       result("<hproductid><productid value='7'>h1</productid><productid>h2</productid></hproductid>"
              "<subscription value='30'>vip</subscription><productid>chips_1</productid>"
              "<popular>h1</popular><bestbuy>vip</bestbuy><popular>vip</popular>"
              "<hproductid><productid>ignored</productid></hproductid>"),
       catalogue({{"chips_1"},
                  {"vip", "30", true, true, true},
                  {"h1", "7", false, false, false, false},
                  {"h2", "", false, false, false, false}})},
      {"offers: walls first, then videos, flag 0", true,
       result("<offervideo>v1</offervideo><offerwall>w1</offerwall><offerwall>w2</offerwall>"),
       catalogue({}, {{"w1", OfferStruct::kOfferWall}, {"w2", OfferStruct::kOfferWall}, {"v1", OfferStruct::kOfferVideo}})},
      {"a result without query is empty", true, "<iq type='result' id='1'/>", catalogue({})},
      {"elements of another namespace are not read", true,
       "<iq type='result' id='1'><query xmlns='game:iq:productlist'><productid xmlns='x'>a</productid></query></iq>",
       catalogue({})},
      {"error text of the namespace", false,
       "<iq type='error' id='1'><query xmlns='game:iq:productlist'/>"
       "<error xmlns='game:iq:productlist'>Shop closed</error></iq>",
       catalogue({}, {}, "Shop closed")},
      {"the standard error element gives the default text", false,
       "<iq type='error' id='1'><error code='501' type='cancel'><feature-not-implemented "
       "xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/></error></iq>",
       catalogue({}, {}, "Error occured while retreiving product list")},
      {"an error answer reads no products", false,
       "<iq type='error' id='1'><query xmlns='game:iq:productlist'><productid>a</productid></query></iq>",
       catalogue({}, {}, "Error occured while retreiving product list")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto iq = taskstest::parseStanza(row.xml);
    // A fixture that does not parse would give the reader a null stanza, so the test stops here.
    ASSERT_TRUE(iq);
    auto got = protocol::readCatalogue(row.ok, iq.get());
    // The reader must return a record for failures too; the error text travels in it.
    ASSERT_TRUE(got);
    EXPECT_TRUE(sameCatalogue(*got, *row.expected)) << describe(*got) << "expected\n" << describe(*row.expected);
  }
}

TEST(CatalogueRecordTest, DeepCopyAndThePointerLists) {
  // The products are a with value 1 and marked popular, and b with nothing but its id. The title
  // is set by hand on the next line because the short form has none.
  auto original = catalogue({{"a", "1", false, true}, {"b"}}, {{"w", OfferStruct::kOfferWall}}, "e");
  original->products[1]->title = "100 Chips";
  ProductAndOfferInfoStruct copy(*original);
  EXPECT_TRUE(sameCatalogue(copy, *original));
  // Equal content at another address: the copy made new products instead of sharing the old ones.
  EXPECT_NE(copy.products[0].get(), original->products[0].get());
  original.reset();  // the copy owns its own products
  EXPECT_EQ(copy.getProducts().at(1)->title, "100 Chips");
  // The getters give plain pointers into the record, in list order. The record still owns the
  // products, so the pointers are good only as long as it lives.
  EXPECT_EQ(copy.getProducts().at(0), copy.products[0].get());
  EXPECT_EQ(copy.getOffers().at(0)->offerId, "w");
}

TEST(CatalogueRecordTest, ShopAndPurchaseRules) {
  // Just a gets a title, and still b can be bought: a title on the product itself is not required
  // as long as the catalogue has one. An id that is not in the list gives null.
  auto complete = catalogue({{"a"}, {"b"}});
  complete->products[0]->title = "1K";
  EXPECT_TRUE(canOpenShop(*complete));
  EXPECT_EQ(purchasableProduct(*complete, "b"), complete->products[1].get());
  EXPECT_EQ(purchasableProduct(*complete, "c"), nullptr);

  // Opening the shop and buying have different conditions: without any title the shop opens, but
  // the purchase finds no product.
  auto withoutDetails = catalogue({{"a"}});
  EXPECT_TRUE(canOpenShop(*withoutDetails));
  EXPECT_EQ(purchasableProduct(*withoutDetails, "a"), nullptr) << "no store title: no purchase";

  // An error text closes the shop and blocks the purchase, although the product has its title. The
  // empty catalogue below keeps the shop closed too, without any error.
  auto failedDetails = catalogue({{"a"}}, {}, "no details");
  failedDetails->products[0]->title = "1K";
  EXPECT_FALSE(canOpenShop(*failedDetails));
  EXPECT_EQ(purchasableProduct(*failedDetails, "a"), nullptr);
  EXPECT_FALSE(canOpenShop(*catalogue({})));
}

class PurchaseRequestsTest : public ::testing::Test {
 protected:
  testsupport::FakeXmppConnection connection_;
};

TEST_F(PurchaseRequestsTest, CatalogueRequestIsAGetToTheServer) {
  talk_common::GetProductListTask task(connection_.client);
  task.GetProductList(buzz::Jid("game.tivoka.test"), "android");
  // The id starts with the type's name as the Itanium C++ ABI spells it: 11 and 18 are the lengths
  // of the namespace and the class name. Renaming either changes this prefix.
  EXPECT_EQ(task.RequestId().rfind("N11talk_common18GetProductListTaskE", 0), 0u) << task.RequestId();
  EXPECT_EQ(taskstest::printedWithoutId(*task.Packet(), task.RequestId()),
            "<iq type=\"get\" to=\"game.tivoka.test\" id=\"{id}\"><query xmlns=\"game:iq:productlist\">"
            "<platform xmlns=\"game:iq:productlist\">android</platform></query></iq>");
}

TEST_F(PurchaseRequestsTest, ReceiptElementsInOrderAndTheTokenDecodesToThePurchaseData) {
  talk_common::PaymentRecieptTask task(connection_.client);
  // The empty first argument leaves out the "to" attribute. The argument order is not the wire
  // order: "and-1" comes last here and second in the payload. The signature goes out untouched,
  // while the purchase data is encoded into the token. inappversion comes from the task, not from
  // an argument.
  task.SendPaymentReceipt("", "dev-1", "{\"productId\":\"chips_1\"}", "c2ln+/=", "android", "and-1");
  EXPECT_EQ(taskstest::printedWithoutId(*task.Packet(), task.RequestId()),
            "<iq type=\"set\" id=\"{id}\"><query xmlns=\"zorva:iq:payment\">"
            "<deviceid xmlns=\"zorva:iq:payment\">dev-1</deviceid>"
            "<deviceid_secondary xmlns=\"zorva:iq:payment\">and-1</deviceid_secondary>"
            "<platform xmlns=\"zorva:iq:payment\">android</platform>"
            "<token xmlns=\"zorva:iq:payment\">eyJwcm9kdWN0SWQiOiJjaGlwc18xIn0=</token>"
            "<signature xmlns=\"zorva:iq:payment\">c2ln+/=</signature>"
            "<inappversion xmlns=\"zorva:iq:payment\">v3</inappversion></query></iq>");

  // Whatever the store wrote, the token gives it back byte for byte.
  const std::string records[] = {
      "", "{}", std::string("a\0b", 3), "{\"productId\":\"a,\\\"b\\\"\",\"x\":\"\xc3\xa9\xf0\x9f\x83\x8f\"}",
      std::string(1000, '\xff'), "two\nlines\r\n"};
  // The zero byte needs the explicit length 3, since a string made from the literal alone would
  // end at "a". The 1000 bytes of 0xff are not valid UTF-8 and are long enough to reveal an
  // encoder that breaks its lines.
  for (const std::string& data : records) {
    talk_common::PaymentRecieptTask t(connection_.client);
    t.SendPaymentReceipt("", "d", data, "s", "android", "a");
    // The query belongs to the packet and the packet to the task, so both pointers are good only
    // while t lives.
    const buzz::XmlElement* query = t.Packet()->FirstElement();
    ASSERT_TRUE(query);
    const buzz::XmlElement* token = query->FirstNamed(buzz::QName("zorva:iq:payment", "token"));
    // Holds for the empty record as well: its token element must be present, with a body that
    // decodes to an empty string.
    ASSERT_TRUE(token);
    std::string decoded;
    // Strict decoding rejects foreign characters and missing padding, so the token has to be
    // proper Base64 and not merely something a lenient decoder can read.
    ASSERT_TRUE(talk_base::Base64::DecodeFromArray(token->BodyText().data(), token->BodyText().size(),
                                                   talk_base::Base64::DO_STRICT, &decoded, nullptr));
    EXPECT_EQ(decoded, data);
    EXPECT_EQ(token->BodyText().find('\n'), std::string::npos) << "one line";
  }
}

TEST(PaymentReceiptReaderTest, Fixtures) {
  struct Row {
    const char* name;
    bool ok;
    std::string xml;
    // Filled by position: signature, purchase data, error text, error code. {} expects four empty
    // texts.
    PaymentReceiptResult expected;
  };
  // Differs from the purchase data in the answers, so a row shows whether a text came from the
  // answer or from what was sent.
  const std::string sent = "{\"productId\":\"sent\"}";
  // On success the texts come from the answer alone: a missing token or signature stays empty and
  // is not replaced by the sent one. On failure with the standard error element the sent texts
  // come back, with the error's own text and its code, either of which may be empty. Without that
  // element, or with one of another namespace, nothing is filled in. The token is read leniently
  // here, in contrast to the strict check above.
  const Row rows[] = {
      {"verified: the answer's token and signature", true,
       "<iq type='result' id='1'><query xmlns='zorva:iq:payment'><token>eyJhIjoxfQ==</token>"
       "<signature>c2ln</signature></query></iq>",
       {"c2ln", "{\"a\":1}", "", ""}},
      {"lax token: padding left out, blanks and line breaks skipped", true,
       "<iq type='result' id='1'><query xmlns='zorva:iq:payment'><token> eyJh\nIjoxfQ</token></query></iq>",
       {"", "{\"a\":1}", "", ""}},
      {"first token and signature only", true,
       "<iq type='result' id='1'><query xmlns='zorva:iq:payment'><token>eA==</token><token>eQ==</token>"
       "<signature>1</signature><signature>2</signature></query></iq>",
       {"1", "x", "", ""}},
      {"verified without token or signature", true,
       "<iq type='result' id='1'><query xmlns='zorva:iq:payment'/></iq>", {}},
      {"verified without query", true, "<iq type='result' id='1'/>", {}},
      {"409: the sent texts come back", false,
       "<iq type='error' id='1'><query xmlns='zorva:iq:payment'/><error code='409' type='cancel'>"
       "Already verified</error></iq>",
       {"sent-signature", sent, "Already verified", "409"}},
      {"an error without code", false,
       "<iq type='error' id='1'><error type='cancel'><conflict xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/>"
       "</error></iq>",
       {"sent-signature", sent, "", ""}},
      {"an error without error element gives nothing", false, "<iq type='error' id='1'/>", {}},
      {"an error element of another namespace is not the standard one", false,
       "<iq type='error' id='1'><error xmlns='zorva:iq:payment' code='409'>x</error></iq>", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto iq = taskstest::parseStanza(row.xml);
    ASSERT_TRUE(iq);
    // The sent texts go in for the successful rows as well, which is how those rows show that they
    // are not used.
    auto got = protocol::readPaymentReceipt(row.ok, iq.get(), sent, "sent-signature");
    ASSERT_TRUE(got);
    // Both records outlive the comparison, as the tuples hold references into them.
    EXPECT_EQ(tieOf(*got), tieOf(row.expected))
        << got->signature << " | " << got->purchaseData << " | " << got->errorText << " | " << got->errorCode;
  }
}

}  // namespace
