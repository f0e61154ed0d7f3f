/*
 * Checks a set of small independent helpers: Base64 decoding, XML and document paths, sounds, a
 * text view with a placeholder, stretched images, the status bar and keyboard dismissal. Tests
 * without a screen use the plain fixture, those that need views and touches the UI one. Where
 * shipped resources matter, a guard object points the bundle at a folder under the test's home and
 * puts the old setting back when it goes. Much of the checking concerns bad input, for which the
 * helpers answer with an empty result or a null instead of an error.
 */
#include "UnreachedTest.h"

#include "unreached/Base64.h"
#include "unreached/ImageStrethImage.h"
#include "unreached/StringDocumentPath.h"
#include "unreached/TSRSoundTools.h"
#include "unreached/TSRTextView.h"
#include "unreached/ViewControllerAdapter.h"
#include "unreached/ViewControllerDismissKeyboard.h"
#include "unreached/XMLUtils.h"

#include "platform/foundation/Paths.h"
#include "platform/foundation/ProcessState.h"
#include "platform/media/SystemSounds.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/NotificationNames.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Points the bundle at a folder of the test's own while it lives.
class OwnBundle {
public:
    // The guard must be alive before the code under test looks up a resource. The folder is
    // created if it is missing.
    explicit OwnBundle(fs::path root) : root_(std::move(root)) {
        // Copies the old value into a string at once, since the pointer from getenv may no longer
        // hold after setenv.
        if (const char* r = std::getenv("TESSARO_RESOURCES")) previous_ = r;
        fs::create_directories(root_);
        ::setenv("TESSARO_RESOURCES", root_.c_str(), 1);
        // Pictures cached from the previous folder would otherwise still be found under their
        // names.
        platform::ui::Image::clearCache();
    }
    // A variable that was not set before is removed again, which is not the same as leaving it
    // empty. The cache is cleared here too, so that no picture from the test's folder outlives it.
    ~OwnBundle() {
        if (previous_) ::setenv("TESSARO_RESOURCES", previous_->c_str(), 1);
        else ::unsetenv("TESSARO_RESOURCES");
        platform::ui::Image::clearCache();
    }
    // The stream is a temporary, closed at the end of the statement, so the file is complete when
    // add() returns. Binary mode keeps the bytes as given.
    void add(const std::string& name, const std::string& bytes) const { std::ofstream(root_ / name, std::ios::binary) << bytes; }

private:
    fs::path root_;
    // Empty when the variable was not set at all.
    std::optional<std::string> previous_;
};

using HelpersTest = UnreachedTest;
using HelpersUiTest = UnreachedUiTest;

// Wrong input is not reported separately: a character outside the alphabet, a length that is not a
// multiple of four and padding in the middle all give the same empty result as an empty text.
TEST(Base64Test, DecodesValidTextAndGivesNoBytesForAnythingElse) {
    // The length is passed because the first byte is zero, where a plain C string would end.
    // Twelve bytes make 16 characters without padding.
    const std::string binary("\x00\xff\x10 tessaro\n", 12);
    struct Case {
        const char* name;
        std::string text;
        std::string bytes;
    } cases[] = {
        {"bytes with a zero", "AP8QIHRlc3Nhcm8K", binary},
        {"one padding", "YWI=", "ab"},
        {"two paddings", "YQ==", "a"},
        {"empty", "", ""},
        {"outside the alphabet", "YW*i", ""},
        {"cut short", "YWJ", ""},
        {"padding inside", "YQ==YQ==", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = Base64::decodeString(c.text);
        EXPECT_EQ(decoded, c.bytes);
        EXPECT_EQ(decoded.size(), c.bytes.size());
    }
}

// Follows one file through its life: found in the bundle, changed in memory, saved to Documents,
// and found there from then on.
TEST_F(HelpersTest, AnXmlFileInDocumentsTakesThePlaceOfTheShippedOne) {
    OwnBundle bundle(home() / "bundle");
    bundle.add("gateway.xml", "<config><host>shipped</host></config>");
    // With false the lookup returns a file that exists, or nothing. With true it returns the place
    // to save to, in Documents, even though no such file is there yet.
    EXPECT_EQ(XMLUtils::dataFilePath("gateway", false), std::optional<fs::path>(home() / "bundle" / "gateway.xml"));
    EXPECT_EQ(XMLUtils::dataFilePath("gateway", true), platform::paths::documents() / "gateway.xml");
    EXPECT_EQ(XMLUtils::dataFilePath("missing", false), std::nullopt);

    auto shipped = XMLUtils::initDocumentWithFile("gateway");
    ASSERT_TRUE(shipped);
    auto* host = XMLUtils::xmlOfChild(XMLUtils::rootElement(shipped), "host");
    ASSERT_TRUE(host);
    // The element belongs to the loaded document, so a change to it is written out with the whole
    // document.
    XMLUtils::addAttributeToElement(host, "port", "8080");
    ASSERT_TRUE(XMLUtils::writeToFile("gateway", shipped));

    EXPECT_EQ(XMLUtils::dataFilePath("gateway", false), platform::paths::documents() / "gateway.xml");
    auto saved = XMLUtils::initDocumentWithFile("gateway");
    ASSERT_TRUE(saved);
    auto* root = XMLUtils::rootElement(saved);
    EXPECT_EQ(XMLUtils::stringValueOfChild(root, "host"), "shipped");
    EXPECT_EQ(XMLUtils::attributeOfElement(XMLUtils::xmlOfChild(root, "host"), "port"), "8080");
    // The port was added as an attribute of host, so a search among the root's children does not
    // find it.
    EXPECT_EQ(XMLUtils::stringValueOfChild(root, "port"), std::nullopt);
    EXPECT_EQ(XMLUtils::xmlOfChild(root, "nothing"), nullptr);
    // The bundle's copy is left as it shipped.
    EXPECT_EQ(*platform::files::read(home() / "bundle" / "gateway.xml"), "<config><host>shipped</host></config>");
}

TEST_F(HelpersTest, XmlNamesCannotReachOutsideDocuments) {
    // Covers an empty name, a step upwards, a subfolder and the bare parent. The document handed
    // to writeToFile is well formed, so the refusal is due to the name alone.
    for (const char* name : {"", "../secret", "a/b", ".."}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(XMLUtils::dataFilePath(name, true), std::nullopt);
        EXPECT_FALSE(XMLUtils::writeToFile(name, XMLUtils::initDocumentWithString("<a/>")));
    }
}

TEST_F(HelpersTest, XmlIsParsedWithoutReachingOtherFilesOrExpandingEntities) {
    // The file really exists, so an entity that was resolved would bring its text into the value
    // and fail the check.
    ASSERT_TRUE(platform::files::writeAtomically(home() / "secret.txt", "top secret"));
    const std::string external = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file://" +
                                 (home() / "secret.txt").string() + "\">]><r><v>&x;</v></r>";
    auto doc = XMLUtils::initDocumentWithString(external);
    // Either outcome is accepted: the parser may turn the document down, or read it without the
    // file's contents.
    if (doc) {
        const auto value = XMLUtils::stringValueOfChild(XMLUtils::rootElement(doc), "v");
        EXPECT_EQ(value.value_or("").find("top secret"), std::string::npos);
    }
    // Each level repeats the one before ten times: 10 characters in a, 100 in b, 1000 in c. The
    // limit of under 100 would be broken by a single expanded b.
    const std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\">"
                               "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
                               "<r><v>&c;</v></r>";
    if (auto grown = XMLUtils::initDocumentWithString(laughs)) {
        EXPECT_LT(XMLUtils::stringValueOfChild(XMLUtils::rootElement(grown), "v").value_or("").size(), 100u);
    }
    // Malformed text and empty data both give a null document.
    EXPECT_EQ(XMLUtils::initDocumentWithString("<unclosed>"), nullptr);
    EXPECT_EQ(XMLUtils::initDocumentWithData(""), nullptr);
}

TEST_F(HelpersTest, DocumentPathsStayInDocuments) {
    // The path is built from the name alone; no file is written first.
    EXPECT_EQ(StringDocumentPath::documentPathWith("account.data"), platform::paths::documents() / "account.data");
    for (const char* name : {"", ".", "..", "../x", "a/b"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(StringDocumentPath::documentPathWith(name), std::nullopt);
    }
}

// The switch is tried unset, off and on; unset counts as off. The final comparison covers the
// whole list of sounds, so it also shows that the last call played exactly one.
TEST_F(HelpersTest, TheMessageSoundPlaysOnlyWhileTheSwitchIsOn) {
    TSRSoundTools::playNewMessagePromptSound();
    EXPECT_TRUE(platform::media::systemSounds::played().empty());
    defaults().setBool("system_message_prompt_flag", false);
    TSRSoundTools::playNewMessagePromptSound();
    EXPECT_TRUE(platform::media::systemSounds::played().empty());
    defaults().setBool("system_message_prompt_flag", true);
    TSRSoundTools::playNewMessagePromptSound();
    EXPECT_EQ(platform::media::systemSounds::played(), std::vector<unsigned>{1007});
}

TEST_F(HelpersTest, TheClickSoundIsChosenWhenItsFileShips) {
    OwnBundle bundle(home() / "bundle");
    // Must be in the bundle before the state is reset, because the sound is chosen when the class
    // is set up.
    bundle.add("Tock.aiff", "FORM....AIFF");
    platform::ProcessState::resetAll();   // the class is set up again on its next use
    EXPECT_EQ(TSRSoundTools::soundId(), 1008u);
}

TEST_F(HelpersUiTest, TheTextViewPlaceholderShowsOnlyWhileThereIsNoText) {
    auto view = std::make_shared<TSRTextView>(platform::ui::Rect(0, 0, 200, 80));
    view->setPlacehoder("写点什么吧，这一行很长很长很长很长很长很长很长很长很长很长很长");
    showView(view);
    auto* label = view->placehoderLabel();
    ASSERT_TRUE(label);
    EXPECT_FALSE(label->isHidden());
    // One line of 17 points at most, whatever the placeholder's length.
    EXPECT_EQ(label->frame(), platform::ui::Rect(5, 10, 190, 17));
    EXPECT_EQ(label->font(), platform::ui::Font::systemFont(17));

    ASSERT_TRUE(driver_.typeText(view.get(), "a"));
    EXPECT_TRUE(label->isHidden());
    driver_.deleteBackward();
    EXPECT_FALSE(label->isHidden());
    // Text set from code does not pass through the keyboard, so this checks a second way in which
    // the placeholder has to be updated.
    view->setText("从代码设置");
    EXPECT_TRUE(label->isHidden());
    view->setText("");
    EXPECT_FALSE(label->isHidden());
    view->setPlacehoderColor(platform::ui::Color::red());
    EXPECT_EQ(label->textColor(), platform::ui::Color::red());
}

// The left cap is half the width plus 4, cut to a whole number: a width of 25 would give 16.5 and
// so 16. The top cap is half the height with nothing added.
TEST_F(HelpersUiTest, AStretchedImageIsCappedFourPointsRightOfItsMiddle) {
    auto image = ImageStrethImage::strethImageWith("Sarolet-search_bg");
    ASSERT_TRUE(image);
    const auto size = image->size();
    EXPECT_EQ(image->leftCapWidth(), int(size.width * 0.5 + 4));
    EXPECT_EQ(image->topCapHeight(), int(size.height * 0.5));
    EXPECT_EQ(ImageStrethImage::strethImageWith("no such picture"), nullptr);
}

TEST_F(HelpersUiTest, TheStatusBarIsSetForTheApplicationThenTheScreenOnShowHasItsSay) {
    auto& application = platform::ui::Application::shared();
    // This controller is never put on show, so no preference of its own is asked for and the
    // requested style and hiding stand.
    auto offScreen = std::make_shared<platform::ui::ViewController>();
    ViewControllerAdapter::changeStatusBarStyle(*offScreen, platform::ui::StatusBarStyle::LightContent, true);
    EXPECT_EQ(application.statusBarStyle(), platform::ui::StatusBarStyle::LightContent);
    EXPECT_TRUE(application.isStatusBarHidden());

    // A screen on show is asked again and its own preference stands (default style, shown).
    auto shown = std::make_shared<platform::ui::ViewController>();
    show(shown);
    ViewControllerAdapter::changeStatusBarStyle(*shown, platform::ui::StatusBarStyle::LightContent, true);
    EXPECT_EQ(application.statusBarStyle(), platform::ui::StatusBarStyle::Default);
    EXPECT_FALSE(application.isStatusBarHidden());
}

TEST_F(HelpersUiTest, ATapPutsTheKeyboardAwayOnlyWhileItIsUpAndTheSetupLeavesWithTheScreen) {
    auto screen = std::make_shared<platform::ui::ViewController>();
    auto field = std::make_shared<platform::ui::TextField>(platform::ui::Rect(10, 100, 200, 30));
    screen->view()->addSubview(field);
    show(screen);
    // Taken before the setup starts observing, so the count after the block can be compared with
    // it.
    const auto observersBefore =
        platform::NotificationCenter::defaultCenter().observerCount(platform::ui::kKeyboardWillShowNotification);
    {
        // The returned object carries the setup and undoes it when destroyed, so it has to be kept
        // in a variable for as long as the behaviour is wanted.
        auto setup = ViewControllerDismissKeyboard::setupForDismissKeyboard(*screen);
        auto recognizerOnView = [&] {
            for (const auto& r : screen->view()->gestureRecognizers()) {
                if (r == setup.recognizer()) return true;
            }
            return false;
        };
        // The recogniser joins the view only when the keyboard comes up, so until then it cannot
        // take taps meant for other controls.
        EXPECT_FALSE(recognizerOnView());
        ASSERT_TRUE(driver_.tap(field.get()));
        EXPECT_TRUE(field->isFirstResponder());
        EXPECT_TRUE(recognizerOnView());
        // The field covers x from 10 to 210 and y from 100 to 130, so this tap falls outside it.
        ASSERT_TRUE(driver_.tapAt({160, 300}));
        EXPECT_FALSE(field->isFirstResponder());
        EXPECT_FALSE(recognizerOnView());
        // Brings the keyboard up once more, so that the setup is destroyed while its recogniser is
        // still attached and has to remove it itself.
        ASSERT_TRUE(driver_.tap(field.get()));
        EXPECT_TRUE(recognizerOnView());
    }
    // Dropped with its owner: no observer stays behind, nor the recogniser.
    EXPECT_EQ(platform::NotificationCenter::defaultCenter().observerCount(platform::ui::kKeyboardWillShowNotification),
              observersBefore);
    EXPECT_TRUE(screen->view()->gestureRecognizers().empty());
}

}  // namespace
