#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

// A row of a searchable table: anything that answers a contact name. Records implement it;
// dictionaries are wrapped by fromDictionary(). Main thread.
class TSRContactNameRow {
public:
    virtual ~TSRContactNameRow() = default;
    // nullopt when the row has no contact name as text.
    virtual std::optional<std::string> contactName() const = 0;

    // A row that answers the dictionary's "contactName" when it holds text.
    static std::shared_ptr<TSRContactNameRow> fromDictionary(nlohmann::json dictionary);
};
