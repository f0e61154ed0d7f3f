#include "core/OutcomeCheck.h"

#include "platform/testing/MainLoopTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

// A screen's loads, numbered from 1, and the seconds on the clock at which the check asked each
// of its own.
class OutcomeCheckTest : public platform::testing::MainLoopTest {
protected:
    OutcomeCheckTest() { check_->shown(std::nullopt); }

    int load() { return ++loads_; }
    int seconds() const {
        return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(clock_.now().time_since_epoch()).count());
    }
    // Time passes; each ask of the check fails when `answering` is false, else is answered.
    void pass(int secondsToPass, bool answering) {
        for (int s = 0; s < secondsToPass; ++s) {
            const auto before = askedAt_.size();
            advance(1);
            if (askedAt_.size() == before) continue;
            if (answering) over_ = check_->answered(loads_) || over_;
            else check_->failed();
        }
    }

    int loads_ = 0;
    std::vector<int> askedAt_;
    bool over_ = false;
    std::unique_ptr<OutcomeCheck> check_ = std::make_unique<OutcomeCheck>([this] {
        askedAt_.push_back(seconds());
        return load();
    });
};

// While no answer comes, each ask waits twice as long as the last, up to 30 s; an answer is
// confirmed by one more ask 3 s later, whose answer ends the check, and nothing more is asked.
TEST_F(OutcomeCheckTest, AsksLaterEachTimeUntilAnsweredThenConfirmsOnceAndStops) {
    check_->start(loads_ + 1);
    check_->askNow();
    EXPECT_TRUE(check_->running());
    check_->failed();
    pass(110, false);
    EXPECT_EQ(askedAt_, (std::vector<int>{0, 3, 9, 21, 45, 75, 105}));

    askedAt_.clear();
    pass(30, true);
    EXPECT_EQ(askedAt_, (std::vector<int>{135, 138}));
    EXPECT_TRUE(over_);
    EXPECT_FALSE(check_->running());
    pass(120, false);
    EXPECT_EQ(askedAt_.size(), 2u);
}

// Only the answer to a load asked after the order counts; an answer being confirmed that meets
// a failure needs an answer and a confirmation anew; several failures heard at once wait one
// step, not one each.
TEST_F(OutcomeCheckTest, CountsOnlyLoadsAskedAfterTheOrderAndConfirmsAnew) {
    const int before = load();
    check_->start(loads_ + 1);
    EXPECT_FALSE(check_->answered(before));
    pass(60, false);
    EXPECT_TRUE(askedAt_.empty()) << "an older load's answer is no answer";

    check_->failed();
    check_->failed();
    check_->failed();
    pass(3, false);
    EXPECT_EQ(askedAt_, (std::vector<int>{63}));
    pass(6, true);    // answered at 69: confirmed 3 s on
    pass(3, false);   // the confirmation fails
    ASSERT_EQ(askedAt_, (std::vector<int>{63, 69, 72}));
    EXPECT_FALSE(over_);
    EXPECT_FALSE(check_->answered(load())) << "the confirmation failed: the next answer is confirmed anew";
    pass(3, true);
    EXPECT_EQ(askedAt_, (std::vector<int>{63, 69, 72, 75}));
    EXPECT_TRUE(over_);
}

// Covered, the check asks nothing: the ask due goes at the return, as the load the return asks
// itself or, when it asks none, at once. Destroyed, it asks nothing more.
TEST_F(OutcomeCheckTest, AsksOnlyWhileTheScreenShowsAndNeverOnceDestroyed) {
    check_->covered();
    check_->start(loads_ + 1);
    check_->askNow();
    pass(120, false);
    EXPECT_TRUE(askedAt_.empty());
    check_->shown(std::nullopt);
    EXPECT_EQ(askedAt_, (std::vector<int>{120}));
    EXPECT_FALSE(check_->answered(loads_));   // confirmed 3 s on, unless covered

    check_->covered();
    pass(60, false);
    EXPECT_EQ(askedAt_.size(), 1u);
    const int onReturn = load();
    check_->shown(onReturn);
    EXPECT_EQ(askedAt_.size(), 1u) << "the return's own load is the confirmation";
    EXPECT_TRUE(check_->answered(onReturn));

    check_->start(loads_ + 1);
    check_->failed();
    check_.reset();
    pass(60, false);
    EXPECT_EQ(askedAt_.size(), 1u);
}

// A person who waits for the check has the screen ask at once: the check's waiting ask goes,
// unless an answer is being confirmed, whose ask stands.
TEST_F(OutcomeCheckTest, AskingInsteadDropsTheWaitingAskOnlyBeforeAnAnswer) {
    check_->start(loads_ + 1);
    check_->failed();
    EXPECT_TRUE(check_->askInstead());
    pass(10, false);
    EXPECT_TRUE(askedAt_.empty());

    EXPECT_FALSE(check_->answered(load()));
    EXPECT_FALSE(check_->askInstead());
    pass(3, true);
    EXPECT_EQ(askedAt_, (std::vector<int>{13}));
    EXPECT_TRUE(over_);
}

}  // namespace
