/*
 * Builds the card in one pass when the view loads: the header from the record set beforehand, then
 * the code with its hint underneath. All positions are worked out from the screen's width and
 * fixed offsets, and no step reads the header's record again later. The swipe ends in backAction,
 * which pops the screen off its navigation controller.
 */
#include "me/TSREncodeViewController.h"

#include "core/RemoteImageShowing.h"
#include "core/TSRSystemInfoTool.h"
#include "friends/TSRFriendRowTools.h"
#include "me/TSRMeViewController.h"
#include "me/TSRQRCodeImage.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasurer.h"

using platform::ui::Rect;

void TSREncodeViewController::viewDidLoad() {
    TSRBaseViewController2::viewDidLoad();
    setTitle("我的二维码");
    initHeaderView();
    initEncodeView();
    auto swipe = std::make_shared<platform::ui::SwipeGestureRecognizer>();
    swipe->setDirection(platform::ui::SwipeGestureRecognizer::Right);
    // The action holds a plain this, so the recognizer must stay on this screen's own view and not
    // on one that outlives it.
    swipe->addAction([this](platform::ui::GestureRecognizer&) { backAction(); });
    view()->addGestureRecognizer(swipe);
}

void TSREncodeViewController::initHeaderView() {
    const double w = platform::ui::Screen::main().bounds().width();
    const TSRUserElement none;
    // Without a record the fields are read from an empty one, which gives empty texts and the
    // default avatar. Since user is a reference, none has to live as long as it does.
    const TSRUserElement& user = userElement_ ? *userElement_ : none;
    auto header = std::make_shared<platform::ui::View>(Rect(0, 0, w, 100));

    headImage_ = std::make_shared<platform::ui::ImageView>(Rect(15, 15, 70, 70));
    headImage_->layer()->setCornerRadius(4);
    headImage_->setClipsToBounds(true);
    headImage_->setAccessibilityIdentifier("headImage");
    RemoteImageShowing::showInImageView(*headImage_, userElement_ ? user.userAvatar : std::nullopt,
                                        TSRSystemInfoTool::getUserDefaultAvatarImage());
    header->addSubview(headImage_);

    const auto font = platform::ui::Font::systemFont(16);
    const std::string nickName = user.userNickName.value_or("");
    // The nickname is measured within half the screen's width: on 320 points the label ends at 95
    // + 160 = 255 at most, left of the badge at 260.
    const auto size = platform::ui::measureText(nickName, font, {w / 2, 25}, platform::ui::LineBreakMode::Clip);
    titleLabel_ = std::make_shared<platform::ui::Label>(Rect(95, 15, size.width, 25));
    titleLabel_->setText(nickName);
    titleLabel_->setFont(font);
    titleLabel_->setNumberOfLines(1);
    titleLabel_->setAccessibilityIdentifier("titleLabel");
    header->addSubview(titleLabel_);

    vipIcon_ = std::make_shared<platform::ui::ImageView>(Rect(w - 60, 15, 40, 16));
    const auto badge = TSRFriendRowTools::vipIconName(user.userVIPState);
    vipIcon_->setImage(badge ? platform::ui::Image::named(*badge) : nullptr);
    vipIcon_->setAccessibilityIdentifier("vipIcon");
    header->addSubview(vipIcon_);

    // The caption stands on the signature's line, as in the me tab's header (20 points under
    // the nickname it would sit below the signature it names).
    // The caption stands under the signature, 20 points below the nickname.
    signLabel_ = TSRMeViewController::addSignatureLine(*header, 150, 60);
    signLabel_->setText(user.userSignature.value_or(""));

    view()->addSubview(header);
}

void TSREncodeViewController::initEncodeView() {
    const double w = platform::ui::Screen::main().bounds().width();
    // Centred: on a 375-point screen x is (375 - 168) / 2 = 103.5. The top at 132 leaves 32 points
    // below the 100-point header.
    imageView_ = std::make_shared<platform::ui::ImageView>(Rect((w - kCodeSide) / 2, 132, kCodeSide, kCodeSide));
    imageView_->setAccessibilityIdentifier("codeImageView");
    // The session's own invite address, whoever the header shows.
    if (auto code = TSRQRCodeImage::draw(TSRSystemInfoTool::getUserInviteUrl(), static_cast<int>(kCodeSide))) {
        // The image view stays empty when no code could be drawn. The bitmap is moved out, so code
        // must not be used after this.
        imageView_->setImage(platform::ui::Image::fromBitmap(std::move(*code), 1));
    }
    view()->addSubview(imageView_);

    // Placed from the code's lower edge: 132 + 168 + 20 = 320.
    auto hint = std::make_shared<platform::ui::Label>(Rect(0, imageView_->frame().maxY() + 20, w, 20));
    hint->setText("扫一扫上面的二维码,加我特萨罗");
    hint->setTextAlignment(platform::ui::TextAlignment::Center);
    hint->setFont(platform::ui::Font::systemFont(15));
    view()->addSubview(hint);
}

void TSREncodeViewController::backAction() {
    if (auto* nav = navigationController()) nav->popViewController(true);
}
