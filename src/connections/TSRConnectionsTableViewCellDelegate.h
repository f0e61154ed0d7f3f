#pragma once

#include "core/TSRConnectionsElement.h"
#include "core/TSRUserElement.h"

#include <memory>

// The list that shows connection rows, told of their taps: the invite button of a non-member,
// the follow button of a member, and an avatar that opens a name card (a new user record with
// the row's id, nickname and avatar). A list that does not act on one leaves its default,
// which does nothing. Main thread.
class TSRConnectionsTableViewCellDelegate {
public:
    virtual ~TSRConnectionsTableViewCellDelegate() = default;
    virtual void inviteUser(const TSRConnectionsElement& element) {}
    virtual void followUser(const TSRConnectionsElement& element) {}
    virtual void goToUserNameCard(std::shared_ptr<TSRUserElement> user) {}
};
