/*
 * Runs the exchange registration, from the form to the settled order. viewDidLoad builds the table
 * and the header with the receiver's fields; the note row works out the total and brings up the
 * bar with the exchange button. sendValid asks for a code by text message and keeps it in
 * validMessage_, against which changeClicked later checks the entry. A form that passes becomes a
 * recorded order, whose progress comes back through orderMovedOn while the screen is visible, or
 * is told by tellExchangeElsewhere. A carried-out exchange sends a confirmation text and returns
 * to the mall list.
 */
#include "mall/TSRShopLoginViewController.h"

#include "core/ImageQv.h"
#include "core/Prompts.h"
#include "core/ReplyCode.h"
#include "core/TSRSystemInfoTool.h"
#include "core/TSRUserProfileDao.h"
#include "mall/MarketTableViewController.h"
#include "mall/TSRShopChangeCell.h"
#include "core/UnsettledOrder.h"
#include "orchard/service/FruitOrder.h"
#include "orchard/service/UsableFruit.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NotificationNames.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <atomic>
#include <limits>

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

namespace {

const Color kExchangeCaptionGrey = Color::rgb255(159, 159.9, 159);
const Color kExchangeLineGrey = Color::rgb255(232, 232.9, 232);
const Color kExchangeOrange = Color::rgb255(255, 102.9, 0);

// Used by both the bottom bar and the note row, so the two totals read alike: 750 gives "合计:
// 750个特萨罗".
std::string totalText(std::int32_t total) { return "合计: " + std::to_string(total) + "个特萨罗"; }

// The code of a "buy" the server refuses for want of fruit.
constexpr const char* kNotEnoughFruit = "2";

}  // namespace

TSRShopLoginViewController::~TSRShopLoginViewController() {
    // Nobody sees the button once the screen has gone.
    if (countdown_) countdown_->cancel();
}

// Checks -----------------------------------------------------------------------------------------

bool TSRShopLoginViewController::isValidZipcode(const std::string& zip) {
    // The size is counted in bytes and every one must be an ASCII digit, so "012345" passes while
    // "12345", "12 456" and full-width digits fail.
    return zip.size() == 6 && std::all_of(zip.begin(), zip.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Quantity times price, held within 32 bits. The product is formed in 64 bits first, so that the
// clamp sees the true value: "3" at "250" gives 750, while "100000" at "100000" would be
// 10,000,000,000 and comes back as 2,147,483,647. A missing price is read as empty text.
std::int32_t TSRShopLoginViewController::totalOf(const std::string& quantity, const std::optional<std::string>& price) {
    const long long total = static_cast<long long>(platform::text::intValue(quantity)) *
                            platform::text::intValue(price.value_or(""));
    return static_cast<std::int32_t>(std::clamp<long long>(total, std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::int32_t>::max()));
}

// Checks the form in a fixed order, code, postcode, receiver, and reports the first that fails. No
// value means the exchange may go on; an empty text is still a refusal, but one that changeClicked
// shows no message for.
std::optional<std::string> TSRShopLoginViewController::exchangeRefusal(const std::string& code,
                                                                       const std::optional<std::string>& sent,
                                                                       const std::string& zip,
                                                                       const std::string& receiver) {
    // Until a code has been asked for there is nothing to match, so even an empty entry is
    // refused. Testing `sent` first also keeps the dereference valid.
    if (!sent || code != *sent) return "请输入正确的验证码";
    // Both outcomes here stop the exchange: an empty postcode gets a message, one of the wrong
    // length or with other characters gets the empty text.
    if (!isValidZipcode(zip)) return zip.empty() ? "邮编不能为空" : "";
    if (receiver.empty()) return "收货人不能为空";
    return std::nullopt;
}

// Building ---------------------------------------------------------------------------------------

void TSRShopLoginViewController::viewDidLoad() {
    TSRBaseViewController2::viewDidLoad();
    meRequest_ = std::make_shared<TSRMeHttpRequest>();
    meRequest_->setDelegate(static_cast<TSRMeHttpRequestDelegate*>(this));
    shopRequest_ = std::make_shared<TSRSquareHttpRequest>();
    shopRequest_->setDelegate(static_cast<TSRSquareHttpRequestDelegate*>(this));
    setTitle("兑换登记");
    userElement_ = TSRUserProfileDao::getUserBaseInfoWithUserId(TSRSystemInfoTool::getUserId());
    // initHeaderView reads the mobile number through this pointer, so a user without a stored
    // profile gets an empty element. The number label is then blank, and sendValid declines to ask
    // for a code.
    if (!userElement_) userElement_ = std::make_shared<TSRUserElement>();

    auto swipe = std::make_shared<platform::ui::SwipeGestureRecognizer>();
    swipe->setDirection(platform::ui::SwipeGestureRecognizer::Right);
    swipe->addTarget(this, &TSRShopLoginViewController::backAction);
    view()->addGestureRecognizer(swipe);
    view()->setBackgroundColor(Color::white());

    const Rect screen = platform::ui::Screen::main().bounds();
    // The table ends where the bottom bar begins: on a screen 568 high it takes 0 to 454, and the
    // bar from initFooterView takes 454 to 504. Change the 114 in both places together.
    exchangeTableView_ = std::make_shared<platform::ui::TableView>(Rect(0, 0, screen.width(), screen.height() - 114));
    exchangeTableView_->setBackgroundColor(Color::white());
    exchangeTableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
    exchangeTableView_->setDataSource(static_cast<platform::ui::TableViewDataSource*>(this));
    exchangeTableView_->setDelegate(static_cast<platform::ui::TableViewDelegate*>(this));
    exchangeTableView_->setAccessibilityIdentifier("exchangeTableView");

    editingEndObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        platform::ui::kTextFieldTextDidEndEditingNotification, [this](const platform::Notification&) { keyboardMiss(); });
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    tap->setDelaysTouchesBegan(true);
    tap->addTarget(this, &TSRShopLoginViewController::tapAction);
    exchangeTableView_->addGestureRecognizer(tap);
    view()->addSubview(exchangeTableView_);
    setup();
    // Has to come after userElement_ and exchangeTableView_ are set, since the header shows the
    // user's number and is hung on the table.
    initHeaderView();
}

void TSRShopLoginViewController::viewWillAppear(bool animated) {
    TSRBaseViewController2::viewWillAppear(animated);
    // Takes the delegates up again after viewWillDisappear has dropped them, for instance on
    // coming back from a screen pushed on top. Both requests exist by now, because viewDidLoad
    // runs before the first appearance.
    meRequest_->setDelegate(static_cast<TSRMeHttpRequestDelegate*>(this));
    shopRequest_->setDelegate(static_cast<TSRSquareHttpRequestDelegate*>(this));
}

void TSRShopLoginViewController::viewWillDisappear(bool animated) {
    TSRBaseViewController2::viewWillDisappear(animated);
    // Replies to these two requests are not delivered here while the screen is away. The exchange
    // does not depend on them: changeClicked sends it with a request of its own, tied to the
    // order.
    meRequest_->setDelegate(nullptr);
    shopRequest_->setDelegate(nullptr);
}

void TSRShopLoginViewController::setup() {
    auto& center = platform::NotificationCenter::defaultCenter();
    keyboardShowObserver_ = center.addObserver(platform::ui::kKeyboardWillShowNotification,
                                               [this](const platform::Notification& n) { keyboardWillShow(n.userInfo); });
    keyboardHideObserver_ = center.addObserver(platform::ui::kKeyboardWillHideNotification,
                                               [this](const platform::Notification& n) { keyboardWillHide(n.userInfo); });
}

void TSRShopLoginViewController::initHeaderView() {
    const double W = platform::ui::Screen::main().bounds().width();
    auto header = std::make_shared<platform::ui::View>(Rect(0, 0, W, 225));
    header->setBackgroundColor(Color::white());
    // Adds a grey caption and returns the x where its value starts, 10 points past the caption's
    // right edge. A caption 50 wide gives 10 + 50 + 10 = 70, the 80 wide one for the mobile number
    // gives 100.
    auto caption = [&](double top, const std::string& text, double width) {
        auto l = std::make_shared<platform::ui::Label>(Rect(10, top, width, 30));
        l->setText(text);
        l->setFont(Font::systemFont(15));
        l->setTextColor(kExchangeCaptionGrey);
        header->addSubview(l);
        return l->frame().maxX() + 10;
    };
    // Adds caption and text field in one go: the call to caption inside the Rect both creates the
    // caption and yields the field's left edge. The screen becomes the field's delegate so that
    // the return key reaches textFieldShouldReturn.
    auto field = [&](double top, const std::string& text, double width, const char* id) {
        auto f = std::make_shared<platform::ui::TextField>(Rect(caption(top, text, 50), top, width, 30));
        f->setFont(Font::systemFont(15));
        f->setTextColor(Color::black());
        f->setDelegate(static_cast<platform::ui::TextFieldDelegate*>(this));
        f->setAccessibilityIdentifier(id);
        header->addSubview(f);
        return f;
    };
    nameTF_ = field(10, "收货人:", 100, "nameTF");
    mobileNum_ = std::make_shared<platform::ui::Label>(Rect(caption(55, "手机号码:", 80), 55, 100, 30));
    mobileNum_->setFont(Font::systemFont(15));
    mobileNum_->setTextColor(kExchangeCaptionGrey);
    mobileNum_->setUserInteractionEnabled(false);
    // The number is shown in a label and not in a field: the code and the confirmation text both
    // go to the profile's number, which can't be edited here.
    mobileNum_->setText(userElement_->mobileNumber.value_or(""));
    mobileNum_->setAccessibilityIdentifier("mobileNum");
    header->addSubview(mobileNum_);
    getValiteBtn_ = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
    getValiteBtn_->setFrame(Rect(W - 100, 55, 80, 30));
    getValiteBtn_->setTitle("获取验证码");
    getValiteBtn_->setTitleColor(Color::white());
    getValiteBtn_->titleLabel()->setFont(Font::systemFont(13));
    getValiteBtn_->setBackgroundImage(ImageQv::resizedImageWithName("按钮未选中"));
    getValiteBtn_->setBackgroundImage(ImageQv::resizedImageWithName("按钮选中选中"), platform::ui::ControlState::Highlighted);
    getValiteBtn_->setAccessibilityIdentifier("getValiteBtn");
    getValiteBtn_->addTarget(this, &TSRShopLoginViewController::sendValid, platform::ui::ControlEvent::TouchUpInside);
    header->addSubview(getValiteBtn_);
    validTF_ = field(100, "验证码:", 100, "validTF");
    postCodeTF_ = field(145, "邮编:", 100, "postCodeTF");
    // The field starts at x 70, so a width of W - 70 takes it exactly to the screen's right edge.
    addressTF_ = field(190, "地址:", W - 70, "addressTF");
    // One line below each of the five rows. The last, at 224 and 1 point thick, closes the
    // header's height of 225; adding a row means changing both.
    for (double y : {46.0, 89.0, 134.0, 179.0, 224.0}) {
        auto line = std::make_shared<platform::ui::View>(Rect(0, y, W, 1));
        line->setBackgroundColor(kExchangeLineGrey);
        header->addSubview(line);
    }
    exchangeTableView_->setTableHeaderView(header);
}

// Creates the bottom bar on the first call and merely updates its total on later ones. It is a
// subview of the screen's view, not the table's footer, so it stays in place while the rows
// scroll. noteRow calls it with total_ already computed, so the exchange button can't be tapped
// before there is a total.
void TSRShopLoginViewController::initFooterView() {
    const Rect screen = platform::ui::Screen::main().bounds();
    const double W = screen.width();
    if (!footerView_) {
        footerView_ = std::make_shared<platform::ui::View>(Rect(0, screen.height() - 114, W, 50));
        footerView_->setBackgroundColor(Color::rgb255(169, 171.9, 171));
        auto label = std::make_shared<platform::ui::Label>(Rect(W / 4, 10, W / 2, 30));
        label->setTextColor(kExchangeOrange);
        label->setAccessibilityIdentifier("footerTotalLabel");
        footerView_->addSubview(label);
        exchangeButton_ = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
        exchangeButton_->setFrame(Rect(W - 80, 10, 60, 30));
        exchangeButton_->setTitle("兑换");
        exchangeButton_->setTitleColor(Color::white());
        exchangeButton_->setBackgroundColor(kExchangeOrange);
        exchangeButton_->layer()->setCornerRadius(3);
        exchangeButton_->setAccessibilityIdentifier("exchangeButton");
        exchangeButton_->addTarget(this, &TSRShopLoginViewController::changeClicked,
                                   platform::ui::ControlEvent::TouchUpInside);
        footerView_->addSubview(exchangeButton_);
        view()->addSubview(footerView_);
    }
    // Relies on the label having been added to the bar before the button. Were another view put in
    // front of it, the cast would give null and the total would stop being updated.
    if (auto* label = dynamic_cast<platform::ui::Label*>(footerView_->subviews().front().get())) {
        label->setText(totalText(total_));
    }
}

// Rows -------------------------------------------------------------------------------------------

std::shared_ptr<platform::ui::TableViewCell> TSRShopLoginViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) {
    // Row 1 is the note with the totals; any other row is drawn as the goods line.
    if (indexPath.row == 1) return noteRow(table);
    auto cell = std::dynamic_pointer_cast<TSRShopChangeCell>(table.dequeueReusableCellWithIdentifier("cell"));
    if (!cell) cell = std::make_shared<TSRShopChangeCell>(platform::ui::TableViewCellStyle::Default, "cell");
    cell->setBackgroundColor(Color::white());
    // Goods and quantity are set on every request, because a reused cell still carries its earlier
    // values. The quantity is kept as text, so "2" shows as "x2".
    cell->setGoods(goodsDetailElement_);
    cell->qualityLabel()->setText("x" + goodsQuality_);
    return cell;
}

// Builds the note cell when the table has none to reuse, then refreshes its count and total either
// way. noteTF_ is created along with the cell, so a reused cell keeps the note already typed, and
// changeClicked must allow for the field being null.
std::shared_ptr<platform::ui::TableViewCell> TSRShopLoginViewController::noteRow(platform::ui::TableView& table) {
    const double W = platform::ui::Screen::main().bounds().width();
    auto cell = table.dequeueReusableCellWithIdentifier("cellRequest");
    if (!cell) {
        cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCellStyle::Default, "cellRequest");
        cell->setBackgroundColor(Color::white());
        noteTF_ = TSRTextField::initWithFrame(Rect(10, 10, W - 20, 20), "", "");
        noteTF_->setFont(Font::systemFont(14));
        noteTF_->setTextColor(Color::black());
        noteTF_->setDelegate(static_cast<platform::ui::TextFieldDelegate*>(this));
        noteTF_->setPlaceholder("给特萨罗留言填写您的需求:");
        noteTF_->setPlaceholderColor(kExchangeCaptionGrey);
        noteTF_->setAccessibilityIdentifier("noteTF");
        cell->contentView()->addSubview(noteTF_);
        auto count = std::make_shared<platform::ui::Label>(Rect(W / 4, 40, 75, 20));
        count->setFont(Font::systemFont(15));
        count->setTextColor(kExchangeCaptionGrey);
        // The tags 1 and 2 are how the refresh below finds the two labels again in a reused cell.
        count->setTag(1);
        cell->contentView()->addSubview(count);
        auto total = std::make_shared<platform::ui::Label>(Rect(W / 4 + 80, 40, W / 2, 20));
        total->setTextColor(Color::black());
        total->setTag(2);
        total->setAccessibilityIdentifier("noteTotalLabel");
        cell->contentView()->addSubview(total);
    }
    // Needs goodsDetailElement_ to be set. total_ is worked out here and nowhere else in these
    // methods, so after a change of goods or quantity the row has to be loaded again before the
    // bar and the order show the new amount.
    total_ = totalOf(goodsQuality_, goodsDetailElement_->goodsTessaroPrice);
    if (auto* count = dynamic_cast<platform::ui::Label*>(cell->contentView()->viewWithTag(1))) {
        count->setText("共" + goodsQuality_ + "件商品");
    }
    if (auto* total = dynamic_cast<platform::ui::Label*>(cell->contentView()->viewWithTag(2))) {
        total->setText(totalText(total_));
    }
    // The exchange button comes with the total.
    initFooterView();
    return cell;
}

// Giving up first responder closes the keyboard, which in turn leads to keyboardWillHide and the
// table's return to its old position.
bool TSRShopLoginViewController::textFieldShouldReturn(platform::ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

// The code ---------------------------------------------------------------------------------------

void TSRShopLoginViewController::sendValid() {
    // The label is empty when the profile holds no number; then neither a request goes out nor a
    // countdown starts.
    const std::string mobile = mobileNum_->text();
    if (mobile.empty()) {
        Prompts::bar("手机号码不能为空");
        return;
    }
    // The newest code replaces any earlier one.
    validMessage_ = meRequest_->sendSmsAuthCodeToMobileNumber(mobile);
    // Counter and timer reference live on the heap because the handler is copied into the timer
    // and outlives this call. The counter is atomic since the handler runs on a global queue.
    auto counter = std::make_shared<std::atomic<int>>(kCountdownSeconds);
    // Lets the handler cancel its own timer. The reference is weak because the timer owns the
    // handler: a strong one would make a cycle and keep both alive.
    auto source = std::make_shared<std::weak_ptr<platform::DispatchTimerSource>>();
    // The handler holds the button and not the screen, so a tick still queued when the screen goes
    // away has no dangling pointer to follow.
    auto button = getValiteBtn_;
    // Stops an earlier countdown, or two timers would write different seconds to the same button.
    if (countdown_) countdown_->cancel();
    // The first tick is due at once and the next ones a second apart. The ticks run off the main
    // thread, so every change to the button is passed to the main queue.
    countdown_ = platform::DispatchTimerSource::create(
        platform::DispatchQueue::global(), platform::Duration::zero(), std::chrono::seconds(1),
        [counter, source, button] {
            const int left = counter->load();
            if (left > 0) {
                // Seconds are padded to two digits: with 9 left the button reads "(09)秒后重发", and
                // the counter then goes to 8.
                const std::string title = platform::text::format("(%@)秒后重发", {platform::text::format("%.2d", {left % 60})});
                platform::DispatchQueue::main()->async([button, title] {
                    button->setTitle(title);
                    button->setTitleColor(Color::lightGray());
                    button->setBackgroundImage(ImageQv::resizedImageWithName("navigationbar_button_background_pushed"));
                    // With touches off, the button can't ask for another code until the final tick
                    // turns them on again.
                    button->setUserInteractionEnabled(false);
                });
                counter->store(left - 1);
                return;
            }
            // Reached on the tick that finds the counter at 0. The timer repeats, so without the
            // cancel it would reset the button every second.
            if (auto timer = source->lock()) timer->cancel();
            platform::DispatchQueue::main()->async([button] {
                button->setTitle("重发验证码");
                button->setTitleColor(Color::white());
                button->setBackgroundImage(ImageQv::resizedImageWithName("按钮未选中"));
                button->setUserInteractionEnabled(true);
            });
        });
    *source = countdown_;
}

// The exchange -----------------------------------------------------------------------------------

namespace {

// The text that confirms an exchange to the receiving mobile.
std::string exchangeConfirmationText() {
    return "恭喜您兑换成功，请联系特萨公司客服，提醒发货，电话" + platform::settings::string("mall.serviceTelephone") + "。";
}

// What an exchange came to, said over whatever screen shows once the registration has gone (or
// after a restart): a carried-out one is confirmed by its text as on the screen.
void tellExchangeElsewhere(const UnsettledOrder& order, const std::string& mobile) {
    using State = UnsettledOrder::State;
    // An order counts as done in two ways: it was found to be carried out, or the server's answer
    // itself reports success. An answer alone is not enough, since refusals arrive as answers too.
    const bool done = order.state() == State::CarriedOut ||
                      (order.state() == State::Answered && replySucceeded(order.body()));
    if (done) {
        Prompts::bar("兑换成功", platform::ui::MessageBarStyle::Success);
        // The number comes from the order's record, because the screen and its label may be gone
        // by now.
        std::make_shared<TSRMeHttpRequest>()->sendSmsToMobileNumber(mobile, exchangeConfirmationText());
        return;
    }
    // A refusal and a failure get their own messages; the remaining states pass without one from
    // here.
    if (order.state() == State::Answered) Prompts::bar(TSRShopLoginViewController::buyRefusalText(order.body()));
    else if (order.state() == State::Failed) Prompts::bar("由于某些原因,兑换失败");
}

}  // namespace

// Describes the exchange to RecordedOrder: the common fruit spending rules, plus the mobile number
// as an extra detail. changeClicked uses the same kind for asking whether an order may go and for
// placing it, so the two agree.
RecordedOrder::Kind TSRShopLoginViewController::exchangeKind() {
    auto kind = FruitOrder::spending("mall.buy", "特萨罗兑换", "兑换");
    kind.tellElsewhere = [](const UnsettledOrder& order, const nlohmann::json& details) {
        tellExchangeElsewhere(order, platform::json::text(details, "mobile").value_or(""));
    };
    // The original check is copied out before kind.whole is replaced; calling kind.whole from
    // inside its own replacement would recurse without end.
    const auto whole = kind.whole;
    kind.whole = [whole](const RecordedOrder::Reading& before, const nlohmann::json& details) {
        const auto* mobile = platform::json::find(details, "mobile");
        // A record whose mobile is missing or is not text does not count as whole, as
        // tellExchangeElsewhere would have no number to confirm to.
        return whole(before, details) && mobile && mobile->is_string();
    };
    return kind;
}

void TSRShopLoginViewController::changeClicked() {
    // An exchange that is out, or whose outcome is being checked, or another fruit order: nothing
    // more goes out until it is settled.
    std::weak_ptr<platform::ui::Responder> weak = weak_from_this();
    // The callback holds the screen weakly, so a pending order neither keeps a closed screen alive
    // nor calls into a destroyed one. If the screen is still there, the whole click runs again,
    // with all checks made on the form as it is then.
    const auto again = [weak] {
        if (auto self = std::static_pointer_cast<TSRShopLoginViewController>(weak.lock())) self->changeClicked();
    };
    if (!RecordedOrder::mayGo(exchangeKind(), this, again)) return;
    const std::string receiver = nameTF_->text();
    // The refusal is tested for presence, not for text: an empty one stops the exchange just the
    // same, only without a message.
    if (auto refusal = exchangeRefusal(validTF_->text(), validMessage_, postCodeTF_->text(), receiver)) {
        if (!refusal->empty()) Prompts::bar(*refusal);
        return;
    }
    const std::string mobile = mobileNum_->text();
    // Every value is copied into the closure at the moment of the click. Sending therefore doesn't
    // touch the screen or its fields, and later edits to the form don't alter the order.
    auto send = [userId = TSRSystemInfoTool::getUserId(), receiver, goodsId = goodsDetailElement_->goodsId.value_or(""),
                 quantity = goodsQuality_, total = std::to_string(total_), address = addressTF_->text(),
                 zip = postCodeTF_->text(),
                 note = noteTF_ ? noteTF_->text() : std::string()](const std::shared_ptr<UnsettledOrder>& order) {
        // A request of its own: the exchange is settled whether or not the screen is still there.
        auto request = std::make_shared<TSRSquareHttpRequest>();
        request->carry(order);
        request->buyGoodsWithUserId(userId, receiver, goodsId, "1", quantity, total, receiver, address, zip, note);
    };
    // Price and mobile are recorded with the order. If it isn't placed, the method ends here with
    // the exchange button still enabled, so the user can try again.
    if (!RecordedOrder::place(exchangeKind(), {{"price", static_cast<long long>(total_)}, {"mobile", mobile}}, this,
                              std::move(send))) {
        return;
    }
    // Stays off until orderMovedOn reports the order's next step.
    if (exchangeButton_) exchangeButton_->setEnabled(false);
}

// The screen speaks for its order only while it is visible. In other cases the outcome is left to
// the kind's tellElsewhere, which needs no screen.
bool TSRShopLoginViewController::showsOrder(const UnsettledOrder&) const { return isVisible(); }

void TSRShopLoginViewController::orderMovedOn(UnsettledOrder& order) {
    using State = UnsettledOrder::State;
    // The button comes back in every state, even while the order is being checked; the mayGo call
    // at the start of changeClicked is what holds a second exchange back.
    if (exchangeButton_) exchangeButton_->setEnabled(true);
    switch (order.state()) {
    case State::Sending: return;
    // An answer may still be a refusal, so it goes through the reply check, whereas CarriedOut
    // below is already known to have succeeded and skips it.
    case State::Answered: buyGoodsWithResultBody(order.body()); return;
    case State::Checking: UnsettledOrders::sayBeingChecked(); return;
    case State::CarriedOut: exchanged(); return;
    case State::Failed: buyGoodsFailed(); return;
    // Said in the order's own words (UnsettledOrder): the form stays as it is.
    case State::NotFound:
    case State::NotKnown: return;
    }
}

bool TSRShopLoginViewController::respondsTo(TSRSquareHttpRequestDelegate::Method method) const {
    using M = TSRSquareHttpRequestDelegate::Method;
    return method == M::BuyGoodsWithResultBody || method == M::BuyGoodsFailed;
}

void TSRShopLoginViewController::buyGoodsWithResultBody(const nlohmann::json& body) {
    // A refusal leaves the form as it is, and says why.
    if (!replySucceeded(body)) {
        Prompts::bar(buyRefusalText(body));
        // This refusal means the count of usable fruit held by the app is higher than the
        // server's, so it is fetched anew.
        if (replyCode(body) == kNotEnoughFruit) UsableFruit::refresh();
        return;
    }
    exchanged();
}

// Shared end of both successful paths, a good answer and an order found to be carried out. The
// text message is sent before the pop, while the screen and its number label are certain to exist.
void TSRShopLoginViewController::exchanged() {
    Prompts::bar("兑换成功", platform::ui::MessageBarStyle::Success);
    meRequest_->sendSmsToMobileNumber(mobileNum_->text(), exchangeConfirmationText());
    popToMallList();
}

// Static, because tellExchangeElsewhere needs the same wording when there is no screen. Code "2"
// names the lack of fruit; other refusals get the general message.
std::string TSRShopLoginViewController::buyRefusalText(const nlohmann::json& body) {
    return replyCode(body) == kNotEnoughFruit ? "特萨罗不足,兑换失败" : "兑换失败";
}

void TSRShopLoginViewController::buyGoodsFailed() { Prompts::bar("由于某些原因,兑换失败"); }

// Searches the navigation stack for the mall list by type, so the screens in between are closed
// whatever their number. Without a navigation controller or a mall list in the stack, the
// registration simply stays open.
void TSRShopLoginViewController::popToMallList() {
    auto* nav = navigationController();
    if (!nav) return;
    for (const auto& screen : nav->viewControllers()) {
        if (dynamic_cast<MarketTableViewController*>(screen.get())) {
            nav->popToViewController(screen.get(), true);
            return;
        }
    }
}

// Gestures and the keyboard ----------------------------------------------------------------------

void TSRShopLoginViewController::backAction() {
    if (auto* nav = navigationController()) nav->popViewController(true);
}

void TSRShopLoginViewController::tapAction() { view()->endEditing(true); }

// Called when a text field ends editing. The check avoids asking for the view of a screen that has
// none loaded.
void TSRShopLoginViewController::keyboardMiss() {
    if (isViewLoaded()) view()->endEditing(true);
}

// Searches depth first and returns the first match, or null when nothing below has the focus. The
// given view itself is not tested, and the pointer returned is not an owning one.
platform::ui::View* TSRShopLoginViewController::findFirstResponderBeneathView(platform::ui::View& view) {
    for (const auto& sub : view.subviews()) {
        if (sub->isFirstResponder()) return sub.get();
        if (auto* found = findFirstResponderBeneathView(*sub)) return found;
    }
    return nullptr;
}

void TSRShopLoginViewController::keyboardWillShow(const nlohmann::json& userInfo) {
    const auto info = platform::ui::KeyboardNotificationInfo::from(userInfo);
    auto table = exchangeTableView_;
    // Kept before anything moves, so that keyboardWillHide can bring the table back to where the
    // user had it.
    previousOffset_ = table->contentOffset();
    // Keyboard and field are both expressed in the table's coordinates, which move with the scroll
    // offset; only then can their heights be compared.
    const Rect keyboard = table->convertRectFromView(info.endFrame, nullptr);
    if (auto* responder = findFirstResponderBeneathView(*table)) {
        const platform::ui::Point corner = responder->convertPointToView({0, responder->bounds().height()}, table.get());
        const double overlap = corner.y - (keyboard.y() - 30);
        if (overlap > 0) {
            const platform::ui::Point target{table->contentOffset().x, table->contentOffset().y + overlap};
            platform::ui::View::animate(info.animationDuration, [table, target] { table->setContentOffset(target); });
        }
    }
    // Keeps the table where it was put until keyboardWillHide turns scrolling on again.
    table->setScrollEnabled(false);
}

void TSRShopLoginViewController::keyboardWillHide(const nlohmann::json& userInfo) {
    const auto info = platform::ui::KeyboardNotificationInfo::from(userInfo);
    auto table = exchangeTableView_;
    // Copied to a local so that the animation uses this offset without reaching back into the
    // screen.
    const auto back = previousOffset_;
    platform::ui::View::animate(info.animationDuration, [table, back] { table->setContentOffset(back); });
    table->setScrollEnabled(true);
}
