// felsway/kit/kit_base.h - the kit's values: points, vectors, ids, colours, error codes and results.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The kit is the translator's own DWG and DXF library: an in-memory drawing database with
// symbol tables, blocks and entities behind one file interface. It knows nothing of the
// translator; every failure is an error value, never an exception that leaves the kit.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

namespace kit {

struct Point2 {
  double x = 0, y = 0;
  Point2() = default;
  Point2(double ax, double ay) : x(ax), y(ay) {}
  Point2 operator+(const Point2& o) const { return {x + o.x, y + o.y}; }
  Point2 operator-(const Point2& o) const { return {x - o.x, y - o.y}; }
  Point2 operator*(double f) const { return {x * f, y * f}; }
  double length() const { return std::hypot(x, y); }
};

struct Point3 {
  double x = 0, y = 0, z = 0;
  Point3() = default;
  Point3(double ax, double ay, double az = 0) : x(ax), y(ay), z(az) {}
  Point3 operator+(const Point3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Point3 operator-(const Point3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Point3 operator*(double f) const { return {x * f, y * f, z * f}; }
  double dot(const Point3& o) const { return x * o.x + y * o.y + z * o.z; }
  Point3 cross(const Point3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
  double length() const { return std::sqrt(x * x + y * y + z * z); }
  bool operator==(const Point3& o) const { return x == o.x && y == o.y && z == o.z; }
  Point2 xy() const { return {x, y}; }
};
using Vector3 = Point3;

/// Every finite coordinate; NaN and infinity are refused by every setter.
inline bool finite(double v) { return std::isfinite(v); }
inline bool finite(const Point2& p) { return finite(p.x) && finite(p.y); }
inline bool finite(const Point3& p) { return finite(p.x) && finite(p.y) && finite(p.z); }

/// An object's id: its handle in its database; 0 is the null id.
struct Id {
  std::uint64_t handle = 0;
  Id() = default;
  explicit Id(std::uint64_t h) : handle(h) {}
  bool isNull() const { return handle == 0; }
  explicit operator bool() const { return handle != 0; }
  bool operator==(const Id& o) const { return handle == o.handle; }
  bool operator!=(const Id& o) const { return handle != o.handle; }
};

/// Colour of an entity or layer: by layer, by block or a colour index 1 to 255.
class Color {
public:
  enum Method : std::uint8_t { ByLayer = 0xC0, ByBlock = 0xC1, ByIndex = 0xC3 };
  Color() = default;
  static Color byLayer() { return Color(); }
  static Color byBlock() { Color c; c.method_ = ByBlock; c.index_ = 0; return c; }
  static Color index(int i) { Color c; c.method_ = ByIndex; c.index_ = static_cast<std::int16_t>(i); return c; }
  Method method() const { return method_; }
  /// The colour index as files hold it: 256 by layer, 0 by block.
  int colorIndex() const { return method_ == ByLayer ? 256 : method_ == ByBlock ? 0 : index_; }
  /// Index 0 means by block, 256 by layer, 1..255 a direct colour; other values: false, no change.
  bool setColorIndex(int i);
  bool setColorMethod(Method m);
  bool operator==(const Color& o) const { return method_ == o.method_ && index_ == o.index_; }

private:
  Method method_ = ByLayer;
  std::int16_t index_ = 256;
};

enum class ErrorCode {
  Ok = 0,
  NullId,          // an operation was given the null id
  WrongClass,      // the object is not of the class asked for
  NotFound,        // no object or record of that id or name
  Duplicate,       // a table already holds a record of that name
  InvalidInput,    // a value out of range, not finite, or a name not allowed
  NotStarted,      // the kit is not started
  StartRefused,    // the kit could not be started
  ModuleNotFound,  // no module of that name
  FileOpen,        // the file cannot be opened or created
  FileRead,        // the file cannot be read
  FileWrite,       // writing, flushing or renaming the file failed
  BadFile,         // the file's contents are damaged
  NotSupported,    // the format, version or entity is not available
};

/// English text of an error code.
const char* error_text(ErrorCode code);

struct Error {
  ErrorCode code = ErrorCode::Ok;
  std::string message;  // what and where: the file, line, record or entity
  bool ok() const { return code == ErrorCode::Ok; }
  static Error none() { return {}; }
};

/// A value or an error; an unchecked result draws a warning.
template <class T>
class [[nodiscard]] Result {
public:
  Result(T value) : value_(std::move(value)) {}
  Result(Error error) : error_(std::move(error)) {}
  Result(ErrorCode code, std::string message) : error_{code, std::move(message)} {}
  bool ok() const { return error_.ok(); }
  explicit operator bool() const { return ok(); }
  T& value() { return value_; }
  const T& value() const { return value_; }
  const Error& error() const { return error_; }

private:
  T value_{};
  Error error_;
};

/// The outcome of an operation that gives nothing back.
using Status = Error;

inline Status status_ok() { return {}; }
inline Status status(ErrorCode code, std::string message = std::string()) { return {code, std::move(message)}; }

constexpr double kPi = 3.14159265358979323846;

/// Compares two names as the tables do: without regard to case of the ASCII letters.
bool names_equal(const std::string& a, const std::string& b);
/// The table key of a name: ASCII letters upper-cased.
std::string name_key(const std::string& name);

}  // namespace kit
