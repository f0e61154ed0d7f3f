#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>
#include <vector>

// A second version of the icon text field (the mall's exchange registration): it always has
// the icon container, draws the grey underline itself from its first display, and while
// editing lays the highlight icon over the normal one. Main thread.
class TSRTextField : public platform::ui::TextField {
public:
    explicit TSRTextField(const platform::ui::Rect& frame);
    ~TSRTextField() override;
    static std::shared_ptr<TSRTextField> initWithFrame(const platform::ui::Rect& frame, const std::string& Icon,
                                                       const std::string& highIcon);
    // Without icon: the empty container only.
    static std::shared_ptr<TSRTextField> initWithFrame(const platform::ui::Rect& frame);

    platform::ui::Rect leftViewRectForBounds(const platform::ui::Rect& bounds) const override;
    platform::ui::Rect textRectForBounds(const platform::ui::Rect& bounds) const override;
    platform::ui::Rect editingRectForBounds(const platform::ui::Rect& bounds) const override;
    void drawRect(platform::ui::GraphicsContext& context, const platform::ui::Rect& rect) override;

    void beginEditing();
    void endEditing();

private:
    void build(bool withIcon);

    double height_ = 0;
    double containerRight_ = 0;   // the icon container's x plus its width, as made
    std::shared_ptr<platform::ui::View> iconContainer_;
    std::shared_ptr<platform::ui::Image> backgroundImage_;
    std::vector<std::string> iconName_;
    std::vector<std::string> highIconName_;
    platform::ObserverToken beginObserver_;
    platform::ObserverToken endObserver_;
};
