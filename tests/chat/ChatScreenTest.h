#pragma once

#include "ChatImTest.h"

#include "chat/ChatViewController.h"
#include "chat/DXMessageToolBar.h"
#include "chat/MessageReadManager.h"
#include "chat/VXChatViewCell.h"
#include "core/TSRLocalizedString.h"

#include "platform/media/AudioWav.h"
#include "platform/services/ImMessageBody.h"
#include "platform/services/ImService.h"
#include "platform/testing/ImHeldSendService.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/ProgressHud.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Sends whose answers wait until released (the message stays delivering).
using HeldSendService = platform::testing::ImHeldSendService;

// A chat screen test: the session user "100200" chats with "100300" ("小桃"), the chat pushed
// on a navigation stack, the wall clock at 2024-05-01 09:30 in Shanghai, the read manager,
// the menu and the pasteboard fresh.
class ChatScreenTest : public ChatImUiTest {
protected:
    static constexpr const char* kDay = "2024-05-01 ";

    void SetUp() override {
        // The clock reads 09:30 as the client logs in: the service's time it hears then.
        setNow(std::string(kDay) + "09:30:00");
        ChatImUiTest::SetUp();
        MessageReadManager::clearInstance();
        platform::ui::MenuController::shared().reset();
        platform::ui::Pasteboard::general().clear();
        root_ = std::make_shared<platform::ui::ViewController>();
        nav_ = std::make_shared<platform::ui::NavigationController>(root_);
        show(nav_);
    }
    void TearDown() override {
        MessageReadManager::clearInstance();
        platform::ui::MenuController::shared().reset();
    }

    std::shared_ptr<TSRUserElement> peerRecord(const std::string& id = kPeer, const std::string& nick = "小桃") {
        auto user = std::make_shared<TSRUserElement>();
        user->userId = id;
        user->userNickName = nick;
        user->userAvatar = "";
        return user;
    }
    // Pushes the chat with `chatter` and lets its first page arrive.
    std::shared_ptr<ChatViewController> open(const std::string& chatter = kPeer, const std::string& nick = "小桃") {
        chat_ = std::make_shared<ChatViewController>(chatter, false);
        chat_->setTargetUser(peerRecord(chatter, nick));
        nav_->pushViewController(chat_, false);
        driver_.settle();
        return chat_;
    }

    // A text in the conversation with the peer as the client stores it, stamped at `time`
    // ("HH:mm:ss" of the test's day), from the peer or from the user.
    std::shared_ptr<platform::im::ImMessage> stored(const std::string& time, const std::string& text, bool mine = false) {
        platform::im::ImMessage::Fields f;
        f.messageId = platform::im::ImMessage::newMessageId();
        f.from = mine ? kOwn : kPeer;
        f.to = mine ? kPeer : kOwn;
        f.chatter = kPeer;
        f.timestamp = stamp(time);
        f.isRead = true;
        f.deliveryState = platform::im::ImDeliveryState::Delivered;
        auto m = platform::im::ImMessage::make(std::move(f), {platform::im::ImMessageBody::text(text)});
        EXPECT_TRUE(chat().insertMessageToDB(m, false));
        return m;
    }
    // `count` texts "m0", "m1", ... from 08:00, one every `spacing` seconds.
    void storeSeries(int count, int spacing = 1) {
        for (int i = 0; i < count; ++i) stored(clockText(8 * 3600 + i * spacing), "m" + std::to_string(i));
    }
    static std::string clockText(int secondsOfDay) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", secondsOfDay / 3600, secondsOfDay / 60 % 60, secondsOfDay % 60);
        return buffer;
    }
    std::int64_t stamp(const std::string& time) const {
        return static_cast<std::int64_t>(platform::unixSeconds(at(kDay + time)) * 1000);
    }
    // Something the peer sends while the chat may be open, stamped at `time` of the test's day
    // (the wall clock is back where it was afterwards).
    std::shared_ptr<platform::im::ImMessage> peerSends(std::shared_ptr<platform::im::ImMessageBody> body,
                                                       const std::string& time = "09:30:00") {
        const auto now = clock_.wallNow();
        setNow(kDay + time);
        auto m = fromPeer(std::move(body));
        clock_.setWallNow(now);
        driver_.settle();
        return m;
    }

    // The rows in order: "@HH:mm" for a time row, a text message's text, else "#type".
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (const auto& row : chat_->dataSource()) {
            if (const auto* time = std::get_if<std::string>(&row)) out.push_back("@" + *time);
            else if (const auto& m = std::get<std::shared_ptr<MessageModel>>(row); m->type == MessageModel::Text)
                out.push_back(m->content);
            else out.push_back("#" + std::to_string(m->type));
        }
        return out;
    }
    std::shared_ptr<MessageModel> modelAt(std::size_t row) const {
        const auto* m = std::get_if<std::shared_ptr<MessageModel>>(&chat_->dataSource().at(row));
        return m ? *m : nullptr;
    }
    std::size_t lastRow() const { return chat_->dataSource().size() - 1; }
    std::shared_ptr<MessageModel> lastModel() const { return modelAt(lastRow()); }
    VXChatViewCell* cellAt(std::size_t row) {
        auto* table = chat_->tableView();
        table->scrollToRowAtIndexPath({0, static_cast<int>(row)}, platform::ui::TableViewScrollPosition::Middle, false);
        driver_.settle();
        return dynamic_cast<VXChatViewCell*>(table->cellForRowAtIndexPath({0, static_cast<int>(row)}));
    }
    // Taps the bubble of the row as a finger does.
    void tapBubble(std::size_t row) {
        auto* cell = cellAt(row);
        ASSERT_TRUE(cell);
        ASSERT_TRUE(driver_.tap(cell->bubbleView()));
        driver_.settle();
    }
    // Pulls the table down from its top as a finger does.
    void pullDown() {
        auto* table = chat_->tableView();
        table->setContentOffset({0, -table->contentInset().top});
        ASSERT_TRUE(driver_.swipe(table, platform::testing::UiDriver::Direction::Down, 140));
        driver_.settle();
    }
    // The text hints on screen, with how far each sits below the window's centre.
    struct Hint {
        std::string text;
        double yOffset;
    };
    std::vector<Hint> hints() const {
        std::vector<Hint> out;
        for (auto* hud : driver_.all<platform::ui::ProgressHud>())
            if (hud->mode() == platform::ui::ProgressHudMode::Text) out.push_back({hud->labelText(), hud->yOffset()});
        return out;
    }
    bool hinted(const std::string& key) const {
        const auto text = TSRLocalizedString::localized(key);
        for (const auto& h : hints())
            if (h.text == text) return true;
        return false;
    }
    // A WAV of `seconds` of a quiet tone, as a recorder writes.
    std::filesystem::path voiceFile(const std::string& name, double seconds) {
        platform::media::AudioClip clip;
        clip.samples.assign(static_cast<std::size_t>(seconds * clip.sampleRate), 400);
        const auto path = home() / name;
        EXPECT_TRUE(platform::media::writeWavFile(path, clip));
        return path;
    }
    static platform::media::Bitmap picture(int width, int height, std::uint8_t shade = 120) {
        return platform::media::Bitmap{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4), shade)};
    }

    std::shared_ptr<platform::ui::ViewController> root_;
    std::shared_ptr<platform::ui::NavigationController> nav_;
    std::shared_ptr<ChatViewController> chat_;
};
