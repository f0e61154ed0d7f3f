#pragma once

#include "platform/foundation/Result.h"

#include <nlohmann/json.hpp>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What the sandbox keeps between runs (<folder>/state.json), as typed records: the members with
// everything the server knows of each (account, profile, fruit, orchard, wallet, wishes, worth,
// boss and employees, whom they follow, notes, address book, sign-in), the people of the fixture
// replies whose gardens were visited, who were given a level or whose worth changed, and what
// members made together (wish bottles, applications, merchants, orders, the feed, the follows
// and unfollows). Every answer that carries a member's figures reads
// them here, so that the screens of one account agree. Loading checks every field: a state file
// with a field of the wrong kind is refused as a whole, naming the field, rather than read in
// part. Plain values; the server locks them.

namespace sandbox {

// A member's fruit, one count for every screen (the orchard, the basket, the mall, the dream
// list, the wallet, the employees). `total` counts every fruit that came in (harvests, steals,
// purchases, recharges, gifts received), so it is never below what is usable.
struct FruitAccount {
    long long usable = 1280;
    long long used = 96;     // spent: exchanges, hires, gifts, applications, levels given
    long long love = 27;     // the love account: a tenth of every harvest and a gift's donation
    long long total = 1403;  // usable + used + love for a new member

    void gain(long long n) {
        usable += n;
        total += n;
    }
    // Whether `n` could be spent (nothing changes when not).
    bool spend(long long n) {
        if (n < 0 || n > usable) return false;
        usable -= n;
        used += n;
        return true;
    }
    // Fruit spent on something withdrawn comes back.
    void refund(long long n) {
        usable += n;
        used -= n;
    }
};

// The tree and its stores. The bottles are counted in the order of the bottle types "1" to "8".
struct Orchard {
    static constexpr std::size_t kBottleKinds = 8;
    long long growth = 36;
    long long mature = 12;         // ripe fruit on the tree
    long long growing = 0;         // fruit that ripens at maturityTime
    long long maturityTime = 0;
    long long lastWhite = 0;       // when the white bottle and the common fertiliser were last used
    long long lastCommon = 0;
    long long superManure = 2;
    long long shakes = 0;          // the orchard's own bottles shaken down so far
    long long created = 0;
    std::array<long long, kBottleKinds> bottles{3, 2, 2, 1, 1, 0, 0, 1};
    std::vector<std::string> booked;               // trade numbers of bought fertiliser
    std::vector<std::string> stolenBy;             // visitors who stole from the present crop
    std::map<std::string, long long> helpedBy;     // visitor -> when they last watered
};

// One line of a wallet's records: an exchange has an amount and a date; a withdrawal also its
// review state and message.
struct WalletRecord {
    std::string amount, status, message, dateline;
};

struct Wallet {
    long long useable = 1800;   // commission in whole yuan
    long long freeze = 0;       // withdrawals under review
    long long goldCoins = 0;    // an agency's
    bool agency = false;
    long long tickets = 0;      // mine tickets
    std::vector<WalletRecord> exchanges, deposits;   // newest first
};

// A wish of the wish list: goods of the mall ("wishType" "1") or words of the member's own ("3").
struct Wish {
    std::string wishId, wishType, goodsId, content, dateline;
};

// One of a member's employees and what they do until when: "0" idle, "1" at work, "2" guarding
// the member's orchard; gifts given to them on one day are counted.
struct Employee {
    // One who does nothing yet.
    static Employee idle(std::string userId) {
        Employee e;
        e.userId = std::move(userId);
        return e;
    }
    std::string userId;
    std::string state = "0";
    long long until = 0;   // when the work or the guard ends
    std::string giftDay;
    long long gifts = 0;   // gifts on giftDay
};

// A follow or an unfollow made on the sandbox, kept for the friend lists' synchronisation.
struct FollowEvent {
    std::string userId, targetUserId;
    bool followed = true;   // false: unfollowed
    long long time = 0;
};

// A contact of the address book a member uploaded.
struct Contact {
    std::string contactId, contactName, mobileNumber, userIndustry, userCompany, userJob;
};

struct Member {
    std::string userId, mobile;
    // The login password as clients send it (its MD5), kept only as its salted, slow hash
    // (digest::secretHash); the instant-messaging password is the IM service's, issued afresh
    // at each login.
    std::string passwordHash;
    // The profile's text fields by their reply keys (nickname, real name, city, VIP state...);
    // the figures of the profile reply come from the fruit and the orchard.
    std::map<std::string, std::string> profile;
    bool hasAvatar = false;   // an uploaded avatar is served at /avatars/<id>.jpg
    FruitAccount fruit;
    Orchard orchard;
    Wallet wallet;
    std::vector<Wish> wishes;   // oldest first
    std::string wishesVisible = "0";
    // The employee market: the own worth, the boss ("" for none), the server's day the boss was
    // last fawned on, and the employees in the order hired.
    long long worth = 320;
    std::string boss;
    std::string fawnedDay;
    std::vector<Employee> staff;
    // The users this member follows, in the order followed, and the notes set on name cards.
    std::vector<std::string> follows;
    std::map<std::string, std::string> notes;
    // Read from a state an earlier sandbox wrote, and turned into the above once (never written):
    // the employees hired and fired over the fixtures' and the relations changed on name cards.
    std::vector<std::string> employees, fired;
    std::map<std::string, std::string> relations;
    std::vector<Contact> contacts;
    std::string signedInDay;   // the server's day of the last sign-in
};

// A person of the fixture replies, no member: the garden visitors find and the level given.
struct Neighbour {
    Orchard orchard;
    FruitAccount fruit;
    int vipLevel = -1;   // -1: as the fixtures say
    long long vipUntil = 0;   // the end of a term given here (Unix seconds); 0: none
    long long worth = -1;   // in the employee market; -1: as the fixtures say
};

// A wish bottle hung on a tree.
struct WishBottle {
    std::string wishBottleId, userId, userNickName, targetUserId, contentType, wishContent, pubTime;
    bool shaken = false;
};

// The feed: statuses and about-me entries as the replies give them (documents of texts), and
// the counters of the ids it hands out. `oneEntryEach`: every like and comment has its one
// about-me entry. An earlier sandbox gave the demo statuses' likes and comments theirs at the
// list's first opening (`wordsSeeded`), and those made on the sandbox before then a second one.
// `likesMatched`: every like entry stands for a like its status has; an earlier sandbox kept a
// withdrawn like's entry, and a like made again had a second one.
struct Feed {
    long long nextStatus = 1000, nextComment = 1, nextWords = 1, nextPicture = 1;
    bool seeded = false, wordsSeeded = false, oneEntryEach = false, likesMatched = false;
    std::vector<nlohmann::json> statuses, words;
};

struct SandboxState {
    long long nextId = 100201;
    int port = 0;   // where an earlier sandbox kept its port (now in a file of its own); never written
    std::map<std::string, Member> members;
    std::map<std::string, Neighbour> neighbours;
    long long steals = 0;
    long long nextBottleId = 10001, nextApplyId = 601, nextStoreNumber = 80101, nextContactId = 1, nextWishId = 101,
              nextChatId = 90001;
    std::vector<WishBottle> bottles;
    // Every follow and unfollow, oldest first; and whether the members' relations and employees
    // were given their start (an earlier sandbox's state was not).
    std::vector<FollowEvent> followEvents;
    bool membersSeeded = false;
    std::vector<std::string> bookedTrades, usedCards;
    // Documents of texts as the replies list them; the applications and merchants start from
    // the fixtures (nullopt until then).
    std::optional<std::vector<nlohmann::json>> applications, stores;
    std::vector<nlohmann::json> mallOrders, reports, feedback;
    Feed feed;

    nlohmann::json toJson() const;
    // The state a file holds; an error naming the first field of the wrong kind (a field that is
    // absent takes its default, as in a file written before the field existed).
    [[nodiscard]] static platform::Result<SandboxState> fromJson(const nlohmann::json& json);

    Member* member(const std::string& userId);
    const Member* member(const std::string& userId) const;
    Member* memberByMobile(const std::string& mobile);
};

// Whether a value is a document of texts: a text, or an array or object of such documents.
bool isTextDocument(const nlohmann::json& value);

}  // namespace sandbox
