#pragma once

#include <nlohmann/json.hpp>

#include <string>

// What the employee market says about its replies, apart from its screens. Pure functions;
// any thread.
namespace EmployeeRules {

// The alert title of a hire reply by its result code (read as an integer): the same for every
// screen that hires; an unknown code is the server's fault.
std::string hireResultTitle(const nlohmann::json& body);

inline constexpr const char* kServerFault = "服务器处理异常";

}  // namespace EmployeeRules
