// The mall, dream-list, reimbursement and merchant operations of TSRSquareHttpRequest.

#include "orchard/service/TSRSquareHttpRequest.h"
#include "orchard/service/UsableFruit.h"

#include "core/ReplyCode.h"
#include "core/TSRBaseHttpRequest.h"
#include "core/TSRSystemInfoTool.h"

#include "platform/foundation/Json.h"

namespace {

// Pictures travel as "imageContent1", "imageContent2", ... in the order given.
std::vector<platform::net::FilePart> pictureParts(const std::vector<std::string>& pictures) {
    std::vector<platform::net::FilePart> parts;
    // An empty list gives no parts, so the form then goes up with its text fields alone.
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        // Numbering starts at one while the index starts at zero: two pictures become
        // imageContent1 with the file name imageContent1.jpg, and imageContent2 with
        // imageContent2.jpg. Changing the name here changes both.
        const std::string name = "imageContent" + std::to_string(i + 1);
        // The content type is fixed, so the caller must hand over JPEG data; nothing here converts
        // or checks it.
        parts.push_back({name, name + ".jpg", "image/jpeg", pictures[i]});
    }
    return parts;
}

// The result callback of a merchant tree: the tree of the list under `key` for a code "0", none
// otherwise. It is built only for an owner that takes it.
template <class Node>
auto treeReply(void (TSRSquareHttpRequestDelegate::*callback)(const nlohmann::json&,
                                                              const std::optional<std::vector<std::shared_ptr<Node>>>&),
               const char* key) {
    // The key is kept as a bare pointer until the reply comes, so it must outlive the request, as
    // a string literal does. Node follows from the callback's signature: passing the area callback
    // selects the area tree without naming its type.
    return [callback, key](TSRSquareHttpRequestDelegate& d, const nlohmann::json& body) {
        // Starting with none keeps two answers apart: a refused request gives no tree, while a
        // code "0" with an empty list gives an empty tree.
        std::optional<std::vector<std::shared_ptr<Node>>> tree;
        if (replySucceeded(body)) tree = Node::treeFromList(&platform::json::array(body, key));
        (d.*callback)(body, tree);
    };
}

}  // namespace

// Mall and dream list.

void TSRSquareHttpRequest::loadHomePageAdsAndGoodsWithLoadType(const std::string& loadType,
                                                               const std::string& minGoodsId) {
    // The user id is read at sending and not taken from the caller. The load type is bound to the
    // callback, not held in the object, so two loads in flight, say a refresh and a next page,
    // each get their own back.
    send(kMall, "getindex", {{"userId", TSRSystemInfoTool::getUserId()}, {"minGoodsId", minGoodsId}},
         {Method::LoadHomePageAdsAndGoodsWithResultBody, &Delegate::loadHomePageAdsAndGoodsWithResultBody, loadType},
         {Method::LoadHomePageAdsAndGoodsFailed, &Delegate::loadHomePageAdsAndGoodsFailed});
}

void TSRSquareHttpRequest::loadGoodsDetailWithGoodsId(const std::string& goodsId) {
    send(kMall, "getdetail", {{"goodsId", goodsId}},
         {Method::LoadGoodsDetailWithResultBody, &Delegate::loadGoodsDetailWithResultBody},
         {Method::LoadGoodsDetailFailed, &Delegate::loadGoodsDetailFailed});
}

void TSRSquareHttpRequest::buyGoodsWithUserId(const std::string& userId, const std::string& userNickName,
                                              const std::string& goodsId, const std::string& paymentMode,
                                              const std::string& goodsNumber, const std::string& totalPrice,
                                              const std::string& receiveName, const std::string& receiveAddress,
                                              const std::string& postCode, const std::string& remarkMessage) {
    // Built apart from the call because one field is optional. Three arguments go up under other
    // names: receiveName as foodsReceiverName, receiveAddress as shippingAddress and postCode as
    // zip.
    platform::net::Form fields = {{"userId", userId},
                                  {"userNickName", userNickName},
                                  {"goodsId", goodsId},
                                  {"paymentMode", paymentMode},
                                  {"goodsNumber", goodsNumber},
                                  {"totalPrice", totalPrice},
                                  {"foodsReceiverName", receiveName},
                                  {"shippingAddress", receiveAddress},
                                  {"zip", postCode}};
    // Without a remark nine fields go up; with one, message follows as the tenth. Only length is
    // tested, so a remark of a single space is still sent.
    if (!remarkMessage.empty()) fields.emplace_back("message", remarkMessage);
    // The count in the reply is told under the buyer's id before the owner hears of the purchase.
    // The ticket is drawn at sending: of purchases A and B sent in that order, with B answered
    // first, A's late count does not replace B's.
    send(kMall, "buy", std::move(fields), {Method::BuyGoodsWithResultBody, &Delegate::buyGoodsWithResultBody},
         {Method::BuyGoodsFailed, &Delegate::buyGoodsFailed},
         [userId, sent = UsableFruit::ticket()](const nlohmann::json& body) { UsableFruit::tellOwn(userId, body, sent); });
}

// The reply is not written to any shared record, so an owner showing the dream list must bring its
// own copy up to date.
void TSRSquareHttpRequest::makeAWishToGoodsWithUserId(const std::string& userId, const std::string& goodsId) {
    send(kMall, "wish", {{"userId", userId}, {"goodsId", goodsId}},
         {Method::MakeAWishToGoodsWithResultBody, &Delegate::makeAWishToGoodsWithResultBody},
         {Method::MakeAWishToGoodsFailed, &Delegate::makeAWishToGoodsFailed});
}

void TSRSquareHttpRequest::loadDreamListWithUserId(const std::string& userId, const std::string& targetUserId) {
    send(kMall, "getwish", {{"userId", userId}, {"targetUserId", targetUserId}},
         {Method::LoadDreamListWithResultBody, &Delegate::loadDreamListWithResultBody},
         {Method::LoadDreamListFailed, &Delegate::loadDreamListFailed});
}

void TSRSquareHttpRequest::deleteWishWithUserId(const std::string& userId, const std::string& wishId) {
    send(kMall, "wishdel", {{"userId", userId}, {"wishId", wishId}},
         {Method::DeleteWishWithResultBody, &Delegate::deleteWishWithResultBody},
         {Method::DeleteWishFailed, &Delegate::deleteWishFailed});
}

void TSRSquareHttpRequest::haveADreamWithUserId(const std::string& userId, const std::string& dreamContent) {
    send(kMall, "dreamadd", {{"userId", userId}, {"dreamContent", dreamContent}},
         {Method::HaveADreamWithResultBody, &Delegate::haveADreamWithResultBody},
         {Method::HaveADreamFailed, &Delegate::haveADreamFailed});
}

void TSRSquareHttpRequest::updateDreamListSettingWithUserId(const std::string& userId,
                                                            const std::string& visibleFlag) {
    // The flag comes back with the reply, so the owner can apply the value this very request asked
    // for, even if another change was sent meanwhile. It must test the result code first, as a
    // refusal arrives through the same callback.
    send(kMall, "updatevisible", {{"userId", userId}, {"visibleFlag", visibleFlag}},
         {Method::UpdateDreamListSettingWithResultBody, &Delegate::updateDreamListSettingWithResultBody, visibleFlag},
         {Method::UpdateDreamListSettingFailed, &Delegate::updateDreamListSettingFailed});
}

// Reimbursements and merchants. A reply without a body (the server's own error) reaches the
// owner as the failure callback, like a failed transfer, so that no screen waits for good.

void TSRSquareHttpRequest::loadMyconsumptionYouPayWithUserId(const std::string& userId, const std::string& verify,
                                                             const std::string& page) {
    // An owner that names only the failure callback is told through it even when a list arrives,
    // so each outcome ends its wait.
    sendOrFail(kFruit, "applylist", {{"userId", userId}, {"verify", verify}, {"page", page}},
               {Method::LoadMyconsumptionYouPayWithResultBody, &Delegate::loadMyconsumptionYouPayWithResultBody},
               {Method::LoadMyconsumptionYouPayFaild, &Delegate::loadMyconsumptionYouPayFaild});
}

void TSRSquareHttpRequest::cancelTheReimbursementInterfaceWithApplyId(const std::string& applyId) {
    sendOrFail(kFruit, "cancelapply", {{"applyId", applyId}},
               {Method::CancelTheReimbursementInterfaceWithResultBody,
                &Delegate::cancelTheReimbursementInterfaceWithResultBody},
               {Method::CancelTheReimbursementInterfaceFaild, &Delegate::cancelTheReimbursementInterfaceFaild});
}

void TSRSquareHttpRequest::applyPayWithUserId(const std::string& userId, const std::string& userNickName,
                                              const std::string& name, const std::string& area,
                                              const std::string& industry, const std::string& price,
                                              const std::string& applyprice, const std::vector<std::string>& picArray) {
    // The pictures travel in the same post as the text fields, and their parts are built before
    // the call returns. The two prices are separate fields and are not compared here.
    sendMultipart(kFruit, "applypayment",
                  {{"userId", userId},
                   {"userNickName", userNickName},
                   {"name", name},
                   {"area", area},
                   {"industry", industry},
                   {"price", price},
                   {"applyprice", applyprice}},
                  pictureParts(picArray), {Method::ApplyPayWithResultBody, &Delegate::applyPayWithResultBody},
                  {Method::ApplyPayFailed, &Delegate::applyPayFailed});
}

void TSRSquareHttpRequest::loadSurroundingShopsWithUid(const std::string& uid, const std::string& verify,
                                                       const std::string& page) {
    // Goes through send(), unlike the reimbursement lists above, so sendOrFail()'s fallback for an
    // owner without a result callback does not apply. The user id is keyed "uid" here.
    send(kMall, "storelist", {{"uid", uid}, {"verify", verify}, {"page", page}},
         {Method::LoadSurroundingShopsWithResultBody, &Delegate::loadSurroundingShopsWithResultBody},
         {Method::LoadSurroundingShopsFaild, &Delegate::loadSurroundingShopsFaild});
}

// Several keys differ from the argument names: userId goes up as uid, userNickName as username.
// Area and category are neighbouring strings, so a caller that exchanges them still compiles but
// files the shop wrongly.
void TSRSquareHttpRequest::storeUploadWithUserId(const std::string& userId, const std::string& userNickName,
                                                 const std::string& areaId, const std::string& cate,
                                                 const std::string& name, const std::string& address,
                                                 const std::string& telePhone, const std::string& intro,
                                                 const std::vector<std::string>& picArray) {
    // The category goes before the area in the form, whatever the order of the arguments.
    sendMultipart(kMall, "storeupload",
                  {{"uid", userId},
                   {"username", userNickName},
                   {"cate_id", cate},
                   {"area_id", areaId},
                   {"name", name},
                   {"address", address},
                   {"telephone", telePhone},
                   {"intro", intro}},
                  pictureParts(picArray), {Method::StoreUploadWithResultBody, &Delegate::storeUploadWithResultBody},
                  {Method::StoreUploadFailed, &Delegate::storeUploadFailed});
}

// Sends an empty form. A code other than "0" still arrives through the result callback, with no
// tree; the failure callback stands for a missing body or a failed transfer.
void TSRSquareHttpRequest::getShopAreaList() {
    send(kMall, "arealist", {},
         {Method::GetShopAreaListWithResultBody, treeReply(&Delegate::getShopAreaListWithResultBody, "areaList")},
         {Method::GetShopAreaListFailed, &Delegate::getShopAreaListFailed});
}

// Works as getShopAreaList() does, with the category callback selecting the node type and
// "cateList" naming the list in the reply.
void TSRSquareHttpRequest::getShopCategoryList() {
    send(kMall, "catelist", {},
         {Method::GetShopCategoryListWithResultBody, treeReply(&Delegate::getShopCategoryListWithResultBody, "cateList")},
         {Method::GetShopCategoryListFailed, &Delegate::getShopCategoryListFailed});
}
