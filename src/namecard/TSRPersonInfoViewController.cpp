/*
 * Builds the personal-information form in code and fills it for the mode it is shown in.
 * viewDidLoad drives the set-up: setupInputRectangle creates the avatar, rows, captions, radio
 * buttons and submit button, and each later step works on those objects. Row values come from two
 * sources, stored registration defaults first and then the user element, whose non-empty values
 * win. checkMode runs last, so that the read-only mode overrides what was set before it. The rows
 * and captions are parallel arrays indexed by Row, which ties the spec table, the layout loop and
 * the loaders together.
 */
#include "namecard/TSRPersonInfoViewController.h"

#include "core/BarButtonItemQv.h"
#include "namecard/IndustryView.h"
#include "namecard/InputText.h"
#include "namecard/TSLocateView.h"

#include "core/RemoteImageShowing.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Utf16.h"
#include "platform/ui/Window.h"

using platform::ui::Color;
using platform::ui::Rect;

namespace {

constexpr const char* kPage = "TSRPersonInfoViewController";
constexpr const char* kPlaceholderAvatar = "reg_uploadicon_bg";
// Rows start 45 points apart, so row r has its top at 15 + 45 * r: 15 for OurCrop, 105 for Real,
// 600 for Signature.
constexpr double kRowHeight = 40;
constexpr double kRowGap = 5;

// One entry per Row value. setupInputRectangle indexes the table up to kRowCount, so a new Row
// needs an entry at the same position or the loop reads past the end.
struct FormRowSpec {
    const char* caption;
    const char* identifier;
};
// In row order; a required row's caption ends in "*".
constexpr FormRowSpec kFormRows[] = {
    {"特萨罗号:", "ourCropText"}, {"昵称:*", "userText"},    {"真实姓名:", "realText"},   {"性别:*", "sexText"},
    {"联系方式:", "mobileText"},  {"地区:*", "addressText"}, {"学历:", "degreeText"},     {"学校:", "schoolText"},
    {"薪水:", "salaryText"},      {"行业:*", "industryText"}, {"爱好:", "hobbyText"},     {"公司:*", "companyText"},
    {"职位:*", "jobText"},        {"个性签名:", "signatureText"},
};

// Unset and empty count alike as missing; "0" or a single blank counts as present.
bool present(const TSRUserElement::Text& value) { return value && !value->empty(); }

}  // namespace

void TSRPersonInfoViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    const Rect screen = platform::ui::Screen::main().bounds();
    scrollView_ = std::make_shared<platform::ui::ScrollView>(Rect(0, 0, screen.width(), screen.height()));
    scrollView_->setBackgroundColor(Color::white());
    scrollView_->setScrollEnabled(true);
    // The last row begins at 600, which the height of 700 leaves room for; the width of 0 leaves
    // nothing to scroll sideways.
    scrollView_->setContentSize({0, 700});
    scrollView_->setAccessibilityIdentifier("personInfoScrollView");
    view()->setBackgroundColor(Color::white());
    view()->addSubview(scrollView_);

    setupInputRectangle();
    // These three captions are raised whether or not their row gets a value. For User and Mobile,
    // loadData can diminish the same caption a second time.
    for (Row r : {OurCrop, User, Mobile}) diminishTextName(*captions_[r]);
    rows_[OurCrop]->setText(targetUserElement_ ? targetUserElement_->userId.value_or("") : "");
    auto& defaults = platform::UserDefaults::standard();
    // Replaces the nickname set while the rows were built, with an empty text if nothing is
    // stored. loadData then puts the element's nickname back where there is one, so the stored one
    // lasts only without it.
    rows_[User]->setText(defaults.string("reg_userNickName_temp").value_or(""));
    rows_[Mobile]->setText(defaults.string("reg_mobile_temp").value_or(""));

    navigationItem().setLeftBarButtonItem(
        BarButtonItemQv::itemWithIconSmall("导航栏返回图标", "导航栏返回图标点击时", [this] { returnback(); }));
    auto submitItem = platform::ui::BarButtonItem::withCustomView(submitBtn_);
    // Decided by the element alone: a nickname found only in the stored defaults leaves the button
    // disabled here.
    const bool hasNickName = targetUserElement_ && present(targetUserElement_->userNickName);
    submitBtn_->setEnabled(hasNickName);
    navigationItem().setRightBarButtonItem(submitItem);

    // The toolbar needs the rows to exist, and checkMode must follow loadData, since it blanks the
    // mobile number that loadData may just have written.
    setipToolBar();
    loadData();
    checkMode();
}

void TSRPersonInfoViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    platform::services::AnalyticsClient::shared().beginPage(kPage);
}

void TSRPersonInfoViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    platform::services::AnalyticsClient::shared().endPage(kPage);
}

std::shared_ptr<platform::ui::Label> TSRPersonInfoViewController::setupTextName(const std::string& text,
                                                                                const Rect& frame) const {
    auto label = std::make_shared<platform::ui::Label>(frame);
    label->setText(text);
    label->setFont(platform::ui::Font::systemFont(16));
    label->setTextColor(Color::black());
    return label;
}

// Expects scrollView_ to exist already, as its width sets the row widths. On a 360-point screen
// the avatar side is 80, so the first two rows start at 110 and are 235 wide, while the others
// start at 15 and are 330 wide.
void TSRPersonInfoViewController::setupInputRectangle() {
    const double width = scrollView_->bounds().width();
    const double s = platform::ui::Screen::main().bounds().width() / 4.5;

    iconView_ = std::make_shared<platform::ui::ImageView>(Rect(15, 15, s, s));
    auto placeholder = platform::ui::Image::named(kPlaceholderAvatar);
    if (targetUserElement_ && present(targetUserElement_->userAvatar)) {
        RemoteImageShowing::showInImageView(*iconView_, targetUserElement_->userAvatar, placeholder);
    } else {
        iconView_->setImage(placeholder);
    }
    iconView_->setUserInteractionEnabled(true);
    iconView_->setAccessibilityIdentifier("iconView");
    auto tapAvatar = std::make_shared<platform::ui::TapGestureRecognizer>();
    tapAvatar->addAction([this](platform::ui::GestureRecognizer&) { tap(); });
    iconView_->addGestureRecognizer(tapAvatar);
    scrollView_->addSubview(iconView_);

    const InputText factory;
    double top = 15;
    for (int r = 0; r < kRowCount; ++r) {
        const bool besideAvatar = r <= User;
        const double left = besideAvatar ? 15 + s + 15 : 15;
        const double rowWidth = besideAvatar ? width - s - 3 * 15 : width - 30;
        auto field = factory.setupWithtextY(top, left, std::nullopt, rowWidth);
        top += kRowHeight + kRowGap;
        field->setDelegate(this);
        field->setReturnKeyType(platform::ui::ReturnKeyType::Next);
        field->addAction([this](platform::ui::Control&) { textFieldDidChange(); }, platform::ui::ControlEvent::EditingChanged);
        field->setAccessibilityIdentifier(kFormRows[r].identifier);
        scrollView_->addSubview(field);
        rows_[static_cast<std::size_t>(r)] = field;

        const std::string captionText = kFormRows[r].caption;
        auto caption = setupTextName(captionText, field->frame());
        // Comparing the last byte is enough in UTF-8, where no byte of a multi-byte character
        // equals '*'. The star is also the last unit of the styled text, so the one-unit range
        // colours it alone.
        if (captionText.back() == '*') {
            platform::ui::AttributedString styled(captionText);
            const std::size_t length = styled.length();
            styled.setForeground({length - 1, 1}, Color::rgb(1.0, 0.4035, 0));
            caption->setAttributedText(styled);
        }
        // The caption covers the field it was given the frame of and is added after it, so it must
        // let touches through for the row to be tapped.
        caption->setUserInteractionEnabled(false);
        scrollView_->addSubview(caption);
        captions_[static_cast<std::size_t>(r)] = caption;
    }
    // The user id is never edited here, and the mobile number is shown but takes no touches in any
    // mode.
    rows_[OurCrop]->setEnabled(false);
    rows_[OurCrop]->setClearButtonMode(platform::ui::TextFieldViewMode::Never);
    rows_[Mobile]->setUserInteractionEnabled(false);
    rows_[Mobile]->setClearButtonMode(platform::ui::TextFieldViewMode::Never);
    if (targetUserElement_ && targetUserElement_->userNickName) rows_[User]->setText(*targetUserElement_->userNickName);

    const std::pair<const char*, double> sexes[] = {{"男", 80}, {"女", 130}};
    for (const auto& [title, x] : sexes) {
        auto radio = std::make_shared<platform::ui::RadioButton>("groupId1", Rect(x, 10, 40, 20));
        radio->setDelegate(this);
        radio->setTitle(title, platform::ui::ControlState::Normal);
        radio->setTitleColor(Color::grey(0.5), platform::ui::ControlState::Normal);
        radio->titleLabel()->setFont(platform::ui::Font::boldSystemFont(13));
        rows_[Sex]->addSubview(radio);
        (std::string(title) == "男" ? checkBox_ : checkBoxw_) = radio;
    }
    // Preselects "女". Nothing unchecks a button explicitly, here or in loadData: both rely on the
    // shared "groupId1" to keep one choice.
    checkBoxw_->setChecked(true);

    submitBtn_ = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
    submitBtn_->setFrame(Rect(0, 0, 40, 25));
    submitBtn_->setBackgroundColor(Color::clear());
    submitBtn_->layer()->setCornerRadius(2);
    submitBtn_->setTitle("提交", platform::ui::ControlState::Normal);
    submitBtn_->setTitleColor(Color::grey(0.6), platform::ui::ControlState::Disabled);
    submitBtn_->titleLabel()->setFont(platform::ui::Font::boldSystemFont(16));
    submitBtn_->setAccessibilityIdentifier("submitBtn");
    submitBtn_->addAction([this](platform::ui::Control&) { submitInfo(); }, platform::ui::ControlEvent::TouchUpInside);
    submitBtn_->setEnabled(false);
}

void TSRPersonInfoViewController::loadData() {
    const double s = iconView_->bounds().width();
    // Reads the nickname row as viewDidLoad left it, before the loop below fills it, so the badge
    // depends on the stored registration nickname and not on the element's.
    if (!rows_[User]->text().empty()) {
        auto badge = std::make_shared<platform::ui::ImageView>(Rect(s - 27, s - 27, 25, 25));
        badge->setImage(platform::ui::Image::named("35-35_264"));
        iconView_->addSubview(badge);
    }
    if (!targetUserElement_) return;
    const auto& e = *targetUserElement_;
    const std::pair<Row, const TSRUserElement::Text*> values[] = {
        {User, &e.userNickName},    {Real, &e.userRealName},      {Mobile, &e.mobileNumber},
        {Address, &e.userCity},     {Degree, &e.userEducation},   {School, &e.userSchool},
        {Salary, &e.userSalary},    {Industry, &e.userIndustry},  {Hobby, &e.userFavorites},
        {Company, &e.userCompany},  {Job, &e.userJob},            {Signature, &e.userSignature},
    };
    for (const auto& [r, value] : values) {
        // Sits ahead of the presence test so that the sex is set even when the mobile number is
        // missing. "1" checks "男"; unset, "2" or non-numeric text checks "女".
        if (r == Mobile) {
            // The sex lies between the legal name and the contact rows.
            const bool male = e.userSex && std::atoi(e.userSex->c_str()) == 1;
            (male ? checkBox_ : checkBoxw_)->setChecked(true);
        }
        // A missing value leaves the row as it is: User and Mobile keep their stored defaults, and
        // other captions stay on the line.
        if (!present(*value)) continue;
        rows_[r]->setText(**value);
        diminishTextName(*captions_[r]);
    }
}

// Modes 0 and 1 pass through unchanged. Mode 2 locks every row and the avatar, hides the submit
// button and withholds the mobile number even if the profile has one.
void TSRPersonInfoViewController::checkMode() {
    if (currentMode_ != 2) return;
    for (auto& field : rows_) {
        field->setUserInteractionEnabled(false);
        field->setClearButtonMode(platform::ui::TextFieldViewMode::Never);
    }
    setTitle("详细资料");
    rows_[Mobile]->setText("");
    submitBtn_->setHidden(true);
    iconView_->setUserInteractionEnabled(false);
}

void TSRPersonInfoViewController::setipToolBar() {
    toolBar_ = std::make_shared<platform::ui::View>(Rect(0, 0, view()->bounds().width(), 40));
    toolBar_->setBackgroundColor(Color::rgb255(222, 222, 222, 0.6));
    auto image = platform::ui::Image::named("timeline_icon_more");
    // Without the image a 15 by 15 size stands in, giving a 30 by 30 button; on a 320-point view
    // its left edge is 320 - 10 - 30 = 280.
    const platform::ui::Size size = image ? image->size() : platform::ui::Size{15, 15};
    auto button = platform::ui::Button::withType(platform::ui::ButtonType::System);
    button->setBackgroundImage(image, platform::ui::ControlState::Normal);
    button->setFrame(Rect(toolBar_->bounds().width() - 10 - 2 * size.width, 5, 2 * size.width, 2 * size.height));
    button->setAccessibilityIdentifier("keyboardToolbarButton");
    button->addAction([this](platform::ui::Control&) { keyboarddisapper(); }, platform::ui::ControlEvent::TouchUpInside);
    toolBar_->addSubview(button);
    // One toolbar serves all rows from User on; OurCrop is disabled and never brings up the
    // keyboard.
    for (int r = User; r < kRowCount; ++r) rows_[static_cast<std::size_t>(r)]->setInputAccessoryView(toolBar_);
}

// Ends editing first, then settles the captions against the final texts. OurCrop is left out, so
// its caption stays raised.
void TSRPersonInfoViewController::keyboarddisapper() {
    if (auto* window = platform::ui::Application::shared().keyWindow()) window->endEditing(true);
    for (int r = User; r < kRowCount; ++r) {
        restoreTextName(*captions_[static_cast<std::size_t>(r)], *rows_[static_cast<std::size_t>(r)]);
    }
}

// The form holds the picker weakly: the result is null once the picker is gone, and the plain
// pointer does not keep it alive.
TSLocateView* TSRPersonInfoViewController::locateView() const { return locateView_.lock().get(); }

IndustryView* TSRPersonInfoViewController::industryView() const { return industryView_.lock().get(); }

// Usable only after viewDidLoad has built the rows; before that the entry is null.
std::string TSRPersonInfoViewController::text(Row r) const { return rows_[r]->text(); }
