/*
 * Plays the web login against a local sandbox service, from the authorisation page to the stored
 * account. openPage() shows the page and authorizeLink() fetches the link a person would follow.
 * Navigating the page's web view to that link makes the page take the code and ask for a token,
 * and the outcome is read from AccountTool. Requests are counted at the server, which shows
 * whether a rejected address asked for a token. The last test leaves the page out and checks how a
 * record is read, saved and expires.
 */
#include "UnreachedTest.h"

#include "tools/sandbox/SandboxServer.h"
#include "unreached/AccountTool.h"
#include "unreached/OAuthViewController.h"

#include "platform/foundation/Dates.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/ProgressHud.h"

#include <filesystem>

namespace {

class WebLoginTest : public UnreachedUiTest {
protected:
    WebLoginTest() {
        auto started = sandbox::SandboxServer::start({home() / "sandbox", {}, false, false});
        EXPECT_TRUE(started) << started.error().message;
        sandbox_ = std::move(*started);
        // Fills the weibo settings from which the page takes its configuration, so it must run
        // before a page is opened.
        sandbox_->configureClient();
    }
    ~WebLoginTest() override { sandbox_.reset(); }

    void openPage() {
        page_ = std::make_shared<OAuthViewController>();
        push(page_);
        driver_.advance(0.4);   // the page's load and the loading HUD's fade
    }

    // What a person does on the sandbox's authorisation page: fetch it and follow its "授权" link.
    std::string authorizeLink() {
        auto client = platform::net::HttpClient::create();
        const auto file = home() / "authorize.html";
        bool done = false;
        // Success and failure both end the wait. After a failed download the text read is empty
        // and the caller gets an empty link.
        client->download(page_->authorizeUrl(), file, [&](const std::filesystem::path&) { done = true; },
                         [&](const platform::Error&) { done = true; });
        EXPECT_TRUE(waitFor([&] { return done; }));
        const auto html = platform::files::read(file).value_or("");
        const auto at = html.find("href=\"");
        if (at == std::string::npos) return {};
        // The link starts 6 characters after the match, behind href=" itself, and ends before the
        // next quote.
        const auto end = html.find('"', at + 6);
        // HTML writes "&" as "&amp;"; left that way, the parameters after the first would carry
        // wrong names.
        return platform::text::replaceAll(html.substr(at + 6, end - at - 6), "&amp;", "&");
    }

    std::size_t tokenRequests() const { return sandbox_->server().requestsTo("/oauth2/access_token").size(); }
    std::string redirect() const { return platform::settings::string("weibo.redirectUri"); }

    std::unique_ptr<sandbox::SandboxServer> sandbox_;
    std::shared_ptr<OAuthViewController> page_;
};

TEST_F(WebLoginTest, TheCodeFromTheRedirectIsExchangedOnceAndTheTokenKeptForTheOwnerOnly) {
    // Capturing starts before the page opens, so the whole login is covered by the log checks at
    // the end.
    platform::LogCapture log;
    openPage();
    const std::string authorize = page_->authorizeUrl();
    EXPECT_EQ(page_->webView()->currentUrl(), authorize);
    EXPECT_EQ(OAuthViewController::queryParameter(authorize, "client_id"), "40615273");
    EXPECT_EQ(OAuthViewController::queryParameter(authorize, "redirect_uri"), redirect());
    // The page sends its state along and expects the same value back in the redirect; that is how
    // it knows its own request.
    EXPECT_EQ(OAuthViewController::queryParameter(authorize, "state"), page_->state());
    EXPECT_EQ(page_->state().size(), 32u);
    EXPECT_TRUE(driver_.hudTexts().empty());   // the loading HUD went with the page's load

    const std::string link = authorizeLink();
    // rfind from position 0 compares the beginning alone, so this asks whether the link starts
    // with the redirect address.
    ASSERT_EQ(link.rfind(redirect() + "?code=", 0), 0u) << link;
    const std::string code = *OAuthViewController::queryParameter(link, "code");
    // Further parameters and a fragment are not part of the code.
    EXPECT_FALSE(page_->webView()->navigate(link + "&extra=1#top"));
    ASSERT_TRUE(settleNetwork());
    // The account appears once the token answer has been handled, so the test waits for it and not
    // just for the navigation.
    ASSERT_TRUE(waitFor([&] { return AccountTool::account() != nullptr; }));
    EXPECT_EQ(tokenRequests(), 1u);
    const auto sent = sandbox_->server().requestsTo("/oauth2/access_token").front();
    EXPECT_EQ(sent.field("code"), code);
    EXPECT_EQ(sent.field("grant_type"), "authorization_code");
    EXPECT_EQ(sent.field("redirect_uri"), redirect());
    EXPECT_EQ(sent.field("client_secret"), sandbox_->oauthSecret());

    auto account = AccountTool::account();
    EXPECT_EQ(account->access_token.value_or("").rfind("2.00", 0), 0u);
    EXPECT_EQ(account->expires_in, 157679999);
    EXPECT_EQ(account->remind_in, 157679999);
    // 5912000000 is above 4294967295, the largest unsigned 32-bit value, so the id needs a 64-bit
    // field.
    EXPECT_GT(account->uid, 5912000000);
    using std::filesystem::perms;
    // Compared for equality and not bit by bit: any right for the group or for others would fail
    // the check.
    EXPECT_EQ(std::filesystem::status(AccountTool::accountFile()).permissions() & perms::all,
              perms::owner_read | perms::owner_write);

    // The code is asked for once, and neither it nor the token reach the log.
    EXPECT_FALSE(page_->webView()->navigate(link));
    ASSERT_TRUE(settleNetwork());
    EXPECT_EQ(tokenRequests(), 1u);
    EXPECT_FALSE(log.contains(code));
    EXPECT_FALSE(log.contains(*account->access_token));
}

TEST_F(WebLoginTest, ARefusedCodeStoresNothing) {
    openPage();
    // The state is right but the sandbox never issued this code, so the page does send its one
    // request and the service turns it down.
    EXPECT_FALSE(page_->webView()->navigate(redirect() + "?code=0123456789abcdef&state=" + page_->state()));
    ASSERT_TRUE(settleNetwork());
    driver_.advance(0.4);
    EXPECT_EQ(tokenRequests(), 1u);
    EXPECT_EQ(AccountTool::account(), nullptr);
    EXPECT_FALSE(platform::files::exists(AccountTool::accountFile()));
    EXPECT_TRUE(driver_.hudTexts().empty());
}

TEST_F(WebLoginTest, ARedirectWithAnotherStateOrFromAnotherAddressIsNotTakenForACode) {
    openPage();
    const std::string link = authorizeLink();
    const std::string code = *OAuthViewController::queryParameter(link, "code");
    // loads is what navigate() returns. An address that is the redirect is stopped even if its
    // state is wrong or it carries an error; another address loads as an ordinary page. Neither
    // kind may lead to a token request.
    struct Case {
        const char* name;
        std::string url;
        bool loads;
    } cases[] = {
        {"another state", redirect() + "?code=" + code + "&state=forged", false},
        {"no state", redirect() + "?code=" + code, false},
        {"a page that only mentions the code", "https://elsewhere.example/?next=" + redirect() + "&code=" + code, true},
        {"the redirect address as a prefix", redirect() + ".evil.example/?code=" + code + "&state=" + page_->state(), true},
        {"an error instead of a code", redirect() + "?error_code=21330&state=" + page_->state(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(page_->webView()->navigate(c.url), c.loads);
        ASSERT_TRUE(settleNetwork());
        EXPECT_EQ(tokenRequests(), 0u);
        EXPECT_FALSE(page_->hasRequestedToken());
    }
    // The code is still good for the real redirect.
    EXPECT_FALSE(page_->webView()->navigate(link));
    ASSERT_TRUE(waitFor([&] { return AccountTool::account() != nullptr; }));
}

TEST_F(WebLoginTest, WithoutASecretOrWithAPlainHttpServiceThePageLoadsNothing) {
    struct Case {
        const char* name;
        const char* key;
        nlohmann::json value;
    } cases[] = {
        {"no secret", "weibo.appSecret", ""},
        {"no application key", "weibo.appKey", ""},
        {"service over plain http", "weibo.apiBaseUrl", "http://api.weibo.example"},
        {"redirect over plain http", "weibo.redirectUri", "http://www.tessaro.example/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts all settings back first, so the case before leaves no trace. The case's own value
        // is written last, as this call would overwrite it.
        sandbox_->configureClient();
        platform::settings::set("weibo.appKey", nullptr);
        platform::settings::set(c.key, c.value);
        EXPECT_FALSE(OAuthViewController::configuration());
        openPage();
        EXPECT_EQ(page_->webView()->currentUrl(), "");
        // Without a configuration there is no redirect address to recognise, so the same kind of
        // URL that is stopped elsewhere loads here like any page.
        EXPECT_TRUE(page_->webView()->navigate(redirect() + "?code=x&state=" + page_->state()));
        ASSERT_TRUE(settleNetwork());
        EXPECT_EQ(tokenRequests(), 0u);
    }
    platform::settings::set("weibo.appSecret", nullptr);
    platform::settings::set("weibo.apiBaseUrl", nullptr);
    platform::settings::set("weibo.redirectUri", nullptr);
    EXPECT_FALSE(OAuthViewController::configuration());   // what ships: no secret
}

TEST_F(WebLoginTest, ATokenRecordIsReadBackOnlyBeforeItsExpiryAndWithoutItsName) {
    // expires_in and uid come as strings and remind_in as a number; both forms are read, and the
    // unknown key "x" does no harm.
    auto record = Account::accountWithDict(
        {{"access_token", "t1"}, {"expires_in", "60"}, {"remind_in", 30}, {"uid", "42"}, {"name", "甲"}, {"x", 1}});
    EXPECT_EQ(record->name, "甲");
    EXPECT_EQ(record->uid, 42);
    ASSERT_TRUE(AccountTool::saveAccount(*record));
    EXPECT_EQ(record->expiresTime, platform::dates::now() + std::chrono::seconds(60));
    auto back = AccountTool::account();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->access_token, "t1");
    EXPECT_EQ(back->remind_in, 30);
    // The name is left out of the saved record, so it is gone after reading although the record in
    // memory had it.
    EXPECT_EQ(back->name, std::nullopt);
    EXPECT_EQ(back->expiresTime, record->expiresTime);
    // The record lasts 60 seconds: after 59 it is still returned, at exactly 60 it is not.
    advance(59);
    EXPECT_TRUE(AccountTool::account());
    advance(1);
    EXPECT_FALSE(AccountTool::account());

    auto second = Account::accountWithDict({{"access_token", "t2"}, {"expires_in", 100}});
    // There is one stored record; saving replaces the one before, expired or not.
    ASSERT_TRUE(AccountTool::saveAccount(*second));
    EXPECT_EQ(AccountTool::account()->access_token, "t2");
    // A lifetime of 0 has run out at the moment of saving. The result is no account, not a return
    // to "t2", which was overwritten.
    auto spent = Account::accountWithDict({{"access_token", "t3"}, {"expires_in", 0}});
    ASSERT_TRUE(AccountTool::saveAccount(*spent));
    EXPECT_FALSE(AccountTool::account());
    // A file that cannot be read as a record counts as no account.
    ASSERT_TRUE(platform::files::writeAtomically(AccountTool::accountFile(), "not a record"));
    EXPECT_FALSE(AccountTool::account());
}

}  // namespace
