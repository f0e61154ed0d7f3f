#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One reimbursement application as the server lists it ("applylist"): the purchase, where and
// in which industry it was made, the price paid and the amount to refund, the review state with
// the server's note on it, and the photos in upload order. Values are kept as the reply gives
// them (numbers as their decimal text); a key the item lacks leaves its field absent. Held by
// the pay tab's list and handed to the detail as the same object. Main thread.
struct TSRPayElement {
    std::optional<std::string> payId;                // "id"
    std::optional<std::string> name;                 // "name"
    std::optional<std::string> payApplyTime;         // "dateline", Unix seconds
    std::optional<std::string> area;                 // "area", "省|市" or the city alone
    std::optional<std::string> industry;             // "industry"
    std::optional<std::string> applyStatus;          // "verify": "0" 审核中, "1" 已审核, "2" 已驳回, "3" 已撤销
    std::optional<std::string> reasonOfApplyStatus;  // "message"
    std::optional<std::string> applyPrice;           // "price", yuan
    std::optional<std::string> applyApprovedPrice;   // "applyprice", yuan
    std::vector<std::string> picUrlArray;            // "pic": a list of addresses (a lone text is one)

    // The record of one "applyList" item; never fails.
    static std::shared_ptr<TSRPayElement> elementFromDictionary(const nlohmann::json& item);
};
