#pragma once

#include "core/TSRBaseViewController2.h"

#include <string>

// "爱心账户": the love value the user has contributed and the total of the service's love
// account, with the fixed texts about what the account is for. A static page built once from
// the two values set before it loads; it talks to no server. Made with std::make_shared, given
// the values, pushed. Main thread.
class TSRLoveAccountViewController final : public TSRBaseViewController2 {
public:
    const std::string& loveValue() const { return loveValue_; }
    void setLoveValue(std::string v) { loveValue_ = std::move(v); }
    const std::string& companyLoveValue() const { return companyLoveValue_; }
    void setCompanyLoveValue(std::string v) { companyLoveValue_ = std::move(v); }

    void viewDidLoad() override;
    void initUI();

private:
    std::string loveValue_;
    std::string companyLoveValue_;
};
