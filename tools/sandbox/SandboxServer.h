#pragma once

#include "platform/foundation/KeptFile.h"
#include "platform/foundation/Result.h"
#include "platform/testing/FixtureServer.h"
#include "tools/sandbox/SandboxHandlers.h"
#include "tools/sandbox/SandboxOAuth.h"
#include "tools/sandbox/SandboxState.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::im {
class ImLocalService;
}

namespace sandbox {

class ImGateway;

// A stand-in for every outside service the client talks to, on loopback: the application
// server's API ("/api/<script>.php", answered by "mod"), the SMS gateway, the URL shortener,
// the site's pictures (members' avatars, uploaded ones included, and the mall's and merchants'
// pictures) and the instant-messaging service (in process, and at "/im/" for clients in other
// processes, with the files it stores at "/im/files/").
//
// Every picture address it hands out is its own and is served: the addresses in the fixture
// replies, written for the real site, are given on the sandbox's address, and a restarted
// sandbox listens on the port it first had whenever that is free (a port taken meanwhile moves
// it for one run only), so that addresses a client kept still reach it.
//
// Operations with server state are answered by handlers, one per operation, that each
// subsystem registers in the handler table (SandboxHandlers). They work on the typed state
// (SandboxState, kept in <folder>/state.json): every answer that carries a member's figures or a
// member's identity comes from it, so that the screens of one account agree, and the people the
// fixtures name have one nickname, avatar, worth and list of whom they follow each
// (<fixtures>/people.json); each has an account on the IM service. Every other
// operation is answered from the fixture reply <fixtures>/<script>/<mod>.json (a whole reply
// envelope), and one without a fixture gets an empty success ({"resultCode":"0"}). The pictures
// are in <fixtures>/pictures. Replies can be scripted per operation, ahead of all that
// (replyNext, failNext).
//
// HTTP requests are served on the fixture server's threads; the member table is locked. The
// instant-messaging service belongs to the main run loop: start() must run there, and IM
// accounts of new members are made by tasks posted to it.
class SandboxServer {
public:
    struct Options {
        std::filesystem::path folder;     // state.json, avatars, IM attachment files
        std::filesystem::path fixtures;   // default: <resources>/sandbox
        bool demoMember = true;           // make the demo member when the state is new
        // Greet a new demo member with a few messages from friends and from the system account
        // "admin", held by the IM service until the member logs in.
        bool demoConversations = false;
    };

    // The demo member every new sandbox starts with.
    static constexpr const char* kDemoUserId = "100200";
    static constexpr const char* kDemoMobile = "13800138000";
    static constexpr const char* kDemoPassword = "123456";
    static constexpr const char* kDemoNickName = "特萨体验号";

    [[nodiscard]] static platform::Result<std::unique_ptr<SandboxServer>> start(Options options);
    ~SandboxServer();
    SandboxServer(const SandboxServer&) = delete;
    SandboxServer& operator=(const SandboxServer&) = delete;

    // "http://127.0.0.1:<port>" followed by `path`.
    std::string url(const std::string& path = "/") const;
    // One setting a client of the sandbox is given. A device setting stands for the device beside
    // the sandbox: a client in this process gets it only where its settings name none.
    struct ClientSetting {
        std::string key;
        nlohmann::json value;
        bool device = false;
    };
    // Everything that points a client at the sandbox, in order: the API, the site and its
    // pictures, the SMS gateway, the shortener, the install address, the payment merchant (its
    // partner, seller, the file of its key and its addresses), the microblog web login (its
    // address, the sandbox's secret, the redirect page) and the device (configureDevice()).
    std::vector<ClientSetting> clientSettings() const;
    // Points this process's client at the sandbox: clientSettings() (the device's where the
    // settings name none), the shared IM client's service and the payment service's
    // notifications.
    void configureClient();
    // The device beside the sandbox, for what the settings describe none of: the address book
    // <fixtures>/addressbook.vcf with access granted, text messages that are sent as soon as the
    // composer shows them, and a photo library of a few of the sandbox's pictures (copied once
    // into <folder>/photos, where pictures the client saves land too).
    void configureDevice();
    // The device's photo library: <folder>/photos, holding a few of the sandbox's pictures the
    // first time it is asked for.
    std::filesystem::path photoLibrary() const;
    // What points a client in another process at the sandbox for everything: clientSettings()
    // written whole to the settings file <folder>/client-settings.json (readable by this user
    // alone: it holds the web login's secret), and the environment that names it
    // ("TESSARO_SETTINGS_FILE=<file>") for the stand-alone program to print. Such a client
    // reaches the IM service over HTTP.
    [[nodiscard]] platform::Result<std::string> clientEnvironment() const;

    platform::testing::FixtureServer& server() { return server_; }
    // The folder other processes reach the IM service at ("http://127.0.0.1:<port>/im/").
    std::string imUrl() const { return url("/im/"); }
    const std::shared_ptr<platform::im::ImLocalService>& imService() const { return im_; }
    ImGateway& imGateway() { return *gateway_; }
    // The secret the web login's token endpoint expects (configureClient() hands it over).
    const std::string& oauthSecret() const { return oauth_.secret(); }

    // The next reply of one operation ("member", "login"): `reply` is a whole envelope when
    // it holds "standardCode", else the "resultBody" of a successful one.
    void replyNext(const std::string& script, const std::string& mod, const nlohmann::json& reply);
    // The next request of that operation gets an HTTP 500.
    void failNext(const std::string& script, const std::string& mod);

    // The ways a reply can go wrong. The wrong shapes are made from the reply the sandbox would
    // have given (its handler or fixture), carried out as usual, with its result code kept, so
    // that the client reads the damaged body as a success.
    enum class Fault {
        ServerError,       // HTTP 500
        TimeOut,           // never answered: the client's own time-out ends the request
        Dropped,           // the connection closes without a byte of reply
        CutShort,          // half of the reply, then the connection closes
        MissingKeys,       // the body holds nothing but its result code
        Nulls,             // every value of the body (but the result code) is null
        NumbersForTexts,   // every text of the body is a number
        ArraysForObjects,  // every object inside the body is an array of its values
        HugeTexts,         // the body's first text (depth first) is 1 MB long
        OtherUser,         // the reply another member gets for the same request
    };
    static constexpr Fault kFaults[] = {Fault::ServerError,     Fault::TimeOut,          Fault::Dropped,
                                        Fault::CutShort,        Fault::MissingKeys,      Fault::Nulls,
                                        Fault::NumbersForTexts, Fault::ArraysForObjects, Fault::HugeTexts,
                                        Fault::OtherUser};
    static const char* faultName(Fault fault);
    // The next request of that operation (any operation of the script when `mod` is empty)
    // meets `fault`. Scripted replies (replyNext, failNext) come first. The IM gateway's
    // operations are the script "im" ("im", "findSent"): they meet the faults of the transport
    // alike (a shape leaves their replies, which are no envelopes, as they are). Thread-safe.
    void faultNext(const std::string& script, const std::string& mod, Fault fault);
    // Faults not yet met by a request.
    std::size_t faultsWaiting();
    // Faults met by a request so far.
    std::size_t faultsMet();
    // A fault a request met: the request's operation (its own mod, also for a fault queued for
    // any operation of the script) and the fault.
    struct MetFault {
        std::string script;
        std::string mod;
        Fault fault;
    };
    // The faults met from the `first`th on, in the order the requests met them.
    std::vector<MetFault> faultsMetSince(std::size_t first);
    // The next request of that operation gets its usual answer (the state changes as it comes),
    // held on its way until server().releaseHeld(): a reply that comes late, or, for an
    // operation of the IM gateway ("im", "submit"), one the client gives up on. Thread-safe.
    void holdNext(const std::string& script, const std::string& mod);
    // The next request of that operation is held before the sandbox acts on it, until
    // server().releaseHeld() lets it go: then it is acted on and answered as usual (faults,
    // holdNext and all). An order the server carries out late, after requests the client sent
    // after it. A request whose client has given it up is still acted on when let go, as a
    // server that was frozen with it does. Thread-safe.
    void holdRequestNext(const std::string& script, const std::string& mod);
    // While down, the sandbox answers nothing, as one killed: every request to it ends as on a
    // closed port (its connection closes without a byte), and the payment service's notification
    // of a paid order goes unanswered. Its state stays as it was for when it is up again.
    // Thread-safe.
    void setDown(bool down) { down_ = down; }
    bool isDown() const { return down_; }
    // The reply of another member than `userId` that the fault OtherUser answers for.
    static std::string otherUserThan(const std::string& userId);

    // Members. Main thread (the IM account is made at once).
    [[nodiscard]] platform::Result<std::string> addMember(const std::string& mobile, const std::string& password,
                                                          const std::string& nickName,
                                                          const std::string& userId = {});
    // A copy of what the sandbox keeps of a member.
    std::optional<Member> member(const std::string& userId) const;
    // The worth the employee market holds for a user now: a member's, or a person's of the
    // fixtures.
    long long worthOf(const std::string& userId);
    // A new instant-messaging password of a member (what the login reply calls "ePwd"), as a
    // login issues one: the one before stops logging in. nullopt for no member.
    std::optional<std::string> newImPassword(const std::string& userId);
    // The address of the avatar drawn for a user of the sandbox (a member, or a person its
    // replies name), or "" when there is none.
    std::string avatarUrlOf(const std::string& userId) const;
    // The site's picture of a member who has none of their own.
    std::string noAvatarUrl() const;
    // A text the sandbox sent: a verification code of the server's "checkuid", or what a client
    // asked the SMS gateway to send.
    struct SentText {
        std::string mobile;
        std::string content;
    };
    // The texts sent from the `first`th on, oldest first: the programs print them, as the texts a
    // person would receive on that phone.
    std::vector<SentText> sentTexts(std::size_t first = 0) const;
    // The texts sent to a number, oldest first; and the last verification code sent to it (by
    // the server's "checkuid" or the client's own gateway request).
    std::vector<std::string> textsTo(const std::string& mobile) const;
    std::optional<std::string> lastCodeTo(const std::string& mobile) const;

private:
    using Request = platform::testing::FixtureRequest;
    // What a handler answers: the "resultBody" of a successful envelope, or nullopt to leave the
    // operation to its fixture reply.
    using Answer = std::optional<nlohmann::json>;
    using Handler = Answer (SandboxServer::*)(const Request&);
    struct Operation {
        const char* script;
        const char* mod;
        Handler handle;
    };

    explicit SandboxServer(Options options);
    // The state in state.json; a file not read whole is reported, kept beside it (numbered, every
    // one) and replaced by a new state. Whether the state is new.
    bool loadState();
    std::optional<platform::testing::FixtureReply> handle(const Request& request);
    // The usual answer to a request (handler, fixture, empty success, route).
    std::optional<platform::testing::FixtureReply> answer(const Request& request);
    // SandboxFaults.cpp: the fault waiting for this operation, taken; and the reply it makes.
    std::optional<Fault> takeFault(const std::string& script, const std::string& mod);
    // Whether the reply to this operation is to be held (holdNext), or the request itself
    // (holdRequestNext), the hold taken.
    using Holds = std::map<std::pair<std::string, std::string>, int>;
    bool takeHold(Holds& holds, const std::string& script, const std::string& mod);
    // What handle() does once the request may be acted on: a fault, else the usual answer, held
    // on its way when holdNext asked so.
    std::optional<platform::testing::FixtureReply> act(const Request& request, const std::string& script,
                                                       const std::string& mod);
    std::optional<platform::testing::FixtureReply> faultyReply(Fault fault, const Request& request);
    std::optional<platform::testing::FixtureReply> fixtureReply(const std::string& script, const std::string& mod) const;
    platform::testing::FixtureReply gatewayReply(const Request& request);

    // What the sandbox answers beyond fixture replies. registerHandlers() calls each subsystem's
    // registration, which lives in the subsystem's own file and lists its operations, each
    // answered by a handler of its own below (run with mutex_ held).
    void registerHandlers();
    void addOperations(std::initializer_list<Operation> operations);
    void addServiceRoutes();
    void addPictureRoutes();
    void addMemberHandlers();
    void addNameCardHandlers();
    void addFeedHandlers();
    void addMeHandlers();
    void addConnectionHandlers();
    void addMallHandlers();
    void addOrchardHandlers();
    void addEmployeeHandlers();
    void addWalletHandlers();
    // `text` with the real site's addresses turned into the sandbox's own.
    std::string onOwnSite(std::string text) const;
    std::filesystem::path picturesFolder() const;
    // The "resultBody" of an operation's fixture reply (an empty object when there is none),
    // and the array under `key` in the body of a member operation's fixture reply.
    nlohmann::json fixtureBody(const std::string& script, const std::string& mod) const;
    nlohmann::json fixtureList(const std::string& mod, const char* key) const;
    nlohmann::json fixtureList(const std::string& script, const std::string& mod, const char* key) const;
    // SandboxPayment.cpp: the merchant's partner id, seller account and a throwaway signing
    // key made for this sandbox, so that every purchase reaches the payment app.
    // The payment merchant's settings, its key made on first use (none when it cannot be made).
    std::vector<ClientSetting> merchantSettings() const;
    void configurePaymentService();
    // Where a payment app in another process tells this sandbox of a paid order.
    static constexpr const char* kPaymentNotifyPath = "/pay/notify";
    void addPaymentServiceRoute();

    // --- who is who (SandboxNameCards.cpp); callers hold mutex_ ---
    // The profile reply of a member: the profile's texts with the member's own figures.
    nlohmann::json profileOf(const Member& member) const;
    // A user's profile as `viewer` sees it (relation, note, counts of relations), from the members
    // or the people of the fixtures; nullopt for an unknown user. Others see a member without an
    // avatar of their own with the site's picture for none; the member's own profile names none,
    // so that their profile form asks for one.
    std::optional<nlohmann::json> cardProfileLocked(const std::string& viewer, const std::string& target);
    // The one nickname, avatar, level and work of a user as others see them: a member's own, else
    // the fixtures' person's (<fixtures>/people.json); every user listed has a picture the
    // sandbox serves (the site's picture for none, for a member who has not given one). nullopt
    // for nobody the sandbox knows.
    struct Identity {
        std::string nickName, avatar, vipState, industry = {}, company = {}, job = {};
    };
    std::optional<Identity> identityLocked(const std::string& userId);
    // Who follows whom: whether a user is a member or a person of the fixtures; the users someone
    // follows and those who follow them (members and people the sandbox knows); the relation of
    // `target` to `viewer` ("0" none, "1" mutual, "2" followed by the viewer, "3" a fan); the
    // profile's counts of friends, fans and followed users ("mutualCount", "followMeCount",
    // "iFollowCount", each relation counted once); and a member's follow or unfollow, kept with
    // its time for the friend lists' synchronisation (nothing when it is so already).
    bool knownLocked(const std::string& userId) const;
    std::vector<std::string> followingLocked(const std::string& userId) const;
    std::vector<std::string> followersLocked(const std::string& userId) const;
    std::string relationLocked(const std::string& viewer, const std::string& target) const;
    void showRelationCountsLocked(const std::string& userId, nlohmann::json& profile) const;
    void followLocked(Member& member, const std::string& target, bool follow);
    // Every entry of a reply naming a user (by "userId") shows that user's identity, in the keys
    // the entry has ("userNickName", "userAvatar", "vipState", "userVIPState", "userIndustry",
    // "userCompany", "userJob").
    void showIdentitiesLocked(nlohmann::json& value);

    // --- the members' records; callers hold mutex_ ---
    Member* findMember(const std::string& userId) { return state_.member(userId); }
    Member* findMemberByMobile(const std::string& mobile) { return state_.memberByMobile(mobile); }
    std::string newMemberLocked(const std::string& mobile, const std::string& password, const std::string& nickName,
                                const std::string& userId);
    // The demo member's friends (and a note on one), employees and boss; and the follows and
    // employee markets of the members of a state an earlier sandbox wrote (SandboxMembers.cpp).
    void startDemoRelationsLocked(Member& m);
    void upgradeMembersLocked();
    // A user's orchard and fruit: a member's, else a person's of the fixtures (made on first
    // use); the orchard's due fruit ripened.
    Orchard& orchardLocked(const std::string& userId);
    FruitAccount& fruitLocked(const std::string& userId);
    Neighbour& neighbourLocked(const std::string& userId);
    bool isVipLocked(const std::string& userId);
    // Whether a trade number is booked for the first time (it is booked from now on), or was
    // booked before; the VIP level a user holds.
    bool firstBookingLocked(const std::string& tradeNo);
    bool isBookedLocked(const std::string& tradeNo) const;
    int vipLevelLocked(const std::string& userId);
    // The VIP term a user holds now: its level and its end in Unix seconds (0: no end the
    // sandbox knows, a level the fixtures give a person). A term that has ended holds no level.
    struct VipTerm {
        int level = 0;
        long long until = 0;
    };
    VipTerm vipTermLocked(const std::string& userId);
    // A purchase or gift of `level` (never below the level held: the callers refuse that): the
    // user holds `level`, and its months are added to the term held, or to now when none is held
    // or it has ended, in calendar months of the sandbox's day (China Standard Time).
    void grantVipLocked(const std::string& userId, int level);
    // A user as a search finds them, from their profile `card`: the level held now, the real
    // name and mobile number masked.
    nlohmann::json searchEntryLocked(const std::string& userId, const nlohmann::json& card);
    void bookNotifiedOrderLocked(const std::string& signedOrder);
    void saveLocked();

    // --- one handler per operation ---
    // SandboxMembers.cpp: "member.php"
    Answer memberLogin(const Request& r);
    Answer memberCheckUid(const Request& r);
    Answer memberRegister(const Request& r);
    Answer memberCheckUidAndVerify(const Request& r);
    Answer memberEditPassword(const Request& r);
    Answer memberUpdateMobile(const Request& r);
    Answer memberUpdateInfo(const Request& r);
    // SandboxNameCards.cpp: "member.php"
    Answer memberGetFriend(const Request& r);
    Answer memberSearchAll(const Request& r);
    Answer memberGetInfo(const Request& r);
    Answer memberAttention(const Request& r);
    Answer memberCancelAttention(const Request& r);
    Answer memberUpdateNote(const Request& r);
    Answer memberReport(const Request& r);
    // SandboxConnections.cpp: "member.php"
    Answer memberContactUpload(const Request& r);
    Answer memberGetContact(const Request& r);
    Answer memberInviteFriends(const Request& r);
    Answer memberGetVisits(const Request& r);
    Answer memberAgencyList(const Request& r);
    // SandboxMe.cpp
    Answer friendSignIn(const Request& r);
    Answer memberFeedback(const Request& r);
    // SandboxFeed.cpp: "friend.php", and the recommended users of "member.php"
    Answer friendGetAllMessage(const Request& r);
    Answer friendGetFriendMessage(const Request& r);
    Answer friendGetAFriendMessage(const Request& r);
    Answer friendGetMessage(const Request& r);
    Answer friendSendMessage(const Request& r);
    Answer friendPraise(const Request& r);
    Answer friendDeletePraise(const Request& r);
    Answer friendDeleteMessage(const Request& r);
    Answer friendComment(const Request& r);
    Answer friendGetAFriendWords(const Request& r);
    Answer friendDeleteWords(const Request& r);
    Answer friendEditBackgroundPicture(const Request& r);
    Answer memberMeet(const Request& r);
    // The feed's helpers (SandboxFeed.cpp).
    Feed& feedLocked();
    std::string takeFeedId(long long Feed::*counter);
    std::string feedAddress(const std::string& address) const;
    nlohmann::json feedAuthor(const std::string& uid, const std::string& nickName);
    nlohmann::json feedStatusReply(const nlohmann::json& status, const char* textKey);
    nlohmann::json* findStatusLocked(const std::string& doid);
    nlohmann::json feedPage(const Request& r, const std::function<bool(const nlohmann::json&)>& keep);
    void addWordsLocked(const nlohmann::json& status, const std::string& actor, const std::string& actorName,
                        const char* type, const std::string& message, std::string when = {});
    void seedStatusesLocked();
    void enterActsLocked();
    void dropSeededDuplicatesLocked();
    void dropWithdrawnLikesLocked();
    // SandboxMall.cpp: "mall.php" goods, exchanges and wishes; "fruit.php" applications; the
    // merchants of "mall.php"
    Answer mallGetIndex(const Request& r);
    Answer mallGetDetail(const Request& r);
    Answer mallBuy(const Request& r);
    Answer mallWish(const Request& r);
    Answer mallAddDream(const Request& r);
    Answer mallGetWish(const Request& r);
    Answer mallDeleteWish(const Request& r);
    Answer mallWishesVisible(const Request& r);
    Answer fruitApplyList(const Request& r);
    Answer fruitApplyPayment(const Request& r);
    Answer fruitCancelApply(const Request& r);
    Answer mallStoreList(const Request& r);
    Answer mallStoreUpload(const Request& r);
    void seedMallLocked();
    // The goods of the mall with that id, as the home page lists them.
    std::optional<nlohmann::json> goodsLocked(const std::string& goodsId) const;
    // The pictures of a submission, kept as "<kind>_<id>_<n>.jpg": their addresses, or nullopt
    // when fewer than `wanted` came.
    std::optional<nlohmann::json> keepPictures(const Request& r, const std::string& kind, const std::string& id,
                                               std::size_t wanted);
    // SandboxOrchard.cpp: "fruit.php" and the wish bottles of "mall.php"
    Answer fruitGetOrchard(const Request& r);
    Answer fruitPick(const Request& r);
    Answer fruitWater(const Request& r);
    Answer fruitFertilize(const Request& r);
    Answer fruitBuyManure(const Request& r);
    Answer fruitSteal(const Request& r);
    Answer fruitHelpWater(const Request& r);
    Answer fruitGardensByRipeness(const Request& r);
    Answer fruitBasket(const Request& r);
    Answer mallHangBottle(const Request& r);
    Answer mallShakeBottle(const Request& r);
    // SandboxEmployees.cpp: "employ.php"
    Answer employHire(const Request& r);
    Answer employGetEmployees(const Request& r);
    Answer employFire(const Request& r);
    Answer employCanHire(const Request& r);
    Answer employWork(const Request& r);
    Answer employGuard(const Request& r);
    Answer employFawn(const Request& r);
    Answer employRedeem(const Request& r);
    Answer employPacify(const Request& r);
    // The employee market's state: the demo member's start (the fixture's employees and boss);
    // a user's worth (a member's, else a person's as changed here or as people.json says) and a
    // rise of it; a member's employees whose work or guard has ended made idle; the employee
    // guarding a user's orchard ("0" for none); and a user as the market lists them.
    void startDemoMarketLocked(Member& m);
    long long worthLocked(const std::string& userId);
    void raiseWorthLocked(const std::string& userId, long long by);
    void settleStaffLocked(Member& m);
    std::string gardenerLocked(const std::string& userId);
    nlohmann::json marketEntryLocked(const std::string& userId);
    // SandboxWallet.cpp: "fruit.php" wallets, recharges, VIP; the payout account; fruit gifts
    Answer fruitWallet(const Request& r);
    Answer fruitExchangeList(const Request& r);
    Answer fruitDepositList(const Request& r);
    Answer fruitExchange(const Request& r);
    Answer fruitDeposit(const Request& r);
    Answer memberSetAlipay(const Request& r);
    Answer fruitRecharge(const Request& r);
    Answer fruitBuyVip(const Request& r);
    Answer memberConversation(const Request& r);

    // Runs `task` where the IM service lives: at once on the main loop's thread, else posted
    // to it (in order with earlier tasks).
    static void withImService(std::function<void()> task);
    // The member's IM account, made when missing (with no password until one is issued).
    void createImAccount(const std::string& userId);
    // The port the sandbox listens on when it is free ("port.json", apart from the state so that
    // a damaged state does not lose it); 0 for none yet.
    int recordedPort();
    void recordPort(int port);
    // A fresh IM password for the member's account (made when missing); the service keeps only
    // its hash, and it is set before anything that follows the caller reaches the service.
    std::string issueImPassword(const std::string& userId);
    void greetDemoMember();

    Options options_;
    // The sandbox's own files, each read whole or kept aside (state.json under mutex_).
    platform::KeptFile stateFile_;
    std::string unsavedReason_;   // why the last save of state.json failed; empty when it did not
    platform::KeptFile portFile_;
    SandboxHandlers handlers_;
    SandboxOAuth oauth_;   // the microblog service's web login (SandboxOAuth.cpp)
    platform::testing::FixtureServer server_;
    std::shared_ptr<platform::im::ImLocalService> im_;
    std::unique_ptr<ImGateway> gateway_;
    mutable std::mutex mutex_;
    std::atomic<bool> down_{false};
    SandboxState state_;
    nlohmann::json people_;   // <fixtures>/people.json, read at the start
    std::vector<SentText> texts_;
    std::map<std::string, std::string> codes_;       // codes the server still accepts ("checkuid")
    std::map<std::string, std::string> sentCodes_;   // the last code texted to each number
    bool configuredClient_ = false;
    std::mutex faultsMutex_;
    std::map<std::pair<std::string, std::string>, std::vector<Fault>> faults_;   // by script and mod ("": any)
    std::vector<MetFault> faultsMet_;
    Holds holds_;          // replies, by script and mod
    Holds requestHolds_;   // requests, by script and mod
};

}  // namespace sandbox
