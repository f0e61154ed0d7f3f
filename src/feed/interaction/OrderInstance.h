#pragma once

#include "core/TSRUserElement.h"

#include "platform/foundation/ProcessState.h"

#include <memory>
#include <string>
#include <vector>

// The users picked in the mention picker, for the whole process, in the order picked. The
// operations work on the one shared instance and do nothing (or answer no) before it exists;
// ProcessState::resetAll() drops it. sharedInstance() is safe from any thread; the rest are
// main-thread only.
class OrderInstance {
public:
    static std::shared_ptr<OrderInstance> sharedInstance();
    // Drops the shared instance.
    static void reset();

    std::vector<std::shared_ptr<TSRUserElement>> orderArr;

    // Appends the user unless one with the same user id is held.
    static void addOrder(const std::shared_ptr<TSRUserElement>& user);
    // Removes that very record when held.
    static void deleOrder(const std::shared_ptr<TSRUserElement>& user);
    // Whether a held user's id, read as an integer, is `userId`.
    static bool hasOredr(long long userId);

private:
    static platform::ProcessInstance<OrderInstance>& instance();
};
