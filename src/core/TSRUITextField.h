#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The account forms' text field: an icon inside at the left and an underline that is grey
// while idle and orange while editing, the icon switching to its highlight image while
// editing. It follows its own begin/end-editing notifications. Main thread.
class TSRUITextField : public platform::ui::TextField {
public:
    explicit TSRUITextField(const platform::ui::Rect& frame);
    ~TSRUITextField() override;
    // Icons are used only when both names are given.
    static std::shared_ptr<TSRUITextField> initWithFrame(const platform::ui::Rect& frame,
                                                         const std::optional<std::string>& Icon,
                                                         const std::optional<std::string>& highIcon);

    double height() const { return height_; }
    const std::shared_ptr<platform::ui::Image>& backgroundImage() const { return backgroundImage_; }

    platform::ui::Rect leftViewRectForBounds(const platform::ui::Rect& bounds) const override;
    platform::ui::Rect textRectForBounds(const platform::ui::Rect& bounds) const override;
    platform::ui::Rect editingRectForBounds(const platform::ui::Rect& bounds) const override;
    void drawRect(platform::ui::GraphicsContext& context, const platform::ui::Rect& rect) override;

    void beginEditing();
    void endEditing();

    // The two underline images, stretchable (insets top 0, left 0, bottom 5, right 5).
    static std::shared_ptr<platform::ui::Image> greyUnderline();
    static std::shared_ptr<platform::ui::Image> orangeUnderline();

private:
    void observeEditing();
    // Puts the icon of `index` (0 resting, 1 editing) alone in the icon container; nullptr
    // for a field made without both icons.
    std::shared_ptr<platform::ui::ImageView> showIcon(std::size_t index);
    double textInset() const;

    double height_ = 0;
    // Where the icon container ends as made (its x plus its width); 0 without icons.
    double containerRight_ = 0;
    std::shared_ptr<platform::ui::View> iconContainer_;
    std::shared_ptr<platform::ui::Image> backgroundImage_;
    std::vector<std::string> iconArray_;
    platform::ObserverToken beginObserver_;
    platform::ObserverToken endObserver_;
};
