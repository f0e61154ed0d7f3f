#pragma once

#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

#include <memory>

// A page for writing a text, presented modally: the text view fills the page with the
// keyboard up; "取消" puts the keyboard away and closes the page, "发送" refuses an empty text
// with an alert and otherwise does nothing itself (whoever presented the page reads the
// text). A swipe to either side puts the keyboard away. Main thread.
class TextViewController : public platform::ui::ViewController, public platform::ui::TextViewDelegate {
public:
    const std::shared_ptr<platform::ui::TextView>& textView() const { return textView_; }
    void setTextView(std::shared_ptr<platform::ui::TextView> textView) { textView_ = std::move(textView); }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void rightBtnClick();
    void back();
    void tapBackground1();
    void tapBackground2();
    void tapOnce();

private:
    std::shared_ptr<platform::ui::TextView> textView_;
};
