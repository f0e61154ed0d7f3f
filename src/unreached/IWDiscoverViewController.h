#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <memory>

// An earlier discovery page drawn as a timeline: a thin green line down a tall scrolling area
// with three orange dots, each with a caption and a round picture button: the dream orchard
// (opens the orchard), the wish mall (opens the mall's list once a 0.5-second animation has
// ended) and topics (does nothing). A ring around the orchard button goes at the first touch
// that ends on the page and does not come back. Main thread.
class IWDiscoverViewController : public platform::ui::ViewController {
public:
    const std::shared_ptr<platform::ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<platform::ui::ImageView>& selectButtonImageView() const { return selectButtonImageView_; }
    const std::shared_ptr<platform::ui::Button>& dreamButton() const { return dreamButton_; }
    const std::shared_ptr<platform::ui::Button>& wishButton() const { return wishButton_; }
    const std::shared_ptr<platform::ui::Button>& topicButton() const { return topicButton_; }

    void viewDidLoad() override;
    void createUI();
    void enterDreamPark();
    void enterShoppingMall();
    void touchesEnded(const platform::ui::Touches& touches, const platform::ui::Event& event) override;

private:
    std::shared_ptr<platform::ui::ScrollView> scrollView_;
    std::shared_ptr<platform::ui::ImageView> selectButtonImageView_;
    std::shared_ptr<platform::ui::Button> dreamButton_;
    std::shared_ptr<platform::ui::Button> wishButton_;
    std::shared_ptr<platform::ui::Button> topicButton_;
};
