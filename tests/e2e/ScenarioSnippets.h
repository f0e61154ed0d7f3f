#pragma once

// Scenario lines more than one test runs.
namespace e2e {

// Member 100200 logs in from the first screen, as a person does.
inline constexpr const char* kMemberLogsIn = R"(
defaults set client_version_before_upgrade "1.0.0"
launch
tap 切换账号
type userField 100200
type pwdField 123456
tap 登录
expect-text 萨罗信
)";

}  // namespace e2e
