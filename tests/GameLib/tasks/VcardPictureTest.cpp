// Card answers write the received picture into the caller's folder: only
// under a safe png or jpg name, only when it decodes strictly, and the path
// is recorded only for a file that was written.
#include <gtest/gtest.h>

#include <dirent.h>

#include <set>

#include "GameLib/talk/base/base64.h"
#include "GameLib/tasks/lobby/VcardTokenMessages.h"
#include "tests/GameLib/tasks/TasksTestSupport.h"
#include "platform/FileUtils.h"
#include "tests/support/TestHome.h"

namespace {

// The explicit length 8 covers the PNG signature, and six letters follow, 14 bytes in all. It is
// no real image, so the tests compare bytes and do not depend on image decoding.
const std::string kPicture = std::string("\x89PNG\r\n\x1a\n", 8) + "pixels";

// The 14 bytes of kPicture encode to 20 characters, the last one a padding sign.
std::string base64(const std::string& bytes) {
  std::string out;
  talk_base::Base64::EncodeFromArray(bytes.data(), bytes.size(), &out);
  return out;
}

// A folder that cannot be opened gives an empty set. Hidden files are listed too, with only "."
// and ".." left out, so a leftover temporary file with a leading dot would show up.
std::set<std::string> filesIn(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* e = readdir(dir))
      if (e->d_name[0] != '.' || (std::string(e->d_name) != "." && std::string(e->d_name) != ".."))
        names.insert(e->d_name);
    closedir(dir);
  }
  return names;
}

class VcardPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The trailing slash matters: the tests expect the file name to be appended directly to this
    // path.
    folder_ = home_.path() + "pictures/";
    ASSERT_TRUE(plat::FileUtils::getInstance()->createDirectories(folder_));
  }

  // A fetch answer carrying `picture` for the card's social id.
  std::string fetchAnswer(const std::string& picture) {
    return "<iq type='result' id='1' to='me@guest.x/r'><query xmlns='zorva:game:vcards'><NICKNAME>Ann</NICKNAME>"
           "<image>http://i</image><domain>fb</domain><vcard>" +
           picture + "</vcard></query></iq>";
  }
  // The file name comes from the node of `to` and its extension from `type`, so a test can spoil
  // either one alone.
  std::string storeAnswer(const std::string& to, const std::string& type, const std::string& picture) {
    return "<iq type='result' id='1' to='" + to + "'><query xmlns='zorva:game:vcards'><vcard><PHOTO><TYPE>" + type +
           "</TYPE><BINVAL>" + picture + "</BINVAL></PHOTO></vcard></query></iq>";
  }
  void read(protocol::VcardRequest kind, const std::string& xml, VCardInfoStrt& card) {
    auto iq = taskstest::parseStanza(xml);
    // A failed ASSERT leaves only this helper: the card stays as it was and the calling test goes
    // on to its own checks.
    ASSERT_TRUE(iq) << xml;
    protocol::readVcardAnswer(kind, iq.get(), card);
  }

  testsupport::TestHome home_;
  std::string folder_;
};

// The name is the social id plus ".jpg", although the bytes carry a PNG signature: a fetch answer
// names no type, and the content does not choose the extension.
TEST_F(VcardPictureTest, FetchWritesTheSocialIdAsJpgAndFillsTheCard) {
  VCardInfoStrt card;
  card.picturePath = folder_;
  card.socialId = "123";
  read(protocol::VcardRequest::kFetch, fetchAnswer(base64(kPicture)), card);
  EXPECT_EQ(card.picturePath, folder_ + "123.jpg");
  EXPECT_EQ(testsupport::readWholeFile(folder_ + "123.jpg"), kPicture);
  EXPECT_EQ(card.nickname, "Ann");
  EXPECT_EQ(card.imageUrl, "http://i");
  EXPECT_EQ(card.domain, "fb");
  EXPECT_EQ(card.pictureError, "");
  EXPECT_EQ(filesIn(folder_), (std::set<std::string>{"123.jpg"})) << "no temporary file left";
}

TEST_F(VcardPictureTest, StoreWritesTheNodeWithTheSentTypeAndDropsAnEarlierExtension) {
  VCardInfoStrt card;
  card.picturePath = folder_;
  // No social id is set here, since a store answer takes its name from the node, "me", in the
  // address it was sent to.
  read(protocol::VcardRequest::kStore, storeAnswer("me@guest.x/r", "png", base64(kPicture)), card);
  EXPECT_EQ(card.picturePath, folder_ + "me.png");
  EXPECT_EQ(testsupport::readWholeFile(folder_ + "me.png"), kPicture);

  // Given the last picture's path, its extension goes and the node follows
  // its name.
  read(protocol::VcardRequest::kStore, storeAnswer("me@guest.x/r", "jpg", base64(kPicture)), card);
  // The card still holds the path ending in "me.png" from the first answer. Dropping the extension
  // leaves "me", and appending the node and the new type gives "meme.jpg".
  EXPECT_EQ(card.picturePath, folder_ + "meme.jpg");
}

// Each row spoils one part of an otherwise good answer: the social id, the picture text, the type
// or the address. "YWI" would be the two bytes "ab" if it ended in "=", so that row fails on
// padding alone, and "guest.x" has no node to name a file with.
TEST_F(VcardPictureTest, NothingWrittenForUnsafeNamesBadTypesOrPicturesThatDoNotDecode) {
  struct Case {
    const char* name;
    protocol::VcardRequest kind;
    std::string socialId;
    std::string xml;
  } cases[] = {
      {"separator in the social id", protocol::VcardRequest::kFetch, "../evil", fetchAnswer(base64(kPicture))},
      {"backslash in the social id", protocol::VcardRequest::kFetch, "a\\b", fetchAnswer(base64(kPicture))},
      {"dot name", protocol::VcardRequest::kFetch, ".", fetchAnswer(base64(kPicture))},
      {"dot dot name", protocol::VcardRequest::kFetch, "..", fetchAnswer(base64(kPicture))},
      {"a name that is not png or jpg", protocol::VcardRequest::kFetch, "x.jpg.sh", fetchAnswer(base64(kPicture))},
      {"not Base64", protocol::VcardRequest::kFetch, "123", fetchAnswer("%%%%")},
      {"Base64 without its padding", protocol::VcardRequest::kFetch, "123", fetchAnswer("YWI")},
      {"good start, then garbage", protocol::VcardRequest::kFetch, "123", fetchAnswer(base64(kPicture) + "!!")},
      {"separator in the type", protocol::VcardRequest::kStore, "",
       storeAnswer("me@guest.x", "png/../../x", base64(kPicture))},
      {"a type other than png or jpg", protocol::VcardRequest::kStore, "",
       storeAnswer("me@guest.x", "sh", base64(kPicture))},
      {"store answer without a node", protocol::VcardRequest::kStore, "",
       storeAnswer("guest.x", "png", base64(kPicture))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new card for each row keeps an error or path from one row out of the next. The folder is
    // shared, so a file written by one row would fail the later ones as well.
    VCardInfoStrt card;
    card.picturePath = folder_;
    card.socialId = c.socialId;
    read(c.kind, c.xml, card);
    EXPECT_EQ(card.picturePath, folder_) << "no path recorded";
    // A refusal has to be reported as well as leave no file, which sets these rows apart from an
    // empty picture.
    EXPECT_NE(card.pictureError, "");
    EXPECT_TRUE(filesIn(folder_).empty());
  }
}

// Three ways to end without a file: an empty picture sets no error and still fills the text
// fields, a failed write sets the error, and an answer without payload touches neither path nor
// error.
TEST_F(VcardPictureTest, EmptyPictureOrFailedWriteLeavesThePath) {
  VCardInfoStrt card;
  card.picturePath = folder_;
  card.socialId = "123";
  read(protocol::VcardRequest::kFetch, fetchAnswer(""), card);
  EXPECT_EQ(card.picturePath, folder_);
  EXPECT_EQ(card.pictureError, "") << "nothing to write is no failure";
  EXPECT_EQ(card.nickname, "Ann");

  // A folder that does not exist: the write fails and is reported.
  VCardInfoStrt lost;
  // The picture and the name are both good here, so the absent folder is the only cause of failure
  // left.
  lost.picturePath = home_.path() + "missing/";
  lost.socialId = "123";
  read(protocol::VcardRequest::kFetch, fetchAnswer(base64(kPicture)), lost);
  EXPECT_EQ(lost.picturePath, home_.path() + "missing/");
  EXPECT_NE(lost.pictureError, "");
  EXPECT_TRUE(filesIn(folder_).empty());

  // An error answer without payload changes nothing.
  VCardInfoStrt same;
  same.picturePath = folder_;
  read(protocol::VcardRequest::kStore, "<iq type='error' id='1'/>", same);
  EXPECT_EQ(same.picturePath, folder_);
  EXPECT_EQ(same.pictureError, "");
}

}  // namespace
