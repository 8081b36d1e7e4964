#pragma once
// The bridge to the Java side of an Android build. The desktop has no Java VM: every call gives a
// clear error value and an error line in the log, and the caller decides what to do with it.
#include <optional>
#include <string>
#include <string_view>

namespace Gv {

class Engine;
class Log;

/// A value from the Java side, or why there is none.
template <typename T>
struct JavaResult {
    std::optional<T> value;
    std::string error;
    explicit operator bool() const { return value.has_value(); }
};

class JavaBridge {
public:
    /// `log` must outlive the bridge.
    explicit JavaBridge(Log& log) : log(log) {}
    explicit JavaBridge(Engine& engine);

    /// False on the desktop.
    static constexpr bool Available() { return false; }
    /// Reads a static int field, e.g. ("android.os.Build$VERSION", "SDK_INT").
    JavaResult<int> GetStaticIntField(std::string_view className, std::string_view fieldName);

private:
    Log& log;
};

}  // namespace Gv
