#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

// A "-" and a "+" button. The stepper keeps no number: each tap runs its owner's callback,
// and the owner keeps the value (in a field beside it or a label between the buttons), moved
// by steppedCount (core/CountStep.h).
// Three forms: plain (two bordered orange buttons with a 4-point gap), image (two image
// buttons side by side) and spread (black titles at both ends, the middle half left free).
// Main thread.
class TSRStepper : public platform::ui::View {
public:
    using Block = std::function<void()>;

    // The plain stepper.
    static std::shared_ptr<TSRStepper> initWithFrame(const platform::ui::Rect& frame);
    static std::shared_ptr<TSRStepper> initWithFrame(const platform::ui::Rect& frame,
                                                     std::shared_ptr<const platform::ui::Image> leftBtn,
                                                     std::shared_ptr<const platform::ui::Image> rightBtn);
    // The spread stepper; the length is accepted and not used.
    static std::shared_ptr<TSRStepper> initWithFrame(const platform::ui::Rect& frame, double apartLength);

    explicit TSRStepper(const platform::ui::Rect& frame);

    const std::shared_ptr<platform::ui::Button>& addBtn() const { return addBtn_; }
    void setAddBtn(std::shared_ptr<platform::ui::Button> b) { addBtn_ = std::move(b); }
    const std::shared_ptr<platform::ui::Button>& subtractBtn() const { return subtractBtn_; }
    void setSubtractBtn(std::shared_ptr<platform::ui::Button> b) { subtractBtn_ = std::move(b); }
    const Block& subtractBlock() const { return subtractBlock_; }
    void setSubtractBlock(Block b) { subtractBlock_ = std::move(b); }
    const Block& addBlock() const { return addBlock_; }
    void setAddBlock(Block b) { addBlock_ = std::move(b); }

    void leftBtnClicked(platform::ui::Control& sender);
    void rightBtnClicked(platform::ui::Control& sender);

private:
    void addButtons(const platform::ui::Rect& minus, const platform::ui::Rect& plus, const platform::ui::Color& titleColor);

    std::shared_ptr<platform::ui::Button> addBtn_;
    std::shared_ptr<platform::ui::Button> subtractBtn_;
    Block subtractBlock_;
    Block addBlock_;
};
