#pragma once

#include "core/TSRBaseViewController2.h"
#include "core/TSRMeHttpRequest.h"
#include "core/TSRTextField.h"
#include "core/TSRUserElement.h"
#include "core/RecordedOrder.h"
#include "core/UnsettledOrder.h"
#include "orchard/service/TSRGoodsElement.h"
#include "orchard/service/TSRSquareHttpRequest.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// "兑换登记": exchanging goods for fruit. The user names the receiver, proves the own mobile
// number (shown, not editable) with a code texted to it ("获取验证码", then 59 seconds before
// it can be asked again), and gives the zip code, address and a note; "兑换" checks the code,
// the zip code (six ASCII digits) and the receiver in that order, showing what is wrong, and
// sends "buy" as a fruit order (FruitOrder, exchangeKind()). An accepted exchange is confirmed by a
// text and returns to the first mall list in the stack; one the server refuses says so and leaves
// the form as it is (refused for want of fruit, the member's count is asked for anew, so that the
// goods detail finds it short). One exchange is out at a time: the button is off while it is out,
// and while one's answer was lost a press only says that its outcome is being checked (the
// check's outcome then shows as its answer would have); a press while another fruit order waits
// sends nothing and names it (UnsettledOrders::mayGo). The code is made
// by TSRMeHttpRequest from a CSPRNG and never logged. Made with std::make_shared, given the goods
// and the quantity, and pushed; main thread.
class TSRShopLoginViewController final : public TSRBaseViewController2,
                                         public platform::ui::TableViewDataSource,
                                         public platform::ui::TableViewDelegate,
                                         public platform::ui::TextFieldDelegate,
                                         public TSRMeHttpRequestDelegate,
                                         public TSRSquareHttpRequestDelegate,
                                         public UnsettledOrderWatcher {
public:
    static constexpr int kCountdownSeconds = 59;

    ~TSRShopLoginViewController() override;

    const std::shared_ptr<TSRGoodsElement>& goodsDetailElement() const { return goodsDetailElement_; }
    void setGoodsDetailElement(std::shared_ptr<TSRGoodsElement> goods) { goodsDetailElement_ = std::move(goods); }
    const std::string& goodsQuality() const { return goodsQuality_; }
    void setGoodsQuality(std::string quality) { goodsQuality_ = std::move(quality); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void initHeaderView();
    void initFooterView();
    void setup();

    // Actions.
    void sendValid();
    void changeClicked();
    void backAction();
    void tapAction();
    void keyboardMiss();
    void keyboardWillShow(const nlohmann::json& userInfo);
    void keyboardWillHide(const nlohmann::json& userInfo);
    static platform::ui::View* findFirstResponderBeneathView(platform::ui::View& view);

    // Six ASCII digits exactly.
    static bool isValidZipcode(const std::string& zip);
    // The price of the exchange: the quantity times the price in fruit, each read as an
    // integer (a text that is no number counts as 0), held to 32 bits.
    static std::int32_t totalOf(const std::string& quantity, const std::optional<std::string>& price);
    // What "兑换" refuses with, in order (the code, the zip code, the receiver): the message, or
    // an empty text for a zip code that is given but not six digits, which stops the exchange
    // without a word; nullopt when the exchange may go.
    static std::optional<std::string> exchangeRefusal(const std::string& code, const std::optional<std::string>& sent,
                                                      const std::string& zip, const std::string& receiver);
    // What a "buy" reply the server refused shows: "2" not enough fruit, any other code (or none)
    // that the exchange failed.
    static std::string buyRefusalText(const nlohmann::json& body);
    // The exchange as a fruit order judged by the usable fruit (the server keeps no list of
    // exchanges the client can read): details "price" and "mobile", the number its confirmation
    // is texted to, also when it is found after a restart.
    static RecordedOrder::Kind exchangeKind();

    std::int32_t total() const { return total_; }
    const std::shared_ptr<TSRUserElement>& userElement() const { return userElement_; }
    const std::shared_ptr<platform::ui::TableView>& exchangeTableView() const { return exchangeTableView_; }
    const std::shared_ptr<platform::ui::TextField>& nameTF() const { return nameTF_; }
    const std::shared_ptr<platform::ui::TextField>& validTF() const { return validTF_; }
    const std::shared_ptr<platform::ui::TextField>& postCodeTF() const { return postCodeTF_; }
    const std::shared_ptr<platform::ui::TextField>& addressTF() const { return addressTF_; }
    const std::shared_ptr<TSRTextField>& noteTF() const { return noteTF_; }
    const std::shared_ptr<platform::ui::Label>& mobileNum() const { return mobileNum_; }
    const std::shared_ptr<platform::ui::Button>& getValiteBtn() const { return getValiteBtn_; }
    const std::shared_ptr<platform::ui::Button>& exchangeButton() const { return exchangeButton_; }

    // Rows.
    int tableViewNumberOfRowsInSection(platform::ui::TableView&, int) override { return 2; }
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                           const platform::ui::IndexPath&) override {
        return 70;
    }
    bool textFieldShouldReturn(platform::ui::TextField& field) override;

    // Replies.
    bool respondsTo(TSRSquareHttpRequestDelegate::Method method) const override;
    void buyGoodsWithResultBody(const nlohmann::json& body) override;
    void buyGoodsFailed() override;

    // The exchange, which outlives the screen (UnsettledOrder): what it comes to is said here
    // while the screen shows.
    bool showsOrder(const UnsettledOrder& order) const override;
    void orderMovedOn(UnsettledOrder& order) override;

private:
    // An exchange the server carried out: confirmed by a text, back to the mall list.
    void exchanged();
    std::shared_ptr<platform::ui::TableViewCell> noteRow(platform::ui::TableView& table);
    void popToMallList();

    std::shared_ptr<TSRGoodsElement> goodsDetailElement_ = std::make_shared<TSRGoodsElement>();
    std::string goodsQuality_ = "1";
    std::shared_ptr<TSRUserElement> userElement_;
    std::shared_ptr<TSRMeHttpRequest> meRequest_;
    std::shared_ptr<TSRSquareHttpRequest> shopRequest_;
    std::optional<std::string> validMessage_;
    std::int32_t total_ = 0;
    std::shared_ptr<platform::ui::TableView> exchangeTableView_;
    std::shared_ptr<platform::ui::TextField> nameTF_;
    std::shared_ptr<platform::ui::TextField> validTF_;
    std::shared_ptr<platform::ui::TextField> postCodeTF_;
    std::shared_ptr<platform::ui::TextField> addressTF_;
    std::shared_ptr<TSRTextField> noteTF_;
    std::shared_ptr<platform::ui::Label> mobileNum_;
    std::shared_ptr<platform::ui::Button> getValiteBtn_;
    std::shared_ptr<platform::ui::View> footerView_;
    std::shared_ptr<platform::ui::Button> exchangeButton_;
    std::shared_ptr<platform::DispatchTimerSource> countdown_;
    platform::ui::Point previousOffset_;
    platform::ObserverToken keyboardShowObserver_;
    platform::ObserverToken keyboardHideObserver_;
    platform::ObserverToken editingEndObserver_;
};
