/*
 * Runs a small state machine that repeats an ask until one answer arrives and a later one confirms
 * it. Replies come in through answered() and failed(), which arrange the next ask through a single
 * delayed task. That task ends in askNow(), which holds the ask back while the screen is covered.
 */
#include "core/OutcomeCheck.h"

#include <algorithm>

void OutcomeCheck::start(int firstCounting) {
    cancelWait();
    step_ = Step::Asking;
    from_ = firstCounting;
    confirming_ = 0;
    retrySeconds_ = kFirstRetrySeconds;
    due_ = false;
}

void OutcomeCheck::stop() {
    step_ = Step::None;
    cancelWait();
    due_ = false;
}

void OutcomeCheck::askNow() {
    if (step_ == Step::None) return;
    if (!showing_) {
        due_ = true;
        return;
    }
    const int load = ask_();
    if (step_ == Step::Confirming) confirming_ = load;
}

bool OutcomeCheck::answered(int load) {
    if (step_ == Step::Asking && load >= from_) {
        step_ = Step::Confirming;
        confirming_ = 0;
        retrySeconds_ = kFirstRetrySeconds;
        // askLater() refuses while a wait is pending, so a retry still waiting must go first.
        cancelWait();
        askLater(kConfirmSeconds);
        return false;
    }
    // A zero confirming_ means the confirming ask has not gone out, so late answers to earlier
    // loads end nothing.
    if (step_ != Step::Confirming || confirming_ == 0 || load < confirming_) return false;
    stop();
    return true;
}

void OutcomeCheck::failed() {
    if (step_ == Step::None) return;
    // A confirmation that got no answer: the next answer needs a confirmation of its own.
    step_ = Step::Asking;
    // Successive waits run 3, 6, 12, 24, then 30 seconds.
    if (askLater(retrySeconds_)) retrySeconds_ = std::min(retrySeconds_ * 2, kLongestRetrySeconds);
}

bool OutcomeCheck::askInstead() {
    if (step_ != Step::Asking) return false;
    cancelWait();
    return true;
}

void OutcomeCheck::shown(std::optional<int> loadAsked) {
    showing_ = true;
    if (!due_) return;
    due_ = false;
    if (!loadAsked) {
        askNow();
        return;
    }
    if (step_ == Step::Confirming) confirming_ = *loadAsked;
}

bool OutcomeCheck::askLater(double seconds) {
    if (waiting_) return false;
    waiting_ = true;
    // The check cancels its wait when it is destroyed, so the task never outlives it.
    wait_ = platform::performAfterDelay(seconds, [this] {
        // Cleared before asking, so a failure reported from inside ask_() can arrange the next
        // wait.
        waiting_ = false;
        askNow();
    });
    return true;
}

void OutcomeCheck::cancelWait() {
    wait_.cancel();
    waiting_ = false;
}
