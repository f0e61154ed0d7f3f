/*
 * Copies one JSON item into a new record, key by key, without parsing or checking the values, so
 * whoever reads the record must handle absent fields and turn prices or times into numbers itself.
 */
#include "reimbursement/TSRPayElement.h"

#include "platform/foundation/Json.h"

std::shared_ptr<TSRPayElement> TSRPayElement::elementFromDictionary(const nlohmann::json& item) {
    auto element = std::make_shared<TSRPayElement>();
    element->payId = platform::json::text(item, "id");
    element->name = platform::json::text(item, "name");
    element->area = platform::json::text(item, "area");
    element->industry = platform::json::text(item, "industry");
    element->applyPrice = platform::json::text(item, "price");
    element->applyApprovedPrice = platform::json::text(item, "applyprice");
    element->applyStatus = platform::json::text(item, "verify");
    element->reasonOfApplyStatus = platform::json::text(item, "message");
    element->payApplyTime = platform::json::text(item, "dateline");
    // Some servers send a single photo as a text rather than a list of one.
    if (const auto* pic = platform::json::find(item, "pic"); pic && pic->is_array()) {
        for (const auto& entry : *pic) {
            // An entry that yields no text is skipped, so picUrlArray can be shorter than the
            // server's list and its positions need not match.
            if (auto url = platform::json::textOf(entry)) element->picUrlArray.push_back(std::move(*url));
        }
    } else if (auto url = platform::json::text(item, "pic")) {
        element->picUrlArray.push_back(std::move(*url));
    }
    return element;
}
