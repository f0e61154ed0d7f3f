/*
 * Hides a JSON value behind the abstract row type: fromDictionary() moves it into a private class,
 * and each contactName() call looks the entry up afresh.
 */
#include "unreached/TSRContactNameRow.h"

namespace {

class DictionaryRow final : public TSRContactNameRow {
public:
    explicit DictionaryRow(nlohmann::json dictionary) : dictionary_(std::move(dictionary)) {}
    std::optional<std::string> contactName() const override {
        // A null, array or scalar value has no keys to search, so it answers nullopt.
        if (!dictionary_.is_object()) return std::nullopt;
        auto it = dictionary_.find("contactName");
        if (it == dictionary_.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    }

private:
    nlohmann::json dictionary_;
};

}  // namespace

std::shared_ptr<TSRContactNameRow> TSRContactNameRow::fromDictionary(nlohmann::json dictionary) {
    return std::make_shared<DictionaryRow>(std::move(dictionary));
}
