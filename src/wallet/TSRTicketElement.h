#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// One entry of the commission wallet: a mine-ticket exchange (an amount and a time) or a
// commission withdrawal (also its state, "0" under review, "1" paid out, any other rejected,
// and the reason given). The time is kept as the server sends it, Unix seconds as text; reading
// pubTime() gives its short relative text at that moment (DateYH::relativeDescription). Every
// field starts absent. Main thread (the time text reads the clock and the device's zone).
class TSRTicketElement {
public:
    enum class Kind { Exchange, Withdrawal };

    // A record from an entry of a list reply: "amount", "dateline", and for a withdrawal
    // "status" and "message".
    static TSRTicketElement fromEntry(const nlohmann::json& entry, Kind kind);

    const std::optional<std::string>& number() const { return number_; }
    void setNumber(std::optional<std::string> v) { number_ = std::move(v); }
    // The relative text of the stored time; an absent or non-numeric time counts as 0.
    std::string pubTime() const;
    void setPubTime(std::optional<std::string> v) { pubTime_ = std::move(v); }
    const std::optional<std::string>& currentState() const { return currentState_; }
    void setCurrentState(std::optional<std::string> v) { currentState_ = std::move(v); }
    const std::optional<std::string>& reason() const { return reason_; }
    void setReason(std::optional<std::string> v) { reason_ = std::move(v); }

private:
    std::optional<std::string> number_;
    std::optional<std::string> pubTime_;
    std::optional<std::string> currentState_;
    std::optional<std::string> reason_;
};
