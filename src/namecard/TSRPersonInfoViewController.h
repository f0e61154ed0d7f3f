#pragma once

#include "core/TSRMeHttpRequest.h"
#include "core/TSRUserElement.h"
#include "core/UnsettledOrder.h"
#include "namecard/TSRPersonInfoViewControllerDelegate.h"

#include "platform/foundation/WeakRef.h"
#include "platform/services/PhotoLibraryPicker.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCropperViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

class TSLocateView;
class IndustryView;

// The personal-information form: the avatar and fourteen rows whose captions rest on the line
// while a row is empty and rise above it once it holds text. Mode 0 completes the profile after
// registration, mode 1 edits the own profile, mode 2 only shows it. The region and industry
// rows are filled through wheel pickers, the sex through two radio buttons, the avatar from the
// album through the cropper; "提交" sends the profile update. The acting user is always the
// session's user. Main thread.
class TSRPersonInfoViewController final : public platform::ui::ViewController,
                                          public UnsettledOrderWatcher,
                                          public TSRMeHttpRequestDelegate,
                                          public platform::ui::TextFieldDelegate,
                                          public platform::ui::ActionSheetDelegate,
                                          public platform::ui::AlertViewDelegate,
                                          public platform::ui::RadioButtonDelegate,
                                          public platform::services::PhotoLibraryPickerDelegate,
                                          public platform::ui::ImageCropperDelegate {
public:
    // The rows, top to bottom.
    enum Row {
        OurCrop, User, Real, Sex, Mobile, Address, Degree, School, Salary, Industry, Hobby, Company, Job, Signature,
        kRowCount
    };

    const std::shared_ptr<TSRUserElement>& targetUserElement() const { return targetUserElement_; }
    void setTargetUserElement(std::shared_ptr<TSRUserElement> e) { targetUserElement_ = std::move(e); }
    int currentMode() const { return currentMode_; }
    void setCurrentMode(int mode) { currentMode_ = mode; }
    void setDelegate(platform::WeakRef<TSRPersonInfoViewControllerDelegate> d) { delegate_ = std::move(d); }
    bool chang() const { return chang_; }

    platform::ui::TextField* row(Row r) const { return rows_[r].get(); }
    platform::ui::Label* caption(Row r) const { return captions_[r].get(); }
    platform::ui::ImageView* iconView() const { return iconView_.get(); }
    platform::ui::Button* submitBtn() const { return submitBtn_.get(); }
    platform::ui::RadioButton* checkBox() const { return checkBox_.get(); }
    platform::ui::RadioButton* checkBoxw() const { return checkBoxw_.get(); }
    TSLocateView* locateView() const;
    IndustryView* industryView() const;
    // The sex chosen with the radio buttons, "1" or "2"; process-wide, unset at start.
    static std::optional<std::string> chosenSexCode();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Editing (captions, slides, pickers, submit enabling, sex, back).
    bool textFieldShouldBeginEditing(platform::ui::TextField& field) override;
    void textFieldDidBeginEditing(platform::ui::TextField& field) override;
    void textFieldDidEndEditing(platform::ui::TextField& field) override;
    bool textFieldShouldReturn(platform::ui::TextField&) override { return false; }
    void textFieldTextChange(platform::ui::TextField& field);
    void diminishTextName(platform::ui::Label& label);
    void restoreTextName(platform::ui::Label& label, platform::ui::TextField& field);
    void moveView(double offset);
    void textFieldDidChange();
    void actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, int buttonIndex) override;
    void didSelectedRadioButton(platform::ui::RadioButton& button, const std::string& groupId) override;
    void touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) override;
    void returnback();
    void keyboarddisapper();

    // Submission.
    void submitInfo();
    void infoToModel();
    // The save of a logged-in member is an order whose answer may be lost (NameCardOrders): what
    // it came to is said here while the form shows, else over whatever shows. The save that
    // completes a registration (mode 0) comes before any login: no order can be told to a member
    // nobody is logged in as, so it is sent as a plain request whose answer this form hears.
    bool showsOrder(const UnsettledOrder&) const override { return isVisible(); }
    void orderMovedOn(UnsettledOrder& order) override;
    bool respondsTo(Method m) const override {
        return m == Method::UpdateUserProfileWithResultBody || m == Method::UpdateUserProfileFailed;
    }
    void updateUserProfileWithResultBody(const nlohmann::json& body) override;
    void updateUserProfileFailed() override;
    // The server holds the profile sent: thanked, and the form leaves as its mode says.
    void profileSaved();
    void alertViewDidDismissWithButtonIndex(platform::ui::AlertView&, int buttonIndex) override;

    // Avatar.
    void tap();
    void imagePickerDidFinishPickingMediaWithInfo(platform::services::PhotoLibraryPicker& picker,
                                                  const platform::services::PickedMedia& info) override;
    void imageCropperDidFinished(platform::ui::ImageCropperViewController& cropper,
                                 std::shared_ptr<platform::ui::Image> edited) override;
    void imageCropperDidCancel(platform::ui::ImageCropperViewController& cropper) override;
    static std::shared_ptr<platform::ui::Image> imageByScalingToMaxSize(const std::shared_ptr<const platform::ui::Image>& image);
    static std::shared_ptr<platform::ui::Image> imageByScalingAndCroppingForSourceImage(
        const std::shared_ptr<const platform::ui::Image>& image, platform::ui::Size targetSize);
    static std::shared_ptr<platform::ui::Image> compressImage(const std::shared_ptr<const platform::ui::Image>& image);
    // Whether the user chose a new avatar in this form.
    bool hasNewAvatar() const { return newAvatar_ != nullptr; }

private:
    void setupInputRectangle();
    std::shared_ptr<platform::ui::Label> setupTextName(const std::string& text, const platform::ui::Rect& frame) const;
    void loadData();
    void checkMode();
    void setipToolBar();
    int rowOf(const platform::ui::TextField& field) const;
    void restoreAllExcept(int except);
    void openPicker(int rowIndex);
    std::string text(Row r) const;

    std::shared_ptr<TSRMeHttpRequest> registrationSave_;   // mode 0's save
    bool chang_ = false;
    std::shared_ptr<platform::ui::ScrollView> scrollView_;
    std::shared_ptr<TSRUserElement> targetUserElement_;
    int currentMode_ = 0;
    platform::WeakRef<TSRPersonInfoViewControllerDelegate> delegate_;
    std::shared_ptr<platform::ui::ImageView> iconView_;
    std::array<std::shared_ptr<platform::ui::TextField>, kRowCount> rows_;
    std::array<std::shared_ptr<platform::ui::Label>, kRowCount> captions_;
    std::weak_ptr<TSLocateView> locateView_;
    std::weak_ptr<IndustryView> industryView_;
    std::shared_ptr<platform::ui::Button> submitBtn_;
    std::shared_ptr<platform::ui::RadioButton> checkBox_;
    std::shared_ptr<platform::ui::RadioButton> checkBoxw_;
    std::shared_ptr<platform::ui::View> toolBar_;
    std::shared_ptr<const platform::ui::Image> newAvatar_;
    std::shared_ptr<platform::services::PhotoLibraryPicker> picker_;
};
