#pragma once

#include "platform/ui/Color.h"

#include <nlohmann/json.hpp>

#include <string>

// What the employee market says about its replies, apart from its screens, and its colour.
// Pure functions; any thread.
namespace EmployeeRules {

// The alert title of a hire reply by its result code (read as an integer): the same for every
// screen that hires; an unknown code is the server's fault.
std::string hireResultTitle(const nlohmann::json& body);

inline constexpr const char* kServerFault = "服务器处理异常";

// The orange of the market's buttons and captions.
inline platform::ui::Color marketOrange() { return platform::ui::Color::rgb(1.0, 0.4, 0.0); }

}  // namespace EmployeeRules
