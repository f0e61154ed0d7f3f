/*
 * Checks the settings screen against the stored defaults: what its nine rows show, what a switch
 * or the invisible-visit button writes back, and which pages the rows open. Tests write the
 * defaults first and then push the screen. The last part of the effect is followed outside the
 * screen too, into the audio output of a chat and the files on disk.
 */
#include "MeTest.h"

#include "account/TSRBindPhoneNumViewController.h"
#include "account/TSRIntroduceViewController.h"
#include "account/TSRPwdChangeViewController.h"
#include "chat/ChatViewController.h"
#include "me/TSRCacheCleaner.h"
#include "me/TSRSetTableViewController.h"

#include "platform/foundation/Paths.h"
#include "platform/services/ImDeviceManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TableViewCell.h"

using nlohmann::json;
using platform::ui::IndexPath;
using platform::ui::Rect;

namespace {

// The helpers read the screen kept in settings_, so showSettings() has to run before any of them.
class SetTableViewControllerTest : public MeUiTest {
protected:
    std::shared_ptr<TSRSetTableViewController> showSettings() {
        settings_ = showPushed(std::make_shared<TSRSetTableViewController>());
        return settings_;
    }
    platform::ui::TableViewCell* row(int r) const { return settings_->tableView()->cellForRowAtIndexPath({0, r}); }
    // Looks only at the direct subviews of the row's content view and gives null when the
    // identifier is missing or belongs to another type. The row itself must be on screen, since
    // its cell is used without a test for null.
    template <class T>
    T* rowView(int r, const std::string& identifier) const {
        for (const auto& v : row(r)->contentView()->subviews()) {
            if (v->accessibilityIdentifier() == identifier) return dynamic_cast<T*>(v.get());
        }
        return nullptr;
    }
    // The name of the picture on the invisible-visit button tells whether it is ticked; an empty
    // string means no button or no picture.
    std::string checkImage() const {
        auto* button = rowView<platform::ui::Button>(2, "invisibleVisitButton");
        auto image = button ? button->currentImage() : nullptr;
        return image ? image->name() : std::string();
    }
    // Returns nothing because ASSERT needs a void function. The parent folders are made first, as
    // the tests write into folders that may not exist yet.
    static void writeFile(const std::filesystem::path& path, std::size_t bytes) {
        ASSERT_TRUE(platform::files::createDirectories(path.parent_path()));
        ASSERT_TRUE(platform::files::writeAtomically(path, std::string(bytes, 'x')));
    }

    std::shared_ptr<TSRSetTableViewController> settings_;
};

}  // namespace

TEST_F(SetTableViewControllerTest, TheRowsShowWhatIsStored) {
    // Three of the four flags are set. The message prompt is left out, so its switch has to show
    // off when nothing is stored.
    defaults().setBool("system_vibrate_flag", true);
    defaults().setBool("sarolet_voice_playBack_mode", true);
    defaults().setBool("invisible_visit_flag", true);
    auto settings = showSettings();
    EXPECT_EQ(settings->title(), "设置");
    // The ninth row has no text of its own; it is the taller one, 70 points, and makes room for
    // the quit label.
    const char* titles[] = {"绑定手机号", "修改密码", "隐身访问", "震动开关", "消息提示", "使用扬声器播放语音",
                            "清除缓存", "关于我们", ""};
    for (int r = 0; r < TSRSetTableViewController::kRowCount; ++r) {
        SCOPED_TRACE(r);
        ASSERT_TRUE(row(r));
        EXPECT_EQ(row(r)->textLabel()->text(), titles[r]);
        EXPECT_EQ(row(r)->textLabel()->font().pointSize(), 16);
        EXPECT_EQ(settings->tableView()->rectForRowAtIndexPath({0, r}).height(), r == 8 ? 70 : 44);
        // Only the password and about rows have the arrow, though the phone row opens a page as
        // well.
        EXPECT_EQ(row(r)->accessoryType() == platform::ui::TableViewCellAccessoryType::DisclosureIndicator,
                  r == 1 || r == 7);
        // The line across the top of every row.
        const auto& views = row(r)->contentView()->subviews();
        EXPECT_TRUE(std::any_of(views.begin(), views.end(), [](const auto& v) { return v->frame() == Rect(0, 0, 320, 1); }));
    }
    EXPECT_TRUE(driver_.isShowing("已绑定"));
    EXPECT_EQ(checkImage(), "sarolet_dreamList_tbox.png");
    struct SwitchLook {
        const std::shared_ptr<platform::ui::TextSwitch>& toggle;
        int tag;
        bool on;
    };
    // The tag of a switch is the number of its row, which lets the last check below find the cell
    // it must sit in.
    for (const auto& s : {SwitchLook{settings->switchOfVabration(), 3, true},
                          SwitchLook{settings->switchOfMessagePrompt(), 4, false},
                          SwitchLook{settings->switchOfSaroletVoicePlayback(), 5, true}}) {
        SCOPED_TRACE(s.tag);
        ASSERT_TRUE(s.toggle);
        EXPECT_EQ(s.toggle->tag(), s.tag);
        EXPECT_EQ(s.toggle->isOn(), s.on);
        // The switch with texts, in the frame the row gives it, showing the text of its state.
        EXPECT_EQ(s.toggle->frame(), Rect(250, 8, 60, 25));
        EXPECT_EQ(s.toggle->backgroundColor(), platform::ui::Color::clear());
        EXPECT_EQ(s.toggle->onText(), "ON");
        EXPECT_EQ(s.toggle->offText(), "OFF");
        EXPECT_EQ(s.toggle->superview(), row(s.tag)->contentView());
    }
    auto* quit = driver_.find("退出");
    ASSERT_TRUE(quit);
    EXPECT_EQ(quit->frame(), Rect(10, 10, 300, 40));
    EXPECT_EQ(dynamic_cast<platform::ui::Label*>(quit)->font(), platform::ui::Font::named("GeezaPro", 15));
    // Both texts are visible because two switches are on and one is off.
    EXPECT_TRUE(driver_.isShowing("ON"));
    EXPECT_TRUE(driver_.isShowing("OFF"));
}

// The switches are tapped in row order, starting from no stored value, so the stored keys tell
// which switch wrote what.
TEST_F(SetTableViewControllerTest, EachSwitchStoresItsOwnKeyAndTheChatFollowsThePlayback) {
    auto settings = showSettings();
    const std::pair<int, const char*> keys[] = {
        {3, "system_vibrate_flag"}, {4, "system_message_prompt_flag"}, {5, "sarolet_voice_playBack_mode"}};
    for (const auto& [tag, key] : keys) {
        SCOPED_TRACE(key);
        auto* toggle = dynamic_cast<platform::ui::TextSwitch*>(driver_.findById(key));
        ASSERT_TRUE(toggle);
        ASSERT_TRUE(driver_.tap(toggle));
        EXPECT_TRUE(toggle->isOn());
        EXPECT_TRUE(defaults().boolean(key));
        for (const auto& [otherTag, other] : keys) {
            if (otherTag != tag) {
                // Keys of rows already tapped exist and later ones do not. After the tap on row 4
                // the key of row 3 is there and that of row 5 still missing, so no switch writes a
                // neighbour's key.
                EXPECT_EQ(defaults().has(other), otherTag < tag) << other;
            }
        }
    }
    // Switching the loudspeaker off sends the next chat's voices to the earpiece, and on again
    // to the loudspeaker.
    loginIm();
    auto& device = platform::im::ImClient::shared().deviceManager();
    // The loop above left the playback on, so the first tap turns it off and the second on again.
    for (bool loudspeaker : {false, true}) {
        SCOPED_TRACE(loudspeaker);
        ASSERT_TRUE(driver_.tapId("sarolet_voice_playBack_mode"));
        EXPECT_EQ(defaults().boolean("sarolet_voice_playBack_mode"), loudspeaker);
        // A new chat each time, as the output is expected to follow the setting when a chat opens.
        auto chat = TSRNavigation::makeChat("100300", false, std::make_shared<TSRUserElement>());
        ASSERT_TRUE(chat);
        push(chat);
        EXPECT_EQ(device.audioOutputDevice(), loudspeaker ? platform::im::ImAudioOutputDevice::Speaker
                                                          : platform::im::ImAudioOutputDevice::Earpiece);
        // Back to the settings, where the next tap must find the switch.
        nav_->popViewController(false);
        driver_.settle();
    }
}

TEST_F(SetTableViewControllerTest, TheInvisibleVisitFollowsTheStoredVipStateAndAsksNobody) {
    struct Case {
        const char* name;
        std::optional<std::string> storedVip;
        bool flagBefore;
        bool flagAfter;
        const char* bar;
    };
    // Only one combination is refused: turning on with a stored "0". Turning off always works, and
    // a missing or empty state does not count as "0".
    const Case cases[] = {
        {"turning off needs no membership", "0", true, false, "提示/设置成功"},
        {"turning off with no state stored", std::nullopt, true, false, "提示/设置成功"},
        {"a stored 0 is refused", "0", false, false, "提示/您不是VIP会员，不能隐身!"},
        {"a stored membership", "3", false, true, "提示/设置成功"},
        {"nothing stored", std::nullopt, false, true, "提示/设置成功"},
        {"an empty state is no 0", "", false, true, "提示/设置成功"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.storedVip) defaults().setString("login_userVIPState", *c.storedVip);
        else defaults().remove("login_userVIPState");
        defaults().setBool("invisible_visit_flag", c.flagBefore);
        // A new screen for each case, so that the button starts from the flag just stored.
        showSettings();
        platform::ui::MessageBarManager::shared().reset();
        // The count before the tap; together with the wait below it proves that the answer came
        // from the stored state alone.
        const auto asked = server_.requestCount();
        ASSERT_TRUE(driver_.tapId("invisibleVisitButton"));
        ASSERT_TRUE(settleNetwork());
        EXPECT_EQ(server_.requestCount(), asked);
        EXPECT_EQ(defaults().boolean("invisible_visit_flag"), c.flagAfter);
        // A refused tap must leave the box as it was, so the picture is compared with the flag and
        // not with the tap.
        EXPECT_EQ(checkImage(), c.flagAfter ? "sarolet_dreamList_tbox.png" : "sarolet_dreamList_box.png");
        EXPECT_EQ(bars(), std::vector<std::string>{c.bar});
    }
}

TEST_F(SetTableViewControllerTest, ClearingTheCachesRemovesThemAndConfirmsIt) {
    const auto caches = platform::paths::caches();
    writeFile(caches / "RemoteImages" / "a", 2048);
    writeFile(caches / "tmp" / "b", 1024);
    writeFile(platform::paths::documents() / "keep.txt", 10);
    // 2048 + 1024 bytes. The ten bytes in the documents folder lie outside the caches and are not
    // counted.
    EXPECT_EQ(TSRCacheCleaner::cachedBytes(), 3072u);
    showSettings();
    ASSERT_TRUE(driver_.selectRow(settings_->tableView(), IndexPath{0, 6}));
    EXPECT_FALSE(platform::files::exists(caches / "RemoteImages" / "a"));
    // The folder itself goes, not just the file in it.
    EXPECT_FALSE(platform::files::exists(caches / "tmp"));
    EXPECT_TRUE(platform::files::exists(platform::paths::documents() / "keep.txt"));
    EXPECT_EQ(TSRCacheCleaner::cachedBytes(), 0u);
    // Nothing left to clear: the row confirms all the same.
    ASSERT_TRUE(driver_.selectRow(settings_->tableView(), IndexPath{0, 6}));
    // One bar for each selection, the second with nothing to clear included.
    EXPECT_EQ(bars(), (std::vector<std::string>{"提示/清除缓存成功", "提示/清除缓存成功"}));
}

// Opens the pages one after another and returns to the same settings screen between them.
TEST_F(SetTableViewControllerTest, TheRowsOpenTheAccountPagesAndASwipeGoesBack) {
    struct Case {
        int row;
        std::function<bool(platform::ui::ViewController*)> opened;
    };
    const Case cases[] = {
        {0, [](auto* top) { return dynamic_cast<TSRBindPhoneNumViewController*>(top) != nullptr; }},
        {1, [](auto* top) { return dynamic_cast<TSRPwdChangeViewController*>(top) != nullptr; }},
        {7, [](auto* top) { return dynamic_cast<TSRIntroduceViewController*>(top) != nullptr; }},
    };
    auto settings = showSettings();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        ASSERT_TRUE(driver_.selectRow(settings->tableView(), IndexPath{0, c.row}));
        // The push is animated; top() is read after it has run.
        driver_.advance(0.5);
        EXPECT_TRUE(c.opened(top()));
        // Lets requests the page may have sent finish before it is popped.
        ASSERT_TRUE(settleNetwork());
        nav_->popViewController(false);
        driver_.settle();
    }
    // Rows 2 to 5 open nothing.
    for (int r = 2; r <= 5; ++r) ASSERT_TRUE(driver_.selectRow(settings->tableView(), IndexPath{0, r}));
    // The settings are still on top, so the swipe below acts on them and not on a page opened by
    // mistake.
    EXPECT_EQ(top(), settings.get());
    ASSERT_TRUE(driver_.swipe(settings->view().get(), platform::testing::UiDriver::Direction::Right));
    driver_.advance(0.5);
    EXPECT_NE(top(), settings.get());
}
