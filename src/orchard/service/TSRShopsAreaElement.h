#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One node of the two-level merchant area tree. First-level nodes list their children in
// `subArray` (empty when there are none); second-level nodes leave it unset. `upid` is the
// parent's id as the server sends it. Main thread only.
struct TSRShopsAreaElement {
    std::optional<std::string> area_id;
    std::optional<std::string> upid;
    std::optional<std::string> name;
    std::optional<std::vector<std::shared_ptr<TSRShopsAreaElement>>> subArray;

    // The tree of an "areaList": its shape follows the nesting of "sub", read two levels deep.
    static std::vector<std::shared_ptr<TSRShopsAreaElement>> treeFromList(const nlohmann::json* areaList);
};
