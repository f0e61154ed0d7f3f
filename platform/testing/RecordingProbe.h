#pragma once

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform::testing {

// One callback a probe heard: its name, the JSON body it was given (null when none) and its
// other plain arguments (text, numbers, flags) as text, in order.
struct ProbeCall {
    std::string name;
    nlohmann::json body;
    std::vector<std::string> args;
};

namespace detail {

// Protocols whose optional callbacks are asked for with respondsTo(Method).
template <class Delegate>
concept AnswersRespondsTo = requires(const Delegate& d, typename Delegate::Method m) { d.respondsTo(m); };

template <class Delegate, bool = AnswersRespondsTo<Delegate>>
class ProbeAnswers : public Delegate {};

template <class Delegate>
class ProbeAnswers<Delegate, true> : public Delegate {
public:
    using Method = typename Delegate::Method;

    // Callbacks the probe does not implement.
    std::set<Method> unanswered;
    // When not empty: the only callbacks the probe implements.
    std::set<Method> answered;
    // Implements none at all.
    bool answersNothing = false;

    bool respondsTo(Method m) const override {
        if (answersNothing) return false;
        if (!answered.empty()) return answered.count(m) > 0;
        return unanswered.count(m) == 0;
    }
};

}  // namespace detail

// A delegate of any protocol that writes down each callback it hears, by name and with its
// arguments, for tests. A probe for a protocol derives from RecordingProbe<Protocol> and
// overrides each callback with one line, `record(__func__, arguments...)`; arguments of other
// types (records, lists) it keeps in members of its own. Where the protocol asks respondsTo(),
// the probe implements every callback unless told otherwise (`unanswered`, `answered`,
// `answersNothing`). The probe does not care how the object it listens to holds it.
template <class Delegate>
class RecordingProbe : public detail::ProbeAnswers<Delegate> {
public:
    std::vector<ProbeCall> calls;

    bool done() const { return !calls.empty(); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& c : calls) out.push_back(c.name);
        return out;
    }
    // Each call as "name(argument, argument)", its body left out.
    std::vector<std::string> heard() const {
        std::vector<std::string> out;
        for (const auto& c : calls) {
            std::string line = c.name + "(";
            for (std::size_t i = 0; i < c.args.size(); ++i) line += (i ? ", " : "") + c.args[i];
            out.push_back(line + ")");
        }
        return out;
    }
    std::size_t count(std::string_view name) const {
        return static_cast<std::size_t>(
            std::count_if(calls.begin(), calls.end(), [&](const ProbeCall& c) { return c.name == name; }));
    }
    // The body of the latest call that carried one (null when none did).
    nlohmann::json lastBody() const {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
            if (!it->body.is_null()) return it->body;
        }
        return nullptr;
    }

protected:
    template <class... Args>
    void record(std::string name, const Args&... args) {
        ProbeCall call{std::move(name), nullptr, {}};
        (add(call, args), ...);
        calls.push_back(std::move(call));
    }

private:
    static void add(ProbeCall& call, const nlohmann::json& body) { call.body = body; }
    static void add(ProbeCall& call, const std::string& text) { call.args.push_back(text); }
    static void add(ProbeCall& call, const char* text) { call.args.push_back(text); }
    template <class T>
        requires std::is_arithmetic_v<T>
    static void add(ProbeCall& call, T value) {
        if constexpr (std::is_same_v<T, bool>) call.args.push_back(value ? "true" : "false");
        else call.args.push_back(std::to_string(value));
    }
};

}  // namespace platform::testing
