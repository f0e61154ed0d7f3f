/*
 * Exercises the path from a permission question to parsed contacts. The fixture tests write a
 * vCard file, choose how the question is answered, ask through an address book and then read
 * people() and problems(). An answer outlives the object that asked for it, so a second book in
 * the same test starts from what the first one left behind. The plain tests skip permission and
 * files and hand text straight to parseVCards, checking which entries survive and how many
 * problems are counted.
 */
#include "platform/services/AddressBook.h"

#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/testing/MainLoopTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <optional>
#include <thread>

namespace platform::services {
namespace {

const char* kContacts =
    "BEGIN:VCARD\r\n"
    "VERSION:3.0\r\n"
    "N:张;伟;;;\r\n"
    "FN:张伟\r\n"
    "ORG:特萨罗科技;研发部\r\n"
    "TITLE:工程师\r\n"
    "TEL;TYPE=HOME:010-5555\r\n"
    "TEL;TYPE=CELL,VOICE:138 0013 8000\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\n"
    "VERSION:3.0\r\n"
    "N:;Anna;;;\r\n"
    "item1.TEL:+86 139-0000-1111\r\n"
    "item1.X-ABLabel:_$!<Main>!$_\r\n"
    "TEL;type=IPHONE;type=pref:13700001111\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\n"
    "VERSION:3.0\r\n"
    "this line has no property\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\n"
    "VERSION:2.1\r\n"
    "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E6=9D=8E;=E5=9B=9B=\r\n"
    "=E5=85=AD\r\n"
    "TEL;CELL:15000000000\r\n"
    "PHOTO;ENCODING=BASE64;TYPE=JPEG:/9j/4AAQSkZJRg\r\n"
    " AAQEAAAEAAQAAD\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\n"
    "N:Wang;Lei\r\n"
    "TEL;TYPE=WORK:12345\r\n";   // no END: the file was cut short

class AddressBookTest : public testing::MainLoopTest {
protected:
    // The stream is a temporary, so the file is flushed and closed before a test can read it.
    // Binary mode keeps the CRLF endings as written. The setting holds a relative name, which is
    // looked up under home().
    AddressBookTest() {
        vcard_ = home() / "contacts.vcf";
        std::ofstream(vcard_, std::ios::binary) << kContacts;
        settings::set("addressBook.vcardFile", "contacts.vcf");
    }

    // The user's answer, given on whatever thread asks; notes that thread.
    void answerWith(bool granted) {
        // The answerer belongs to the class, not to one book, so installing another replaces it
        // for books created later too.
        AddressBook::setPermissionAnswerer([this, granted] {
            ++asked_;
            answeredOn_ = std::this_thread::get_id();
            return granted;
        });
    }

    std::filesystem::path vcard_;
    // Atomic because the answerer counts on another thread than the one that checks.
    std::atomic<int> asked_{0};
    // Not atomic: it is written before the answer is returned, and the tests read it after
    // requestAccessAndWait has come back with that answer.
    std::thread::id answeredOn_;
};

TEST_F(AddressBookTest, RefusedAccessIsRememberedAndReadsNothing) {
    answerWith(false);
    auto book = AddressBook::create();
    EXPECT_EQ(book->authorizationStatus(), AddressBookAuthorization::NotDetermined);
    EXPECT_FALSE(book->requestAccessAndWait());
    EXPECT_NE(answeredOn_, std::this_thread::get_id());
    EXPECT_EQ(book->authorizationStatus(), AddressBookAuthorization::Denied);
    auto people = book->people();
    // A refusal must come back as an error, so that a caller can tell it from a book without
    // contacts.
    ASSERT_FALSE(people);
    EXPECT_EQ(people.error().code, ErrorCode::PermissionDenied);

    // A later address book in the same installation is not asked again.
    answerWith(true);
    // The new answerer would grant, so a false here can come only from the remembered refusal; the
    // count of 1 confirms that it was not consulted.
    auto again = AddressBook::create();
    EXPECT_FALSE(again->requestAccessAndWait());
    EXPECT_EQ(asked_, 1);
}

TEST_F(AddressBookTest, GrantedAccessReadsPersonsInStoredOrderAndReportsBrokenEntries) {
    answerWith(true);
    auto book = AddressBook::create();
    // The main thread blocks here; the answer comes from another thread.
    ASSERT_TRUE(book->requestAccessAndWait());
    EXPECT_NE(answeredOn_, std::this_thread::get_id());
    auto people = book->people();
    ASSERT_TRUE(people);
    // Five entries less the two broken ones. It is an ASSERT because the indexing below relies on
    // it.
    ASSERT_EQ(people->size(), 3u);

    const auto& zhang = (*people)[0];
    EXPECT_EQ(zhang.lastName, "张");
    EXPECT_EQ(zhang.firstName, "伟");
    EXPECT_EQ(zhang.organization, "特萨罗科技");
    EXPECT_EQ(zhang.jobTitle, "工程师");
    ASSERT_EQ(zhang.phones.size(), 2u);
    EXPECT_EQ(zhang.phones[0].label, kPhoneLabelHome);
    // TYPE=CELL,VOICE carries two types in one parameter, and CELL decides the label. The number
    // keeps its spaces.
    EXPECT_EQ(zhang.phones[1].label, kPhoneLabelMobile);
    EXPECT_EQ(zhang.phones[1].number, "138 0013 8000");

    const auto& anna = (*people)[1];
    EXPECT_EQ(anna.firstName, "Anna");
    // "N:;Anna" has an empty family name, which reads as absent rather than as an empty string.
    EXPECT_FALSE(anna.lastName);
    EXPECT_FALSE(anna.organization);
    EXPECT_FALSE(anna.jobTitle);
    ASSERT_EQ(anna.phones.size(), 2u);
    // The label comes from the X-ABLabel line that shares the "item1" prefix with the number, with
    // its _$!< >!$_ wrapping taken off.
    EXPECT_EQ(anna.phones[0].label, kPhoneLabelMain);
    EXPECT_EQ(anna.phones[1].label, kPhoneLabelIPhone);

    const auto& li = (*people)[2];
    EXPECT_EQ(li.lastName, "李");
    // The trailing "=" in the quoted-printable name continues the value on the next line:
    // =E5=9B=9B gives 四 and =E5=85=AD gives 六, joined into one given name.
    EXPECT_EQ(li.firstName, "四六");
    ASSERT_EQ(li.phones.size(), 1u);
    EXPECT_EQ(li.phones[0].label, kPhoneLabelMobile);

    ASSERT_EQ(book->problems().size(), 2u);
    EXPECT_EQ(book->problems()[0].line, 17);   // the entry with the unreadable line
    EXPECT_EQ(book->problems()[1].line, 29);   // the entry without END
}

// The answerer spins until release is set, which keeps the question open while both callbacks are
// queued. Were it run on the calling thread, the first requestAccess would never return.
TEST_F(AddressBookTest, AskersWaitingTogetherShareOneQuestion) {
    std::atomic<bool> release{false};
    AddressBook::setPermissionAnswerer([&] {
        ++asked_;
        while (!release) std::this_thread::yield();
        return true;
    });
    auto book = AddressBook::create();
    std::atomic<int> answers{0};
    // A grant adds 1 and a refusal 100, so a total of 2 proves two grants; one refusal among them
    // would give 101.
    book->requestAccess([&](bool granted) { answers += granted ? 1 : 100; });
    book->requestAccess([&](bool granted) { answers += granted ? 1 : 100; });
    release = true;
    // Waiting for this answer does not prove that the two callbacks have run, hence the loop
    // below. That loop does not turn the main loop, and it also keeps the locals captured by
    // reference alive until both have reported.
    EXPECT_TRUE(book->requestAccessAndWait());
    while (answers < 2) std::this_thread::yield();
    EXPECT_EQ(answers, 2);
    EXPECT_EQ(asked_, 1);
}

TEST_F(AddressBookTest, TheSettingAnswersWhenNobodyElseDoes) {
    settings::set("addressBook.permission", "granted");
    auto book = AddressBook::create();
    EXPECT_TRUE(book->requestAccessAndWait());
    EXPECT_EQ(book->authorizationStatus(), AddressBookAuthorization::Authorized);
}

// Access is granted first, so the error can only concern the file: NotFound, not PermissionDenied.
TEST_F(AddressBookTest, AMissingFileIsAnErrorNotAnEmptyBook) {
    answerWith(true);
    std::filesystem::remove(vcard_);
    auto book = AddressBook::create();
    ASSERT_TRUE(book->requestAccessAndWait());
    auto people = book->people();
    ASSERT_FALSE(people);
    EXPECT_EQ(people.error().code, ErrorCode::NotFound);
}

TEST(AddressBookVCard, DamagedEntriesAreSkippedAndTheRestIsRead) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t persons;
        std::size_t problems;
    };
    // Appended to most damaged inputs, so the one person expected there shows that reading resumes
    // after the damage.
    const std::string good = "BEGIN:VCARD\nN:Li;Lei\nTEL;TYPE=CELL:13800138000\nEND:VCARD\n";
    // The PNG bytes need the explicit length 11, since the string would otherwise end at its first
    // NUL. They split at the line feeds into three stray lines, hence three problems. An
    // unfinished entry followed by a new BEGIN costs one problem, and the new entry is still read.
    const Case cases[] = {
        {"empty file", "", 0, 0},
        {"one good entry, LF only", good, 1, 0},
        {"not UTF-8", "BEGIN:VCARD\nN:\xff\xfe;x\nEND:VCARD\n" + good, 1, 1},
        {"damaged quoted-printable", "BEGIN:VCARD\nN;ENCODING=QUOTED-PRINTABLE:=E6=9\nEND:VCARD\n" + good, 1, 1},
        {"END without BEGIN", "END:VCARD\n" + good, 1, 1},
        {"text between entries", good + "garbage\n" + good, 2, 1},
        {"BEGIN inside an entry", "BEGIN:VCARD\nN:A;B\n" + good, 1, 1},
        {"binary file", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11), 0, 3},
        {"foreign charset", "BEGIN:VCARD\nN;CHARSET=GBK:\xd5\xc5\nEND:VCARD\n" + good, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto contents = parseVCards(c.text);
        EXPECT_EQ(contents.persons.size(), c.persons);
        EXPECT_EQ(contents.problems.size(), c.problems);
    }
}

// Unfolding drops the line break and one space, so the second space in "\r\n  Xun" remains in the
// name. Without an N line the whole FN becomes the first name. The escaped semicolon stays inside
// the organization, while the bare one ends it and leaves out "Dept".
TEST(AddressBookVCard, FoldedLinesEscapesAndNamesOnlyInFn) {
    auto contents = parseVCards(
        "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Zhou\r\n  Xun\r\nORG:A\\;B\\, Ltd;Dept\r\nTITLE:Line1\\nLine2\r\n"
        "TEL;VALUE=uri;TYPE=\"cell,voice\":tel:+86-131-0000-0000\r\nEND:VCARD\r\n");
    ASSERT_EQ(contents.persons.size(), 1u);
    const auto& p = contents.persons[0];
    EXPECT_EQ(p.firstName, "Zhou Xun");
    EXPECT_FALSE(p.lastName);
    EXPECT_EQ(p.organization, "A;B, Ltd");
    EXPECT_EQ(p.jobTitle, "Line1\nLine2");
    ASSERT_EQ(p.phones.size(), 1u);
    EXPECT_EQ(p.phones[0].label, kPhoneLabelMobile);
    EXPECT_EQ(p.phones[0].number, "+86-131-0000-0000");
}

TEST_F(AddressBookTest, AnAnswerAlreadyKnownNeedsNobody) {
    struct Case {
        const char* name;
        const char* setting;                // "addressBook.permission"
        std::optional<bool> remembered;     // answered earlier by a person
        bool answererInstalled;
        // Empty when the answer cannot be known without asking a person.
        std::optional<bool> known;
    };
    // Order of precedence: a remembered answer beats the setting, an installed answerer makes the
    // setting give way, and with neither an answerer nor a setting access is refused.
    const Case cases[] = {
        {"the setting grants", "granted", std::nullopt, false, true},
        {"the setting refuses", nullptr, std::nullopt, false, false},
        {"remembered over the setting", "granted", false, true, false},
        {"a person must be asked", "granted", std::nullopt, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Remembered answers are kept in this file; left in place, one case's answer would decide
        // the next.
        std::filesystem::remove(paths::preferences() / "addressbook-access.json");
        settings::set("addressBook.permission", c.setting ? nlohmann::json(c.setting) : nlohmann::json());
        // Tests whether an answer is present, not its value: the remembered false must enter here
        // too.
        if (c.remembered) {
            answerWith(*c.remembered);
            AddressBook::create()->requestAccessAndWait();
        }
        if (c.answererInstalled) answerWith(true);
        else AddressBook::setPermissionAnswerer(nullptr);
        // Obtaining the remembered answer above has already asked once.
        asked_ = 0;
        auto book = AddressBook::create();
        EXPECT_EQ(book->knownAccess(), c.known);
        EXPECT_EQ(asked_, 0);
        // Known from the setting now, it is remembered as a person's answer is.
        if (c.known && !c.remembered) {
            EXPECT_EQ(book->authorizationStatus(),
                      *c.known ? AddressBookAuthorization::Authorized : AddressBookAuthorization::Denied);
        }
    }
}

}  // namespace
}  // namespace platform::services
