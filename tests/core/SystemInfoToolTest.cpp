/*
 * Checks the session getters, the folder paths, the user records and the import of contacts from
 * the address book. Most tests seed the user defaults or the platform settings, call a static
 * tool, then look at the result and at what it left in the defaults, the secret store, the log or
 * on disk. The logged-in user id links them: it picks the invite address and the user's own
 * folder. Settings and the permission answerer are reached through static calls, so a test must
 * set them before the call that reads them.
 */
#include "CoreTest.h"

#include "core/TSRFileManagerTools.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRUserElement.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/services/AddressBook.h"
#include "platform/services/SecretStore.h"
#include "platform/testing/ResourceLimit.h"

#include <filesystem>
#include <fstream>
#include <optional>

namespace {

// Adds nothing to CoreTest; it gives these tests their suite name and AddressBookTest a base.
// Deriving from it does not run its tests again.
class SystemInfoToolTest : public CoreTest {};

}  // namespace

TEST_F(SystemInfoToolTest, SessionGettersFallBackOnlyWhenNothingIsStored) {
    platform::settings::set("site.noAvatarUrl", "https://site.test/noavatar.gif");
    EXPECT_EQ(TSRSystemInfoTool::getUserId(), "100001");
    EXPECT_EQ(TSRSystemInfoTool::getUserNickName(), "tessaro");
    EXPECT_EQ(TSRSystemInfoTool::getUserVIPState(), "0");
    EXPECT_EQ(TSRSystemInfoTool::getUserEPwd(), "pelicantoffeebu");
    // The avatar has no built-in address here: the fallback is the setting made above.
    EXPECT_EQ(TSRSystemInfoTool::getUserAvatarUrl(), "https://site.test/noavatar.gif");

    // An empty nickname counts as stored and hides the fallback "tessaro"; only a missing key
    // brings the fallback back.
    defaults().setString("login_userNickName", "");
    defaults().setString("login_userVIPState", "3");
    EXPECT_EQ(TSRSystemInfoTool::getUserNickName(), "");
    EXPECT_EQ(TSRSystemInfoTool::getUserVIPState(), "3");

    // The built-in IM password is a setting with that default.
    platform::settings::set("im.defaultPassword", "other");
    // The setting is read on each call, so the change shows although the getter has already
    // answered once.
    EXPECT_EQ(TSRSystemInfoTool::getUserEPwd(), "other");
}

// The secrets file cannot be read (a run as another user left it): the login's password is not
// kept, the file is left as it is, and this run alone still gives it, until the session ends.
TEST_F(SystemInfoToolTest, APasswordTheSecretStoreCannotKeepIsHeldForThisRunAlone) {
    // A first password that is kept gives the store a file to make unreadable and a known content
    // to compare with afterwards.
    ASSERT_TRUE(TSRSystemInfoTool::setUserEPwd("before"));
    const auto file = platform::services::SecretStore::standard().file();
    ASSERT_FALSE(file.empty());
    // Held in an optional so that the test can end the unreadable state midway, by reset, and not
    // only when the scope closes.
    std::optional<platform::testing::UnreadableFile> unreadable(std::in_place, file);
    ASSERT_TRUE(unreadable->ok());
    EXPECT_FALSE(TSRSystemInfoTool::setUserEPwd("given"));
    EXPECT_FALSE(defaults().has("login_vexmo_pwd")) << "nothing stored says one is kept";
    EXPECT_EQ(TSRSystemInfoTool::storedUserEPwd(), "given");
    // Must come before the store is read again, or the old password could not be fetched for the
    // comparison.
    unreadable.reset();
    auto kept = platform::services::SecretStore::standard().get("login_vexmo_pwd");
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, "before") << "the file was left as it was";
    TSRSystemInfoTool::endLoginSession();
    // Neither password is given now: not the one held in memory, and not "before", which was still
    // in the file a moment ago.
    EXPECT_FALSE(TSRSystemInfoTool::storedUserEPwd());
}

TEST_F(SystemInfoToolTest, SetCurrentLoginUserIdWritesBothKeysToDisk) {
    TSRSystemInfoTool::setCurrentLoginUserId("200");
    EXPECT_EQ(defaults().string("login_userId"), "200");
    EXPECT_EQ(defaults().string("recent_login_userId"), "200");
    // Drops the defaults held in memory, so the id read next has to come from what the setter
    // wrote to disk.
    platform::UserDefaults::resetStandard();
    EXPECT_EQ(TSRSystemInfoTool::getUserId(), "200");
}

TEST_F(SystemInfoToolTest, InviteAddresses) {
    platform::settings::set("site.baseUrl", "https://site.test");
    TSRSystemInfoTool::setCurrentLoginUserId("200");
    // The base URL is set without a trailing slash and the result has exactly one before home.php;
    // uid carries the id just logged in.
    const std::string long_ = "https://site.test/home.php?mod=space&uid=200&do=profile&mobile=2&invite=1&download=1";
    EXPECT_EQ(TSRSystemInfoTool::getUserInviteUrl(), long_);
    EXPECT_EQ(TSRSystemInfoTool::getUserShortInviteUrl(), long_);
    // Unlike the nickname, an empty short address counts as none, and the long one is given.
    defaults().setString("shortInviteUrl200", "");
    EXPECT_EQ(TSRSystemInfoTool::getUserShortInviteUrl(), long_);
    defaults().setString("shortInviteUrl200", "https://t.test/x");
    EXPECT_EQ(TSRSystemInfoTool::getUserShortInviteUrl(), "https://t.test/x");
    // Another user's short address is not this user's.
    TSRSystemInfoTool::setCurrentLoginUserId("201");
    // The key ends in the user id, so after the switch shortInviteUrl201 is looked up and the
    // address stored for 200 is not found.
    EXPECT_NE(TSRSystemInfoTool::getUserShortInviteUrl(), "https://t.test/x");
}

TEST_F(SystemInfoToolTest, ClientVersionAndDeviceFacts) {
    EXPECT_EQ(TSRSystemInfoTool::getClientVersion(), "1.0.0");
    EXPECT_FALSE(TSRSystemInfoTool::getPlatform().empty());
    // The value depends on the machine that runs the test, so only its shape is checked.
    EXPECT_NE(TSRSystemInfoTool::getOperationSystemVersion().find('.'), std::string::npos);
    // rfind from position 0 can match only at the start, which makes this a test for the prefix.
    EXPECT_EQ(TSRSystemInfoTool::report_memery().rfind("Memory used: ", 0), 0u);
    EXPECT_EQ(TSRSystemInfoTool::determineNetworkStatus(), TSRSystemInfoTool::getCurrentNetworkStatus() != 0);
    defaults().set("AppleLanguages", nlohmann::json::array({"zh-Hans", "en"}));
    EXPECT_EQ(TSRSystemInfoTool::getPreferredLanguage(), "zh-Hans");
}

TEST_F(SystemInfoToolTest, FoldersAreMadeOnceAndIdsMustBePlainTokens) {
    // Must exist before the first path is asked for, since the log line is the evidence that a
    // folder was made.
    platform::LogCapture log;
    const auto docs = platform::paths::documents().string();
    auto p = TSRFileManagerTools::pathForChatId("42", "42.jpg");
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, docs + "/userChat/42/42.jpg");
    EXPECT_TRUE(std::filesystem::is_directory(docs + "/userChat/42"));
    EXPECT_TRUE(log.contains("create folder result:1"));
    // Without this the message of the first call would still be found, and the check that the
    // second call makes no folder would fail.
    log.clear();
    ASSERT_TRUE(TSRFileManagerTools::pathForChatId("42", "42.wav"));
    EXPECT_FALSE(log.contains("create folder"));

    EXPECT_EQ(*TSRFileManagerTools::pathForWishBottleId("7", "7.wav"), docs + "/wishBottle/7/7.wav");
    // Nobody has logged in here, so the folder and the file carry the fallback id 100001.
    EXPECT_EQ(*TSRFileManagerTools::pathForCurrentLoginUserAvatar(), docs + "/myFolder/100001/100001.jpg");
    EXPECT_EQ(*TSRFileManagerTools::pathForCurrentLoginUserChatBackgroundImagePath(),
              docs + "/myFolder/100001/chat_bg_default.jpg");

    // Separators, dots, blanks, empty text and non-ASCII letters are all refused with an error
    // before a path is built from them.
    for (const char* id : {"../x", "a/b", "", "..", "1 2", "特"}) {
        SCOPED_TRACE(id);
        auto bad = TSRFileManagerTools::pathForChatId(id, "f.jpg");
        ASSERT_FALSE(bad);
        EXPECT_EQ(bad.error().code, platform::ErrorCode::InvalidArgument);
    }
    // The file name is checked as well as the id, so a good id does not let a bad name through.
    EXPECT_FALSE(TSRFileManagerTools::pathForWishBottleId("7", "../7.wav"));
    EXPECT_FALSE(TSRFileManagerTools::pathForWishBottleId("7", ".."));
    // "../x" under userChat would have landed here; its absence shows that the refusal came before
    // any folder was made.
    EXPECT_FALSE(std::filesystem::exists(docs + "/x"));
}

TEST_F(SystemInfoToolTest, AFileWhereAFolderShouldBeIsLeftAlone) {
    const auto docs = platform::paths::documents();
    // Only the parent is made as a folder; the entry "9" is then written as a plain file, right
    // where the tool wants the bottle's folder.
    std::filesystem::create_directories(docs / "wishBottle");
    { std::ofstream(docs / "wishBottle" / "9") << "not a folder"; }
    platform::LogCapture log;
    auto p = TSRFileManagerTools::pathForWishBottleId("9", "9.wav");
    // The path is still returned although nothing can be opened below a plain file, so success
    // here does not promise a usable folder.
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, (docs / "wishBottle" / "9" / "9.wav").string());
    EXPECT_FALSE(log.contains("create folder"));
    EXPECT_TRUE(std::filesystem::is_regular_file(docs / "wishBottle" / "9"));

    // This test has not made "voice", so the call must create the parent as well as "tmp". The
    // second call finds both and logs nothing.
    TSRFileManagerTools::createVoiceTempFolder((docs / "voice" / "tmp").string());
    EXPECT_TRUE(std::filesystem::is_directory(docs / "voice" / "tmp"));
    log.clear();
    TSRFileManagerTools::createVoiceTempFolder((docs / "voice" / "tmp").string());
    EXPECT_FALSE(log.contains("create folder"));
}

TEST(TSRUserElement, NewRecordsAndFactories) {
    TSRUserElement e;
    // The list holds pointers, so the fields of e itself are checked and not copies; the loop
    // compiles only while all nine have the same type.
    for (const auto* f : {&e.userVIPState, &e.userVIPExpireDate, &e.loveValue, &e.totalLikeNumber,
                          &e.userTotalGrowthValue, &e.relationType, &e.mutualCount, &e.followMeCount, &e.iFollowCount}) {
        EXPECT_EQ(*f, "0");
    }
    EXPECT_EQ(e.orchardForbiddenFlag, std::nullopt);
    EXPECT_EQ(e.circleOfFriendsForbiddenFlag, std::nullopt);
    EXPECT_EQ(e.dontSeeHisCircleOfFriendsFlag, std::nullopt);
    EXPECT_FALSE(e.avatarFile);
    EXPECT_EQ(e.userNickName, "");

    // A missing note becomes empty text, but a missing VIP state or avatar becomes no value, which
    // replaces the "0" a new record starts with.
    auto f = TSRUserElement::userElementFromFriendUserDic({{"userId", "5"}, {"userNickName", "五"}});
    EXPECT_EQ(f->userNote, "");
    EXPECT_EQ(f->userVIPState, std::nullopt);
    EXPECT_EQ(f->userAvatar, std::nullopt);
    EXPECT_EQ(f->relationType, "0");
    EXPECT_EQ(TSRUserElement::userElementFromFriendUserDic({{"vipState", "2"}, {"userNote", "n"}})->userVIPState, "2");

    // Both spellings of the nickname key are given, and the one with the small n wins.
    auto u = TSRUserElement::userFromDictionary({{"userId", "6"}, {"userNickname", "lower"}, {"userNickName", "upper"}});
    EXPECT_EQ(u->userNickName, "lower");
    auto l = TSRUserElement::userFromLikeDictionary({{"userId", "7"}, {"userNickName", "like"}});
    EXPECT_EQ(l->userNickName, "like");
    EXPECT_EQ(l->userVIPState, std::nullopt);

    std::string caller = "名字";
    e.userNickName = caller;
    // Changing the caller's string afterwards must not reach the record, which holds its own copy.
    caller += "改";
    EXPECT_EQ(e.userNickName, "名字");
}

namespace {

class AddressBookTest : public SystemInfoToolTest {
protected:
    // Call this before asking for contacts. The temporary stream closes at the end of its
    // statement, so the file is complete when the setting names it.
    void writeBook(const std::string& vcards) {
        const auto file = home() / "contacts.vcf";
        std::ofstream(file) << vcards;
        platform::settings::set("addressBook.vcardFile", file.string());
    }
    // Each line in the body must bring its own CRLF, because END:VCARD is appended directly.
    static std::string card(const std::string& body) { return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + body + "END:VCARD\r\n"; }
};

}  // namespace

TEST_F(AddressBookTest, ContactsWithAValidMobileNumberBecomeConnections) {
    // Of five cards two pass. The second has an invalid mobile number first, so its next number is
    // tried, and that one is valid once brackets, blanks and the dash are removed.
    writeBook(card("N:张;三;;;\r\nTEL;TYPE=HOME:13800000001\r\n") +                              // only a home number
              card("N:李;四;;;\r\nTEL;TYPE=CELL:14700000000\r\nTEL;TYPE=MAIN:(138) 0000-0002\r\nORG:Acme\r\nTITLE:Boss\r\n") +
              card("N:;Solo;;;\r\nTEL;TYPE=CELL:13800000003\r\n") +                               // first name only
              card("N:;;;;\r\nTEL;TYPE=CELL:13800000004\r\n") +                                   // no names
              card("N:Wang;Wu;;;\r\nTEL;TYPE=CELL:+86 138 0000 0005\r\n"));                       // prefix fails the test
    platform::services::AddressBook::setPermissionAnswerer([] { return true; });
    auto contacts = TSRSystemInfoTool::getAllContactsInAddressBook();
    // The answerer is static and outlives the test. It is put back before the first ASSERT, which
    // would leave the test early on failure and skip it.
    platform::services::AddressBook::setPermissionAnswerer(nullptr);
    ASSERT_EQ(contacts.size(), 2u);
    // Family name, a blank, then the given name; with one of them empty, as for Solo, no blank is
    // left over.
    EXPECT_EQ(contacts[0].contactName, "李 四");
    EXPECT_EQ(contacts[0].mobileNumber, "13800000002");
    EXPECT_EQ(contacts[0].userCompany, "Acme");
    EXPECT_EQ(contacts[0].userJob, "Boss");
    EXPECT_EQ(contacts[0].userIndustry, "");
    EXPECT_EQ(contacts[0].userId, std::nullopt);
    EXPECT_EQ(contacts[1].contactName, "Solo");
    // A missing company or job becomes a single blank, not empty text, while the industry above is
    // empty.
    EXPECT_EQ(contacts[1].userCompany, " ");
    EXPECT_EQ(contacts[1].userJob, " ");
    // The stored total counts the contacts accepted, not the five cards in the file.
    EXPECT_EQ(defaults().integer("addressBook_connections_total_num"), 2);
}

TEST_F(AddressBookTest, RefusedAccessGivesNothingAndKeepsTheCount) {
    // This card would be accepted with permission, so an empty result can come only from the
    // refusal.
    writeBook(card("N:李;四;;;\r\nTEL;TYPE=CELL:13800000002\r\n"));
    // A count other than 0 shows that a refusal leaves the stored total alone and does not
    // overwrite it with the size of the empty result.
    defaults().setInteger("addressBook_connections_total_num", 7);
    platform::services::AddressBook::setPermissionAnswerer([] { return false; });
    EXPECT_TRUE(TSRSystemInfoTool::getAllContactsInAddressBook().empty());
    platform::services::AddressBook::setPermissionAnswerer(nullptr);
    EXPECT_EQ(defaults().integer("addressBook_connections_total_num"), 7);
}
