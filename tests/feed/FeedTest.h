#pragma once

#include "../core/CoreTest.h"

#include "core/TSRSystemInfoTool.h"

#include "platform/testing/ApiServerTest.h"

// A client test for the feed: the session user "100" and a loopback server as the application
// server. `Base` is CoreTest, or CoreUiTest for screens.
template <class Base>
class FeedFixture : public platform::testing::ApiServerTest<Base> {
protected:
    FeedFixture() { TSRSystemInfoTool::setCurrentLoginUserId("100"); }
};

using FeedTest = FeedFixture<CoreTest>;
using FeedUiTest = FeedFixture<CoreUiTest>;
