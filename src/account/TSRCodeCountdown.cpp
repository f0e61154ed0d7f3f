/*
 * Splits the work of a button countdown between two queues: the timer's handler counts and decides
 * on a global queue, and each change to the button is posted to the main queue. The count and the
 * handle to the timer live in shared state that the handler captures, because start returns long
 * before the last tick.
 */
#include "account/TSRCodeCountdown.h"

#include "core/ImageQv.h"

#include "platform/foundation/Dispatch.h"

#include <chrono>

void TSRCodeCountdown::start(std::shared_ptr<void> owner, std::shared_ptr<platform::ui::Button> button,
                             std::function<std::string(int)> counting, std::string readyTitle) {
    auto counter = std::make_shared<int>(kStart);
    // Weak, so that the handler does not keep its own timer alive in a cycle. Filling it in after
    // create is early enough: the handler first reads it when the count has reached 0.
    auto source = std::make_shared<std::weak_ptr<platform::DispatchTimerSource>>();
    auto timer = platform::DispatchTimerSource::create(
        platform::DispatchQueue::global(), platform::Duration::zero(), std::chrono::seconds(1),
        [owner, button, counting = std::move(counting), readyTitle = std::move(readyTitle), counter, source] {
            if (*counter <= 0) {
                if (auto s = source->lock()) s->cancel();
                platform::DispatchQueue::main()->async([button, readyTitle] {
                    button->setTitle(readyTitle, platform::ui::ControlState::Normal);
                    button->setTitleColor(platform::ui::Color::white(), platform::ui::ControlState::Normal);
                    button->setBackgroundImage(ImageQv::resizedImageWithName("按钮未选中"),
                                               platform::ui::ControlState::Normal);
                    button->setUserInteractionEnabled(true);
                });
                return;
            }
            // Made on the timer's queue, so counting must not touch views. The first tick shows
            // 59, the one 58 seconds later shows 1, and the next finds 0.
            const std::string title = counting(*counter % 60);
            platform::DispatchQueue::main()->async([button, title] {
                button->setTitle(title, platform::ui::ControlState::Normal);
                button->setTitleColor(platform::ui::Color::lightGray(), platform::ui::ControlState::Normal);
                button->setBackgroundImage(ImageQv::resizedImageWithName("navigationbar_button_background_pushed"),
                                           platform::ui::ControlState::Normal);
                button->setUserInteractionEnabled(false);
            });
            --*counter;
        });
    *source = timer;
}
