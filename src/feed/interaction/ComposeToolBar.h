#pragma once

#include "platform/foundation/WeakRef.h"
#include "platform/services/LocationGeocoder.h"
#include "platform/services/LocationManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

class ComposeToolBar;

// The receiver of the compose toolbar's button taps. Main thread.
class ComposeToolBarDelegate {
public:
    virtual ~ComposeToolBarDelegate() = default;
    virtual void composeToolbarDidClickedButton(ComposeToolBar& toolbar, int tag) = 0;
};

// A bar of five icon buttons for the compose screen (tags 0 camera, 1 picture, 2 mention,
// 3 topic, 4 emoticon), with two rounded labels riding 30 points above it: at the left the
// street where the user is ("载入中。。。" until it is found, looked up once while the bar is in
// use), at the right "公开". The labels do nothing when tapped; nothing the bar shows is sent
// anywhere. Main thread.
class ComposeToolBar : public platform::ui::View, public platform::services::LocationManagerDelegate {
public:
    static constexpr const char* kLoadingAddress = "载入中。。。";

    explicit ComposeToolBar(const platform::ui::Rect& frame = {0, 0, 320, 44});

    void setDelegate(platform::WeakRef<ComposeToolBarDelegate> delegate) { delegate_ = std::move(delegate); }
    void buttonClick(platform::ui::Button& button);

    void layoutSubviews() override;

    // The location lookup.
    void locationManagerDidUpdateLocations(platform::services::LocationManager& manager,
                                           const std::vector<platform::services::Location>& locations) override;
    void locationManagerDidFailWithError(platform::services::LocationManager& manager, const platform::Error& error) override;

    const std::string& address() const { return address_; }
    platform::ui::Button* btnLeft() const { return btnLeft_.get(); }
    platform::ui::Button* btnRight() const { return btnRight_.get(); }
    const std::vector<std::shared_ptr<platform::ui::Button>>& buttons() const { return buttons_; }
    platform::services::LocationManager* mapManager() const { return mapManager_.get(); }

private:
    void addButtonWithIcon(const std::string& icon, const std::string& highIcon, int tag);
    void setUpLocation();
    void change();
    void setBtnAll();
    void setUpBtn();

    platform::WeakRef<ComposeToolBarDelegate> delegate_;
    std::shared_ptr<platform::services::LocationManager> mapManager_;
    std::shared_ptr<platform::services::LocationGeocoder> geocoder_;
    std::optional<platform::services::Location> currLocation_;
    std::string address_;
    std::vector<std::shared_ptr<platform::ui::Button>> buttons_;
    std::shared_ptr<platform::ui::Button> btnLeft_;
    std::shared_ptr<platform::ui::Button> btnRight_;
    bool laidOut_ = false;
};
