#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

class Window;

enum class MessageBarStyle { Error, Success, Info };

// One drop-down message: a title and a description on a coloured bar across the top of the
// screen. Its identifier is "messageBar", so the UI driver can read it. Main thread.
class MessageBar : public View {
public:
    MessageBar(std::string title, std::string description, MessageBarStyle style);

    const std::string& title() const { return title_->text(); }
    const std::string& description() const { return description_->text(); }
    MessageBarStyle style() const { return style_; }

    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;

private:
    std::shared_ptr<Label> title_;
    std::shared_ptr<Label> description_;
    MessageBarStyle style_;
};

// Shows drop-down messages one at a time over the top of the screen, each for its duration
// on the main loop's clock (3 s by default). A bar takes no touches: a finger on it reaches the
// navigation bar beneath (its back button goes back). Messages asked for while one shows wait
// their turn. Every message shown is recorded for tests. Main thread.
class MessageBarManager {
public:
    static constexpr double kDefaultDuration = 3.0;
    static constexpr double kSlideDuration = 0.25;

    struct Message {
        std::string title;
        std::string description;
        MessageBarStyle style = MessageBarStyle::Info;
    };

    static MessageBarManager& shared();

    void showMessage(std::string title, std::string description, MessageBarStyle style,
                     double duration = kDefaultDuration);
    void hideAll();
    // A message that is no longer true: the bar showing that description goes up at once, and
    // those waiting with it are dropped; others keep their turn.
    void withdraw(const std::string& description);
    MessageBar* visibleBar() const { return current_.get(); }
    std::size_t waitingCount() const { return waiting_.size(); }
    const std::vector<Message>& shownMessages() const { return shown_; }
    void reset();

private:
    struct Pending {
        Message message;
        double duration;
    };
    void showNext();
    void hideCurrent();

    std::shared_ptr<MessageBar> current_;
    std::deque<Pending> waiting_;
    std::vector<Message> shown_;
    std::shared_ptr<Window> window_;
    std::uint64_t serial_ = 0;
};

}  // namespace platform::ui
