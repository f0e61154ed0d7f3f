#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One node of the two-level merchant category tree. First-level nodes list their children in
// `subArray` (empty when there are none); second-level nodes leave it unset. `upid` is the
// parent's id as the server sends it. Main thread only.
struct TSRShopsCategoryElement {
    std::optional<std::string> cate_id;
    std::optional<std::string> upid;
    std::optional<std::string> name;
    std::optional<std::vector<std::shared_ptr<TSRShopsCategoryElement>>> subArray;

    // The tree of a "cateList": its shape follows the nesting of "sub", read two levels deep.
    static std::vector<std::shared_ptr<TSRShopsCategoryElement>> treeFromList(const nlohmann::json* cateList);
};
