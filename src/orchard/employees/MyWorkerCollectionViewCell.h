#pragma once

#include "orchard/service/TSREmployeeElement.h"

#include "platform/ui/Button.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>

// Hears the three action squares of an employee cell; each call carries the cell's element
// (none unless set) and the pressed button, whose tag is the employee's row.
class MyWorkerCollectionViewCellDelegate {
public:
    virtual ~MyWorkerCollectionViewCellDelegate() = default;
    virtual void isWorkBtnClickWithElement(const std::shared_ptr<TSREmployeeElement>& element,
                                           platform::ui::Button& sender) = 0;
    virtual void isPriceBtnClickWithElement(const std::shared_ptr<TSREmployeeElement>& element,
                                            platform::ui::Button& sender) = 0;
    virtual void isLookBtnClickWithElement(const std::shared_ptr<TSREmployeeElement>& element,
                                           platform::ui::Button& sender) = 0;
};

// One of the user's employees in the employees grid: the avatar, three action squares (work,
// gift, guard the orchard), the name, the worth and "解雇". The subviews are laid out once,
// from the cell's width at creation; the screen fills them and wires the fire button. Main
// thread.
class MyWorkerCollectionViewCell : public platform::ui::CollectionViewCell {
public:
    explicit MyWorkerCollectionViewCell(const platform::ui::Rect& frame = {});

    void setDelegate(MyWorkerCollectionViewCellDelegate* delegate) { delegate_ = delegate; }
    MyWorkerCollectionViewCellDelegate* delegate() const { return delegate_; }
    void setElement(std::shared_ptr<TSREmployeeElement> element) { element_ = std::move(element); }

    platform::ui::ImageView* iconView() const { return iconView_.get(); }
    platform::ui::Button* isWorkBtn() const { return isWorkBtn_.get(); }
    platform::ui::Button* isPriceBtn() const { return isPriceBtn_.get(); }
    platform::ui::Button* isLookBtn() const { return isLookBtn_.get(); }
    platform::ui::Label* nameLabel() const { return nameLabel_.get(); }
    platform::ui::Label* priceLabel() const { return priceLabel_.get(); }
    platform::ui::Button* fireBtn() const { return fireBtn_.get(); }

private:
    void setupStatusSubviews();
    void isWorkBtnClick(platform::ui::Button& sender);
    void isPriceBtnClick(platform::ui::Button& sender);
    void isLookBtnClick(platform::ui::Button& sender);

    std::shared_ptr<platform::ui::ImageView> iconView_;
    std::shared_ptr<platform::ui::Button> isWorkBtn_, isPriceBtn_, isLookBtn_;
    std::shared_ptr<platform::ui::Label> nameLabel_, priceLabel_;
    std::shared_ptr<platform::ui::Button> fireBtn_;
    std::shared_ptr<TSREmployeeElement> element_;
    // Not owned: the screen that shows the cell outlives it.
    MyWorkerCollectionViewCellDelegate* delegate_ = nullptr;
};

// A choice button of the job, gift and fawn panels, carrying the employee it applies to.
class workBtn : public platform::ui::Button {
public:
    using Button::Button;
    std::shared_ptr<TSREmployeeElement> element;
};

// The flow layout the employees grid is made with: items 150 x 300, a section inset of 50 above
// and 25 below, rows 50 apart (the screen answers size and inset itself).
class MyWorkerLayout : public platform::ui::CollectionViewFlowLayout {
public:
    MyWorkerLayout();
};
