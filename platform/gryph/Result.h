#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace Gryph {

/// The outcome of a kernel call: good, or bad with a reason for the user. After a bad one the model is unchanged.
/// It may not be dropped: a caller handles a bad one, or says at the call why the outcome does not matter there.
class [[nodiscard]] Result {
public:
    Result() = default;
    static Result Bad(std::string reason) {
        Result result;
        result.error = reason.empty() ? "The operation failed." : std::move(reason);
        return result;
    }

    bool IsGood() const { return error.empty(); }
    explicit operator bool() const { return IsGood(); }
    const std::string& GetErrorString() const { return error; }

private:
    std::string error;
};

/// Marks a read whose outputs keep their defaults when it fails (an empty list, the identity, no owner), defaults that
/// the caller is content with. An edit's result never goes here: a failed edit stops what depends on it.
inline void ReadOrDefault(const Result&) {}

/// Thrown inside the kernel for bad input. API functions turn it into a bad `Result`.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Throws `Error` unless the condition holds.
inline void Require(bool condition, const char* reason) {
    if (!condition)
        throw Error(reason);
}

/// Throws `Error` if the result is bad, for building one edit out of API calls.
inline void Require(const Result& result) {
    if (!result.IsGood())
        throw Error(result.GetErrorString());
}

} // namespace Gryph
