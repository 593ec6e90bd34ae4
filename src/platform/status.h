// The result of a fallible call below the tools: its kind and a one-line
// message, and for a fault in a text the line (and column) it stands at. A
// caller branches on the kind and places the line itself, and never parses
// a message back; a tool prints the result as it stands (to_string()), or
// as a report of the file it was reading (report()). The merge reports its
// own results, FontError values, in its fixed lines.
#ifndef VINDREL_PLATFORM_STATUS_H_
#define VINDREL_PLATFORM_STATUS_H_

#include <cstdint>
#include <string>
#include <utility>

// Version keywords of this header.
inline constexpr char STATUS_H_HEADER_KEYWORD[] = "$Header: src/platform/status.h 1.1 $";
inline constexpr char STATUS_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

enum class StatusKind {
  OK,
  CANNOT_OPEN,    // the file cannot be opened: "cannot open: " and the system's reason
  READ_ERROR,     // a read failed: "read error: " and the system's reason
  FORMAT_ERROR,   // the bytes break their format, maybe at a line and column
  UNSUPPORTED,    // well formed, but of nothing the tool reads or can make
  OUT_OF_MEMORY,  // memory ran out
};

class Status {
 public:
  /// Success.
  Status() = default;

  static Status cannot_open(std::string reason) {
    return {StatusKind::CANNOT_OPEN, std::move(reason), 0, 0};
  }
  static Status read_error(std::string reason) {
    return {StatusKind::READ_ERROR, std::move(reason), 0, 0};
  }
  /// A fault of the format, at `line` and `column` of a text (1 the first;
  /// 0 where the input is no text or the place is not known).
  static Status format_error(std::string message, std::int64_t line = 0,
                             std::int64_t column = 0) {
    return {StatusKind::FORMAT_ERROR, std::move(message), line, column};
  }
  static Status unsupported(std::string message) {
    return {StatusKind::UNSUPPORTED, std::move(message), 0, 0};
  }
  static Status out_of_memory() { return {StatusKind::OUT_OF_MEMORY, "out of memory", 0, 0}; }

  bool ok() const { return kind_ == StatusKind::OK; }
  StatusKind kind() const { return kind_; }
  /// The message alone, without its kind's words or its place.
  const std::string& message() const { return message_; }
  std::int64_t line() const { return line_; }
  std::int64_t column() const { return column_; }

  /// The result in one line: "cannot open: REASON", "read error: REASON",
  /// "line N: MESSAGE" for a format error at a line, else the message; ""
  /// for success.
  std::string to_string() const {
    switch (kind_) {
      case StatusKind::CANNOT_OPEN:
        return "cannot open: " + message_;
      case StatusKind::READ_ERROR:
        return "read error: " + message_;
      default:
        return line_ > 0 ? "line " + place() + ": " + message_ : message_;
    }
  }

  /// The result as a report of the file at `path` names it: "PATH:N: MESSAGE"
  /// (or "PATH:N:C: MESSAGE") for a fault at a line, else "PATH: " and
  /// to_string().
  std::string report(const std::string& path) const {
    if (kind_ == StatusKind::FORMAT_ERROR && line_ > 0) return path + ":" + place() + ": " + message_;
    return path + ": " + to_string();
  }

 private:
  Status(StatusKind kind, std::string message, std::int64_t line, std::int64_t column)
      : kind_(kind), message_(std::move(message)), line_(line), column_(column) {}

  std::string place() const {
    return std::to_string(line_) + (column_ > 0 ? ":" + std::to_string(column_) : "");
  }

  StatusKind kind_ = StatusKind::OK;
  std::string message_;
  std::int64_t line_ = 0, column_ = 0;
};

#endif  // VINDREL_PLATFORM_STATUS_H_
