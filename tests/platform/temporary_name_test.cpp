// The window's temporary names are read back by the functions that make them: a name is
// taken for a temporary exactly when it has the made form.
#include "platform/fresh_file.h"
#include "platform/run_temporary_name.h"

#include <gtest/gtest.h>

namespace {

using platform::ParseSideFileName;
using platform::ParseTemporaryName;

TEST(TemporaryName, AMadeNameIsReadBackAndNoOtherIs) {
    const std::string made =
        platform::MakeTemporaryName(platform::SIDE_FILE_PREFIX, 42, platform::SIDE_FILE_SUFFIX);
    const auto read = ParseSideFileName(made);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->run, platform::RunToken());
    EXPECT_EQ(read->number, 42u);

    // The window's names start with ".tessary-", which no user gives: the process id that
    // earlier builds put in the token's place is read too.
    const auto save = ParseTemporaryName(".tessary-save-123-7.old", ".tessary-save-", ".old");
    ASSERT_TRUE(save);
    EXPECT_EQ(save->run, "123");
    EXPECT_EQ(save->number, 7u);
    const auto side = ParseSideFileName(".tessary-side-4194304-0.new");
    ASSERT_TRUE(side);
    EXPECT_EQ(side->run, "4194304");

    for (const char* name :
         {".tessary-side-123-7.new.txt", "tessary-side-123-7.new", ".tessary-side--7.new",
          ".tessary-side-123-.new", ".tessary-side-x-7.new", ".tessary-side-0-7.new",
          ".tessary-side-12345678901-7.new", ".tessary-side-abc-7.new", ".tessary-side-12-3-4.new",
          ".tessary-side-.new", ".tessary-side-123-7.old", ".tessary-save-123-7.new",
          ".tessary-side-+1-7.new", ".tessary-side-00-7.new", ".tessary-side-backup0001-7.new",
          ".tessary-side-k3x9q0z7a1-7.new", ".tessary-side-4194305-7.new",
          ".tessary-side-=k3x9q0z7a-7.new"})
        EXPECT_FALSE(ParseSideFileName(name)) << name;
}

} // namespace
