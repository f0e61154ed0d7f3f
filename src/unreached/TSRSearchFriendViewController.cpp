/*
 * Puts the search row and the own-number prompt in the same strip under the field and shows one or
 * the other, depending on whether the field holds text. Each edit passes through
 * textChangeAction(), which switches the strip and updates the echo. A tap passes through
 * searchAction() to the request object, which reports back to this page as its delegate, and the
 * first user of a good reply is pushed as a name card. The handlers use views and a request made
 * in loadView(), so it must have run before them.
 */
#include "unreached/TSRSearchFriendViewController.h"

#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "core/TSRNavigation.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Json.h"
#include "platform/ui/Image.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/Screen.h"

#include <fmt/format.h>

using platform::ui::Color;
using platform::ui::Rect;

namespace {

const Color kGreyText = Color::rgb255(83, 83, 83);

}  // namespace

void TSRSearchFriendViewController::loadView() {
    TSRBaseViewController2::loadView();
    setTitle("添加好友");
    auto& root = *view();
    const double w = platform::ui::Screen::main().bounds().width();
    // The separator takes the width of the page itself, while the field, cover and prompt go by
    // the screen width.
    const double v = root.frame().width();

    contactSearchTextField_ =
        TSRUITextField::initWithFrame(Rect(10, 7, w - 20, 28), "Sarolet-search_bg", "Sarolet-search_bgHigh");
    contactSearchTextField_->setPlaceholder("特萨罗号");
    contactSearchTextField_->setFont(platform::ui::Font::named("GeezaPro", 15));
    contactSearchTextField_->setClearButtonMode(platform::ui::TextFieldViewMode::Always);
    contactSearchTextField_->addTarget(this, &TSRSearchFriendViewController::textChangeAction,
                                       platform::ui::ControlEvent::EditingChanged);
    contactSearchTextField_->setAccessibilityIdentifier("contactSearchTextField");
    root.addSubview(contactSearchTextField_);

    searchBtn_ = std::make_shared<platform::ui::Button>(Rect(10, 39, 25, 25));
    searchBtn_->setBackgroundImage(platform::ui::Image::named("searchBtn.png"));
    searchBtn_->addTarget(this, &TSRSearchFriendViewController::searchAction, platform::ui::ControlEvent::TouchUpInside);
    root.addSubview(searchBtn_);

    // Gives the row's two labels and the prompt the same font and clear background; only frame,
    // colour and alignment differ.
    auto rowLabel = [](const Rect& frame, const Color& color, platform::ui::TextAlignment alignment) {
        auto l = std::make_shared<platform::ui::Label>(frame);
        l->setFont(platform::ui::Font::systemFont(12));
        l->setBackgroundColor(Color::clear());
        l->setTextColor(color);
        l->setTextAlignment(alignment);
        return l;
    };
    // The row is chained from left to right: the icon ends at 35, this label runs from 40 to 76,
    // and the echoed text starts at 78. Moving the icon moves both.
    searchTextTitleLabel_ = rowLabel(Rect(searchBtn_->frame().maxX() + 5, 43, 36, 19), kGreyText,
                                     platform::ui::TextAlignment::Center);
    searchTextTitleLabel_->setText("搜索：");
    root.addSubview(searchTextTitleLabel_);
    searchTextLabel_ = rowLabel(Rect(searchTextTitleLabel_->frame().maxX() + 2, 43, 200, 19),
                                Color::rgb255(255, 102.9, 0), platform::ui::TextAlignment::Left);
    searchTextLabel_->setAccessibilityIdentifier("searchTextLabel");
    root.addSubview(searchTextLabel_);
    searchResultLineSeparator_ = std::make_shared<platform::ui::View>(Rect(0, searchBtn_->frame().maxY() + 3, v, 1));
    searchResultLineSeparator_->setBackgroundColor(Color::rgb255(232, 232.9, 232));
    root.addSubview(searchResultLineSeparator_);
    // Has no title or image, and is added after the icon, labels and separator so that it lies
    // above them and takes a tap anywhere on the row. It spans 39 to 68, just past the separator
    // at 67.
    searchCoverBtn_ = std::make_shared<platform::ui::Button>(Rect(10, 39, w, 29));
    searchCoverBtn_->addTarget(this, &TSRSearchFriendViewController::searchAction,
                               platform::ui::ControlEvent::TouchUpInside);
    searchCoverBtn_->setAccessibilityIdentifier("searchCoverBtn");
    root.addSubview(searchCoverBtn_);

    myTessaroIdPromptLabel_ = rowLabel(Rect(0, 39, w, 19), kGreyText, platform::ui::TextAlignment::Center);
    // The number is read once, when the page loads.
    myTessaroIdPromptLabel_->setText(fmt::format("我的特萨罗号：{}", TSRSystemInfoTool::getUserId()));
    myTessaroIdPromptLabel_->setAccessibilityIdentifier("myTessaroIdPromptLabel");
    root.addSubview(myTessaroIdPromptLabel_);
    // Sets the starting state for an empty field. It has to follow the creation of all these
    // views, because showSearchRow() dereferences each of them.
    showSearchRow(false);

    // One request object serves all searches of this page, and its delegate is set before the
    // first can be sent.
    saroletHttpRequest_ = std::make_shared<TSRSaroletHttpRequest>();
    saroletHttpRequest_->setDelegate(this);
}

void TSRSearchFriendViewController::showSearchRow(bool shown) {
    // The casts give the list a single element type, as the row mixes buttons, labels and a plain
    // view. A new row element must be added here, or it stays visible under the prompt.
    for (const std::shared_ptr<platform::ui::View>& v :
         {std::static_pointer_cast<platform::ui::View>(searchBtn_),
          std::static_pointer_cast<platform::ui::View>(searchTextTitleLabel_),
          std::static_pointer_cast<platform::ui::View>(searchTextLabel_), searchResultLineSeparator_,
          std::static_pointer_cast<platform::ui::View>(searchCoverBtn_)}) {
        v->setHidden(!shown);
    }
    myTessaroIdPromptLabel_->setHidden(shown);
}

void TSRSearchFriendViewController::textChangeAction(platform::ui::TextField& field) {
    // Emptying the field hides both search buttons along with the row, so a tap cannot send an
    // empty number after such an edit.
    showSearchRow(!field.text().empty());
    searchTextLabel_->setText(field.text());
}

void TSRSearchFriendViewController::searchAction() {
    // The text is sent just as typed, without trimming or a check that it is a number.
    saroletHttpRequest_->userSearch(contactSearchTextField_->text(), "");
}

bool TSRSearchFriendViewController::respondsTo(TSRSaroletHttpRequestDelegate::Method m) const {
    using M = TSRSaroletHttpRequestDelegate::Method;
    // Claims just the two user search callbacks. Another callback overridden here must also be
    // named in this test for a sender that asks first.
    return m == M::UserSearchWithResultBody || m == M::UserSearchWithFailed;
}

void TSRSearchFriendViewController::userSearchWithResultBody(const nlohmann::json& body) {
    // A reply that is not a success ends here without opening a card or showing the "not found"
    // bar.
    if (!replySucceeded(body)) return;
    const auto* users = platform::json::find(body, "userList");
    // A missing list, a value that is not an array and an empty array all count as no user found.
    // The tests run in this order so that a null pointer is never dereferenced and front() has an
    // element.
    if (!users || !users->is_array() || users->empty()) {
        Prompts::bar("不存在该用户",
                                                              platform::ui::MessageBarStyle::Error);
        return;
    }
    // Further users in the list are ignored.
    const auto& first = users->front();
    auto user = std::make_shared<TSRUserElement>();
    user->userId = platform::json::text(first, "userId");
    user->userNickName = platform::json::text(first, "userNickName");
    user->userVIPState = platform::json::text(first, "vipState");
    user->userIndustry = platform::json::text(first, "userIndustry");
    user->userCompany = platform::json::text(first, "userCompany");
    user->userJob = platform::json::text(first, "userJob");
    // A user without an id is compared as an empty string, so the missing value needs no separate
    // branch. The result picks the screen alone; both screens get the same element.
    const bool own = user->userId.value_or("") == TSRSystemInfoTool::getUserId();
    TSRNavigation::pushUserScreen(*this, own ? TSRNavigation::UserScreen::OwnNameCard : TSRNavigation::UserScreen::NameCard,
                                  user);
}
