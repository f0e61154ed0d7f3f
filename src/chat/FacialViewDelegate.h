#pragma once

#include <optional>
#include <string>

// The receiver of the custom emoji grid's picks: the face panel of an input bar. Every method
// is optional; the grid calls them without asking. Main thread.
class FacialViewDelegate {
public:
    virtual ~FacialViewDelegate() = default;
    // The emoji with that index (0 for "[em:1:]") was tapped.
    virtual void selectedFacialView(int index) {}
    // A delete key was tapped. The grid has no delete key and never sends it.
    virtual void deleteSelected(const std::optional<std::string>& value) {}
    // The send button was tapped.
    virtual void sendFace() {}
};
