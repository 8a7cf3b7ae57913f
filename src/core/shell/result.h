#pragma once
// The core's one shape for a failure: a value, or an Error with a code that says what
// kind of failure it is (for a caller that reacts to it, an exit code say) and a
// message that says what went wrong, ready to show or print. The core shows nothing
// to the user itself. A verdict struct that reports several findings keeps its fields
// and reports its failure through the same Error. A Result is never dropped unread:
// a caller that has nothing to do with a failure says why with (void).

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace qxc {

enum class ErrorCode : unsigned char {
    Failed,     // none of the kinds below
    NotFound,   // a file or an entry that is not there
    Unreadable, // it is there but could not be read
    Malformed,  // it was read but is not in the shape it must have
    TooLarge,   // beyond the size that is accepted
    Refused,    // well formed, but not acceptable here (a draw that does not follow, say)
    Unwritable, // it could not be written; what was there stays
    Busy,       // another program holds it (the data lock): nothing was done, try again
    Cancelled,  // stopped on purpose (by the user or the program's exit): nothing to tell
};

struct Error {
    std::string message;
    ErrorCode code = ErrorCode::Failed;
    bool operator==(const Error&) const = default;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Error error) : m_state(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    bool has_value() const { return ok(); }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<T>(m_state); }
    T& value() & { return std::get<T>(m_state); }
    T&& value() && { return std::get<T>(std::move(m_state)); }
    const T& operator*() const& { return value(); }
    T& operator*() & { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }
    // The value, or fallback when there is none (the failure is then not wanted).
    T value_or(T fallback) const& { return ok() ? value() : std::move(fallback); }
    T value_or(T fallback) && { return ok() ? std::move(*this).value() : std::move(fallback); }
    const Error& failure() const { return std::get<Error>(m_state); }
    const std::string& error() const { return failure().message; }
    ErrorCode code() const { return failure().code; }

    // Equal values, or equal failures.
    friend bool operator==(const Result& a, const Result& b) { return a.m_state == b.m_state; }
    friend bool operator==(const Result& a, const T& value) { return a.ok() && a.value() == value; }

private:
    std::variant<T, Error> m_state;
};

// Success without a value, or an Error.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)) {}

    bool ok() const { return !m_error; }
    explicit operator bool() const { return ok(); }

    const Error& failure() const { return *m_error; }
    const std::string& error() const { return m_error->message; }
    ErrorCode code() const { return m_error->code; }

private:
    std::optional<Error> m_error;
};

} // namespace qxc
