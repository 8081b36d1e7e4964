/*
 * Checks how two platform helpers behave on the desktop: the Android version query raises an error
 * for want of a Java bridge, and the zip calls do nothing to the disk.
 */
#include <gtest/gtest.h>

#include <string>

#include <filesystem>

#include "sdk/tools/ZipUtil.h"
#include "sdk/tools/AndroidUtility.h"
#include "sdk/tools/Host.h"
#include "support/TestEngine.h"

namespace Quillfern::Tools {
namespace {

TEST(AndroidUtility, GetSDKIntRaisesTheBridgeErrorOnTheDesktop) {
    Gv::Tests::TestEngine t;
    Host::Bind(&t.engine());
    try {
        AndroidUtility::GetSDKInt();
        ADD_FAILURE() << "no error";
    } catch (const JavaBridgeError& e) {
        EXPECT_NE(std::string(e.what()).find("android.os.Build$VERSION.SDK_INT"), std::string::npos)
            << e.what();
        // The same text goes to the log and into the exception, so a swallowed error still leaves
        // a trace.
        EXPECT_TRUE(t.log().Contains(Gv::LogLevel::Error, e.what()));
    }
    Host::Bind(nullptr);
    // With no engine bound there is no log to write to, but the error type stays the same.
    EXPECT_THROW(AndroidUtility::GetSDKInt(), JavaBridgeError);
}

TEST(ZipUtil, PlaceholdersLeaveTheDiskAlone) {
    Gv::Tests::TempDir dir;
    dir.Write("a.txt", "a");
    ZipUtil::Zip(dir.File("out.zip"), {dir.File("a.txt")});
    ZipUtil::Unzip(dir.File("a.txt"), dir.File("unpacked"));
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.zip")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("unpacked")));
    // An empty optional is how this call reports that no archive was made.
    EXPECT_FALSE(ZipUtil::ZipDirectoryContents(dir.File("out.zip"), dir.path()).has_value());
}

}  // namespace
}  // namespace Quillfern::Tools
