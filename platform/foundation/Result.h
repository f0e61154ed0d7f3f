#pragma once

#include <cstdlib>
#include <cstdio>
#include <string>
#include <utility>
#include <variant>

namespace platform {

// What callers branch on. Messages are for logs; screens decide what users see.
enum class ErrorCode {
    Unknown,
    Unreachable,     // connection refused, no route, DNS failure: the request never went out
    NoReply,         // the connection ended after the request went out, before a reply
    TimedOut,
    Cancelled,
    HttpStatus,      // a status outside 200-299; `status` holds it
    BadReply,        // empty, not JSON, wrong content type, wrong shape
    ServerCode,      // the server's own envelope code, kept as sent in `message`
    NotFound,
    IoError,
    NoSpace,         // the disk (or the size a file may reach) is full: nothing of the write stands
    Database,
    InvalidArgument,
    PermissionDenied,
    Unsupported,
};

struct Error {
    ErrorCode code = ErrorCode::Unknown;
    std::string message;
    int status = 0;  // HTTP status or a service's numeric code where one applies

    Error() = default;
    Error(ErrorCode c, std::string m = {}, int s = 0) : code(c), message(std::move(m)), status(s) {}
};

// Aborts with a message in every build: for programmer errors, not for input.
[[noreturn]] inline void checkFailed(const char* expr, const char* file, int line) {
    std::fprintf(stderr, "CHECK failed: %s at %s:%d\n", expr, file, line);
    std::abort();
}

#define TSR_CHECK(cond) \
    do { if (!(cond)) ::platform::checkFailed(#cond, __FILE__, __LINE__); } while (0)

// A value or an Error, shaped after std::expected.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}

    bool has_value() const { return v_.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T& value() & { TSR_CHECK(has_value()); return std::get<0>(v_); }
    const T& value() const& { TSR_CHECK(has_value()); return std::get<0>(v_); }
    T&& value() && { TSR_CHECK(has_value()); return std::move(std::get<0>(v_)); }
    T value_or(T other) const { return has_value() ? std::get<0>(v_) : std::move(other); }

    const Error& error() const { TSR_CHECK(!has_value()); return std::get<1>(v_); }

    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

private:
    std::variant<T, Error> v_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)), ok_(false) {}

    bool has_value() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const Error& error() const { TSR_CHECK(!ok_); return error_; }

private:
    Error error_;
    bool ok_ = true;
};

// `TSR_TRY(result)` returns the error of a failed Result<...> from the enclosing function.
#define TSR_TRY(expr) \
    do { auto tsr_try_r_ = (expr); if (!tsr_try_r_) return tsr_try_r_.error(); } while (0)

}  // namespace platform
