#pragma once
// The device's Android API level, through the Java bridge.
#include <cstdint>
#include <stdexcept>

namespace Quillfern::Tools {

/// The Java bridge could not answer; what() says why.
class JavaBridgeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AndroidUtility {
public:
    /// The static field SDK_INT of android.os.Build$VERSION. On the desktop there is no Java VM:
    /// throws JavaBridgeError (after the bridge's error line in the engine log).
    static int32_t GetSDKInt();
};

}  // namespace Quillfern::Tools
