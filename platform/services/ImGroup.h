#pragma once

#include <string>

namespace platform::im {

// A group of the IM service as the client lists it.
struct ImGroup {
    std::string groupId;
    std::string groupSubject;
    bool isPublic = false;
    bool operator==(const ImGroup&) const = default;
};

}  // namespace platform::im
