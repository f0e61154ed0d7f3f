/*
 * Lets tests of single chat rows see which events a row sends up the router chain and what each
 * one carries. The fixture shows a recording controller as the screen and builds the message
 * models to put in rows. A test acts on a row, then reads the recorded names and payload values
 * back in order of arrival.
 */
#pragma once

#include "ChatTest.h"

#include "chat/MessageModel.h"

#include "platform/ui/Router.h"
#include "platform/ui/ViewController.h"

#include <any>
#include <memory>
#include <string>
#include <vector>

// The end of the router chain as the chat screen is: records each event it receives and passes
// none on.
class RouterEventRecorder : public platform::ui::ViewController, public platform::ui::RouterEventHandler {
public:
    struct Received {
        std::string name;
        platform::ui::RouterUserInfo userInfo;
    };
    void routerEventWithName(const std::string& name, const platform::ui::RouterUserInfo& userInfo) override {
        events.push_back({name, userInfo});
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : events) out.push_back(e.name);
        return out;
    }
    // An index past the recorded events throws from at(), while a missing key or a value of
    // another type gives null. The type must match exactly: a stored shared_ptr to a derived class
    // isn't found when asked for as its base.
    template <class T>
    std::shared_ptr<T> value(std::size_t index, const std::string& key) const {
        const auto& info = events.at(index).userInfo;
        const auto it = info.find(key);
        if (it == info.end()) return nullptr;
        const auto* held = std::any_cast<std::shared_ptr<T>>(&it->second);
        return held ? *held : nullptr;
    }

    std::vector<Received> events;
};

// A chat-row test: the screen is a router recorder on a white view.
class ChatRowsTest : public ChatUiTest {
protected:
    ChatRowsTest() : screen_(std::make_shared<RouterEventRecorder>()) {
        show(screen_);
        screen_->view()->setBackgroundColor(platform::ui::Color::white());
    }

    static std::shared_ptr<MessageModel> message(std::int32_t type, bool sender, std::string content = {}) {
        auto m = std::make_shared<MessageModel>();
        m->type = type;
        m->isSender = sender;
        m->content = std::move(content);
        m->status = MessageModel::Delivered;
        return m;
    }

    std::shared_ptr<RouterEventRecorder> screen_;
};
