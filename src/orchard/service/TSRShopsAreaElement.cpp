#include "orchard/service/TSRShopsAreaElement.h"

#include "orchard/service/SquareJson.h"

std::vector<std::shared_ptr<TSRShopsAreaElement>> TSRShopsAreaElement::treeFromList(const nlohmann::json* areaList) {
    return SquareJson::twoLevelTree(areaList, "area_id", &TSRShopsAreaElement::area_id);
}
