#pragma once

#include <optional>
#include <string>

// One picture of a microblog status: the address of its thumbnail. A plain value holder.
struct TSRPhoto {
    std::optional<std::string> thumbnail_pic;
};
